// The time grid of one reconstruction phase.
#include "tomography/times.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>

#include "time/calendar.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"

namespace scintomo {
namespace {

// Nearest integer, halves away from zero.
int Nint(double x) { return static_cast<int>(std::lround(x)); }

}  // namespace

void MkTimes(bool bShort, double TimeRef, int NMIDHR, float ANDAY, int NTmax, float XCRANGE,
             int nLng, int nJDCar, const double* JDCar, int nTfix, int& nT, int& iYrRef,
             int& nDaysYr, std::span<double> XCINTD, std::span<float> XCINT, View<float, 2> XCBE,
             double& T1, double& T2, std::span<std::int32_t> IYR, std::span<float> DOY) {
  nT = Nint(static_cast<float>(nT) / ANDAY);
  const auto clear = static_cast<std::size_t>(std::max(NTmax, 0));
  std::fill_n(IYR.begin(), std::min(clear, IYR.size()), 0);
  std::fill_n(DOY.begin(), std::min(clear, DOY.size()), 0.0f);
  std::fill_n(XCINT.begin(), std::min(clear, XCINT.size()), 0.0f);
  std::fill_n(XCINTD.begin(), std::min(clear, XCINTD.size()), 0.0);
  for (float& x : XCBE.flat().first(std::min(2 * clear, XCBE.size()))) x = 0.0f;

  // Reference day: the middle of the bin that holds the reference time.
  int Y = 0;
  double d = 0.0, mjd = TimeRef, yr = 0.0;
  Julian8(11, Y, d, mjd, yr);
  const double dRef = static_cast<double>(Nint(d)) + NMIDHR / 24.0 + 0.5;

  const int nRot = Nint(27.2753f / ANDAY);  // steps per synodic rotation
  const int nExtra = Nint((bShort ? 5.0f : 20.0f) / ANDAY);
  nT = std::min(nT, nRot + 1 + nExtra);
  if (nTfix > 0) nT = nTfix - 1;
  if (nT % 2 != 0) ++nT;
  if (nT >= NTmax) {
    std::printf(" Errror! nT =%12d\n  is greater than NTmax-1 =%12d\n", nT, NTmax);
    nT = NTmax - 1;
  }

  const double s = dRef - static_cast<double>(static_cast<float>(nRot) * ANDAY);
  iYrRef = s >= 1.0 ? Y : Y - 1;
  nDaysYr = IsLeapYear(iYrRef) ? 366 : 365;
  T1 = s >= 1.0 ? s : s + nDaysYr;
  T2 = T1 + static_cast<double>(static_cast<float>(nT - 1) * ANDAY);
  const double step = nT > 1 ? (T2 - T1) / (nT - 1) : static_cast<double>(ANDAY);

  // Every map covers the same Carrington range, centred on the Earth at the
  // reference time and snapped to the longitude grid.
  const float XCref = XMAP_SC_POS8(Earth8, Y, dRef, nJDCar, JDCar);
  const float g = static_cast<float>(nLng - 1) / XCRANGE;
  const float XCmid = static_cast<float>(Nint(XCref * g)) / g;

  for (int n = 1; n <= nT + 1; ++n) {
    const auto k = static_cast<std::size_t>(n - 1);
    XCINTD[k] = T1 + (n - 1) * step;
    double b = T1 - step / 2.0 + (n - 1) * step;
    int year = iYrRef;
    if (b > nDaysYr) {
      year += 1;
      b -= nDaysYr;
    }
    DOY[k] = static_cast<float>(b);
    IYR[k] = year;
    XCINT[k] = XMAP_SC_POS8(Earth8, year, b, nJDCar, JDCar);
    if (n <= nT) {
      XCBE(1, n) = XCmid - XCRANGE / 2.0f;
      XCBE(2, n) = XCmid + XCRANGE / 2.0f;
    }
  }
}

}  // namespace scintomo
