// Body series traced back to the source-surface maps (Extractdnn) and with
// the source-surface magnetic field (Extractdnnn).
#include "output/extract_bodies.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <string>

#include "files/lun.hpp"
#include "numerics/bad_values.hpp"
#include "output/extract_bodies_path.hpp"
#include "output/series_csv.hpp"
#include "output/series_files.hpp"
#include "time/carrington.hpp"
#include "tomography/los_geometry.hpp"

namespace scintomo {
namespace {

// Factor from degrees to radians, used only for cos(lat) in the tangential field.
constexpr float kDeg = 0.017453292519943295f;

// The reconstruction the series read from.
struct TracedSource {
  float RRS, dR;
  XcbeView XCBE;
  double T1, T2;
  int nLng, nLat, nRad, nT;
  float FallOff;
  View<const float, 3> VMAP, DMAP;
  View<const float, 5> XCSHIFT;
  View<const float, 4> DVFACT, DDFACT;
  // Also selects the column count: with a map each record carries five values (density, velocity,
  // radial field, tangential field, 0), without one only density and velocity, and out[2..4] stay
  // untouched.
  const float* BR;  // radial magnetic field map, or nullptr
};

// Bad values propagate: the product is bad if either factor is bad, so a missing map value or
// change factor never turns into a number.
float Times(float a, float b) { return IsBad(a) || IsBad(b) ? BadR4() : a * b; }

// Density, velocity and (with a field map) radial and tangential field and
// the last column at one accepted time; false when the point traced outside
// the shift cube.
bool ValuesAt(const TracedSource& s, double time, float X, const std::array<float, 3>& P,
              std::array<float, 5>& out) {
  const float lat = P[1], dist = P[2];
  float shift[3];
  // Three components from the shift cube at the body's point: offsets added to the Carrington
  // variable, the latitude and the time to reach the source point.
  Get4DValAt(3, s.XCBE, s.T1, s.T2, s.RRS, s.dR, s.nLng, s.nLat, s.nRad, s.nT, s.XCSHIFT.data(),
             time, X, lat, dist, shift);
  // Any bad component marks every value bad; the caller still writes the record, with bad values.
  if (IsBad(shift[0]) || IsBad(shift[1]) || IsBad(shift[2])) {
    out.fill(BadR4());
    return false;
  }
  float fD = 0.0f, fV = 0.0f;
  Get4DValAt(1, s.XCBE, s.T1, s.T2, s.RRS, s.dR, s.nLng, s.nLat, s.nRad, s.nT, s.DDFACT.data(),
             time, X, lat, dist, &fD);
  Get4DValAt(1, s.XCBE, s.T1, s.T2, s.RRS, s.dR, s.nLng, s.nLat, s.nRad, s.nT, s.DVFACT.data(),
             time, X, lat, dist, &fV);
  // The traced Carrington variable and time are clamped into the range the maps cover, so the
  // lookups below stay inside the tables; the latitude is not clamped.
  const float Xs = std::clamp(X + shift[0], s.XCBE(1, 1), s.XCBE(2, s.nT));
  const float lats = lat + shift[1];
  const double ts = std::clamp(time + static_cast<double>(shift[2]), s.T1, s.T2);
  const float D0 = Get3DTValAt(s.XCBE, s.T1, s.T2, s.nLng, s.nLat, s.nT, s.DMAP.data(), Xs, lats, ts);
  const float V0 = Get3DTValAt(s.XCBE, s.T1, s.T2, s.nLng, s.nLat, s.nT, s.VMAP.data(), Xs, lats, ts);
  // Example: RRS = 0.1 AU, dist = 1 AU, FallOff = 2 gives 0.01, so the density is D0 * fD * 0.01.
  const float fall = std::pow(s.RRS / dist, s.FallOff);
  out[0] = Times(Times(D0, fD), fall);
  out[1] = Times(V0, fV);
  if (s.BR != nullptr) {
    const float Br = Get3DTValAt(s.XCBE, s.T1, s.T2, s.nLng, s.nLat, s.nT, s.BR, Xs, lats, ts);
    // A zero or bad velocity leaves the tangential field bad instead of dividing by it.
    const bool valid = !IsBad(Br) && !IsBad(out[1]) && out[1] != 0.0f;
    out[2] = Br;
    // Uses the body's own latitude, not the traced one.
    out[3] = valid ? -Br * std::cos(lat * kDeg) * kRotationSpeed1AU / out[1] : BadR4();
    out[4] = 0.0f;
  }
  return true;
}

// The series of one body.
void ExtractBody(int iBody, bool bLate, std::string_view cNames, const TracedSource& s, int nSub,
                 int iOffset, float XCstrt, int nJDCar, const double* JDCar) {
  // Output step in days. Example: T1 = 0, T2 = 27, nT = 10, nSub = 2 gives 27 / (3 * 9) = 1 day,
  // so N = 20 and the window has 41 times.
  const double g = (s.T2 - s.T1) / ((nSub + 1) * (s.nT - 1));
  const std::string_view abbreviation = series::Abbreviation(cNames, iBody);
  const std::string name = BodySeriesName(abbreviation, iOffset, XCstrt);
  const double JDbody = series::BodyReferenceJD(iBody, XCstrt, g, nJDCar, JDCar);
  const int iU = iOpenNewText("Extract", name);
  if (iU == 0) return;
  if (!bWriteTableLine(iU, CreatedLine(name))) return;

  const double last = s.T2 + (bLate ? 1.0 : 0.0);
  const int N = static_cast<int>(std::lround(20.0 / g));
  const std::size_t nValues = s.BR != nullptr ? 5 : 2;
  series::SeriesCsv csv(name, nValues);
  series::CarringtonUnwrap unwrap;
  for (int j = -N; j <= N; ++j) {
    const series::WindowTime t = series::TimeAt(JDbody + j * g, s.T2);
    // Times outside the accepted range produce no record at all.
    if (t.day < s.T1 || t.day > last) continue;
    const std::array<float, 3> P = series::BodyPosition(iBody, t);
    // Unwrapping runs only on accepted times, keeping the Carrington variable continuous across a
    // rotation boundary before it is clamped to the map range.
    const float X = std::clamp(unwrap(XMAP_OBS_POS(XCstrt, P[0])), s.XCBE(1, 1), s.XCBE(2, s.nT));
    const double time = std::clamp(t.day, s.T1, s.T2);
    std::array<float, 5> values{};
    // Only a message: the record below is still written, its values all bad.
    if (!ValuesAt(s, time, X, P, values))
      std::cout << abbreviation << " is out of range of the 3D matrix\n";
    std::cout << " XCstrt ObsXCN ObsLng " << XCstrt << ' ' << X << ' ' << P[0]
              << "  Doy8+DoypY, ObsTimN " << t.day << ' ' << time << "  DF VF, ObsD ObsV "
              << values[0] << ' ' << values[1] << '\n';
    if (!bWriteTableLine(iU, series::SeriesRecord(t, P, std::span(values.data(), nValues))))
      return;  // the CSV copy of a series not written is not kept either
    csv.Row(t, P, std::span(values.data(), nValues));
  }
  // The CSV copy is finished only when the text table closes without error.
  if (bCloseTable(iU)) csv.Finish();
}

void ExtractAll(bool bLate, std::span<const bool> bSelect, std::string_view cNames, int nBody,
                const TracedSource& s, int nSub, int iOffset, float XCstrt, int nJDCar,
                const double* JDCar) {
  // Stops at nBody or at the end of bSelect, whichever comes first, so a short flag span is never
  // read past its end; index 0 is never used.
  for (int c = 1; c <= nBody && static_cast<std::size_t>(c) < bSelect.size(); ++c)
    if (bSelect[static_cast<std::size_t>(c)])
      ExtractBody(c, bLate, cNames, s, nSub, iOffset, XCstrt, nJDCar, JDCar);
}

}  // namespace

void Extractdnn(bool bLate, std::span<const bool> bSelect, std::string_view cNames, int nBody,
                float RRS, float dR, XcbeView XCBE, double T1, double T2, int nLng, int nLat,
                int nRad, int nT, int nSub, float FallOff, View<const float, 3> VMAP,
                View<const float, 3> DMAP, View<const float, 5> XCSHIFT,
                View<const float, 4> DVFACT, View<const float, 4> DDFACT, int iOffset,
                float XCstrt, int nJDCar, const double* JDCar) {
  std::cout << " Into extractdn.f nT, XCstrt, XCtbeg, XCtend = " << nT << ' ' << XCstrt << ' '
            << T1 << ' ' << T2 << '\n';
  // A null field map makes Extractdnn write two value columns.
  const TracedSource s{RRS, dR, XCBE, T1, T2, nLng, nLat, nRad, nT, FallOff,
                       VMAP, DMAP, XCSHIFT, DVFACT, DDFACT, nullptr};
  ExtractAll(bLate, bSelect, cNames, nBody, s, nSub, iOffset, XCstrt, nJDCar, JDCar);
}

void Extractdnnn(bool bLate, std::span<const bool> bSelect, std::string_view cNames, int nBody,
                 float RRS, float dR, XcbeView XCBE, double T1, double T2, int nLng, int nLat,
                 int nRad, int nT, int nSub, float FallOff, View<const float, 3> VMAP,
                 View<const float, 3> DMAP, View<const float, 5> XCSHIFT,
                 View<const float, 4> DVFACT, View<const float, 4> DDFACT,
                 View<const float, 3> BR, int iOffset, float XCstrt, int nJDCar,
                 const double* JDCar) {
  std::cout << " Into extractdn.f nT, XCstrt, XCtbeg, XCtend = " << nT << ' ' << XCstrt << ' '
            << T1 << ' ' << T2 << ", VT = " << kRotationSpeed1AU << '\n';
  // Passing the field map's data turns on the five-column output.
  const TracedSource s{RRS, dR, XCBE, T1, T2, nLng, nLat, nRad, nT, FallOff,
                       VMAP, DMAP, XCSHIFT, DVFACT, DDFACT, BR.data()};
  ExtractAll(bLate, bSelect, cNames, nBody, s, nSub, iOffset, XCstrt, nJDCar, JDCar);
}

}  // namespace scintomo
