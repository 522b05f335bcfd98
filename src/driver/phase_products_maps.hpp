// The map operations of the output sequence: slice views, the fillings,
// the move of the velocity map onto the g-level grid and the density scaling
// (internal to the products phase).
#pragma once

#include "driver/run_parameters.hpp"
#include "driver/run_state.hpp"
#include "driver/workspace.hpp"

namespace scintomo::products {

// The limits of the band around the Earth-connected longitude (FillMapOLS).
struct BandLimits {
  float max, min, angle;
};


// Step 1 and 2: the map kept with holes (hole) copied into work, its time
// holes filled from work into map (same grid), then every slice with a valid
// value filled around the Earth-connected band and at the poles.
void FilledMap(R3& hole, R3& work, R3& map, const TimeGrid& g, float Const, BandLimits band, float RRS,
               float SPEED, Workspace& w);

// Step 8: holes filled along time (widths days/bin), then every slice with a
// valid value filled and smoothed with half the spatial filter halfFilter.
void SecondFilling(R3& map, R3& scratch, const TimeGrid& g, float width, BandLimits band, float halfFilter,
                   float RRS, float SPEED, Workspace& w);

// Step 12.1 and 12.2: every slice filled completely; kind 1 velocity
// ("VMAP"), 0 density ("DMAP"); one line per slice with its range.
void CompleteFilling(int kind, R3& map, const TimeGrid& g, float Const, Workspace& w);

// VMAPD from VMAP: a copy when the two grids coincide, otherwise a transfer
// onto the g-level grid with hole parameter Const; announce: say so when
// the map is copied.
void VelocityOntoG(Workspace& w, const RunState& s, float Const, bool announce);

// A map of the velocity grid (the velocity crossings or projected weights)
// carried onto the g-level grid: a copy when the grids coincide, otherwise a
// transfer with hole parameter Const.
void VelocityMapOntoG(R3& from, R3& to, const RunState& s, float Const);

// An error map (crossings or weights of the last pass) of grid g: its time
// holes filled from the neighbouring map times (through the work map work),
// then every slice with a valid value filled and multiplied by factor.
void ErrorMap(R3& map, R3& work, const TimeGrid& g, float Const, float factor, Workspace& w);

// Every slice of DMAP (g-level grid) times factor, bad values left alone.
void ScaleDensity(Workspace& w, const TimeGrid& g, float factor);

}  // namespace scintomo::products
