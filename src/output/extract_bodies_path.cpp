// Window times, positions and Carrington variables of a body along its series.
#include "output/extract_bodies_path.hpp"

#include <cmath>
#include <string>

#include "console/record_format.hpp"
#include "report/say.hpp"
#include "output/series_files.hpp"
#include "time/calendar.hpp"
#include "time/carrington.hpp"
#include "time/extract_position.hpp"

namespace scintomo::series {

double BodyReferenceJD(int iBody, float XCstrt, double step, int nJDCar, const double* JDCar) {
  // Julian Day of the Carrington time XCstrt + 0.5 from the rotation starts.
  const double XCmid = static_cast<double>(XCstrt) + 0.5;
  const double n = std::floor(XCmid);
  if (!(n >= 1.0 && n < nJDCar))
    Say("Extract", "E", "Stop", "reference time " + std::to_string(XCmid) + " outside the Carrington table");
  const auto k = static_cast<std::size_t>(n) - 1;
  const double JDref = JDCar[k] + (XCmid - n) * (JDCar[k + 1] - JDCar[k]);

  // The body crosses the Carrington variable XCmid when its longitude faces
  // the Earth's of that time: shift by the rotation difference.
  WindowTime ref = TimeAt(JDref, 0.0);
  const std::array<float, 3> P = BodyPosition(iBody, ref);
  const float Xb = XMAP_OBS_POS(static_cast<float>(XCmid), P[0]);
  double JD = JDref + (XCmid - static_cast<double>(Xb)) * kCarringtonPeriod;

  // Fraction of the day rounded to a multiple of the step.
  WindowTime t = TimeAt(JD, 0.0);
  double whole = std::floor(t.Doy);
  double frac = std::round((t.Doy - whole) / step) * step;
  double Doy = whole + frac;
  double Yr = 0.0;
  Julian8(0, t.iYr, Doy, JD, Yr);
  return JD;
}

WindowTime TimeAt(double JD, double T2) {
  WindowTime t;
  double Yr = 0.0;
  Julian8(1, t.iYr, t.Doy, JD, Yr);
  t.day = t.Doy;
  const int previous = DaysInYear(t.iYr - 1);
  if (T2 > previous && t.Doy < 180.0) t.day += previous;
  return t;
}

std::array<float, 3> BodyPosition(int iBody, const WindowTime& t) {
  std::array<float, 3> P{};
  ExtractPositionn8(iBody, t.iYr, t.Doy, P);
  return P;
}

float CarringtonUnwrap::operator()(float X) {
  if (started_) {
    const float jump = X + correction_ - previous_;
    if (jump < -0.5f) correction_ += 1.0f;
    if (jump > 0.5f) correction_ -= 1.0f;
  }
  started_ = true;
  previous_ = X + correction_;
  return previous_;
}

std::string_view Abbreviation(std::string_view cNames, int iBody) {
  const auto k = static_cast<std::size_t>(2 * iBody - 2);
  if (iBody < 1 || k + 2 > cNames.size()) return "  ";
  return cNames.substr(k, 2);
}

std::string SeriesRecord(const WindowTime& t, const std::array<float, 3>& P, std::span<const float> values) {
  static const RecordFormat kPosition("(I5,I4,3F7.3,F9.3)");
  static const RecordFormat kValue("(F9.3)");
  const double whole = std::floor(t.Doy);
  std::string line, field;
  kPosition.WriteFrom(line, t.iYr, static_cast<std::int32_t>(whole), FieldSafe((t.Doy - whole) * 24.0, 7, 3),
                      FieldSafe(P[2], 7, 3), FieldSafe(P[1], 7, 3), FieldSafe(P[0], 9, 3));
  for (const float v : values) {
    kValue.WriteFrom(field, FieldSafe(v, 9, 3));
    line += field;
  }
  return line;
}

}  // namespace scintomo::series
