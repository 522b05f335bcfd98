// Time series at bodies: the reconstructed density and velocity along the
// path of Earth, the planets and the spacecraft during about a month around
// the reference time of the reconstruction, one text file per selected body
// (body codes of extract_position.hpp).
//
// Common arguments:
//   bSelect        flags indexed by body code 1..nBody (element 0 unused)
//   cNames         two-letter abbreviations, 2 characters per body code
//   RRS, dR        source-surface distance and level step, AU
//   XCBE(2, nT)    Carrington range of every map time
//   T1, T2         time range of the reconstruction, days of year of its
//                  reference year (a year end continues the count)
//   nLng..nT       grid counts
//   iOffset        Carrington offset (absolute rotation = XC + iOffset)
//   XCstrt         reference Carrington time (table-relative): the series
//                  is centred half a rotation later
//   nJDCar, JDCar  Carrington start-date table, JDCar[0] = JDCar(1)
// Files are named by BodySeriesName and created new (series_files.hpp).
#pragma once

#include <span>
#include <string_view>

#include "numerics/array_view.hpp"
#include "tomography/grid.hpp"

namespace scintomo {

// Rotation speed of the Sun at 1 AU, km/s (tangential field of Extractdnnn).
inline constexpr float kRotationSpeed1AU = 428.5979f;

// Traced back through the shift cube XCSHIFT (nLng, nLat, nRad, nT, 3) and
// the change factors DVFACT, DDFACT (nLng, nLat, nRad, nT) to the source maps
// VMAP, DMAP (nLng, nLat, nT); window +-20 days, step the output time step
// (T2 - T1)/((nSub + 1)(nT - 1)); times accepted in [T1, T2] (T2 + 1 day with
// bLate). Density falls off as (RRS/r)^FallOff.
void Extractdnn(bool bLate, std::span<const bool> bSelect, std::string_view cNames, int nBody,
                float RRS, float dR, XcbeView XCBE, double T1, double T2, int nLng, int nLat,
                int nRad, int nT, int nSub, float FallOff, View<const float, 3> VMAP,
                View<const float, 3> DMAP, View<const float, 5> XCSHIFT,
                View<const float, 4> DVFACT, View<const float, 4> DDFACT, int iOffset,
                float XCstrt, int nJDCar, const double* JDCar);

// As Extractdnn, with the source-surface radial magnetic field BR (nLng, nLat,
// nT, r^2-normalised) at the source point and the tangential field of the
// Parker spiral, -BR cos(lat) 428.5979/v, and a last column 0.
void Extractdnnn(bool bLate, std::span<const bool> bSelect, std::string_view cNames, int nBody,
                 float RRS, float dR, XcbeView XCBE, double T1, double T2, int nLng, int nLat,
                 int nRad, int nT, int nSub, float FallOff, View<const float, 3> VMAP,
                 View<const float, 3> DMAP, View<const float, 5> XCSHIFT,
                 View<const float, 4> DVFACT, View<const float, 4> DDFACT,
                 View<const float, 3> BR, int iOffset, float XCstrt, int nJDCar,
                 const double* JDCar);

// From the time-dependent volumes V3DT, D3DT (nLng, nLat, nRad, nT nSub1) that
// the 3D series filled: window +-15 days in steps of 0.25 day, every record
// written, abbreviations "MEVEE3MAJUSAURNEPLULH1H2SASBMX" (Earth "E3").
// XCBE holds at least nT nSub1 ranges.
void Extractd3D(std::span<const bool> bSelect, float RRS, float dR, XcbeView XCBE, double T1,
                double T2, int nLng, int nLat, int nRad, int nT, int nSub1,
                View<const float, 4> V3DT, View<const float, 4> D3DT, int iOffset, float XCstrt,
                int nJDCar, const double* JDCar);

}  // namespace scintomo
