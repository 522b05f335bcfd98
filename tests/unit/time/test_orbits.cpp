// Kepler orbits, planets, spacecraft, Helios, body positions and FlipFlop.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "ephem_test_util.hpp"
#include "time/calendar.hpp"
#include "time/earth.hpp"
#include "time/extract_position.hpp"
#include "time/flip_flop.hpp"
#include "time/kepler.hpp"
#include "time/orbit_elements.hpp"
#include "time/orbits.hpp"
#include "time/sun_newcomb.hpp"

namespace scintomo {
namespace {

using ephem_test::AngleDiff;
using ephem_test::Capture;

constexpr double kRad = 3.14159265358979323846 / 180.0;
constexpr double kEarthSpeed = 0.01720209895;  // Gaussian constant: AU/day on a 1-AU circle

// Year and single-precision day of year of a Julian Day.
void DateOf(double JD, int& iYr, float& Doy) {
  double Yr = 0.0;
  Julian(1, iYr, Doy, JD, Yr);
}

TEST(KeplerOrbit, CircularOrbitInTheEcliptic) {
  const std::array<float, 6> el = {2.0f, 0.0f, 0.0f, 0.0f, 30.0f, 30.0f};
  for (double tau : {0.0, 100.0, 777.7}) {
    std::array<float, 3> pos{};
    std::array<float, 5> vel{};
    KeplerOrbit(tau, 1.0f, 0.0f, el, pos, vel);
    // Mean motion of a circular orbit of radius 2 AU: 0.98561/2^1.5 deg/day.
    EXPECT_NEAR(AngleDiff(pos[0], 30.0 + 0.9856076686 / std::pow(2.0, 1.5) * tau), 0.0, 2e-4) << tau;
    EXPECT_FLOAT_EQ(pos[1], 0.0f);
    EXPECT_NEAR(pos[2], 2.0f, 1e-6);
    EXPECT_NEAR(AngleDiff(vel[0], pos[0]), 90.0, 1e-4);
    EXPECT_FLOAT_EQ(vel[1], 0.0f);
    EXPECT_NEAR(vel[2], kEarthSpeed / std::sqrt(2.0), 2e-7);
    EXPECT_FLOAT_EQ(vel[2], vel[3]);
    EXPECT_FLOAT_EQ(vel[4], 0.0f);
  }
}

TEST(KeplerOrbit, EccentricInclinedOrbit) {
  // a = 1.5 AU, e = 0.3, i = 20 deg, node 40 deg, perihelion longitude 100 deg.
  const float a = 1.5f, e = 0.3f;
  const std::array<float, 6> el = {a, e, 20.0f, 40.0f, 100.0f, 100.0f};
  std::array<float, 3> pos{};
  std::array<float, 5> vel{};
  const double period = 365.25 * std::pow(1.5, 1.5);

  // Perihelion: distance a(1-e), no radial speed, vis-viva speed.
  KeplerOrbit(0.0, 1.0f, 0.0f, el, pos, vel);
  EXPECT_NEAR(pos[2], a * (1.0f - e), 2e-6);
  EXPECT_NEAR(vel[4], 0.0f, 1e-7);
  EXPECT_NEAR(vel[2], kEarthSpeed * std::sqrt(2.0 / (a * (1 - e)) - 1.0 / a), 1e-6);
  // Argument of latitude 60 deg: latitude asin(sin 20 sin 60).
  EXPECT_NEAR(pos[1], std::asin(std::sin(20 * kRad) * std::sin(60 * kRad)) / kRad, 1e-4);

  // Aphelion half a period later.
  KeplerOrbit(period / 2.0, 1.0f, 0.0f, el, pos, vel);
  EXPECT_NEAR(pos[2], a * (1.0f + e), 2e-5);
  EXPECT_NEAR(vel[4], 0.0f, 2e-6);

  // Receding after perihelion, approaching before it; the speeds obey
  // vis-viva and v^2 = vt^2 + vr^2, and the angular momentum r*vt is fixed.
  const double h = kEarthSpeed * std::sqrt(a * (1.0 - e * e));
  for (double tau : {30.0, -30.0, 200.0}) {
    KeplerOrbit(tau, 1.0f, 0.0f, el, pos, vel);
    const double r = pos[2];
    EXPECT_NEAR(vel[2], kEarthSpeed * std::sqrt(2.0 / r - 1.0 / a), 2e-6) << tau;
    EXPECT_NEAR(vel[2] * vel[2], vel[3] * vel[3] + vel[4] * vel[4], 1e-8) << tau;
    EXPECT_NEAR(r * vel[3], h, 2e-6) << tau;
    if (tau > 0.0 && tau < period / 2.0) {
      EXPECT_GT(vel[4], 0.0f);
    } else if (tau < 0.0) {
      EXPECT_LT(vel[4], 0.0f);
    }
    // The orbit plane passes through the node: latitude <= inclination.
    EXPECT_LE(std::fabs(pos[1]), 20.0f + 1e-4f);
  }
}

TEST(EqKepler, ResidualOfKeplersEquation) {
  KEPLER() = {30.0f, 0.5f};
  // E - M - e sin E, in degrees.
  EXPECT_NEAR(EqKepler(30.0f), -0.5 * 57.29577951 * 0.5, 1e-4);
  KEPLER() = {10.0f, 1.5f};
  EXPECT_NEAR(EqKepler(20.0f), 10.0 + 20.0 - 1.5 * 57.29577951 * std::sinh(20.0 * kRad), 1e-3);
}

// Heliocentric positions referred to the J2000 ecliptic and equinox, from a
// modern ephemeris (ERFA via astropy), at 0h UT of the given day.
struct PlanetReference {
  int iPlanet, iYr;
  float Doy;
  double lng, lat, R;
};
constexpr PlanetReference kPlanetReferences[] = {
    {1, 1995, 100.5f, 3.3656, -4.9634, 0.35119},  {1, 2010, 250.0f, 356.0846, -5.5473, 0.35992},
    {2, 1995, 100.5f, 295.2670, -2.1182, 0.72801}, {2, 2010, 250.0f, 312.6331, -2.8147, 0.72824},
    {3, 1995, 100.5f, 200.2260, -0.0001, 1.00184}, {3, 2010, 250.0f, 344.1337, 0.0003, 1.00787},
    {4, 1995, 100.5f, 168.0705, 1.6261, 1.66223},  {4, 2010, 250.0f, 229.5122, 0.0005, 1.55183},
    {5, 1995, 100.5f, 246.4891, 0.7283, 5.35411},  {5, 2010, 250.0f, 356.9130, -1.2667, 4.95910},
    {6, 1995, 100.5f, 346.2365, -1.9765, 9.65351}, {6, 2010, 250.0f, 186.7931, 2.3825, 9.55102}};

TEST(PlanetOrbit, AgreesWithModernEphemeris) {
  for (const PlanetReference& ref : kPlanetReferences) {
    std::array<float, 3> pos{};
    std::array<float, 5> vel{};
    PlanetOrbit(ref.iPlanet, ref.iYr, ref.Doy, pos, vel);
    // Mean elements leave out the mutual perturbations of Jupiter and Saturn.
    const double tolerance = ref.iPlanet >= 5 ? 0.2 : 0.03;
    EXPECT_NEAR(AngleDiff(pos[0], ref.lng), 0.0, tolerance) << ref.iPlanet << " " << ref.iYr;
    EXPECT_NEAR(pos[1], ref.lat, 0.05) << ref.iPlanet << " " << ref.iYr;
    EXPECT_NEAR(pos[2], ref.R, 0.002 * ref.R) << ref.iPlanet << " " << ref.iYr;
  }
  const auto outcome = Capture([] {
    std::array<float, 3> pos{};
    std::array<float, 5> vel{};
    PlanetOrbit(10, 2000, 1.0f, pos, vel);
  });
  EXPECT_EQ(outcome.status, 2);
}

struct IntervalCase {
  void (*orbit)(int, float, std::span<float, 3>, std::span<float, 5>);
  const char* name;
  double JD;
  const char* message;  // nullptr: a position
};

TEST(SpacecraftOrbits, IntervalsAndMessages) {
  const IntervalCase cases[] = {
      {UlyssesOrbit, "UlyssesOrbit", 2448180.0, "invalid (1)"},
      {UlyssesOrbit, "UlyssesOrbit", 2448300.5, nullptr},
      {UlyssesOrbit, "UlyssesOrbit", 2448650.5, "invalid (2)"},
      {UlyssesOrbit, "UlyssesOrbit", 2449788.99, nullptr},
      {UlyssesOrbit, "UlyssesOrbit", 2454831.0, nullptr},
      {UlyssesOrbit, "UlyssesOrbit", 2454832.0, "invalid (3)"},
      {StereoAOrbit, "StereoAOrbit", 2454101.0, "invalid (1)"},
      {StereoAOrbit, "StereoAOrbit", 2455000.5, nullptr},
      {StereoAOrbit, "StereoAOrbit", 2459581.0, "invalid (2)"},
      {StereoBOrbit, "StereoBOrbit", 2454101.0, "invalid (1)"},
      {StereoBOrbit, "StereoBOrbit", 2455000.5, nullptr},
      {StereoBOrbit, "StereoBOrbit", 2459581.0, "invalid (2)"},
      {MessengerOrbit, "MessengerOrbit", 2453220.0, "invalid (1)"},
      {MessengerOrbit, "MessengerOrbit", 2455000.5, nullptr},
      {MessengerOrbit, "MessengerOrbit", 2459659.0, "invalid (2)"},
  };
  for (const IntervalCase& c : cases) {
    int iYr = 0;
    float Doy = 0.0f;
    DateOf(c.JD, iYr, Doy);
    std::array<float, 3> pos{};
    std::array<float, 5> vel{};
    const auto outcome = Capture([&] { c.orbit(iYr, Doy, pos, vel); });
    if (c.message) {
      EXPECT_EQ(outcome.status, 2) << c.name << " " << c.JD;
      EXPECT_EQ(outcome.output, std::string("%") + c.name + "-E-time, " + c.message + "\n");
    } else {
      EXPECT_EQ(outcome.status, -1) << c.name << " " << c.JD << outcome.output;
      EXPECT_GT(pos[2], 0.3f);
      EXPECT_LT(pos[2], 6.0f);
    }
  }
}

TEST(SpacecraftOrbits, KnownPositions) {
  std::array<float, 3> pos{};
  std::array<float, 5> vel{};
  int iYr = 0;
  float Doy = 0.0f;
  // Ulysses at its 1995 perihelion, in the ecliptic on its polar orbit.
  const SpacecraftElements& u2 = UlyssesElements().sets[1];
  DateOf(u2.JDperihelion, iYr, Doy);
  UlyssesOrbit(iYr, Doy, pos, vel);
  EXPECT_NEAR(pos[2], u2.a * (1.0 - u2.e), 1e-4);
  EXPECT_NEAR(pos[1], std::asin(std::sin(u2.i * kRad) * std::sin(u2.omega * kRad)) / kRad, 0.05);
  // STEREO A ahead of and STEREO B behind the Earth, near 1 AU, in 2009.
  DateOf(2455000.5, iYr, Doy);
  StereoAOrbit(iYr, Doy, pos, vel);
  EXPECT_NEAR(pos[2], 0.96f, 0.01f);
  const float lngA = pos[0];
  StereoBOrbit(iYr, Doy, pos, vel);
  EXPECT_NEAR(pos[2], 1.04f, 0.02f);
  const float lngB = pos[0];
  const float lngE = Earth(-iYr, Doy);
  EXPECT_GT(AngleDiff(lngA, lngE), 30.0);
  EXPECT_LT(AngleDiff(lngB, lngE), -30.0);
}

TEST(HOSOrbit, NearestPerihelion) {
  const HeliosElements& h1 = HeliosProbe(1);
  // At each tabulated perihelion: distance a(1-e), longitude of perihelion.
  for (int p : {0, 5, 11}) {
    int iYr = 0;
    float Doy = 0.0f;
    DateOf(2440000.0 + h1.JDPER[p], iYr, Doy);
    float R = 0, Lng = 0, Vr = 0, Vt = 0;
    HOSOrbit(1, iYr, Doy, R, Lng, Vr, Vt);
    EXPECT_NEAR(R, h1.AA * (1.0f - h1.EE), 1e-5) << p;
    EXPECT_NEAR(AngleDiff(Lng, h1.PERLNG[p]), 0.0, 2e-3) << p;
    EXPECT_NEAR(Vr, 0.0f, 1e-5) << p;
  }
  // Just before and after the midpoint between two perihelia: the orbit
  // through the nearer one.
  const double mid = 0.5 * (h1.JDPER[0] + h1.JDPER[1]);
  for (double offset : {-0.3, 0.3}) {
    int iYr = 0;
    float Doy = 0.0f;
    DateOf(2440000.0 + mid + offset, iYr, Doy);
    float R = 0, Lng = 0, Vr = 0, Vt = 0;
    HOSOrbit(1, iYr, Doy, R, Lng, Vr, Vt);
    const int p = offset < 0 ? 0 : 1;
    double JD = 0.0, Yr = 0.0;
    Julian(0, iYr, Doy, JD, Yr);
    const std::array<float, 6> el = {h1.AA, h1.EE, 0.0f, 0.0f, h1.PERLNG[p], h1.PERLNG[p]};
    std::array<float, 3> pos{};
    std::array<float, 5> vel{};
    KeplerOrbit(JD - 2440000.0 - h1.JDPER[p], 1.0f, 0.0f, el, pos, vel);
    EXPECT_FLOAT_EQ(Lng, pos[0]) << offset;
    EXPECT_FLOAT_EQ(R, pos[2]) << offset;
    EXPECT_FLOAT_EQ(Vt, vel[3]) << offset;
    EXPECT_FLOAT_EQ(Vr, vel[4]) << offset;
  }
}

TEST(ExtractPositionn8, EarthAndBodyCodes) {
  // The Earth: its Carrington longitude, and as heliographic latitude the
  // B0 angle, +7.25 deg near September 8.
  std::array<float, 3> pos{};
  ExtractPositionn8(3, 2000, 252.0, pos);
  EXPECT_NEAR(AngleDiff(pos[0], Earth8(2000, 252.0)), 0.0, 1e-3);
  EXPECT_NEAR(pos[1], 7.25f, 0.01f);
  EXPECT_NEAR(pos[2], 1.0074f, 0.0005f);

  // Every code gives a position; planets at their distances.
  for (int code = 1; code <= kBodyCodes; ++code) {
    const double doy = 100.0;
    const int year = code == 11 || code == 12 ? 1976 : code == 10 ? 1996 : 2009;
    ExtractPositionn8(code, year, doy, pos);
    EXPECT_GE(pos[0], 0.0f) << code;
    EXPECT_LT(pos[0], 360.0f) << code;
    EXPECT_LE(std::fabs(pos[1]), 90.0f) << code;
    EXPECT_GT(pos[2], 0.2f) << code;
  }
  ExtractPositionn8(5, 2010, 250.0, pos);
  EXPECT_NEAR(pos[2], 4.959f, 0.01f);

  for (int bad : {0, 16, -3}) {
    const auto outcome = Capture([&] { ExtractPositionn8(bad, 2000, 1.0, pos); });
    EXPECT_EQ(outcome.status, 2) << bad;
  }
  EXPECT_EQ(BodyAbbreviation(3), "Ea");
  EXPECT_EQ(BodyAbbreviationUpper(3), "E3");
  EXPECT_EQ(BodyAbbreviation(6), BodyAbbreviation(13));
  EXPECT_EQ(BodyAbbreviationUpper(15), "MX");
  EXPECT_EQ(BodyAbbreviation(15), "MS");
}

// Heliographic positions from an independent ephemeris: astropy's built-in
// planetary theory (geometric heliocentric positions) in sunpy's Carrington
// frame for an observer at the Earth, i.e. one rotation angle of the Sun for
// every body, as ExtractPositionn8 takes it. That frame turns at the IAU rate:
// the classical Carrington longitude runs 0.01-0.07 deg ahead of it over
// 1985-2030 (the Earth's rows).
struct HeliographicReference {
  int iBody, iYr;
  double Doy, lng, lat;
};
constexpr HeliographicReference kHeliographicReferences[] = {
    {1, 1985, 1.0, 26.6812, -1.5935},    {1, 1998, 200.5, 118.4951, -3.3538},
    {1, 2012, 100.0, 294.2868, -3.3799}, {1, 2030, 340.25, 249.2802, 2.8604},
    {2, 1985, 1.0, 254.4562, 1.9853},    {2, 1998, 200.5, 283.6771, 1.5974},
    {2, 2012, 100.0, 216.1565, -3.8537}, {2, 2030, 340.25, 144.7901, 1.7021},
    {3, 1985, 1.0, 311.0256, -3.0525},   {3, 1998, 200.5, 169.5692, 4.7391},
    {3, 2012, 100.0, 253.4274, -6.0339}, {3, 2030, 340.25, 297.3414, 0.2544},
    {4, 1985, 1.0, 220.8169, 5.4246},    {4, 1998, 200.5, 320.5851, -0.3312},
    {4, 2012, 100.0, 233.2994, -5.6281}, {4, 2030, 340.25, 19.0449, -5.3594},
    // MESSENGER two days after entering orbit about Mercury, within 15000 km
    // of it: Mercury's position from the same ephemeris.
    {15, 2011, 79.01, 229.6481, 2.4872}};

TEST(ExtractPositionn8, AgreesWithIndependentEphemeris) {
  for (const HeliographicReference& ref : kHeliographicReferences) {
    std::array<float, 3> pos{};
    ExtractPositionn8(ref.iBody, ref.iYr, ref.Doy, pos);
    EXPECT_NEAR(AngleDiff(pos[0], ref.lng), 0.0, 0.1) << ref.iBody << " " << ref.iYr;
    EXPECT_NEAR(pos[1], ref.lat, 0.01) << ref.iBody << " " << ref.iYr;
  }
}

TEST(FlipFlop, Modes) {
  // 2 x 3, first index fastest: columns (1,2) (3,4) (5,6).
  const std::array<float, 6> start = {1, 2, 3, 4, 5, 6};
  struct Case {
    int mode;
    std::array<float, 6> result;
  };
  const Case cases[] = {{1, {2, 1, 4, 3, 6, 5}}, {2, {5, 6, 3, 4, 1, 2}}, {3, {6, 5, 4, 3, 2, 1}},
                        {0, {1, 2, 3, 4, 5, 6}}, {7, {1, 2, 3, 4, 5, 6}}};
  for (const Case& c : cases) {
    std::array<float, 6> a = start;
    FlipFlop(c.mode, 2, 3, a.data());
    EXPECT_EQ(a, c.result) << c.mode;
  }
  // 3 x 3, rotation by 180 deg: the centre stays, the middle column reverses.
  std::array<std::int32_t, 9> b{};
  std::iota(b.begin(), b.end(), 1);
  FlipFlop(3, 3, 3, b.data());
  EXPECT_EQ(b, (std::array<std::int32_t, 9>{9, 8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(b[4], 5);
}

}  // namespace
}  // namespace scintomo
