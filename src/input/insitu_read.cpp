// The one algorithm of the in-situ readers.
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <string>
#include <vector>

#include "console/record_format.hpp"
#include "report/say.hpp"
#include "console/text.hpp"
#include "files/lun.hpp"
#include "files/open_file.hpp"
#include "input/insitu.hpp"
#include "numerics/bad_values.hpp"
#include "time/calendar.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"
#include "time/sun_newcomb.hpp"

namespace scintomo {

namespace {

// Rotations of the Carrington variable per (AU per km/s).
constexpr double kTravel = 68.2134744988644;

// Most records read from one file.
constexpr int kMaxRecords = 10000;

// One sample as read from a record.
struct Sample {
  int iYr = 0, iMon = 0, iDay = 0, iDoy = 0, iHour = 0;
  double V = 0.0, D = 0.0;
};

// Counts of one reading, reported at its end.
struct Tally {
  int unreadable = 0;   // lines that do not parse, or dates that do not exist
  int untraceable = 0;  // samples in the window whose speed rounds to <= 0
  bool full = false;    // the observation arrays are full
};

std::int32_t IntField(const std::vector<FieldValue>& v, int f) {
  return std::get<std::int32_t>(v[static_cast<std::size_t>(f)]);
}
double RealField(const std::vector<FieldValue>& v, int f) {
  return std::get<double>(v[static_cast<std::size_t>(f)]);
}

// Parses one record; false for a line that cannot be read or a date that
// does not exist (which the calendar routines would refuse).
bool ParseSample(const InsituLayout& L, const RecordFormat& format, const std::string& line,
                 Sample& s) {
  std::vector<FieldValue> v;
  if (!format.Read(line, v)) return false;
  s.iYr = IntField(v, L.fYear) + L.yearOffset;
  s.iHour = IntField(v, L.fHour);
  s.V = RealField(v, L.fVelocity);
  s.D = RealField(v, L.fDensity);
  if (s.iHour < 0 || s.iHour > 23 || s.iYr < 1 || !std::isfinite(s.V) || !std::isfinite(s.D))
    return false;
  std::string cMon;
  if (L.date == InsituDate::MonthDay) {
    s.iMon = IntField(v, L.fMonth);
    s.iDay = IntField(v, L.fDay);
    if (s.iMon < 1 || s.iMon > 12 || s.iDay < 1 || s.iDay > DaysInMonth(s.iYr, s.iMon))
      return false;
    // 1582 October 5-14 never were (the calendar reform skipped them).
    if (s.iYr == 1582 && s.iMon == 10 && s.iDay > 4 && s.iDay < 15) return false;
    DATE_DOY(0, s.iYr, cMon, s.iMon, s.iDay, s.iDoy);
  } else {
    s.iDoy = IntField(v, L.fDay);
    if (s.iDoy < 1 || s.iDoy > DaysInYear(s.iYr)) return false;
    DATE_DOY(1, s.iYr, cMon, s.iMon, s.iDay, s.iDoy);
  }
  return true;
}

// Stores sample s at index i of the set.
void StoreSample(const InsituLayout& L, const Sample& s, double Doy, float XCE, long nV, float RR,
                 int i, const ObservationSet& obs) {
  static const RecordFormat kSource("(A1,4I2)");
  static const RecordFormat kRecord("(A9,3I2,F6.2,28X,I5,4X,F8.5)");
  const int yy = s.iYr - 2000;
  std::string source;
  kSource.WriteFrom(source, std::string(1, L.letter), yy, s.iMon, s.iDay, s.iHour);
  const float hour = static_cast<float>(s.iHour) + (L.realTime ? 0.5f : 0.0f);
  std::string record;
  kRecord.WriteFrom(record, source, yy, s.iMon, s.iDay, hour, static_cast<std::int32_t>(nV), s.D);

  double Lng = 0.0, Lat = 0.0, R = 0.0;
  SunNewcomb8(0, s.iYr, Doy, Lng, Lat, R);

  StoreText(obs.cSource(i), source, kObsSourceLen);
  StoreText(obs.cRecord(i), record, kObsRecordLen);
  obs.iYr(i) = s.iYr;
  obs.Doy(i) = Doy;
  obs.Dist(i) = static_cast<float>(R);
  obs.XLS(i) = static_cast<float>(Lng);
  obs.XLL(i) = 0.0f;
  obs.XDL(i) = 0.0f;
  obs.XCE(i) = XCE;
  obs.Elo(i) = 0.0f;
  obs.XC(i) = static_cast<float>(XCE + (RR - R) * kTravel / static_cast<double>(nV));
  obs.Lat(i) = 0.0f;
  if (L.density)
    obs.G(i) = static_cast<float>(s.D);
  else
    obs.V(i) = static_cast<float>(s.V);
}

// Reads the records of one open unit into the set.
void ReadFile(const InsituLayout& L, int iU, const std::string& file, int nCar,
              const double* JDCar, float XCbeg, float XCend, float ValMax, float ValMin, float RR,
              int n, int& nAdd, const ObservationSet& obs, Tally& tally) {
  const RecordFormat format(L.format);
  std::string line;
  int unreadable = 0;
  int iRec = 0;
  for (; iRec < kMaxRecords && bReadLine(iU, line); ++iRec) {
    Sample s;
    if (!ParseSample(L, format, line, s)) {
      ++unreadable;
      continue;
    }
    const double value = L.density ? s.D : s.V;
    if (!(ValMin <= value && value <= ValMax)) continue;

    const double hour = static_cast<double>(s.iHour) + (L.realTime ? 0.5 : 0.0);
    const double Doy = s.iDoy + hour / 24.0;
    const float XCE = XMAP_SC_POS8(Earth8, s.iYr, Doy, -nCar, JDCar);
    if (IsBad(XCE) || XCE < XCbeg || XCE > XCend) continue;

    const long nV = std::lround(s.V);  // half away from zero
    if (nV <= 0) {
      ++tally.untraceable;
      continue;
    }
    const int i = n + nAdd + 1;
    if (i > obs.capacity()) {
      Say(L.routine, "I", "NLmax", "Data arrays full: not all data processed");
      tally.full = true;
      break;
    }
    StoreSample(L, s, Doy, XCE, nV, RR, i, obs);
    ++nAdd;
  }
  if (unreadable > 0)
    Say(L.routine, "W", "Skipped", cInt2Str(unreadable) + " unreadable records skipped in " + file);
  if (iRec == kMaxRecords && !tally.full && bReadLine(iU, line))
    Say(L.routine, "W", "MaxRecords",
        file + " holds more than " + cInt2Str(kMaxRecords) + " records: the rest is not read");
  tally.unreadable += unreadable;
}

// Reads the samples of one open unit: of the real-time file after its four
// header lines, the first of which is echoed.
void ReadUnit(const InsituLayout& L, int iU, const std::string& file, int nCar, const double* JDCar,
              float XCbeg, float XCend, float ValMax, float ValMin, float RR, int n, int& nAdd,
              const ObservationSet& obs, Tally& tally) {
  if (L.realTime) {
    std::string header;
    for (int h = 0; h < 4 && bReadLine(iU, header); ++h)
      if (h == 0) std::cout << ' ' << header.substr(0, 19) << '\n';
  }
  ReadFile(L, iU, file, nCar, JDCar, XCbeg, XCend, ValMax, ValMin, RR, n, nAdd, obs, tally);
}

void ReportUntraceable(const InsituLayout& L, const Tally& tally) {
  if (tally.untraceable > 0)
    Say(L.routine, "W", "NoTrace",
        cInt2Str(tally.untraceable) +
            " samples with a velocity of 0 km/s or less skipped: no traceback possible");
}

// Opens a data file on a unit of the pool (".gz" read through a copy); 0
// with a warning naming the file when it cannot be read.
int OpenDataFile(const InsituLayout& L, const std::string& file) {
  std::string name = file;
  int iU = 0, iRecl = 0;
  if (bOpenFile(693 + 131072, iU, name, iRecl)) return iU;
  std::string hint;
  if (L.realTime && file.ends_with("????"))
    hint = " (a real-time file named without \"*\" or \"?\" gets \"????\" added)";
  Say(L.routine, "W", "NoFile", file + " cannot be read: no samples from it" + hint);
  return 0;
}

// Window line: "In <tag>. The in-situ analysis <what> Doy" F9.4 " of" I5.
void WindowLine(const InsituLayout& L, const char* what, double JD) {
  int iYr = 0;
  float Doy = 0.0f;
  double Yr = 0.0;
  Julian(1, iYr, Doy, JD, Yr);
  char number[64];
  std::snprintf(number, sizeof number, "%9.4f of%5d", static_cast<double>(Doy), iYr);
  std::cout << "In " << L.tag << ". The in-situ analysis " << what << " Doy" << number << '\n';
}

}  // namespace

void ReadInsitu(const InsituLayout& L, std::string_view cWild, int nCar, const double* JDCar,
                float XCbeg, float XCend, float ValMax, float ValMin, float RR, int n, int& nAdd,
                const ObservationSet& obs) {
  const auto k1 = static_cast<long>(std::floor(XCbeg));
  const auto k2 = static_cast<long>(std::floor(XCend + 1.0f));
  if (!(k1 >= 1 && k2 <= nCar && k1 <= k2)) {
    Say(L.routine, "W", "InvXC", "window outside the Carrington table: no in-situ data read");
    return;
  }
  const double JD1 = JDCar[k1 - 1], JD2 = JDCar[k2 - 1];
  WindowLine(L, "begins after", JD1);
  WindowLine(L, "ends before", JD2);

  // The files to read: the first and the last year of the window, or the
  // one real-time file.
  std::vector<std::string> files;
  const std::string wild(cWild);
  if (L.realTime) {
    files.push_back(!wild.empty() && wild.back() == '*' ? wild.substr(0, wild.size() - 1) : wild);
  } else {
    const std::size_t at = wild.find("????");
    if (at == std::string::npos) {
      Say(L.routine, "W", "INVTMPLTE", "wildcard template must contain ????: " + wild);
      return;
    }
    int y1 = 0, y2 = 0;
    float d = 0.0f;
    double jd = JD1, yr = 0.0;
    Julian(1, y1, d, jd, yr);
    jd = JD2;
    Julian(1, y2, d, jd, yr);
    for (int y : {y1, y2}) {
      if (!files.empty() && y == y1) break;
      std::string file = wild;
      file.replace(at, 4, cInt2Str(y, 4, 5));
      files.push_back(file);
    }
  }

  Tally tally;
  for (std::size_t k = 0; k < files.size() && !tally.full; ++k) {
    std::cout << ' ' << wild << '\n' << ' ' << files[k] << std::endl;
    int iU = OpenDataFile(L, files[k]);
    if (iU == 0) {
      if (L.realTime) return;  // no real-time data: no samples, no count
      if (k > 0) break;        // the last year is missing
      continue;                // the first year is missing: try the last
    }
    ReadUnit(L, iU, files[k], nCar, JDCar, XCbeg, XCend, ValMax, ValMin, RR, n, nAdd, obs, tally);
    iU = iFreeLun(iU);
  }
  ReportUntraceable(L, tally);
  std::cout << ' ' << L.countText << std::setw(12) << nAdd << "\n\n";
}

void ReadInsituUnit(const InsituLayout& L, int iU, std::string_view file, int nCar,
                    const double* JDCar, float XCbeg, float XCend, float ValMax, float ValMin, float RR,
                    int n, int& nAdd, const ObservationSet& obs) {
  Tally tally;
  ReadUnit(L, iU, std::string(file), nCar, JDCar, XCbeg, XCend, ValMax, ValMin, RR, n, nAdd, obs, tally);
  ReportUntraceable(L, tally);
}

}  // namespace scintomo
