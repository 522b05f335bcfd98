// Positions of the line-of-sight points and their trace-back to the source
// surface.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "report/say.hpp"
#include "numerics/bad_values.hpp"
#include "time/carrington.hpp"
#include "time/ecliptic.hpp"
#include "tomography/los_geometry.hpp"
#include "numerics/extent_check.hpp"

namespace scintomo {
namespace {

constexpr double kLightDaysPerAU = 0.005775534;
constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Everything that fixes the grid of one call.
struct PostGrid {
  XcbeView XCBE;
  double T1, T2;
  float RRS, dR;
  int nLng, nLat, nRad, nT;
  const float* XCSHIFT;
};

bool Usable(float x) { return std::isfinite(x) && !IsBad(x); }

// Checks the record of observation i before any thread touches it.
bool UsableObservation(const ObservationSet& obs, int i) {
  const double doy = obs.Doy(i);
  return std::isfinite(doy) && std::fabs(doy) < 1000.0 && obs.iYr(i) > 0 && obs.iYr(i) < 10000 &&
         Usable(obs.Dist(i)) && obs.Dist(i) > 0.0f && Usable(obs.XLS(i)) && Usable(obs.XCE(i)) &&
         Usable(obs.XLL(i)) && Usable(obs.XDL(i));
}

// Places point (m, i) of p at heliocentric longitude lonEcl (ecliptic, deg),
// latitude latEcl and distance r (AU), observed at time t: its time, Carrington
// variable, heliographic latitude and distance on the grid.
void PlacePoint(const PostGrid& g, const ObservationSet& obs, int k, float lonEcl, float latEcl, float r,
                double t, const LosPoints& p, int m, int i) {
  const double tc = ClampTime(t, g.T1, g.T2, g.nT);
  float lon = lonEcl;
  float lat = std::clamp(latEcl, -90.0f, 90.0f);
  ECLIPTIC_HELIOGRAPHIC8(0, obs.iYr(k), obs.Doy(k), lon, lat);
  const float xcp = ClampXC(XMAP_OBS_POS(obs.XCE(k), lon), g.XCBE, g.nLng, g.nT);
  p.XCTIM(m, i) = tc;
  p.XLONP(m, i) = xcp;
  p.XLAT(m, i) = lat;
  p.RPX(m, i) = r;
}

// Traces point (m, i) of p, placed already, back to the source surface.
// Returns false when the shift cube has no trace-back for the point even at
// the nearest level: the point then keeps its own position but has no source
// point (MarkWithoutSource).
bool TracePoint(const PostGrid& g, const LosPoints& p, int m, int i) {
  const double tc = p.XCTIM(m, i);
  const float xcp = p.XLONP(m, i);
  const float lat = p.XLAT(m, i);
  const float r = p.RPX(m, i);
  // Offsets to the source-surface point. A point more than one level below
  // the source surface (or beyond the top level) lies outside the shift cube:
  // it takes the shifts of the nearest level instead of no value at all.
  float off[3];
  Get4DValAt(3, g.XCBE, g.T1, g.T2, g.RRS, g.dR, g.nLng, g.nLat, g.nRad, g.nT, g.XCSHIFT, tc, xcp,
             lat, r, off);
  if (IsBad(off[0]) || IsBad(off[1]) || IsBad(off[2])) {
    const float rTop = LevelDistance(g.nRad, g.RRS, g.dR);
    Get4DValAt(3, g.XCBE, g.T1, g.T2, g.RRS, g.dR, g.nLng, g.nLat, g.nRad, g.nT, g.XCSHIFT, tc,
               xcp, lat, std::clamp(r, g.RRS, rTop), off);
    if (IsBad(off[0]) || IsBad(off[1]) || IsBad(off[2])) {
      MarkWithoutSource(p, m, i);
      return false;
    }
  }
  const float xlon = ClampXC(xcp + off[0], g.XCBE, g.nLng, g.nT);
  const float xlproj = ClampLat(lat + off[1]);
  const double xctpr = ClampTime(tc + off[2], g.T1, g.T2, g.nT);
  p.XLON(m, i) = xlon;
  p.XLPROJ(m, i) = xlproj;
  p.XCTPR(m, i) = xctpr;
  const int itim = NearestTimeIndex(xctpr, g.T1, g.T2, g.nT);
  p.ITIM(m, i) = itim;
  p.LAT(m, i) = NearestLatIndex(xlproj, g.nLat);
  p.LON(m, i) = NearestLngIndex(xlon, g.XCBE, itim, g.nLng);
  return true;
}

template <class GridTime>
void PlacePoints(const PostGrid& g, const ObservationSet& obs, const GridTime& gridTime, float dS, int nObs,
                 int nPts, const LosPoints& los, int nIn, const LosPoints& insitu) {
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nObs; ++i) {
    const double t = gridTime(i);
    const float D = obs.Dist(i);
    for (int m = 1; m <= nPts; ++m) {
      float s = (static_cast<float>(m) - 0.5f) * dS;
      if (m == nPts)
        s = std::max(0.25f, static_cast<float>(std::cos(obs.XLL(i) * kDeg) *
                                               std::cos(obs.XDL(i) * kDeg)));
      float lon = obs.XLL(i), lat = obs.XDL(i), dist = s, elong = 0.0f, angle = 0.0f;
      int side = 0;
      Point_On_LOS(lon, lat, dist, elong, angle, side);
      lon += obs.XLS(i) - 180.0f;
      PlacePoint(g, obs, i, lon, lat, dist * D, t - s * D * kLightDaysPerAU, los, m, i);
    }
  }
  for (int j = 1; j <= nIn; ++j) {
    const int k = nObs + j;
    PlacePoint(g, obs, k, obs.XLS(k) - 180.0f + obs.XLL(k), obs.XDL(k), obs.Dist(k), gridTime(k), insitu, 1, j);
  }
}

}  // namespace

void MkPostd_in(XcbeView XCBE, double T1, double T2, int nDaysYr, float RRS, float dR, float dS,
                int nLng, int nLat, int nRad, int nT, View<const float, 5> XCSHIFT, int nObs,
                int nPts, const ObservationSet& obs, const LosPoints& los, int nIn,
                const LosPoints& insitu, LosPositionsKept* kept) {
  CheckExtents("MkPostd_in", "XCBE", XCBE, {2, nT});
  CheckExtents("MkPostd_in", "XCSHIFT", XCSHIFT, {nLng, nLat, nRad, nT, 3});
  CheckLosPoints("MkPostd_in", los, nPts, nObs);
  CheckLosPoints("MkPostd_in", insitu, 1, nIn);
  for (int i = 1; i <= nObs + nIn; ++i) {
    if (!UsableObservation(obs, i))
      Say("MkPostd_in", "E", "Stop",
          "observation " + std::to_string(i) + " has no usable time or position");
  }
  const PostGrid g{XCBE, T1, T2, RRS, dR, nLng, nLat, nRad, nT, XCSHIFT.data()};

  // Time of an observation in the day count of the grid's reference year: one
  // made early in the following year is counted on by the reference year's length.
  auto gridTime = [&](int k) {
    const double doy = obs.Doy(k);
    return (T2 > nDaysYr && doy < 180.0) ? doy + nDaysYr : doy;
  };

  std::vector<double> inputs;
  if (kept) inputs = LosPositionsKept::Inputs(XCBE, T1, T2, nDaysYr, dS, nLng, nT, nObs, nPts, nIn, obs);
  if (kept && kept->Holds(inputs)) {
    kept->CopyTo(nObs, nPts, nIn, los, insitu);
  } else {
    PlacePoints(g, obs, gridTime, dS, nObs, nPts, los, nIn, insitu);
    if (kept) kept->Keep(std::move(inputs), nObs, nPts, nIn, los, insitu);
  }

  // Points without wind along their way back end their trace early, so the
  // lines of sight cost unequal times: they are handed out a few at a time.
  int nWithoutSource = 0;
#pragma omp parallel for schedule(dynamic, 16) reduction(+ : nWithoutSource)
  for (int i = 1; i <= nObs; ++i)
    for (int m = 1; m <= nPts; ++m)
      if (!TracePoint(g, los, m, i)) ++nWithoutSource;
#pragma omp parallel for schedule(static) reduction(+ : nWithoutSource)
  for (int j = 1; j <= nIn; ++j)
    if (!TracePoint(g, insitu, 1, j)) ++nWithoutSource;
  if (nWithoutSource > 0)
    Say("MkPostd_in", "W", "NoSource",
        std::to_string(nWithoutSource) +
            " line-of-sight and in-situ points trace back to no source point#and are left out of this pass");
}

std::vector<double> LosPositionsKept::Inputs(XcbeView XCBE, double T1, double T2, int nDaysYr, float dS, int nLng,
                                             int nT, int nObs, int nPts, int nIn, const ObservationSet& obs) {
  std::vector<double> in = {T1, T2, static_cast<double>(nDaysYr), dS, static_cast<double>(nLng),
                            static_cast<double>(nT), static_cast<double>(nObs), static_cast<double>(nPts),
                            static_cast<double>(nIn)};
  for (int n = 1; n <= nT; ++n) in.insert(in.end(), {XCBE(1, n), XCBE(2, n)});
  for (int k = 1; k <= nObs + nIn; ++k)
    in.insert(in.end(), {static_cast<double>(obs.iYr(k)), obs.Doy(k), obs.Dist(k), obs.XLS(k), obs.XLL(k),
                         obs.XDL(k), obs.XCE(k)});
  return in;
}

void LosPositionsKept::Keep(std::vector<double> inputs, int nObs, int nPts, int nIn, const LosPoints& los,
                            const LosPoints& insitu) {
  inputs_ = std::move(inputs);
  time_.clear();
  xc_.clear();
  lat_.clear();
  dist_.clear();
  const auto keep = [&](const LosPoints& p, int m, int i) {
    time_.push_back(p.XCTIM(m, i));
    xc_.push_back(p.XLONP(m, i));
    lat_.push_back(p.XLAT(m, i));
    dist_.push_back(p.RPX(m, i));
  };
  for (int i = 1; i <= nObs; ++i)
    for (int m = 1; m <= nPts; ++m) keep(los, m, i);
  for (int j = 1; j <= nIn; ++j) keep(insitu, 1, j);
}

void LosPositionsKept::CopyTo(int nObs, int nPts, int nIn, const LosPoints& los, const LosPoints& insitu) const {
  std::size_t k = 0;
  const auto put = [&](const LosPoints& p, int m, int i) {
    p.XCTIM(m, i) = time_[k];
    p.XLONP(m, i) = xc_[k];
    p.XLAT(m, i) = lat_[k];
    p.RPX(m, i) = dist_[k];
    ++k;
  };
  for (int i = 1; i <= nObs; ++i)
    for (int m = 1; m <= nPts; ++m) put(los, m, i);
  for (int j = 1; j <= nIn; ++j) put(insitu, 1, j);
}

}  // namespace scintomo
