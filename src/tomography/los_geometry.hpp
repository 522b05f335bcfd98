// Line-of-sight geometry: points along a line of sight in heliocentric
// coordinates, their trace-back to the source surface through the shift cube,
// and interpolation of the 4D cubes and the source maps at such points.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "observations/los_point.hpp"
#include "observations/observation_set.hpp"
#include "numerics/bad_values.hpp"
#include "numerics/array_view.hpp"
#include "numerics/extent_check.hpp"
#include "tomography/grid.hpp"

namespace scintomo {

// Per-point arrays of sampled lines of sight, nPts points for each of nObs
// observations (first index the point): 41 points for a line of sight (the 40
// segment centres, then the point of closest approach to the Sun), 1 point for
// an in-situ observation (the spacecraft position). Written by MkPostd_in
// (VFAC and DFAC by the driver through Get4DVal), read by the model kernels.
struct LosPoints {
  View<double, 2> XCTIM;        // time of the point, day of year (light time removed)
  View<float, 2> XLONP;         // Carrington variable of the point
  View<float, 2> XLAT;          // heliographic latitude, degrees
  View<float, 2> RPX;           // heliocentric distance, AU
  View<float, 2> XLON;          // Carrington variable of its source-surface point
  View<float, 2> XLPROJ;        // latitude of that source point, degrees
  View<double, 2> XCTPR;        // departure time from the source surface, day of year
  View<std::int32_t, 2> LON;    // nearest longitude index of the source point
  View<std::int32_t, 2> LAT;    // nearest latitude index
  View<std::int32_t, 2> ITIM;   // nearest time index
  View<float, 2> VFAC;          // DVFACT at the point
  View<float, 2> DFAC;          // DDFACT at the point
};

// A point that the shift cube cannot trace back (no valid shift even at the
// nearest level) has no source point: its source position (XLON, XLPROJ,
// XCTPR) and cell (LON, LAT, ITIM) are bad. The model values and the map
// update give such a point no weight.
inline void MarkWithoutSource(const LosPoints& p, int m, int i) {
  p.XLON(m, i) = BadR4();
  p.XLPROJ(m, i) = BadR4();
  p.XCTPR(m, i) = BadR8();
  p.LON(m, i) = BadI4();
  p.LAT(m, i) = BadI4();
  p.ITIM(m, i) = BadI4();
}

inline bool HasSourcePoint(const LosPoints& p, int m, int i) { return !IsBad(p.ITIM(m, i)); }

// Ends the run when the per-point arrays are not laid out as (nPts, nObs).
inline void CheckLosPoints(std::string_view routine, const LosPoints& p, int nPts, int nObs) {
  const std::array<int, 2> e{nPts, nObs};
  CheckExtents(routine, "XCTIM", p.XCTIM, e);
  CheckExtents(routine, "XLONP", p.XLONP, e);
  CheckExtents(routine, "XLAT", p.XLAT, e);
  CheckExtents(routine, "RPX", p.RPX, e);
  CheckExtents(routine, "XLON", p.XLON, e);
  CheckExtents(routine, "XLPROJ", p.XLPROJ, e);
  CheckExtents(routine, "XCTPR", p.XCTPR, e);
  CheckExtents(routine, "LON", p.LON, e);
  CheckExtents(routine, "LAT", p.LAT, e);
  CheckExtents(routine, "ITIM", p.ITIM, e);
  CheckExtents(routine, "VFAC", p.VFAC, e);
  CheckExtents(routine, "DFAC", p.DFAC, e);
}

// Owning storage of the per-point arrays for up to nObsMax observations of
// nPts points each; Points(nObs) hands out views of the first nObs columns.
class LosStorage {
 public:
  LosStorage(int nPts, int nObsMax)
      : nPts_(nPts),
        XCTIM_({nPts, nObsMax}), XCTPR_({nPts, nObsMax}),
        XLONP_({nPts, nObsMax}), XLAT_({nPts, nObsMax}), RPX_({nPts, nObsMax}),
        XLON_({nPts, nObsMax}), XLPROJ_({nPts, nObsMax}), VFAC_({nPts, nObsMax}, 1.0f),
        DFAC_({nPts, nObsMax}, 1.0f),
        LON_({nPts, nObsMax}), LAT_({nPts, nObsMax}), ITIM_({nPts, nObsMax}) {}

  LosPoints Points(int nObs) {
    const std::array<int, 2> e{nPts_, nObs};
    return {View<double, 2>(XCTIM_.data(), e), View<float, 2>(XLONP_.data(), e),
            View<float, 2>(XLAT_.data(), e),   View<float, 2>(RPX_.data(), e),
            View<float, 2>(XLON_.data(), e),   View<float, 2>(XLPROJ_.data(), e),
            View<double, 2>(XCTPR_.data(), e), View<std::int32_t, 2>(LON_.data(), e),
            View<std::int32_t, 2>(LAT_.data(), e), View<std::int32_t, 2>(ITIM_.data(), e),
            View<float, 2>(VFAC_.data(), e),   View<float, 2>(DFAC_.data(), e)};
  }

 private:
  int nPts_;
  Grid<double, 2> XCTIM_, XCTPR_;
  Grid<float, 2> XLONP_, XLAT_, RPX_, XLON_, XLPROJ_, VFAC_, DFAC_;
  Grid<std::int32_t, 2> LON_, LAT_, ITIM_;
};

// Samples every line of sight (nPts = 41 points: segment centres at
// (m - 1/2) dS observer distances, then the closest approach to the Sun) and
// every in-situ point of the observation set obs (lines of sight 1..nObs, then
// in-situ points nObs + 1 .. nObs + nIn; read: iYr, Doy, Dist, XLS, XCE, XLL,
// XDL; for an in-situ point XLL and XDL give the spacecraft's direction), places them in time (light time removed), Carrington
// variable, latitude and distance, traces them back to the source surface
// through the shift cube XCSHIFT (nLng, nLat, nRad, nT, 3) and finds the
// nearest source cell. T1, T2, XCBE: the time grid; nDaysYr: length of its
// reference year (an observation early in the following year is counted on
// from it); RRS, dR: source surface and level step (AU). Times, longitudes and
// latitudes are clamped to the grids (see grid.hpp).
// Observations are independent: the loop runs on OpenMP threads.
// An observation with an unusable time or position ends the run through Say.
// A point without a trace-back even at the nearest level of the cube is left
// without a source point (MarkWithoutSource); the number of such points is
// reported with a warning.
//
// The positions of the points (time, Carrington variable, latitude,
// distance) depend on the observations and the grid alone, not on the shift
// cube. A caller that traces the same points pass after pass passes kept: the
// positions are then placed once and copied back while the observations and
// the grid stay exactly as they were.
class LosPositionsKept;
void MkPostd_in(XcbeView XCBE, double T1, double T2, int nDaysYr, float RRS, float dR, float dS,
                int nLng, int nLat, int nRad, int nT, View<const float, 5> XCSHIFT, int nObs,
                int nPts, const ObservationSet& obs, const LosPoints& los, int nIn,
                const LosPoints& insitu, LosPositionsKept* kept = nullptr);

class LosPositionsKept {
 public:
  // Everything the positions are made from, in one list of numbers.
  static std::vector<double> Inputs(XcbeView XCBE, double T1, double T2, int nDaysYr, float dS, int nLng, int nT,
                                    int nObs, int nPts, int nIn, const ObservationSet& obs);
  bool Holds(const std::vector<double>& inputs) const { return !inputs_.empty() && inputs == inputs_; }
  void Keep(std::vector<double> inputs, int nObs, int nPts, int nIn, const LosPoints& los, const LosPoints& insitu);
  void CopyTo(int nObs, int nPts, int nIn, const LosPoints& los, const LosPoints& insitu) const;

 private:
  std::vector<double> inputs_;
  std::vector<double> time_;
  std::vector<float> xc_, lat_, dist_;
};

// ---- interpolation at scattered points ----------------------------------
//
// Coordinates of a point: time T (day of year in the reference year, double),
// Carrington variable XC, heliographic latitude Lat (degrees), heliocentric
// distance R (AU). The nearest time node of T selects the Carrington range of
// the longitude axis. Values come from FLINT with bad-value handling and
// tolerance 2.0e-5: bad when a contributing node is bad, when the point lies
// more than one cell beyond the grid, or when a coordinate is bad.

// Component values of a 4D cube Array (nLng, nLat, nRad, nT, nComp) at one
// point, into Out[0 .. nComp - 1].
void Get4DValAt(int nComp, XcbeView XCBE, double T1, double T2, float RRS, float dR, int nLng,
                int nLat, int nRad, int nT, const float* Array, double T, float XC, float Lat,
                float R, float* Out);

// The values of nCubes (at most 16) cubes of one grid (nLng, nLat, nRad, nT)
// at one point, Out[c] from Cubes[c]: the same values as Get4DValAt of each,
// with the interpolation cell found once.
void Get4DValsAt(int nCubes, const float* const* Cubes, XcbeView XCBE, double T1, double T2, float RRS,
                 float dR, int nLng, int nLat, int nRad, int nT, double T, float XC, float Lat, float R,
                 float* Out);

// The same at nPts points: Out (nComp, nPts).
void Get4DVal(int nComp, XcbeView XCBE, double T1, double T2, float RRS, float dR, int nLng,
              int nLat, int nRad, int nT, std::span<const float> Array, int nPts,
              std::span<const double> T, std::span<const float> XC, std::span<const float> Lat,
              std::span<const float> R, std::span<float> Out);

// Value of a source map Map (nLng, nLat, nT) at one point (XC, Lat, T).
float Get3DTValAt(XcbeView XCBE, double T1, double T2, int nLng, int nLat, int nT,
                  const float* Map, float XC, float Lat, double T);

// The values of nMaps (at most 16) source maps of one grid at one point.
void Get3DTValsAt(int nMaps, const float* const* Maps, XcbeView XCBE, double T1, double T2, int nLng,
                  int nLat, int nT, float XC, float Lat, double T, float* Out);

// The same at nPts points: Out (nPts).
void Get3DTVal(XcbeView XCBE, double T1, double T2, int nLng, int nLat, int nT,
               std::span<const float> Map, int nPts, std::span<const float> XC,
               std::span<const float> Lat, std::span<const double> T, std::span<float> Out);

}  // namespace scintomo
