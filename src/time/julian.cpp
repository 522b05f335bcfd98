// Floating day numbers (Julian Day, Modified Julian Day, days since 2000) and
// decimal years from year plus fractional day of year, and back; Greenwich
// mean sidereal time.
#include <cmath>
#include <string>
#include <string_view>

#include "report/say.hpp"
#include "time/calendar.hpp"

namespace scintomo {
namespace {

// Day number of 2000 January 1 12h UT in each scale (JD, MJD, days since 2000).
constexpr double kNoon2000[3] = {2451545.0, 51544.5, 0.5};

// Largest day count from 2000 accepted when going from a day number to a
// date: about 2.7 million years either way.
constexpr double kMaxDays = 1.0e9;

template <typename Real>
void JulianAny(std::string_view source, int ID, int& iYr, Real& Doy, double& Day, double& Yr) {
  const int scale = ID / 10;
  const int direction = ID % 10;
  if (ID < 0 || scale > 2 || direction > 2) {
    Say(source, "E", "Stop", std::string(source) + ": invalid ID");
    return;
  }
  const double base = kNoon2000[scale];

  if (direction == 0) {
    // Days from 2000 January 1.5: whole days to January 1 0h of iYr, plus Doy - 1.
    const double e = static_cast<double>(YearStartDay(iYr)) - 1.5 + static_cast<double>(Doy);
    Day = base + e;
    Yr = 2000.0 + e / 365.25;
    return;
  }

  double e;  // days from 2000 January 1.5
  if (direction == 1) {
    e = Day - base;
    Yr = 2000.0 + e / 365.25;
  } else {
    e = (Yr - 2000.0) * 365.25;
    Day = base + e;
  }
  const double c = e + 0.5;  // days from 2000 January 1 0h
  if (!(std::fabs(c) < kMaxDays)) {
    Say(source, "E", "Stop", std::string(source) + ": day number out of range");
    return;
  }
  const double whole = std::floor(c);
  int doy0 = 0;
  DayToYearDoy(static_cast<std::int64_t>(whole), iYr, doy0);
  Doy = static_cast<Real>(static_cast<double>(doy0) + 1.0 + (c - whole));
}

}  // namespace

void Julian(int ID, int& iYr, float& Doy, double& Day, double& Yr) {
  JulianAny<float>("Julian", ID, iYr, Doy, Day, Yr);
}

void Julian8(int ID, int& iYr, double& Doy, double& Day, double& Yr) {
  JulianAny<double>("Julian8", ID, iYr, Doy, Day, Yr);
}

float T_GST(int iYr, int iDoy, float Secs) {
  if (iYr < 1901 || iYr > 2099) Say("T_GST", "E", "Stop", "T_GST: Year must be in [1901,2099]");
  const double d = iDoy + 365.0 * (iYr - 1900) + std::floor((iYr - 1901) / 4.0);
  const double f = static_cast<double>(Secs) / 86400.0;
  double gst = std::fmod(279.690983 + 180.0 + 0.9856473354 * (d + f - 0.5) + 360.0 * f, 360.0);
  if (gst < 0.0) gst += 360.0;
  return static_cast<float>(gst);
}

}  // namespace scintomo
