// One day's Cambridge map: cell values and the geometry of every used cell.
#include <algorithm>
#include <cmath>
#include <string>

#include "console/record_format.hpp"
#include "report/say.hpp"
#include "console/text.hpp"
#include "files/lun.hpp"
#include "files/open_file.hpp"
#include "input/cambridge.hpp"
#include "numerics/bad_values.hpp"
#include "time/calendar.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"
#include "time/ecliptic.hpp"
#include "time/sun_newcomb.hpp"
#include "observations/los_point.hpp"

namespace scintomo {

namespace {

// Rotations of the Carrington variable per (AU per km/s).
constexpr double kTravel = 68.2134744988644;

// Brings an angle into [-180, 180] by whole turns: 350 gives -10 and -190 gives 170, while exactly
// 180 or -180 is left as it is.
float Wrap180(float a) {
  while (a > 180.0f) a -= 360.0f;
  while (a < -180.0f) a += 360.0f;
  return a;
}

// Sets every cell of every array to its bad value, so any cell that FillCell does not store stays
// bad and is later rejected by Accepted through IsBad(XC).
void ClearCells(GipsyCells& c) {
  c.iYr.fill(BadI4());
  c.Doy.fill(BadR8());
  for (auto* a : {&c.Dist, &c.XLS, &c.XLL, &c.XDL, &c.XCE, &c.Elo, &c.XC, &c.Lat, &c.dRA, &c.G})
    a->fill(BadR4());
}

// Time step of the map: the Sun, Earth's Carrington variable and the local
// sidereal time of the array at the middle of step p.
struct Step {
  // theta is the sidereal time of the array; LS, BS and RS are the Sun's longitude, latitude
  // (degrees) and distance; dRA is theta minus the Sun's right ascension.
  float Doy, XCE, theta, LS, BS, RS, dRA;
};

Step StepAt(int iYr, int iDay, int p, int nCar, const double* JDCar) {
  Step s{};
  // The day is split into 72 steps and q is the middle of step p as a fraction of a day: p = 1
  // gives 0.5/72 (10 minutes), p = 72 gives 71.5/72.
  const float q = (static_cast<float>(p) - 0.5f) / 72.0f;
  s.Doy = static_cast<float>(iDay) + q;
  double L = 0.0, B = 0.0, R = 0.0;
  SunNewcomb(0, iYr, s.Doy, L, B, R);
  s.LS = static_cast<float>(L);
  s.BS = static_cast<float>(B / 3600.0);  // arcsec to degrees
  s.RS = static_cast<float>(R);
  s.XCE = XMAP_SC_POS(Earth, iYr, s.Doy, -nCar, JDCar);
  s.theta = T_GST(iYr, iDay, 86400.0f * q) - 0.095f;
  float ra = s.LS, dec = s.BS;
  // ra and dec are passed in holding the Sun's ecliptic longitude and latitude, and are converted
  // in place.
  ECLIPTIC_EQUATOR(0, iYr, s.Doy, ra, dec);
  // Wrapped so that, for example, theta 350 and ra 10 give -20 rather than 340.
  s.dRA = Wrap180(s.theta - ra);
  return s;
}

// Geometry and g-level of the cell of strip j in step s; false (nothing
// stored) when the g-level is not a finite number.
bool FillCell(int iYr, const Step& s, int j, float value, bool edited, float P3, float P4, float RR,
              float V, float gPower, int k, GipsyCells& c) {
  // The strip points at right ascension theta and the declination of strip j, and this direction
  // is converted in place to ecliptic coordinates.
  float lng = s.theta, lat = kGipsyDeclinations[static_cast<std::size_t>(j - 1)];
  ECLIPTIC_EQUATOR(1, iYr, s.Doy, lng, lat);
  const float XLL = lng - s.LS, XDL = lat;
  const float deg = 3.14159265358979f / 180.0f;
  float lon = XLL, latP = XDL;
  // cos(XDL) cos(XLL) falls to zero at 90 degrees from the Sun and below zero beyond, so r is
  // floored at 0.25; XLL = 90 gives r = 0.25.
  float r = std::max(0.25f, std::cos(XDL * deg) * std::cos(XLL * deg));
  float elong = 0.0f, angle = 0.0f;
  int side = 0;
  Point_On_LOS(lon, latP, r, elong, angle, side);
  float LP = lon - 180.0f + s.LS;
  ECLIPTIC_HELIOGRAPHIC(0, iYr, s.Doy, LP, latP);
  const float XCP = XMAP_OBS_POS(s.XCE, LP);
  // An unedited count is turned into a g-level through P3 and P4: P3 = 2, P4 = 10 and a count of
  // 20 give 2^(20/10 - 1) = 2. An edited level is used as it is.
  float g = edited ? value : std::pow(P3, value / P4 - 1.0f);
  if (gPower != 0.0f) g /= std::pow(r, gPower);
  if (!std::isfinite(g)) return false;

  c.iYr[k] = iYr;
  c.Doy[k] = s.Doy;
  c.Dist[k] = s.RS;
  c.XLS[k] = s.LS;
  c.XLL[k] = XLL;
  c.XDL[k] = XDL;
  c.XCE[k] = s.XCE;
  c.Elo[k] = static_cast<float>(side) * elong;
  // With V set, XC is moved back by the travel time from r to RR: r = 0.5, RR = 0.1 and V = 400
  // give XCP + 68.2135 × (-0.4) / 400 = XCP - 0.0682.
  c.XC[k] = V != 0.0f ? static_cast<float>(XCP + kTravel * (RR - r) / V) : XCP;
  c.Lat[k] = latP;
  c.dRA[k] = s.dRA;
  c.G[k] = g;
  return true;
}

// The unit of the open map, freed (its decompressed copy deleted) however
// the reading ends.
struct MapUnit {
  int iU;
  explicit MapUnit(int unit) : iU(unit) {}
  // Copying is deleted so the unit is freed exactly once.
  MapUnit(const MapUnit&) = delete;
  MapUnit& operator=(const MapUnit&) = delete;
  ~MapUnit() { iFreeLun(iU); }
};

}  // namespace

void ReadG(std::string_view cDir, std::int32_t iType, int nCar, std::int32_t iMJD,
           const double* JDCar, float RR, float V, float gPower, std::int32_t& iStatus,
           float& XCmin, float& XCmax, GipsyCells& cells, std::string& cMessage) {
  if (iType != 0 && iType != 1) Say("ReadG", "E", "INVTYP", "invalid type: must be 0/1");
  const bool edited = iType == 1;
  const std::string name = (edited ? "e" : "g") + cInt2Str(iMJD, 5, 5) + (edited ? ".dat" : ".");
  const std::string file = std::string(cDir) + name;
  ClearCells(cells);
  XCmin = XCmax = BadR4();
  // The outputs are reset before the open, so a file that cannot be opened returns with iStatus 0,
  // every cell bad and both XC bounds bad.
  iStatus = 0;
  cMessage = name;
  std::string opened = InputOrCompressed(file);
  int iU = 0, iRecl = 0;
  if (!bOpenFile(693 + 131072, iU, opened, iRecl)) return;
  // Held until the end of ReadG, so the unit is freed after ReadGUnit, however it returns.
  const MapUnit unit(iU);
  ReadGUnit(iU, file, iType, nCar, iMJD, JDCar, RR, V, gPower, iStatus, XCmin, XCmax, cells, cMessage);
}

void ReadGUnit(int iU, std::string_view file, std::int32_t iType, int nCar, std::int32_t iMJD,
               const double* JDCar, float RR, float V, float gPower, std::int32_t& iStatus,
               float& XCmin, float& XCmax, GipsyCells& cells, std::string& cMessage) {
  if (iType != 0 && iType != 1) Say("ReadG", "E", "INVTYP", "invalid type: must be 0/1");
  const bool edited = iType == 1;
  const std::string name = (edited ? "e" : "g") + cInt2Str(iMJD, 5, 5) + (edited ? ".dat" : ".");
  ClearCells(cells);
  XCmin = XCmax = BadR4();
  cMessage = name;
  // Status 3 means the file was opened but gave no usable cell. It becomes 1 only when a cell is
  // stored.
  iStatus = 3;

  float P3 = 0.0f, P4 = 0.0f;
  bool started = false;
  std::string line;
  // An edited map's first line is consumed before the map lines. For an unedited map, ReadGHD
  // reads the header and sets the calibration P3 and P4.
  if (edited)
    started = bReadLine(iU, line);
  else
    ReadGHD(iMJD, iU, file, started, P3, P4);
  if (!started) {
    Say("ReadG", "W", name, "is an empty file");
    return;
  }
  // Returning here also keeps FillCell from dividing a count by P4 = 0.
  if (!edited && P4 == 0.0f) return;  // no calibration (reported): no usable cell

  int iYr = 0;
  float Doy0 = 0.0f;
  double JD = iMJD + 2400000.5, Yr = 0.0;
  // From the MJD's Julian day this gets the year and day of year. The rounded day then gives the
  // month and day of month used in the closing message.
  Julian(1, iYr, Doy0, JD, Yr);
  int iDay = static_cast<int>(std::lround(Doy0)), iMon = 0, iDom = 0;
  std::string cMon;
  DATE_DOY(1, iYr, cMon, iMon, iDom, iDay);

  // Unedited maps hold counts in 2-column hexadecimal fields (Fortran Z editing), and edited maps
  // hold levels in F8.3 fields.
  static const RecordFormat kCounts("(14Z2.0)");
  static const RecordFormat kLevels("(14F8.3)");
  int used = 0, unreadable = 0, unusable = 0;
  for (int p = 1; p <= kGipsyTimes; ++p) {
    if (!bReadLine(iU, line)) {
      Say("ReadG", "W", "Short", name + " ends after " + cInt2Str(p - 1) + " of 72 map lines");
      break;
    }
    std::array<float, kGipsyStrips> value{};
    std::array<std::int32_t, kGipsyStrips> count{};
    const RecordStatus st = edited ? kLevels.ReadInto(line, value) : kCounts.ReadInto(line, count);
    // A line that does not parse is skipped as a whole and counted. Its cells stay bad.
    if (!st) {
      ++unreadable;
      continue;
    }
    const Step s = StepAt(iYr, iDay, p, nCar, JDCar);
    // A step whose Earth Carrington variable is bad is skipped without being counted.
    if (IsBad(s.XCE)) continue;
    for (int j = 1; j <= kGipsyStrips; ++j) {
      const auto jj = static_cast<std::size_t>(j - 1);
      const float v = edited ? value[jj] : static_cast<float>(count[jj]);
      if (std::isnan(v)) {
        ++unusable;
        continue;
      }
      // Only positive levels or counts of at least 1 give cells. Others are skipped silently and
      // not counted.
      if (edited ? !(v > 0.0f) : count[jj] < 1) continue;
      const int k = GipsyCells::Index(p, j);
      if (!FillCell(iYr, s, j, v, edited, P3, P4, RR, V, gPower, k, cells)) {
        ++unusable;
        continue;
      }
      // The first used cell sets both bounds, because they start as the bad value.
      XCmin = used == 0 ? cells.XC[static_cast<std::size_t>(k)]
                        : std::min(XCmin, cells.XC[static_cast<std::size_t>(k)]);
      XCmax = used == 0 ? cells.XC[static_cast<std::size_t>(k)]
                        : std::max(XCmax, cells.XC[static_cast<std::size_t>(k)]);
      ++used;
    }
  }
  if (unreadable > 0)
    Say("ReadG", "W", "Skipped", cInt2Str(unreadable) + " unreadable map lines in " + name);
  if (unusable > 0)
    Say("ReadG", "W", "NotFinite", cInt2Str(unusable) + " cells with a g-level that is not a number in " + name);
  if (used > 0) iStatus = 1;
  // The message holds the name, the date as day-month-year and the number of cells used. ReadGIPS8
  // and AdjustStartDay print it.
  cMessage = name + " " + cInt2Str(iDom) + "-" + cMon + "-" + cInt2Str(iYr) + " " + cInt2Str(used) +
             " pnts";
}

}  // namespace scintomo
