// Body series read from the time-dependent volumes of the 3D series.
#include <algorithm>
#include <array>
#include <iostream>
#include <string>

#include "files/lun.hpp"
#include "numerics/bad_values.hpp"
#include "output/extract_bodies.hpp"
#include "output/extract_bodies_path.hpp"
#include "output/series_csv.hpp"
#include "output/series_files.hpp"
#include "time/carrington.hpp"
#include "time/extract_position.hpp"
#include "tomography/los_geometry.hpp"

namespace scintomo {
namespace {

constexpr double kStep = 0.25;  // days between records
constexpr int kHalfWindow = 60; // records each side of the reference time: 15 days

// The volumes of map time i (nodes T1 .. T2 of the map grid, nT of them) lie
// at the map time and at nSub1 - 1 equal sub-steps after it, so the volumes
// are evenly spaced from T1 and the last one, at TLast, lies a map step less
// one sub-step beyond T2. The interpolation runs on that axis; the records'
// times are still limited to [T1, T2].
struct Volumes {
  float RRS, dR;
  XcbeView XCBE;
  double T1, T2, TLast;
  int nLng, nLat, nRad, nTimes;
  View<const float, 4> V3DT, D3DT;
};

double LastVolumeTime(double T1, double T2, int nT, int nSub1) {
  if (nT < 2 || nSub1 < 1) return T2;
  return T1 + (T2 - T1) / ((nT - 1) * nSub1) * (nT * nSub1 - 1);
}

float ValueAt(const Volumes& v, const View<const float, 4>& cube, double day, float X,
              const std::array<float, 3>& P) {
  float out = 0.0f;
  Get4DValAt(1, v.XCBE, v.T1, v.TLast, v.RRS, v.dR, v.nLng, v.nLat, v.nRad, v.nTimes, cube.data(),
             day, X, P[1], P[2], &out);
  return out;
}

void ExtractBody3D(int iBody, const Volumes& v, int iOffset, float XCstrt, int nJDCar, const double* JDCar) {
  const std::string name = BodySeriesName(BodyAbbreviationUpper(iBody), iOffset, XCstrt);
  const double JDbody = series::BodyReferenceJD(iBody, XCstrt, kStep, nJDCar, JDCar);
  const int iU = iOpenNewText("Extract", name);
  if (iU == 0) return;
  if (!bWriteTableLine(iU, CreatedLine(name)) ||
      !bWriteTableLine(iU, ";Year DOY   Hour Height    Lat     Long   Density  Velocity"))
    return;
  series::SeriesCsv csv(name, 2);
  series::CarringtonUnwrap unwrap;
  double previousDay = BadR8();
  for (int j = -kHalfWindow; j <= kHalfWindow; ++j) {
    const series::WindowTime t = series::TimeAt(JDbody + kStep * j, v.T2);
    const std::array<float, 3> P = series::BodyPosition(iBody, t);
    const float X = std::clamp(unwrap(XMAP_OBS_POS(XCstrt, P[0])), v.XCBE(1, 1), v.XCBE(2, v.nTimes));
    const double day = std::clamp(t.day, v.T1, v.T2);
    // D3DT holds the density at the point itself, fall-off included.
    std::array<float, 2> values{ValueAt(v, v.D3DT, day, X, P), ValueAt(v, v.V3DT, day, X, P)};
    if (day == previousDay) values.fill(BadR4());  // clamped: outside [T1, T2]
    previousDay = day;
    if (!bWriteTableLine(iU, series::SeriesRecord(t, P, values)))
      return;  // the CSV copy of a series not written is not kept either
    csv.Row(t, P, values);
  }
  if (bCloseTable(iU)) csv.Finish();
}

}  // namespace

void Extractd3D(std::span<const bool> bSelect, float RRS, float dR, XcbeView XCBE, double T1,
                double T2, int nLng, int nLat, int nRad, int nT, int nSub1,
                View<const float, 4> V3DT, View<const float, 4> D3DT, int iOffset, float XCstrt,
                int nJDCar, const double* JDCar) {
  std::cout << " Into extractd3D.f nT, XCstrt, XCtbeg, XCtend = " << nT * nSub1 << ' ' << XCstrt
            << ' ' << T1 << ' ' << T2 << '\n';
  const Volumes v{RRS, dR, XCBE, T1, T2, LastVolumeTime(T1, T2, nT, nSub1), nLng, nLat, nRad, nT * nSub1, V3DT, D3DT};
  for (int c = 1; c <= kBodyCodes && static_cast<std::size_t>(c) < bSelect.size(); ++c)
    if (bSelect[static_cast<std::size_t>(c)]) ExtractBody3D(c, v, iOffset, XCstrt, nJDCar, JDCar);
}

}  // namespace scintomo
