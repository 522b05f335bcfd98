// The radio sky of the synthetic observations: a catalogue of compact radio
// sources, the two IPS sites, and which sources each site observes on a day.
//
// Each site observes a source once a day as it crosses the local meridian,
// when the source is high enough above the horizon and its elongation from
// the Sun lies in the site's range. Nagoya (Toyokawa) observes a smaller
// list of stronger sources from late March to mid December; Ooty observes
// every source of the catalogue within its declination range all year.
#pragma once

#include <string>
#include <vector>

namespace scintomo::synth {

struct RadioSource {
  std::string name;   // catalogue name, at most 8 characters
  double RA = 0.0;    // right ascension, degrees (taken as of date)
  double Dec = 0.0;   // declination, degrees
  bool bStrong = false;  // in the list of the Nagoya array
};

// The catalogue: about forty well-known compact sources, then a fixed
// scatter of fainter ones named by their position as "HHMM+DDd".
const std::vector<RadioSource>& SourceCatalogue();

struct IpsSite {
  std::string name;
  double EastLongitude = 0.0;  // degrees
  double Latitude = 0.0;       // degrees
  double MinAltitude = 0.0;    // lowest altitude at transit, degrees
  double MinDec = -90.0, MaxDec = 90.0;
  double MinElong = 0.0, MaxElong = 180.0;  // degrees
  int FirstDoy = 1, LastDoy = 366;           // observing season (days of year)
  bool bStrongOnly = false;
};

const IpsSite& NagoyaSite();
const IpsSite& OotySite();

// A planned observation: a source seen from a site at a time.
struct PlannedObservation {
  const RadioSource* source = nullptr;
  double JD = 0.0;   // time of the meridian transit
};

// Observations of site between JDbeg and JDend (Julian Days), in time order.
// The time is rounded to Step days (the resolution of the site's records).
std::vector<PlannedObservation> PlanObservations(const IpsSite& site, double JDbeg, double JDend,
                                                 double Step);

// Year and fractional day of year of a Julian Day, and back.
void JDToYearDoy(double JD, int& iYr, double& Doy);
double YearDoyToJD(int iYr, double Doy);

// Unit vector of the direction (Lng, Lat), degrees.
struct Vec3 {
  double x = 0.0, y = 0.0, z = 0.0;
};
Vec3 UnitVector(double Lng, double Lat);
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Norm(Vec3 a);
// Longitude [0, 360) and latitude of a vector, degrees.
void Direction(Vec3 a, double& Lng, double& Lat);

// The geometry of one moment: the Earth's heliocentric ecliptic position and
// the rotation from heliocentric ecliptic to heliographic (Carrington)
// coordinates.
struct SkyGeometry {
  int iYr = 0;
  double Doy = 0.0;
  double SunLng = 0.0, SunLat = 0.0, SunDist = 0.0;  // geocentric Sun (deg, deg, AU)
  Vec3 Earth;                 // heliocentric ecliptic, AU
  Vec3 Helio[3];              // rows of the ecliptic-to-heliographic rotation
  Vec3 ToHeliographic(Vec3 a) const { return {Dot(Helio[0], a), Dot(Helio[1], a), Dot(Helio[2], a)}; }
};
SkyGeometry GeometryAt(double JD);

// Ecliptic unit vector of a source at a time.
Vec3 SourceDirection(const RadioSource& s, int iYr, double Doy);

}  // namespace scintomo::synth
