// The table of observed against modelled values of the last pass, grouped by
// radio source in the order in which the sources first appear: velocity
// (iKind 1, template "vts1941_00.txt") or g-level (iKind 2, "gts1941_00.txt").
//
// Observations 1..nObs are lines of sight, nObs + 1 .. nObs + nIn in-situ
// points; the propagated position of a line of sight is that of its point of
// closest approach (point 41 of los), of an in-situ point its own (insitu).
// XCint: time-grid Carrington variables (nTim used); Ratio: summed ratio of
// the pass; Sigma: deviation in units of its spread; Good: use counts. The
// observed value of a rejected observation becomes -9999.999, in Obs too.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "numerics/array_view.hpp"
#include "tomography/los_geometry.hpp"

namespace scintomo {

// Values of one kind of observation that the table compares.
struct ComparisonColumns {
  View<const std::string, 1> cSource;  // source names
  View<const double, 1> Doy;           // day of year
  View<const float, 1> XCobs;          // Carrington variable of the observation
  View<float, 1> Obs;                  // observed values (in/out)
  View<const float, 1> Model;          // modelled values
  View<const float, 1> FIX;            // observed/modelled ratios
  View<const float, 1> Sigma;          // deviation in units of its spread
  View<const std::int32_t, 1> Good;    // use counts (0: rejected)
};

void WriteM_SComp8(int iKind, int iOffset, std::span<const float> XCint, int iIter,
                   std::string_view cTemplate, int nTim, int nObs, int nIn, float PW, float Ratio,
                   const ComparisonColumns& c, const LosPoints& los, const LosPoints& insitu);

}  // namespace scintomo
