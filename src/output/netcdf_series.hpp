// Self-describing copies of the volume series: one netCDF-4 file per series
// of a run ("nv3d", "nv3f", "nv3h", "nv3o", "nv3b", "er1_", "er2_" and the
// magnetic "wsoo", "wson", "nson"), asked for by the command-line word
// "netcdf=yes". Without the word nothing here runs.
//
// The volume writers hand over every volume right after its text file was
// written completely, from the same arrays and with the same header lines,
// so that the two products cannot disagree. A series file holds
//   time (unlimited)       days since 2000-01-01 00:00:00 UT (the header's
//                          universal time), with the Carrington time beside it
//   distance               heliocentric distance, AU
//   latitude               heliographic latitude, degrees
//   longitude              Carrington longitude, degrees, continued past 360
//                          over the rotations of the grid (index 1 of the text
//                          blocks first), with the Carrington variable beside it
// and the two volumes as float32 (time, distance, latitude, longitude), the
// bad value as _FillValue, deflated and shuffled in chunks of one volume.
//
// A series is written to "<first volume file>.nc.part", created exclusively,
// and gets its final name "<first volume file>.nc" only when the run has
// written all its products (never over an existing file). A write error is
// reported with the library's reason and removes the partial file; a run
// that ends early removes its partial files; a run killed part-way leaves
// only a ".part" file.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scintomo {

// The command-line words of the run: "netcdf=yes" switches the netCDF series
// and the CSV body series on ("netcdf=no" or no word: off). Any other value
// is reported and leaves them off. The words are recorded in the files.
void NetcdfRequest(const std::vector<std::string>& words);
bool bNetcdfRequested();

// What the two blocks of a volume file hold.
enum class VolumeContent { VelocityDensity, Magnetic };

// One volume, written to its text file cFile with the header lines `header`
// (the 34 T3D lines, the user lines and the label line); the grid and time
// come from the T3D record. volumes: the two 3D blocks (nLng, nLat, nRad);
// maps: the two source-surface maps (nLng, nLat) or none.
void NetcdfAddVolume(VolumeContent content, std::string_view cPrefix, const std::string& cFile,
                     std::span<const std::string> header, std::span<const std::span<float>> volumes,
                     std::span<const std::span<float>> maps);

// The end of a run that wrote its products: every series is closed and gets
// its final name. A series that cannot be finished is reported and counts as
// an output not written (the run ends with status 2).
void NetcdfFinishSeries();

// Any other end of a run: partial series files are closed and removed.
void NetcdfAbandonSeries();

// True once the library failed to close a file (a full disk). The library
// keeps such a file open and writes it again in its exit handler, which then
// fails hard; a process that saw this ends without the exit handlers.
bool bNetcdfCloseFailed();

}  // namespace scintomo
