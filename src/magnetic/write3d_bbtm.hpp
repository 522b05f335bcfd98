// The 3D magnetic field carried outward by the reconstructed wind: the
// radial field of a source-surface map taken at the point and time where the
// wind of each grid point left the source surface (frozen in, r^2 B_r
// constant along the flow), the tangential field from the Parker spiral with
// the local wind speed. One volume per output time and per configured map
// source ("wsoo", "wson", "nson").
#pragma once

#include <functional>
#include <string>

#include "magnetic/magnetic_maps.hpp"
#include "numerics/array_view.hpp"

namespace scintomo {

inline constexpr float kCorotationSpeed1AU = 428.5979f;  // km/s: the Sun's rotation at 1 AU
inline constexpr int nMaxT = 250;                        // output times of one call

// Writes one magnetic volume file with the given prefix from BR(nLng, nLat,
// nRad) = r^2 B_r and BT = r B_t; the header comes from the T3D record. The
// run passes the T3D volume writer.
using MagneticVolumeWriter =
    std::function<void(const std::string& cPrefix, View<float, 3> BR, View<float, 3> BT)>;

// Magnetic volumes of the output times iFirst..iLast (1-based indices into
// TT3D).
//   XCBEGG(2, nT)      Carrington range of the map times; the first one is
//                      the range of every volume
//   TT3D               Earth's Carrington variable of each output time (bad
//                      when no volume exists at that time)
//   XC3DT(3, nLng, nLat, nRad, nT3D)  per grid point and output time: the
//                      Carrington-variable shift back to the source (1), the
//                      latitude shift in degrees (2), the time shift (3)
//   V3DT(nLng, nLat, nRad, nT3D)     wind speed (km/s)
//   BR2DT(nLng, nLat, >= nTb)        work: source-surface maps times RRS^2
//   BR3D, BT3D(nLng, nLat, nRad)     out: the volume of the last file written
// The grid and RRS come from the T3D record (slots 2-4, 18); the record's
// time slots are set for every file.
void Write3D_bbtm(const MagneticSources& sources, View<const float, 2> XCBEGG, int iFirst, int iLast,
                  const float* TT3D, View<const float, 5> XC3DT, View<const float, 4> V3DT,
                  View<float, 3> BR2DT, View<float, 3> BR3D, View<float, 3> BT3D,
                  const MagneticVolumeWriter& write);

}  // namespace scintomo
