// The two volume-file writers: velocity and density ("nv3d" and the other
// prefixes of the 3D series) and the magnetic field ("bb3d" and the prefixes
// of the magnetic sources). Both take the grid (nLng, nLat, nRad: slots 2-4)
// and the header from the T3D record, which the run must have filled first.
//
// A file begins with the creation and flag lines, the 34 header lines, one
// "User: " line per non-blank user text and the label line (all "; "
// comments); then the blocks of values in "(F10.4)", nLng values to a record,
// nLat * nRad records per volume (latitude fastest). Bad values are written as
// the flag value -9999.9990; values that do not fit F10.4 become bad in the
// caller's arrays (with a warning).
//
// Files are created exclusively, never through an existing file or link. The
// first file of a run that finds its name taken moves the run to the next
// marker and tries again; later files with a taken name are not written
// (warning). A file that cannot be written completely is removed (warning),
// so that no file looks complete that is not.
#pragma once

#include <span>
#include <string>

#include "output/wr2darr.hpp"

namespace scintomo {

// Velocity V3D and normalised density D3D (nLng, nLat, nRad), then, unless
// mode bit 11 is set, the source-surface maps VSS and DSS (nLng, nLat) after
// the label line + " at source surface". A blank cPrefix becomes "nv3d".
// cFile := the name of the file.
WriteResult T3D_write_nv(std::string& cPrefix, std::span<float> VSS, std::span<float> DSS, std::span<float> V3D,
                         std::span<float> D3D, std::span<const std::string> cUser, std::string& cFile);

// Radial field r^2 B_r (BR) and tangential field r B_t (BT), (nLng, nLat,
// nRad). A blank cPrefix becomes "bb3d"; user lines begin " User: ".
WriteResult T3D_write_bb(std::string& cPrefix, std::span<float> BR, std::span<float> BT,
                         std::span<const std::string> cUser, std::string& cFile);

}  // namespace scintomo
