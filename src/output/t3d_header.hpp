// The T3D header of a volume file (34 labelled lines built from the T3D
// record), the file name, and the run marker that gives every file of one
// run a common serial number that does not clash with earlier runs.
//
// File name: prefix + the Carrington time of slot 10 with the offset of slot
// 6 ("2070.0500"); in time-dependent mode (mode bit 30) "_" and the run marker
// in 5 digits; when 0 < slot 7 <= slot 8, "_" and the iteration number with
// as many digits as slot 8 has: "nv3d2070.0500_00003_03".
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "time/time2.hpp"

namespace scintomo {

inline constexpr int kT3DHeaderLines = 34;
inline constexpr int kT3DHeaderMax = 48;  // room of the writers' header stores

// Builds cFile and the lines cHdr(1..34) from the T3D record (nMax: room in
// cHdr; lines beyond it are not stored); nHdr := 34 (or nMax when smaller).
// Slot 48 := the run marker in time-dependent mode, else 0. The process-wide
// time origin is left as it was found.
void T3D_header(std::string_view cPrefix, std::string& cFile, int nMax, std::span<std::string> cHdr, int& nHdr);

// The universal time of the record's Carrington time (rotation slot 6 plus
// fraction slot 10), rounded to the second, as {days, milliseconds} since
// 2000 January 1 0h UT: the time of header line 3. False when the Carrington
// time is no usable number.
bool T3D_universal_time(Time2T& T);

// Appends "_" and the run marker (5 digits) to the trimmed cFile and returns
// the new length; iMarker := the marker. The first call of a run determines
// it: one above the largest marker among the existing files of the same time
// label (or of a label 1 or 2 units of 0.0001 rotation away), 1 when none.
int T3D_marker(std::string& cFile, int& iMarker);

// ID 0: iNum := the time label of cFile, rotation * 10000 + fraction digits
// ("nv3d2070.0500" gives 20700500). ID 1: cFile gets the label iNum (the last
// 4 characters of its name part and its type ".dddd").
void T3D_marker_num(int ID, std::string& cFile, int& iNum);

// Called when a new product file of this run finds its name cFile taken.
// Before any file of the run was created with the marker, another run got
// there first: the run moves to the next marker, says so and returns true
// (the caller builds the name again). Once the marker is in use it is kept
// and false is returned.
bool T3DMarkerTaken(std::string_view cFile);

// A file of the run was created with the current marker: it is kept from now on.
void T3DMarkerUsed();

// Forget the run marker (tests only: a new run).
void T3DMarkerReset();

}  // namespace scintomo
