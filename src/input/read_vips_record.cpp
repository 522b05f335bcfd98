// Steps shared by the IPS site readers: the time, Earth's Carrington variable
// and the Sun's position of a record, and the report of an unreadable record.
#include <cmath>
#include <string>

#include "report/say.hpp"
#include "console/text.hpp"
#include "files/lun.hpp"
#include "input/read_vips.hpp"
#include "numerics/bad_values.hpp"
#include "time/calendar.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"
#include "time/sun_newcomb.hpp"

namespace scintomo {

int IpsCommonSteps(const IpsProcessInput& in, int iYr, int iMon, int iDay, double UT,
                   IpsFields& out, float& BSun) {
  std::string cMon;
  int iDoy = 0;
  DATE_DOY(0, iYr, cMon, iMon, iDay, iDoy);
  out.iYr = iYr;
  out.Doy = iDoy + UT / 24.0;
  if (!std::isfinite(out.Doy)) return 0;  // the readers refuse such times; never look one up

  out.XCE = XMAP_SC_POS8(Earth8, iYr, out.Doy, -in.nCar, in.JDCar);
  if (IsBad(out.XCE)) return 0;  // outside the Carrington table
  if (out.XCE > in.XCend) return 2;

  double L = 0.0, B = 0.0, R = 0.0;
  SunNewcomb8(0, iYr, out.Doy, L, B, R);
  out.XLS = static_cast<float>(L);
  out.Dist = static_cast<float>(R);
  BSun = static_cast<float>(B / 3600.0);
  return 1;
}

bool ReadNextIpsRecord(std::string_view source, int iU, int& iRec,
                       const std::function<std::string(std::string_view)>& parse) {
  std::string line;
  while (bReadLine(iU, line)) {
    ++iRec;
    // A line of blanks holds no observation; one of NUL bytes is a record
    // that was lost, and is reported like any other unreadable record.
    if (iTrim(line) == 0 && line.find('\0') == std::string::npos) continue;
    const std::string why = parse(line);
    if (why.empty()) return true;
    Say(source, "W", "Skip",
        std::string(Trimmed(LunFileName(iU))) + ", record " + cInt2Str(iRec) + ":#" + why);
  }
  return false;
}

std::string ShortRecord(std::size_t length, std::size_t columns) {
  if (length >= columns) return {};
  return "short record (" + cInt2Str(static_cast<std::int32_t>(length)) + " of " +
         cInt2Str(static_cast<std::int32_t>(columns)) + " columns)";
}

std::string InvalidDate(int iYField, int iYr, int iMon, int iDay) {
  if (iYField >= 0 && iMon >= 1 && iMon <= 12 && iDay >= 1 && iDay <= DaysInMonth(iYr, iMon)) return {};
  return "invalid date " + cInt2Str(iYField) + "/" + cInt2Str(iMon) + "/" + cInt2Str(iDay);
}

std::string OutsideFileYear(int iYrFile, int iYr, int iMon, int iDay) {
  if (iYrFile == 0 || iYr == iYrFile || (iYr == iYrFile - 1 && iMon == 12) ||
      (iYr == iYrFile + 1 && iMon == 1))
    return {};
  return "dated " + cInt2Str(iYr) + "/" + cInt2Str(iMon) + "/" + cInt2Str(iDay) +
         ", outside the year " + cInt2Str(iYrFile) + " of its file";
}

std::string OutOfRange(std::string_view name, double value, double lo, double hi) {
  if (value >= lo && value <= hi && std::isfinite(value)) return {};
  if (!std::isfinite(value)) return std::string(name) + " " + cDbl2Str(value, 4) + " is not a number";
  return std::string(name) + " " + cDbl2Str(value, 4) + " outside " + cDbl2Str(lo, 0) + " to " +
         cDbl2Str(hi, 0);
}

float WrapDegrees180(float d) {
  if (std::fabs(d) > 180.0f) d -= std::copysign(360.0f, d);
  return d;
}

}  // namespace scintomo
