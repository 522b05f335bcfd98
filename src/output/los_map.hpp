// The source-surface cells that every line of sight of the last pass crosses:
// "v_los.txt" (iKind 0, velocity) or "g_los.txt" (iKind 1, g-level), one
// record "(3I10,2F15.7)" per point: observation number, point number, time
// index, Carrington variable (with the offset) and latitude of the point's
// source. Kept lines of sight 1..nObs point by point grouped by time index
// 1..nTim (points 1..nPts - 1), then the kept in-situ points nObs + 1 ..
// nObs + nIn with point number 1. bGood: use counts (0: rejected).
#pragma once

#include <cstdint>

#include "numerics/array_view.hpp"
#include "tomography/los_geometry.hpp"

namespace scintomo {

void WriteLOSMapVG_in(int iKind, int nPts, int nObs, int nIn, int nTim, View<const std::int32_t, 1> bGood,
                      int iOffset, const LosPoints& los, const LosPoints& insitu);

}  // namespace scintomo
