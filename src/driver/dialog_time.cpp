// Dialog step 8.3 and 12: the bounds of the rotation question and the
// reconstruction time, a Carrington rotation or, in forecast mode, a
// Modified Julian Day up to the present moment. The Carrington table is
// rebuilt around the chosen time before any observation is read.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include "prompts/ask.hpp"
#include "report/say.hpp"
#include "driver/dialog.hpp"
#include "driver/dialog_text.hpp"
#include "numerics/interpolate.hpp"
#include "output/t3d_record.hpp"
#include "time/calendar.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"
#include "time/ecliptic.hpp"
#include "time/sun_newcomb.hpp"
#include "time/time2.hpp"

namespace scintomo {

namespace {

constexpr double kMJDtoJD = 2400000.5;

// Julian Day at the fractional table index x (linear in JDCar).
double TableJD(const CarringtonTableRef& table, double x) {
  const int n = table.nCar;
  return FLINT8(1, &n, table.JDCar, &x, 0.0);
}

// Carrington variable of Earth (table-relative) at a Modified Julian Day.
float EarthXC(const CarringtonTableRef& table, double mjd) {
  int iYr = 0;
  double doy = 0, yr = 0;
  Julian8(11, iYr, doy, mjd, yr);
  return XMAP_SC_POS(Earth, iYr, static_cast<float>(doy), table.nCar, table.JDCar);
}

void StopPlay() { Say("QUOR2020", "I", "StopPlay", "StopPlay"); }

// "Carrington rotation N starts on date DD-MON-YYYY ( Doy DDD )" for the
// rotation whose table index is the integer part of xc.
void ReportRotationStart(const CarringtonTableRef& table, float xc) {
  const int index = static_cast<int>(std::floor(xc));
  double jd = table.JDCar[index - 1];
  int iYr = 0;
  float doy = 0;
  double yr = 0;
  Julian(1, iYr, doy, jd, yr);
  std::string month;
  int iMon = 0, iDay = 0, iDoy = static_cast<int>(doy);
  DATE_DOY(1, iYr, month, iMon, iDay, iDoy);
  std::cout << "Carrington rotation " << index + table.NCoff << " starts on date " << iDay << "-" << month << "-"
            << iYr << " ( Doy " << iDoy << " )\n";
}

// "      (This MJD is hh:mm UT DD MON YYYY -- DOY DDD)"
void ReportMJD(double mjd) {
  int iYr = 0;
  double doy = 0, yr = 0;
  Julian8(11, iYr, doy, mjd, yr);
  const double day_fraction = doy - std::floor(doy);
  const int minutes = std::min(static_cast<int>(day_fraction * 1440.0), 1439);
  std::string month;
  int iMon = 0, iDay = 0, iDoy = static_cast<int>(doy);
  DATE_DOY(1, iYr, month, iMon, iDay, iDoy);
  char line[96];
  std::snprintf(line, sizeof line, "      (This MJD is %02d:%02d UT %d %s %d -- DOY %d)", minutes / 60, minutes % 60,
                iDay, month.c_str(), iYr, iDoy);
  std::cout << line << '\n';
}

void AskRotation(RunParameters& p, CarringtonTableRef& table) {
  p.XCrot = p.bGCambridge ? 1884.0f : 1964.6f;
  AskR4("Carrington rotation (0 = STOP)$" + cFlt2StrForDialog(p.XCfirst, 4) + "$" +
            cFlt2StrForDialog(p.XClast, 4) + "$0$",
        p.XCrot);
  if (p.XCrot <= 0.0f) StopPlay();
  AskI4("# Intermediate rotations interpolated", p.NINTERP);
  // A run averages at least one rotation, and no more than the table holds.
  AskI4("# Rotations averaged$1$" + std::to_string(table.nCar) + "$", p.NC);
  p.NC = std::min(p.NC, static_cast<std::int32_t>(p.XClast - p.XCrot) + 1);

  float xc = p.XCrot - static_cast<float>(table.NCoff);
  AdjustJDCar(xc, table.nCar, table.JDCar, table.NCoff);
  ReportRotationStart(table, xc);
  p.XCrot = xc;
  p.XCbeg = xc - 0.5f;
  p.XCend = xc + static_cast<float>(p.NC) + 0.5f;
  p.MJDcntr = TableJD(table, static_cast<double>(xc) + 0.5) - kMJDtoJD;
  p.MJDread = TableJD(table, static_cast<double>(p.XCend)) - kMJDtoJD;
}

void AskForecastDay(RunParameters& p, CarringtonTableRef& table) {
  int iYr = 0;
  float doy = 0;
  Local2UT(p.IOFFUT, iYr, doy);
  double mjd_now = 0, yr = 0;
  Julian(10, iYr, doy, mjd_now, yr);
  std::cout << "First MJD =" << p.MJDFRST << "   Last MJD =" << p.MJDLAST
            << "   Current MJD =" << DblTextForDialog(mjd_now, 5) << '\n';

  p.MJDpick = mjd_now;
  AskR8("Modified Julian Day (0 = STOP)$" + std::to_string(p.MJDFRST) + "$" + DblTextForDialog(mjd_now, 5) + "$0$",
        p.MJDpick);
  if (p.MJDpick <= 0.0) StopPlay();
  ReportMJD(p.MJDpick);

  float xc = EarthXC(table, p.MJDpick) - 0.5f;
  AdjustJDCar(xc, table.nCar, table.JDCar, table.NCoff);
  T3D_set(11, xc + 0.5f);
  p.XCrot = xc;
  p.XCbeg = xc - 0.5f;
  p.XCend = xc + 1.0f + 0.5f;  // one rotation (NC, not asked in forecast mode)
  p.NC = 0;
  p.MJDcntr = p.MJDpick;
  p.MJDread = p.MJDpick;
}

// Year and day of year of MJDcntr, and Earth's heliographic longitude and
// latitude then: opposite the Sun's geocentric ecliptic position.
void CentreOfInterval(RunParameters& p) {
  double doy = 0, yr = 0, mjd = p.MJDcntr;
  Julian8(11, p.IYRCNTR, doy, mjd, yr);
  p.DOYCNTR = static_cast<float>(doy);
  double lng = 0, lat = 0, r = 0;
  SunNewcomb(0, p.IYRCNTR, p.DOYCNTR, lng, lat, r);
  p.ELNG = static_cast<float>(std::fmod(lng + 180.0, 360.0));
  p.ELAT = static_cast<float>(-lat / 3600.0);
  ECLIPTIC_HELIOGRAPHIC(0, p.IYRCNTR, p.DOYCNTR, p.ELNG, p.ELAT);
}

}  // namespace

void RotationBounds(RunParameters& p, const CarringtonTableRef& table) {
  const float offset = static_cast<float>(table.NCoff);
  p.XCfirst = EarthXC(table, p.MJDFRST) + offset - 0.5f;
  int iYr = 0;
  float doy = 0;
  Local2UT(p.NMIDHRV, iYr, doy);
  const float now = XMAP_SC_POS(Earth, iYr, doy, table.nCar, table.JDCar);
  p.XClast = std::max(now + offset - 1.0f, p.XCfirst);
}

void AskReconstructionTime(RunParameters& p, CarringtonTableRef table) {
  if (p.bForecast) {
    AskForecastDay(p, table);
  } else {
    AskRotation(p, table);
  }
  CentreOfInterval(p);
}

}  // namespace scintomo
