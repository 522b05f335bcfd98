// The correction step of the reconstruction: observed-to-model ratios, their
// spread back onto the source-surface cells that the lines of sight trace
// back to, the updated maps and the convergence values.
#pragma once

#include <cstdint>
#include <span>

#include "numerics/array_view.hpp"
#include "tomography/los_geometry.hpp"

namespace scintomo {

// Ratios of the n observations (lines of sight, then in-situ points) in use
// (NBS not 0) to their model values, Obs/Model (Kind 1 velocity, 3 density) or
// Obs^2/Model^2 (Kind 2 g-level), limited to [0.1, 10], into FIX.
// SIG: in, the previous convergence value; out, the RMS deviation of the
// ratios from 1. SSIG: each ratio's deviation from 1 in units of SIG (0 when
// SIG is 0). Summary: the mean model-to-observed ratio, to the power 1/PW for
// Kind 2. Reported with Say("FixModeltdn", "I", "Info", ...). An observation
// whose model value is bad (none of its points traced back to a source point)
// is not counted: FIX 1, SSIG 0.
void FixModeltdn(int Kind, int n, std::span<const float> Obs, std::span<const float> Model,
                 float PW, std::span<const std::int32_t> NBS, float& SIG, std::span<float> FIX,
                 std::span<float> SSIG, float& Summary);

// Work maps of one map update, all (nLng, nLat, nT) unless stated.
struct MapUpdateWork {
  View<float, 3> ANMAP;    // lines of sight crossing each cell, then smoothed and
                           // compensated for the cell size (latitude)
  View<float, 3> AWTMAP;   // sum of the shares of the accepted cells
  View<float, 3> MAV;      // the updated map (bad where rejected)
  View<float, 3> FIXM;     // sum over crossing segments of share x ratio
  View<float, 3> WTSM;     // sum of the shares (bad where none)
  View<float, 3> MEANF;    // weighted mean ratio of each cell
  View<float, 3> FIXM2;    // weighted sum of squared deviations from the cell mean
  View<float, 2> WTP;      // (nLOS, nObs): each segment's share as used here
  std::span<float> WTP_IN; // (nIn): the same for the in-situ points
  View<float, 3> Scratch;  // time-smoothing scratch
};

// Velocity map update. For every observation in use its ratio FIX is spread
// onto the cells (LON, LAT, ITIM of the segments of los, and of the in-situ
// points) with the segment shares VWTIJ, VWTIJ_IN; a cell whose velocity is
// not below VLIM takes ratio 1. Each cell's map value is multiplied by its
// weighted mean ratio; cells whose crossing count (smoothed over width CONRV
// degrees and CONVT days, ANDAY days per time step, XCRANGE rotations per map)
// stays below ANLIMITV become holes (bad) in VMAP.
// Observations whose |VSSIG| exceeds VSIGB are counted and, when Reject is 1,
// dropped (NBSV set to 0) before they contribute. VMAPSIG: in the previous,
// out the new convergence value (mean of FIXM2 over the accepted cells).
// Reported with Say("MkVMap", "I", "Info", ...). The cell-ratio step runs on
// OpenMP threads over longitude, the smoothing of the crossing counts over
// the times; results do not depend on the number of threads.
void MkVMaptdn0n_in(const LosPoints& los, const LosPoints& insitu, View<const float, 2> VWTIJ,
                    std::span<const float> VWTIJ_IN, std::span<const float> FIX, int nObs,
                    int nIn, int nLOS, int nLng, int nLat, int nT, View<float, 3> VMAP,
                    float ANLIMITV, float VLIM, std::span<const float> VSSIG, float VSIGB,
                    int Reject, std::span<std::int32_t> NBSV, float& VMAPSIG,
                    const MapUpdateWork& work, float XCRANGE, float CONRV, float CONVT,
                    float ANDAY);

// Density map update: as the velocity update with the g-level shares |GWTIJ|,
// GWTIJ_IN, every cell taking its ratio, ANLIMITG, GSSIG, GSIGB, NBSG and the
// convergence value DMAPSIG; reported with Say("MkDMapn", "I", "Info", ...).
void MkDMaptdn0n_in(const LosPoints& los, const LosPoints& insitu, View<const float, 2> GWTIJ,
                    std::span<const float> GWTIJ_IN, std::span<const float> FIX, int nObs,
                    int nIn, int nLOS, int nLng, int nLat, int nT, View<float, 3> DMAP,
                    float ANLIMITG, std::span<const float> GSSIG, float GSIGB, int Reject,
                    std::span<std::int32_t> NBSG, float& DMAPSIG, const MapUpdateWork& work,
                    float XCRANGE, float CONRD, float CONDT, float ANDAY);

}  // namespace scintomo
