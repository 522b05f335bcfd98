// The record of the reconstruction passes and their steps.
#pragma once

#include "driver/map_slices.hpp"
#include "driver/reconstruction.hpp"
#include "observations/observation_set.hpp"
#include "tomography/los_geometry.hpp"
#include "tomography/map_update.hpp"

namespace scintomo {

struct Passes {
  const RunParameters& p;
  Workspace& w;
  RunState& s;
  int ITER = 0, iterV = -1, iterG = -1;
  bool bLimitV = false, bLimitG = false;
  float VSIG = 1.0f, GSIG = 1.0f, VMAPSIG = 1.0f, DMAPSIG = 1.0f;
  float NHOLEV = 0.0f, NHOLEG = 0.0f;
  // Work space of the traceback that the run storage does not hold,
  // obtained once for the largest time grid.
  Grid<float, 3> XLTTMP;
  Grid<float, 2> XLTMP, XLTMPT, DTMPT;
  // The positions of the velocity and g-level lines of sight, placed in the
  // first pass and the same in every other.
  LosPositionsKept positionsV, positionsG;

  Passes(const RunParameters& par, Workspace& ws, RunState& st);
  bool Last(int it) const { return it == p.NITERT; }
};

// The map-fill sequence on map M of grid g: every slice filled (FillSlice
// with spatial filter conr), then smoothed in time with cont / anday and
// filled again (SmoothInTimeAndFill); scratch is the time-smoothing work map.
void MapFillSequence(Passes& ps, R3& M, const TimeGrid& g, float conr, float cont, float anday, R3& scratch);
// Velocity map of the V grid onto the G grid (VMAPD) and the density map of
// the G grid onto the V grid (DMAPV). The transfer interpolates in time and
// fills the holes the map update left from the neighbouring map times, also
// when the grids coincide; the ...Grid forms copy when the grids coincide.
bool GridsCoincide(const RunState& s);
void TransferVelocityToG(Passes& ps, R3& from, R3& to, float Const);
void TransferDensityToV(Passes& ps, R3& from, R3& to, float Const);
void VelocityToGGrid(Passes& ps, R3& from, R3& to, float Const);
void DensityToVGrid(Passes& ps, R3& from, R3& to, float Const);
// The kinematic model of grid g from velocity map V and density map D.
void TraceWind(Passes& ps, const TimeGrid& g, char grid, R3& V, R3& D);

// The observation set of the g-level observations in use.
ObservationSet GLevelsInUse(Workspace& w);
// Lines of sight (41 x n) and in-situ points (1 x nIn) of the workspace.
LosPoints LineOfSightPoints(Workspace& w, int n);
LosPoints InsituPoints(Workspace& w, int nIn);

void BeforeFirstPass(Passes& ps);
void VelocityPhase(Passes& ps);
void DensityPreparation(Passes& ps);
void DensityPhase(Passes& ps);
void AdjustDensityBase(Passes& ps);
void PrepareNextVelocityPhase(Passes& ps);
void RetraceForVelocity(Passes& ps);
// Ends the run when the shift cube was not traced on grid g ('V' or 'G'):
// the line-of-sight positions would read it with the wrong time extent.
void RequireShiftOn(const Passes& ps, const TimeGrid& g);
void AfterLastPass(Passes& ps);

}  // namespace scintomo
