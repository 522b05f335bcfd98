// ReadVIPSn8: the year-by-year walk through the yearly IPS files of a site,
// with the selection of the lines of sight that fall in the window.
#include "input/read_vips.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "report/say.hpp"
#include "console/text.hpp"
#include "files/file_fragments.hpp"
#include "files/lun.hpp"
#include "files/open_file.hpp"
#include "files/search.hpp"
#include "time/calendar.hpp"

namespace scintomo {
namespace {

constexpr const char* kSource = "ReadVIPSn";
constexpr std::string_view kYearMark = "????";

// Process-wide state of the reader. The first year in the data is found once
// per wildcard: a call with another wildcard (another site) looks again, so
// that the first year of one site never decides where the files of another
// begin.
struct VipsState {
  std::string cWildFound;   // wildcard of the first-year discovery
  int iFirstYear = 0;       // first year in the data of that wildcard
  int iYear = 0;            // year of the open file
  int iU = 0;               // unit of the open file (0: none)
  std::string cFileOpen;    // name+type of the open file
  bool bNewRecord = true;   // false: the pending record is processed again
  int nSave = 0;            // save-array count (saving is not supported)

  void CloseFile() {
    if (iU != 0) iU = iFreeLun(iU);
  }
  void Reset() {
    CloseFile();
    *this = VipsState{};
  }
};

VipsState& State() {
  static VipsState state;
  return state;
}

// Offset of "????" in the name+type part of a wildcard (after its last "/"),
// and where that part starts; npos when absent.
std::size_t NameStart(std::string_view cWild) {
  const std::size_t slash = cWild.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

std::size_t YearMarkOffset(std::string_view cWild) {
  return Trimmed(cWild).substr(NameStart(cWild)).find(kYearMark);
}

// Four digits at offset k of the name+type part of a file name; 0 otherwise.
int YearOfFile(std::string_view cFile, std::size_t k) {
  std::string_view name = cFile.substr(NameStart(cFile));
  if (k + 4 > name.size()) return 0;
  int year = 0;
  for (std::size_t i = k; i < k + 4; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    year = year * 10 + (name[i] - '0');
  }
  return year;
}

// First-call discovery: the wildcard must hold "????" in its name+type part,
// and at least one file must match it; the first file in listing order whose
// "????" position holds a year gives the first year in the data.
void DiscoverFirstYear(const std::string& cWild, VipsState& st) {
  const std::size_t k = YearMarkOffset(cWild);
  if (k == std::string_view::npos)
    Say(kSource, "E", "INVTMPLTE", "wildcard template must contain " + std::string(kYearMark));
  std::string cFound;
  int year = 0;
  for (int more = iSearch(1, Trimmed(cWild), cFound); more == 1 && year == 0;
       more = iSearch(0, Trimmed(cWild), cFound))
    year = YearOfFile(Trimmed(cFound), k);
  if (year == 0)
    Say(kSource, "E", "FILNOTFOUND", "no files matching wildcard found :" + std::string(Trimmed(cWild)));
  st.cWildFound = cWild;
  st.iFirstYear = year;
}

// Year of the time one rotation before the window start, or the first year
// in the data when that is later.
int FirstYearToOpen(const ReadVipsParameters& par, int iFirstYear) {
  const float s = par.XCbeg - 1.0f;
  const double kf = std::floor(static_cast<double>(s));
  if (!(kf >= 1.0) || kf >= static_cast<double>(par.nCar))
    Say(kSource, "E", "InvXCtest1", "start value outside range covered by JDCar");
  const int k = static_cast<int>(kf);
  const double* J = par.JDCar;  // J[k - 1] is JDCar(k)
  double JD = J[k - 1] + (J[k] - J[k - 1]) * (static_cast<double>(s) - k);
  int iYr = 0;
  double Doy = 0.0, Yr = 0.0;
  Julian8(1, iYr, Doy, JD, Yr);
  return std::max(iYr, iFirstYear);
}

// The wildcard with "????" replaced by the 4-digit year.
std::string YearFile(const std::string& cWild, int iYear) {
  std::string cFile(Trimmed(cWild));
  cFile.replace(NameStart(cFile) + YearMarkOffset(cFile), kYearMark.size(),
                cInt2Str(iYear, 4, 5));
  return cFile;
}

std::string NameAndType(std::string_view cFile) {
  const FileSpec::Fragments f = FileSpec::Split(Trimmed(cFile));
  return f[3] + f[4];
}

// The selection rules for a processed record, in order; true when it is to
// be stored.
bool Selected(const ReadVipsParameters& par, const IpsFields& f) {
  if (par.MJDlast != 0.0) {
    int iYr = f.iYr;
    double Doy = f.Doy, MJD = 0.0, Yr = 0.0;
    Julian8(10, iYr, Doy, MJD, Yr);
    if (MJD > par.MJDlast) return false;
  }
  const float E = par.iEorW == 0 ? std::fabs(f.Elo) : (par.iEorW > 0 ? f.Elo : -f.Elo);
  if (E < par.EloMin || E > par.EloMax) return false;
  if (std::fabs(f.dRA) > par.dRAmax) return false;
  return par.XCbeg <= f.XC && f.XC <= par.XCend;
}

void Store(const ObservationSet& obs, int i, int iYrFile, const std::string& cFile,
           const IpsFields& f) {
  StoreText(obs.cFile(i), cFile, kObsFileLen);
  StoreText(obs.cRecord(i), f.cRecord, kObsRecordLen);
  StoreText(obs.cSource(i), f.cSource, kObsSourceLen);
  obs.iYrFile(i) = iYrFile;
  obs.iRec(i) = f.iRec;
  obs.iYr(i) = f.iYr;
  obs.Doy(i) = f.Doy;
  obs.Dist(i) = f.Dist;
  obs.XLS(i) = f.XLS;
  obs.XLL(i) = f.XLL;
  obs.XDL(i) = f.XDL;
  obs.XCE(i) = f.XCE;
  obs.Elo(i) = f.Elo;
  obs.XC(i) = f.XC;
  obs.Lat(i) = f.Lat;
  obs.V(i) = f.V;
  obs.G(i) = f.G;
}

}  // namespace

int ReadVIPSn8(IpsReadFn iRead, IpsProcessFn iProcess, const ReadVipsParameters& par,
               const ObservationSet& obs) {
  VipsState& st = State();
  if (par.bSave)
    Say(kSource, "W", "bSave",
        "keeping observations past the window is not supported;#each call reads its window afresh");

  if (st.cWildFound != par.cWild || st.iFirstYear == 0) {
    st.CloseFile();
    DiscoverFirstYear(par.cWild, st);
  }

  // Every call starts again from the window start.
  st.CloseFile();
  int iYear = FirstYearToOpen(par, st.iFirstYear) - 1;
  st.bNewRecord = true;

  const IpsProcessInput in{par.nCar, par.JDCar, par.NCoff, par.XCend, par.RR};
  const int NLmax = std::min(par.NLmax, obs.capacity());
  int n = 0;
  // Records in the window that found the arrays full: how many, and the
  // files they are in.
  int nLeft = 0;
  std::string cLeftFirst, cLeftLast;
  bool bAnnounced = false;
  bool bFirstRead = false;
  IpsFields f;

  for (;;) {
    if (st.iU == 0) {
      ++iYear;
      std::string cFile = YearFile(par.cWild, iYear);
      // No file for that year is the normal end of the data: looked for
      // quietly, so that it is not reported as a failed search.
      std::string cFound;
      if (iSearch(11, cFile, cFound) != 1) break;
      int iRecl = 0;
      int iU = 0;
      if (!bOpenFile(693, iU, cFile, iRecl)) break;
      st.iU = iU;
      st.iYear = iYear;
      st.cFileOpen = NameAndType(cFile);
      st.bNewRecord = true;
      bFirstRead = true;
    }
    if (st.bNewRecord) {
      if (!bAnnounced) {
        Say(kSource, "I", "Reading", LunFileName(st.iU));
        bAnnounced = true;
      }
      if (iRead(st.iU, bFirstRead, st.iYear) != 0) {
        st.CloseFile();
        continue;
      }
      bFirstRead = false;
    }
    st.bNewRecord = true;
    const int iStatus = iProcess(in, f);
    if (iStatus == 0) continue;
    if (iStatus == 2) {
      st.bNewRecord = false;  // Earth past the window: the record stays pending
      break;
    }
    if (!Selected(par, f)) continue;
    if (n >= NLmax) {
      // The rest of the window is read on, only to count what is left out.
      if (nLeft++ == 0) Say(kSource, "I", "NLmax", "Data arrays full: not all data processed");
      cLeftLast = LunFileName(st.iU);
      if (cLeftFirst.empty()) cLeftFirst = cLeftLast;
      continue;
    }
    ++n;
    Store(obs, n, st.iYear, st.cFileOpen, f);
  }

  st.CloseFile();
  st.nSave = 0;

  if (nLeft > 0)
    Say(kSource, "W", "NotRead",
        cInt2Str(nLeft) + (nLeft == 1 ? " record" : " records") + " in the window from " + cLeftFirst +
            (cLeftLast != cLeftFirst ? " to " + cLeftLast : std::string()) +
            " not read:#the observation arrays hold " + cInt2Str(NLmax));

  Say(kSource, "I", "# obs",
      cInt2Str(n) + " sources in " + cFlt2Str(par.XCbeg + static_cast<float>(par.NCoff), -2) +
          " - " + cFlt2Str(par.XCend + static_cast<float>(par.NCoff), -2));
  return n;
}

void ResetReadVIPS() { State().Reset(); }

}  // namespace scintomo
