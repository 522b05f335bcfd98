// The text files of the body time series and the diagnostic tables: their
// names, the check that none of them exists before the run does its work,
// their creation, and the values that go into their fixed-width fields.
//
// A run never overwrites a file. The names a run will create are checked as
// soon as they are known (CheckSeriesNames stops the run then). A file that
// turns up later, at write time, is reported and not written; the run writes
// everything else and ends with status 2 (EndIfOutputsRefused).
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace scintomo {

// Missing value of the series and tables.
inline constexpr double kTableBad = -9999.999;

// First line of every series and table: "; " name " created on " date and time.
std::string CreatedLine(std::string_view name);

// Series file of a body: its two-letter abbreviation, "_", and the rotation
// iOffset + XCstrt in F8.3 ("Ea_1885.500").
std::string BodySeriesName(std::string_view abbreviation, int iOffset, float XCstrt);

// Comparison table from its 14-character template ("vts1941_00.txt"):
// columns 4-7 the rotation after the first time node (iOffset + XCint1 + 1,
// whole part), columns 9-10 the iteration with a leading zero.
std::string ComparisonTableName(std::string_view cTemplate, int iOffset, float XCint1, int iIter);

// Flagged copy of an input file: its name with the second character replaced
// by cKind ('v', 'g' or 'e'). Blank for a blank input name.
std::string GoodSourceName(std::string_view cFile, char cKind);

// Stops the run (Say severity E) naming the first of the files that exists
// already; returns when none does. Blank names are passed over.
void CheckSeriesNames(std::span<const std::string> names);

// Creates the new text file cName in the current directory on a unit of the
// pool and returns the unit. A file of that name that exists already is
// reported (severity W, naming the file), remembered, and 0 is returned. No
// free unit ends the run ("NOUNIT").
int iOpenNewText(std::string_view cSource, const std::string& cName);

// Writes one line of a file opened by iOpenNewText. A failed write (a full
// disk, a file size limit) is reported with the system's reason (severity W,
// naming the file), the incomplete file is closed and removed, its unit
// freed, and it counts as a file not written; false then.
bool bWriteTableLine(int iU, std::string_view line);

// Closes a file opened by iOpenNewText once its last line is written: the
// buffered lines reach the file, or the failure is handled as in
// bWriteTableLine. True when the file is complete; returns at once for a
// unit already freed by a failed write.
bool bCloseTable(int iU);

// Number of files refused so far because they existed; the reset is for tests.
int nRefusedOutputs();
// Gives the finished file `from` the name `to` unless a file of that name
// exists (never over it); 0 or the system's error number.
int iRenameNew(const std::string& from, const std::string& to);

// Counts one further product that could not be written (reported by its writer).
void NoteOutputNotWritten();
void ResetRefusedOutputs();

// Ends the run with status 2 through Say when a file was refused.
void EndIfOutputsRefused();

// The value written into an Fw.d field: the value itself when it fits; a bad
// or non-finite value, or one too large for the field, as the table's
// missing value -9999.999 (as many of its nines as fit the field: -99.999
// in F7.3); a value below -9999.999 as -9999.999.
double FieldSafe(double value, int width, int decimals);
double FieldSafe(float value, int width, int decimals);

}  // namespace scintomo
