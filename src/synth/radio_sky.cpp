// Source catalogue, IPS sites, daily transit planning and the sky geometry
// of a moment.
#include "synth/radio_sky.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "time/calendar.hpp"
#include "time/degrees.hpp"
#include "time/ecliptic.hpp"
#include "time/sun_newcomb.hpp"

namespace scintomo::synth {
namespace {

// One named catalogue entry: right ascension as hours, minutes and seconds, and declination as a
// sign (+1 or -1) times degrees and arcminutes, so that sources just south of the equator, such as
// 3C2 at -0 deg 4', keep their sign.
struct NamedSource {
  const char* name;
  int raH, raM;
  double raS;
  int decSign, decD, decM;
};

// Well-known compact radio sources (approximate J2000 positions).
constexpr NamedSource kNamed[] = {
    {"3C2", 0, 6, 22.6, -1, 0, 4},       {"0106+013", 1, 8, 38.8, 1, 1, 35},
    {"3C48", 1, 37, 41.3, 1, 33, 9},     {"0202+149", 2, 4, 50.4, 1, 15, 14},
    {"CTA21", 3, 18, 57.8, 1, 16, 28},   {"3C84", 3, 19, 48.2, 1, 41, 30},
    {"0420-014", 4, 23, 15.8, -1, 1, 20}, {"3C119", 4, 32, 36.5, 1, 41, 38},
    {"0431+206", 4, 34, 7.9, 1, 20, 42}, {"3C138", 5, 21, 9.9, 1, 16, 38},
    {"0531+194", 5, 34, 44.5, 1, 19, 27}, {"3C147", 5, 42, 36.1, 1, 49, 51},
    {"0605-085", 6, 7, 59.7, -1, 8, 34}, {"0735+178", 7, 38, 7.4, 1, 17, 42},
    {"3C186", 7, 44, 17.5, 1, 37, 53},   {"3C196", 8, 13, 36.0, 1, 48, 13},
    {"3C208", 8, 53, 8.8, 1, 13, 52},    {"3C216", 9, 9, 33.5, 1, 42, 53},
    {"4C39.25", 9, 27, 3.0, 1, 39, 2},   {"3C237", 10, 8, 0.0, 1, 7, 30},
    {"3C241", 10, 21, 54.5, 1, 21, 59},  {"1055+018", 10, 58, 29.6, 1, 1, 33},
    {"1116+128", 11, 18, 57.3, 1, 12, 34}, {"1127-145", 11, 30, 7.1, -1, 14, 49},
    {"1148-001", 11, 50, 43.9, -1, 0, 23}, {"3C273", 12, 29, 6.7, 1, 2, 3},
    {"3C279", 12, 56, 11.2, -1, 5, 47},  {"3C287", 13, 30, 37.7, 1, 25, 9},
    {"3C286", 13, 31, 8.3, 1, 30, 30},   {"1334-127", 13, 37, 39.8, -1, 12, 57},
    {"3C298", 14, 19, 8.2, 1, 6, 28},    {"1510-089", 15, 12, 50.5, -1, 9, 6},
    {"3C318", 15, 20, 5.4, 1, 20, 16},   {"1524-136", 15, 26, 59.4, -1, 13, 51},
    {"1611+343", 16, 13, 41.1, 1, 34, 12}, {"3C345", 16, 42, 58.8, 1, 39, 48},
    {"1730-130", 17, 33, 2.7, -1, 13, 4}, {"3C380", 18, 29, 31.8, 1, 48, 44},
    {"3C395", 19, 2, 55.9, 1, 31, 59},   {"2134+004", 21, 36, 38.6, 1, 0, 41},
    {"2203-188", 22, 6, 10.4, -1, 18, 35}, {"3C446", 22, 25, 47.3, -1, 4, 57},
    {"CTA102", 22, 32, 36.4, 1, 11, 43}, {"3C454.3", 22, 53, 57.7, 1, 16, 8},
    {"3C459", 23, 16, 35.2, 1, 4, 5},
};

// Fainter sources spread evenly over the sky north of -50 degrees (a golden-
// angle spiral), named by their position.
constexpr int kScattered = 200;

// Named sources come first, all marked strong, then kScattered generated ones; the order fixes the
// order in which PlanObservations visits sources each day.
std::vector<RadioSource> BuildCatalogue() {
  std::vector<RadioSource> all;
  for (const NamedSource& n : kNamed) {
    RadioSource s;
    s.name = n.name;
    s.RA = 15.0 * (n.raH + (n.raM + n.raS / 60.0) / 60.0);
    s.Dec = n.decSign * (n.decD + n.decM / 60.0);
    s.bStrong = true;
    all.push_back(s);
  }
  // Golden angle in degrees, about 137.5, so successive RAs never line up.
  const double golden = 180.0 * (3.0 - std::sqrt(5.0));
  const double sinLow = SinD(-50.0), sinHigh = SinD(80.0);
  for (int k = 0; k < kScattered; ++k) {
    RadioSource s;
    s.RA = Mod360(k * golden + 7.0);
    // Spacing the sine of Dec evenly between sin(-50) and sin(80) gives equal sky area per source;
    // k = 0 takes the midpoint of the first of 200 bands.
    s.Dec = std::asin(sinLow + (sinHigh - sinLow) * (k + 0.5) / kScattered) * kDegPerRad;
    // Name fields are truncated, not rounded: RA 7 deg is 0.4667 h, so hh = 0 and mm = 28, and Dec
    // -49.83 gives dd = 498, making "0028-498".
    const int hh = static_cast<int>(s.RA / 15.0);
    const int mm = static_cast<int>((s.RA / 15.0 - hh) * 60.0);
    const int dd = static_cast<int>(std::fabs(s.Dec) * 10.0);
    char name[16];
    std::snprintf(name, sizeof name, "%02d%02d%c%03d", hh, mm, s.Dec < 0 ? '-' : '+', dd);
    s.name = name;
    s.bStrong = k % 5 == 0;  // every fifth joins the Nagoya list
    all.push_back(s);
  }
  return all;
}

}  // namespace

// Built once on first call and never changed, so pointers into it stay valid for the program's
// life.
const std::vector<RadioSource>& SourceCatalogue() {
  static const std::vector<RadioSource> catalogue = BuildCatalogue();
  return catalogue;
}

const IpsSite& NagoyaSite() {
  // Aggregate initialisation in IpsSite field order: name, longitude, latitude, lowest altitude,
  // declination range, elongation range, first and last day of year, strong-only flag.
  static const IpsSite site{"Nagoya", 137.37, 34.84, 30.0, -90.0, 90.0, 10.0, 65.0, 80, 350, true};
  return site;
}

const IpsSite& OotySite() {
  static const IpsSite site{"Ooty", 76.67, 11.38, 20.0, -55.0, 55.0, 10.0, 85.0, 1, 366, false};
  return site;
}

// Julian8's first argument selects the direction: 1 here reads JD and fills year and day, 0 in
// YearDoyToJD does the reverse.
void JDToYearDoy(double JD, int& iYr, double& Doy) {
  double yr = 0.0;
  Julian8(1, iYr, Doy, JD, yr);
}

double YearDoyToJD(int iYr, double Doy) {
  double JD = 0.0, yr = 0.0;
  Julian8(0, iYr, Doy, JD, yr);
  return JD;
}

Vec3 UnitVector(double Lng, double Lat) {
  return {CosD(Lat) * CosD(Lng), CosD(Lat) * SinD(Lng), SinD(Lat)};
}

double Norm(Vec3 a) { return std::sqrt(Dot(a, a)); }

void Direction(Vec3 a, double& Lng, double& Lat) {
  const double r = Norm(a);
  // A zero vector yields (0, 0); the clamp keeps rounding from pushing asin past 1.
  Lng = r > 0.0 ? Mod360(Atan2D(a.y, a.x)) : 0.0;
  Lat = r > 0.0 ? std::asin(std::clamp(a.z / r, -1.0, 1.0)) * kDegPerRad : 0.0;
}

SkyGeometry GeometryAt(double JD) {
  SkyGeometry g;
  JDToYearDoy(JD, g.iYr, g.Doy);
  double latArcsec = 0.0;
  SunNewcomb8(0, g.iYr, g.Doy, g.SunLng, latArcsec, g.SunDist);
  g.SunLat = latArcsec / 3600.0;
  // The Earth lies opposite the geocentric Sun, at the same distance.
  g.Earth = -g.SunDist * UnitVector(g.SunLng, g.SunLat);
  // Images of the ecliptic axes in heliographic coordinates are the columns
  // of the rotation.
  const double axes[3][2] = {{0.0, 0.0}, {90.0, 0.0}, {0.0, 90.0}};
  Vec3 column[3];
  for (int k = 0; k < 3; ++k) {
    // The library call works on floats in place, so the converted axis comes back in lng and lat.
    float lng = static_cast<float>(axes[k][0]), lat = static_cast<float>(axes[k][1]);
    ECLIPTIC_HELIOGRAPHIC8(0, g.iYr, g.Doy, lng, lat);
    column[k] = UnitVector(lng, lat);
  }
  // The transformed axes are the columns, so they are written into the rows Helio[0..2]
  // transposed, letting ToHeliographic take plain dot products.
  g.Helio[0] = {column[0].x, column[1].x, column[2].x};
  g.Helio[1] = {column[0].y, column[1].y, column[2].y};
  g.Helio[2] = {column[0].z, column[1].z, column[2].z};
  return g;
}

Vec3 SourceDirection(const RadioSource& s, int iYr, double Doy) {
  float lng = static_cast<float>(s.RA), lat = static_cast<float>(s.Dec);
  ECLIPTIC_EQUATOR8(1, iYr, Doy, lng, lat);
  return UnitVector(lng, lat);
}

// Dates are walked day by day; within a day sources are visited in catalogue order.
std::vector<PlannedObservation> PlanObservations(const IpsSite& site, double JDbeg, double JDend,
                                                 double Step) {
  constexpr double kSiderealDegPerDay = 360.98564736629;
  std::vector<PlannedObservation> plan;
  // Starts at the 0h UT before JDbeg: JDbeg 2451545.2 gives 2451544.5.
  for (double day = std::floor(JDbeg - 0.5) + 0.5; day < JDend; day += 1.0) {
    int iYr = 0;
    double Doy = 0.0;
    JDToYearDoy(day, iYr, Doy);
    const int iDoy = static_cast<int>(std::lround(Doy));
    if (iDoy < site.FirstDoy || iDoy > site.LastDoy) continue;
    const double gst0 = T_GST(iYr, iDoy, 0.0f);
    for (const RadioSource& s : SourceCatalogue()) {
      if (site.bStrongOnly && !s.bStrong) continue;
      if (s.Dec < site.MinDec || s.Dec > site.MaxDec) continue;
      // Altitude at transit is 90 minus the gap between site latitude and declination.
      if (90.0 - std::fabs(site.Latitude - s.Dec) < site.MinAltitude) continue;
      // Treating gst0 as sidereal time at 0h UT in degrees, this is the UT fraction of the day in
      // [0, 1) at which local sidereal time equals RA.
      const double ut = Mod360(s.RA - site.EastLongitude - gst0) / kSiderealDegPerDay;
      const double JD = day + std::round(ut / Step) * Step;
      if (JD < JDbeg || JD >= JDend) continue;
      const SkyGeometry g = GeometryAt(JD);
      const Vec3 toSun = UnitVector(g.SunLng, g.SunLat);
      // Elongation is the angle between the Sun and the source, both as ecliptic unit vectors at
      // the rounded time.
      const double elong = AcosD(std::clamp(Dot(toSun, SourceDirection(s, g.iYr, g.Doy)), -1.0, 1.0));
      if (elong < site.MinElong || elong > site.MaxElong) continue;
      plan.push_back({&s, JD});
    }
  }
  // Restores time order across sources; equal times keep catalogue order.
  std::stable_sort(plan.begin(), plan.end(),
                   [](const PlannedObservation& a, const PlannedObservation& b) { return a.JD < b.JD; });
  return plan;
}

}  // namespace scintomo::synth
