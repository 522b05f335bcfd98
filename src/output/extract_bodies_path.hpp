// The path of a body through the window of a time series: reference time,
// window times in the day count of the reconstruction, positions and the
// unwrapped Carrington variable. Shared by the series writers.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace scintomo::series {

// One time of the window.
struct WindowTime {
  int iYr = 0;          // calendar year
  double Doy = 0.0;     // fractional day of year in that year
  double day = 0.0;     // day of year continued across a year end of the reconstruction
};

// Julian Day at which body iBody is centred in the series: the Carrington
// time XCstrt + 0.5 (interpolated in JDCar), moved by the body's longitude to
// the time it crosses that Carrington variable, its fraction of a day rounded
// to a multiple of step days. A time outside the table ends the run.
double BodyReferenceJD(int iBody, float XCstrt, double step, int nJDCar, const double* JDCar);

// The window time JD in calendar and in the day count of a reconstruction
// ending at T2: a day early in the year following the reference year is
// counted on from that year (its length added).
WindowTime TimeAt(double JD, double T2);

// Heliographic (Carrington) longitude, latitude (deg) and distance (AU).
std::array<float, 3> BodyPosition(int iBody, const WindowTime& t);

// The Carrington variable of successive positions, continued by whole
// rotations where it wraps (a jump of more than half a rotation).
class CarringtonUnwrap {
 public:
  float operator()(float X);

 private:
  bool started_ = false;
  float previous_ = 0.0f;
  float correction_ = 0.0f;
};

// Two-letter abbreviation of body iBody in a table of 2 characters per body.
std::string_view Abbreviation(std::string_view cNames, int iBody);

// Record "(I5,I4,3F7.3,nF9.3)" of one time: year, whole day, hour, distance,
// latitude, longitude and the values (each no lower than -9999.999, a bad
// value or one too large for F9.3 as -9999.999).
std::string SeriesRecord(const WindowTime& t, const std::array<float, 3>& P, std::span<const float> values);

}  // namespace scintomo::series
