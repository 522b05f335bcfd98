// The time grid of one reconstruction phase.
#pragma once

#include <cstdint>
#include <span>

#include "numerics/array_view.hpp"

namespace scintomo {

// Lays out the map times of one phase around the reference time.
//   bShort      margin after the reference time: 5 days (true) or 20 days
//   TimeRef     reference time, Modified Julian Day
//   NMIDHR      hours from UT midnight at which a day bin starts
//   ANDAY       time step, days
//   NTmax       storage size of the time arrays (the grid keeps nT < NTmax)
//   XCRANGE     Carrington rotations covered by a map; nLng longitudes
//   JDCar       Carrington start-date table (nJDCar entries)
//   nTfix       a fixed number of nodes plus 1; 0 when none is imposed
//   nT          in: requested span in days; out: number of map times (even)
// Out: iYrRef, the year of the day-of-year values T1 (first node) and T2
// (last node), nDaysYr its length; per node n = 1..nT + 1 the node time
// XCINTD(n), the year IYR(n), day of year DOY(n) and Earth's Carrington
// variable XCINT(n) at the start of its bin (a bin beyond the end of iYrRef is
// counted in the following year); XCBE (2, nT), the Carrington range of every
// map, centred on Earth's Carrington variable at the reference time and
// aligned with the longitude grid. The grid starts one synodic rotation
// before the reference time. An excessive count is reported on standard
// output and limited to NTmax - 1.
void MkTimes(bool bShort, double TimeRef, int NMIDHR, float ANDAY, int NTmax, float XCRANGE,
             int nLng, int nJDCar, const double* JDCar, int nTfix, int& nT, int& iYrRef,
             int& nDaysYr, std::span<double> XCINTD, std::span<float> XCINT, View<float, 2> XCBE,
             double& T1, double& T2, std::span<std::int32_t> IYR, std::span<float> DOY);

}  // namespace scintomo
