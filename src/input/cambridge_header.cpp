// Cambridge map directory, kind of maps, and the header of unedited maps.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "prompts/ask.hpp"
#include "report/say.hpp"
#include "console/text.hpp"
#include "files/foreign.hpp"
#include "prompts/log2dir.hpp"
#include "files/lun.hpp"
#include "input/cambridge.hpp"
#include "numerics/bad_values.hpp"
#include "time/calendar.hpp"

namespace scintomo {

namespace {

// Value of an environment name given as "$NAME" or "NAME"; empty if unset.
std::string Translate(std::string_view logical) {
  std::string name(Trimmed(logical));
  if (!name.empty() && name.front() == '$') name.erase(0, 1);
  const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
  return value != nullptr ? value : "";
}

std::string AsDirectory(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

// Numbers after a keyword in a header line.
int NumbersAfter(const std::string& line, std::size_t at, std::span<float> values) {
  return Str2Flt(std::string_view(line).substr(at), values);
}

// A day, month or year read as a number: 0 (no date) when it is not finite
// or too large for any calendar, so that a corrupt header is refused as a
// bad date instead of overflowing the integer.
int DateNumber(float value) {
  return std::isfinite(value) && std::fabs(value) < 1.0e6f ? static_cast<int>(value) : 0;
}

[[noreturn]] void HeaderError(std::string_view identifier, std::string_view cFile,
                              std::string_view suffix) {
  Say("ReadGHD", "E", identifier, std::string(cFile) + std::string(suffix));
  throw RunEnd(2);  // not reached: Say ends the run on "E"
}

// MJD of the UTSTART date, or -1 when the date cannot be read.
long UtStartMJD(const std::string& line, std::size_t at) {
  float v[8] = {};
  const int count = NumbersAfter(line, at, v);
  int iDay = 0, iMon = 0, iYr = 0;
  if (count == 5) {
    iDay = DateNumber(v[0]);
    iYr = DateNumber(v[1]);
    iMon = line.size() >= 24 ? MonthNumber(std::string_view(line).substr(21, 3)) : 0;
    // Headers whose keyword does not start the line: the first word of
    // letters after the keyword names the month.
    for (std::size_t k = at; iMon == 0 && k + 3 <= line.size(); ++k)
      if (std::isalpha(static_cast<unsigned char>(line[k])) &&
          (k == at || !std::isalpha(static_cast<unsigned char>(line[k - 1]))))
        iMon = MonthNumber(std::string_view(line).substr(k, 3));
  } else if (count >= 3) {
    iDay = DateNumber(v[0]);
    iMon = DateNumber(v[1]);
    iYr = DateNumber(v[2]) + 1900;
  }
  if (iYr > 0 && iYr < 100) iYr += 1900;
  if (iMon < 1 || iMon > 12 || iYr < 1 || iDay < 1 || iDay > DaysInMonth(iYr, iMon)) return -1;
  std::string cMon;
  int iDoy = 0;
  DATE_DOY(0, iYr, cMon, iMon, iDay, iDoy);
  double Doy = iDoy, JD = 0.0, Yr = 0.0;
  Julian8(0, iYr, Doy, JD, Yr);
  return std::lround(JD - 2400000.5);
}

// Whether the directory of the logical name holds maps matching mask, kept
// as they are or compressed (mask + ".gz"): ReadG reads either.
bool HasMaps(const std::string& logical, const std::string& mask) {
  std::string found;
  SetLog2Dir(-2, logical, mask, found);
  if (found.empty()) SetLog2Dir(-2, logical, mask + ".gz", found);
  return !found.empty();
}

}  // namespace

std::string GipsyDirectory(std::string_view cLogical) {
  std::string dir = Translate(cLogical);
  if (dir.empty()) {
    const std::string dat = Translate("$DAT");
    if (!dat.empty()) dir = AsDirectory(dat) + "cambridge";
  }
  return AsDirectory(dir);
}

void SetGipsy(std::string_view cLogical, std::string& cDir, std::int32_t& iEdited,
              std::int32_t& MJDfirst, std::int32_t& MJDlast) {
  cDir = GipsyDirectory(cLogical);
  // The maps are looked for through the logical name, or through $DAT and its
  // subdirectory "cambridge" when the name is undefined; SetLog2Dir reports
  // where they are, and finds none when the current directory holds maps of
  // the same kind too.
  const bool own = !Translate(cLogical).empty();
  const std::string logical(own ? Trimmed(cLogical) : std::string_view("$DAT"));
  const std::string prefix = own ? "" : "cambridge/";
  const bool unedited = HasMaps(logical, prefix + "g?????.");
  const bool edited = HasMaps(logical, prefix + "e?????.dat");
  if (edited == unedited) {
    std::int32_t answer = 0;
    AskWhat("Edited data, Unedited data$0$0", answer);
    iEdited = answer == 0 ? 1 : 0;
  } else {
    iEdited = edited ? 1 : 0;
  }
  if (!own && Translate("$DAT").empty())
    Say("SetGipsy", "W", cLogical, "no translation for logical name");
  MJDfirst = 48180;
  MJDlast = 49622;
}

void ReadGHD(std::int32_t iMJD, int iU, std::string_view cFile, bool& bMap, float& P3, float& P4) {
  bMap = false;
  P3 = P4 = 0.0f;  // 0, 0: no usable calibration
  bool params = false;
  std::string line;
  float v[32] = {};
  while (bReadLine(iU, line)) {
    if (line.size() > 100) line.resize(100);
    std::size_t at = 0;
    if ((at = line.find("UTSTART: ")) != std::string::npos) {
      const long mjd = UtStartMJD(line, at + 9);
      if (mjd < 0)
        Say("ReadGHD", "W", "ERRJD", std::string(cFile) + " : unreadable file date, record skipped");
      else if (mjd != iMJD)
        HeaderError("ERRJD", cFile, " : inconsistent file date");
    } else if ((at = line.find("NDEC:")) != std::string::npos) {
      if (NumbersAfter(line, at + 5, v) < 1 || v[0] != 14.0f)
        HeaderError("ERRDECL", cFile, " : funny # declinations");
      if (!bReadLine(iU, line) || (at = line.find("DEC_LIST:")) == std::string::npos)
        HeaderError("ERRDECL", cFile, " : NDEC record not followed by DEC_LIST record");
      if (NumbersAfter(line, at + 9, v) != kGipsyStrips)
        HeaderError("ERRDECL", cFile, " : incorrect number of declinations read");
      for (int j = 0; j < kGipsyStrips; ++j)
        if (std::fabs(v[j] - kGipsyDeclinations[static_cast<std::size_t>(j)]) > 1e-3f)
          HeaderError("ERRDECL", cFile, " : unexpected declination found");
    } else if ((at = line.find("NTIME:")) != std::string::npos) {
      if (NumbersAfter(line, at + 6, v) < 1 || v[0] != 72.0f)
        HeaderError("ERRTIME", cFile, " : funny # times");
    } else if ((at = line.find("MAP_PARAMS:")) != std::string::npos) {
      // The calibration g = P3^(c/P4 - 1) needs a finite P3 > 0 and P4 != 0.
      params = true;
      const bool usable = NumbersAfter(line, at + 11, v) >= 4 && v[2] > 0.0f && std::isfinite(v[2]) &&
                          !IsBad(v[2]) && v[3] != 0.0f && std::isfinite(v[3]) && !IsBad(v[3]);
      if (usable) {
        P3 = v[2];
        P4 = v[3];
      } else {
        Say("ReadGHD", "W", "ERRPARAMS",
            std::string(cFile) + " : invalid calibration in MAP_PARAMS record, map not used");
      }
    } else if (line.find("MAP:") != std::string::npos) {
      if (!params)
        Say("ReadGHD", "W", "ERRPARAMS",
            std::string(cFile) + " : no MAP_PARAMS record before the map, map not used");
      bMap = true;
      return;
    }
  }
  Say("ReadGHD", "W", "ERRHEADER", std::string(cFile) + " : no proper end of header identified");
}

}  // namespace scintomo
