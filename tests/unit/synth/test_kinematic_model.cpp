// The reconstruction's wind model handed the true source wind: the traceback
// carries the source maps out level by level and the volume writer traces
// every point back to them; the synthetic flow solves the same wind as a
// pressureless flow on its own grid. Along Earth's orbit both must show the
// same streams at the same longitudes, which catches a wrong sense of
// rotation, a wrong travel time or a wrong distance of the levels.
//
// The wind model merges parcels kinematically and forms the velocity at a
// point as the source speed times its change factor, so it is not expected
// to follow the flow exactly: its streams wear off faster with distance and
// it piles up no mass where fast wind sweeps up slow wind. The limits below
// hold its agreement out to 2 AU.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "numerics/array_view.hpp"
#include "output/write3d.hpp"
#include "synth/radial_flow.hpp"
#include "synth/radio_sky.hpp"
#include "synth/solar_wind_source.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"
#include "tomography/traceback.hpp"

#include "../output/output_test_util.hpp"
#include "scores_test_util.hpp"

namespace scintomo::synth {
namespace {

using test::Correlation;
using test::MeanAbsoluteDifference;

// The standard reconstruction grid, one-day maps over 44 days of 2008.
constexpr int nLng = 109, nLat = 19, nRad = 31, nTim = 44;
constexpr int iYr = 2008;
constexpr double T1 = 121.125, T2 = T1 + nTim - 1;
constexpr float RRS = 0.0697861f, dR = 0.1f;
constexpr int kEquator = 10;
constexpr int kVolume = 28;  // the output time of the comparison, T1 + 27 days

// One ring of the equatorial plane: the wind model's and the flow's speed
// and density times r^2 at the longitudes within half a rotation of Earth.
struct Ring {
  std::vector<double> Vmodel, Vflow, Nmodel, Nflow;
};

class KinematicModel : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Build(); }

  static void Build() {
    std::vector<double> JDCar(2000);
    test::Captured([&] { MAP_TZERO(Earth, 1985, 1.0f, 0.01f, 2000, JDCar.data()); });
    std::vector<double> XCINTD;
    for (int n = 0; n <= nTim; ++n) XCINTD.push_back(T1 + n);
    const double tVolume = XCINTD[kVolume - 1];
    const float XCE = XMAP_SC_POS8(Earth8, iYr, tVolume, 2000, JDCar.data());
    const float mid = std::round(XCE * 36.0f) / 36.0f;
    Grid<float, 2> XCBE({2, nTim});
    for (int n = 1; n <= nTim; ++n) {
      XCBE(1, n) = mid - 1.5f;
      XCBE(2, n) = mid + 1.5f;
    }
    // The demonstration's source wind without the mass ejection; Carrington
    // variables count from the table's first rotation.
    int y = 1985;
    float d = 1.0f;
    const int NCoff = N_CARRINGTON(y, d);
    SourceParameters p;
    p.JDmid = YearDoyToJD(iYr, tVolume);
    auto longitude = [&](double xc) {
      const double a = xc + NCoff;
      return 360.0 * (1.0 - (a - std::floor(a)));
    };
    Grid<float, 3> VMAP({nLng, nLat, nTim}), DMAP({nLng, nLat, nTim});
    for (int n = 1; n <= nTim; ++n) {
      const double JD = YearDoyToJD(iYr, XCINTD[static_cast<std::size_t>(n - 1)]);
      for (int j = 1; j <= nLat; ++j)
        for (int l = 1; l <= nLng; ++l) {
          const double xc = XCBE(2, n) - (l - 1) * 3.0 / (nLng - 1);
          const SourceState s = SourceWind(p, longitude(xc), -90.0 + 10.0 * (j - 1), JD);
          VMAP(l, j, n) = static_cast<float>(s.V);
          DMAP(l, j, n) = static_cast<float>(s.N1AU / (RRS * RRS));
        }
    }

    Grid<float, 5> XCSHIFT({nLng, nLat, nRad, nTim, 3});
    Grid<float, 4> DVFACT({nLng, nLat, nRad, nTim}), DDFACT({nLng, nLat, nRad, nTim});
    Grid<float, 4> VTMP({nLng, nLat, nTim, 3});
    Grid<float, 3> DTMP({nLng, nLat, nTim}), XLTTMP({nLng, nTim, 5});
    Grid<float, 2> XLTMP({nLng, nTim}), XLTMPT({nLng, nTim}), DTMPT({nLng, nTim});
    test::Captured([&] {
      MkShiftdn0n(XCBE.view(), T1, T2, 3.0f, nLng, nLat, nRad, nTim, 400.0f, VMAP.view(), DMAP.view(),
                  XCSHIFT.view(), DVFACT.view(), DDFACT.view(), RRS, dR, 14.0f, 14.0f, 100.0f, 1500.0f,
                  VTMP.view(), DTMP.view(), XLTTMP.view(), XLTMP.view(), XLTMPT.view(), DTMPT.view());
    });

    // The volumes at the map times, as the series at the bodies read them.
    SeriesInput in;
    in.cPrefix = "null";
    in.XCINTD = XCINTD;
    in.XCBE = XCBE.view();
    in.T1 = T1;
    in.T2 = T2;
    in.iYr = iYr;
    in.RRS = RRS;
    in.dR = dR;
    in.nLng = nLng, in.nLat = nLat, in.nRad = nRad, in.nTim = nTim;
    in.nCar = 2000;
    in.JDCar = JDCar.data();
    in.VMAP = VMAP.view();
    in.DMAP = DMAP.view();
    in.XCSHIFT = XCSHIFT.view();
    in.DVFACT = DVFACT.view();
    in.DDFACT = DDFACT.view();
    Grid<float, 2> VM({nLng, nLat}), DM({nLng, nLat});
    Grid<float, 3> V3D({nLng, nLat, nRad}), D3D({nLng, nLat, nRad});
    std::vector<float> TT3D(nTim);
    Grid<float, 5> XC3DT({3, nLng, nLat, nRad, nTim});
    Grid<float, 4> V3DT({nLng, nLat, nRad, nTim}), D3DT({nLng, nLat, nRad, nTim});
    SeriesVolume volume{VM.view(), DM.view(), V3D.view(), D3D.view()};
    test::Captured([&] {
      Write3D_infotd3Dmm(in, volume, {std::span<float>(TT3D), XC3DT.view(), V3DT.view(), D3DT.view()});
    });

    // The flow at the same points, started a month before.
    const double JD = YearDoyToJD(iYr, tVolume);
    RadialFlow flow(FlowGrid{}, p, JD, p.Vfast);
    std::vector<WindSample> samples;
    std::vector<int> lngIndex;
    for (int l = 1; l <= nLng; ++l) {
      const double xc = XCBE(2, 1) - (l - 1) * 3.0 / (nLng - 1);
      if (std::fabs(xc - XCE) > 0.5) continue;
      lngIndex.push_back(l);
      for (int k = 1; k <= nRad; ++k)
        samples.push_back({JD, flow.Psi(longitude(xc), JD), 0.0, std::max(0.1, RRS + (k - 1) * 0.1)});
    }
    flow.Run(JD - 30.0, samples);

    rings_.assign(nRad + 1, Ring{});
    for (std::size_t i = 0; i < lngIndex.size(); ++i)
      for (int k = 1; k <= nRad; ++k) {
        const WindSample& w = samples[i * nRad + static_cast<std::size_t>(k - 1)];
        const double r = RRS + (k - 1) * 0.1;
        Ring& ring = rings_[static_cast<std::size_t>(k)];
        ring.Vmodel.push_back(V3DT(lngIndex[i], kEquator, k, kVolume));
        ring.Nmodel.push_back(D3DT(lngIndex[i], kEquator, k, kVolume) * r * r);
        ring.Vflow.push_back(w.V);
        ring.Nflow.push_back(w.N * w.R * w.R);
      }
  }

  static const Ring& At(double r) {
    return rings_[static_cast<std::size_t>(std::lround((r - RRS) / dR)) + 1];
  }
  static inline std::vector<Ring> rings_;
};

// The longitude shift (in grid steps, positive: the model lies at larger
// indices) at which the model's speed correlates best with the flow's.
int BestShift(const std::vector<double>& model, const std::vector<double>& flow) {
  int best = 0;
  double rBest = -2.0;
  for (int s = -5; s <= 5; ++s) {
    std::vector<double> a, b;
    for (std::size_t i = 0; i < model.size(); ++i) {
      const long j = static_cast<long>(i) + s;
      if (j < 0 || j >= static_cast<long>(model.size())) continue;
      a.push_back(model[static_cast<std::size_t>(j)]);
      b.push_back(flow[i]);
    }
    const double r = Correlation(a, b);
    if (r > rBest) rBest = r, best = s;
  }
  return best;
}

TEST_F(KinematicModel, StreamsReachEarthsOrbitWhereTheFlowHasThem) {
  const Ring& ring = At(1.07);
  ASSERT_EQ(ring.Vmodel.size(), 36u);
  EXPECT_GT(Correlation(ring.Vmodel, ring.Vflow), 0.97);
  EXPECT_LT(MeanAbsoluteDifference(ring.Vmodel, ring.Vflow), 30.0);
  EXPECT_EQ(BestShift(ring.Vmodel, ring.Vflow), 0);
  // The slowest and the fastest wind within 5% of the flow's.
  const auto [lo, hi] = std::minmax_element(ring.Vmodel.begin(), ring.Vmodel.end());
  EXPECT_NEAR(*lo / *std::min_element(ring.Vflow.begin(), ring.Vflow.end()), 1.0, 0.05);
  EXPECT_NEAR(*hi / *std::max_element(ring.Vflow.begin(), ring.Vflow.end()), 1.0, 0.05);
}

TEST_F(KinematicModel, StreamsStayInPlaceOutToTwoAU) {
  for (double r : {1.57, 2.07}) {
    const Ring& ring = At(r);
    EXPECT_GT(Correlation(ring.Vmodel, ring.Vflow), 0.9) << r;
    EXPECT_LT(MeanAbsoluteDifference(ring.Vmodel, ring.Vflow), 40.0) << r;
    EXPECT_LE(std::abs(BestShift(ring.Vmodel, ring.Vflow)), 1) << r;
  }
}

TEST_F(KinematicModel, DensityFallsOffAsRSquaredWithTheSourceMean) {
  // Without pile-up the model's N r^2 stays at the level of the source
  // density; its mean along the orbit matches the flow's mass flux within
  // the spread that the compressions make.
  for (double r : {0.47, 1.07}) {
    const Ring& ring = At(r);
    const double model = std::accumulate(ring.Nmodel.begin(), ring.Nmodel.end(), 0.0) / 36.0;
    const double flow = std::accumulate(ring.Nflow.begin(), ring.Nflow.end(), 0.0) / 36.0;
    EXPECT_NEAR(model / flow, 1.0, 0.15) << r;
    EXPECT_GT(Correlation(ring.Nmodel, ring.Nflow), 0.4) << r;
  }
}

}  // namespace
}  // namespace scintomo::synth
