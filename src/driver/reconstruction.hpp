// Phase 7 of a run: the reconstruction passes that fit the velocity source
// map to the velocity observations and the density source map to the
// g-level (and in-situ) observations, then the good-source files and the
// listing of the observations removed on the way.
#pragma once

#include <functional>

#include "driver/run_parameters.hpp"
#include "driver/run_state.hpp"
#include "driver/workspace.hpp"

namespace scintomo {

// Runs passes 0..NITERT from the maps of the screening and leaves the maps,
// the shift cube and the crossing maps for the products. NITERT of 200 or
// more is refused before any pass (one summed ratio per phase is kept for
// at most 200 phases).
// afterPass, when given, is called with the pass number at the end of every
// pass (after its density phase), for progress displays and tests.
void Reconstruct(const RunParameters& p, Workspace& w, RunState& s,
                 const std::function<void(int)>& afterPass = {});

// True when the summed ratio r of phase it (>= 2) has grown by more than 5%
// over the previous phase and 10% over the one before: the passes no longer
// converge.
bool NoLongerConverging(const float* ratio, int it);

// An in-situ density n (cm^-3) at distance r (AU) as the g-level it stands
// for, (n / (DEN1AU (1/r)^2))^(2 PWG); bad for a bad density.
float InsituGLevel(float n, float r, float DEN1AU, float PWG);

// A g-level g mapped to the current g-level mean m: g in [GLIMM, 1] becomes
// g m, g in (1, GLIMP] becomes g - 1 + m, others unchanged.
float MapToMean(float g, float m, float GLIMM, float GLIMP);

}  // namespace scintomo
