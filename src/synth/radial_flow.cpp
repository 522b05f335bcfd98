// Pressureless radial flow of the synthetic solar wind along inertial rays.
#include "synth/radial_flow.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "time/degrees.hpp"

namespace scintomo::synth {

RadialFlow::RadialFlow(const FlowGrid& grid, const SourceParameters& source, double JDref,
                       double Vmax)
    : g_(grid), source_(source), JDref_(JDref) {
  dt_ = g_.Courant * g_.dR / (Vmax * kKmsToAuPerDay);
  nPsi_ = static_cast<int>(std::lround(360.0 / g_.dPsi));
  nLat_ = static_cast<int>(std::lround(180.0 / g_.dLat)) + 1;
  nR_ = static_cast<int>(std::lround((g_.Rout - g_.Rin) / g_.dR));
  const std::size_t n = static_cast<std::size_t>(nPsi_) * nLat_ * nR_;
  M_.assign(n, 0.0);
  P_.assign(n, 0.0);
}

double RadialFlow::Psi(double Lng, double JD) const {
  return Mod360(Lng + kCarringtonRate * (JD - JDref_));
}

double RadialFlow::CarringtonLongitude(double Psi, double JD) const {
  return Mod360(Psi - kCarringtonRate * (JD - JDref_));
}

// Each cell gets the wind that left the boundary below it at the speed it
// has: the launch time and speed are found by a few fixed-point steps.
void RadialFlow::Initialise(double JD) {
#pragma omp parallel for schedule(static)
  for (int iLat = 0; iLat < nLat_; ++iLat) {
    const double lat = -90.0 + iLat * g_.dLat;
    for (int iPsi = 0; iPsi < nPsi_; ++iPsi) {
      const double psi = iPsi * g_.dPsi;
      for (int iR = 0; iR < nR_; ++iR) {
        const double travel = (iR + 0.5) * g_.dR;
        SourceState s = SourceWind(source_, CarringtonLongitude(psi, JD), lat, JD);
        for (int k = 0; k < 4; ++k) {
          const double launch = JD - travel / (s.V * kKmsToAuPerDay);
          s = SourceWind(source_, CarringtonLongitude(psi, launch), lat, launch);
        }
        M_[Cell(iPsi, iLat, iR)] = s.N1AU;
        P_[Cell(iPsi, iLat, iR)] = s.N1AU * s.V * kKmsToAuPerDay;
      }
    }
  }
}

// One upwind step of every ray from JD to JD + dt. The flux into cell i
// comes from cell i - 1 (from the boundary for the first cell); the outer
// cell lets the wind out freely. Cells are updated from the outside in, so
// that each update still sees the old state of its inner neighbour.
void RadialFlow::Step(double JD) {
  const double c = dt_ / g_.dR;
#pragma omp parallel for schedule(static)
  for (int iLat = 0; iLat < nLat_; ++iLat) {
    const double lat = -90.0 + iLat * g_.dLat;
    for (int iPsi = 0; iPsi < nPsi_; ++iPsi) {
      const SourceState s = SourceWind(source_, CarringtonLongitude(iPsi * g_.dPsi, JD), lat, JD);
      const double vIn = s.V * kKmsToAuPerDay;
      double* M = &M_[Cell(iPsi, iLat, 0)];
      double* P = &P_[Cell(iPsi, iLat, 0)];
      double v = M[nR_ - 1] > 0.0 ? P[nR_ - 1] / M[nR_ - 1] : 0.0;
      for (int i = nR_ - 1; i >= 0; --i) {
        double fmIn = 0.0, fpIn = 0.0, vPrev = 0.0;
        if (i == 0) {
          fmIn = s.N1AU * vIn;
          fpIn = fmIn * vIn;
        } else if (M[i - 1] > 0.0) {
          vPrev = P[i - 1] / M[i - 1];
          fmIn = P[i - 1];
          fpIn = P[i - 1] * vPrev;
        }
        M[i] += c * (fmIn - M[i] * v);
        P[i] += c * (fpIn - P[i] * v);
        v = vPrev;  // the inner neighbour is still in its old state
      }
    }
  }
}

void RadialFlow::Sample(WindSample& s) const {
  const double x = Mod360(s.Psi) / g_.dPsi;
  const int i0 = static_cast<int>(std::floor(x)) % nPsi_;
  const int i1 = (i0 + 1) % nPsi_;
  const double fx = x - std::floor(x);
  const double y = std::clamp((s.Lat + 90.0) / g_.dLat, 0.0, nLat_ - 1.0);
  const int j0 = std::min(static_cast<int>(y), nLat_ - 2);
  const double fy = y - j0;
  const double z = std::clamp((s.R - g_.Rin) / g_.dR - 0.5, 0.0, nR_ - 1.0);
  const int k0 = std::min(static_cast<int>(z), nR_ - 2);
  const double fz = z - k0;

  double V = 0.0, N = 0.0;
  for (int a = 0; a < 2; ++a)
    for (int b = 0; b < 2; ++b)
      for (int k = 0; k < 2; ++k) {
        const double w = (a ? fx : 1.0 - fx) * (b ? fy : 1.0 - fy) * (k ? fz : 1.0 - fz);
        if (w == 0.0) continue;
        const std::size_t cell = Cell(a ? i1 : i0, j0 + b, k0 + k);
        const double m = M_[cell];
        V += w * (m > 0.0 ? P_[cell] / m : 0.0);
        N += w * m;
      }
  s.V = V / kKmsToAuPerDay;
  s.N = N / (s.R * s.R);  // n r^2 varies slowly; the r^-2 fall-off is exact
}

void RadialFlow::Run(double JDstart, std::vector<WindSample>& samples) {
  std::vector<std::size_t> order(samples.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&samples](std::size_t a, std::size_t b) { return samples[a].JD < samples[b].JD; });

  Initialise(JDstart);
  double JD = JDstart;
  std::size_t next = 0;
  while (next < order.size()) {
    // Samples nearest to the present time step take its state.
    std::size_t last = next;
    while (last < order.size() && samples[order[last]].JD < JD + 0.5 * dt_) ++last;
    const auto first = static_cast<std::ptrdiff_t>(next);
    const auto end = static_cast<std::ptrdiff_t>(last);
#pragma omp parallel for schedule(static)
    for (std::ptrdiff_t k = first; k < end; ++k) Sample(samples[order[static_cast<std::size_t>(k)]]);
    next = last;
    if (next < order.size()) {
      Step(JD);
      JD += dt_;
    }
  }
}

}  // namespace scintomo::synth
