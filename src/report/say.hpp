// Say: the one reporting channel of the program.
//
// A line reads "%" source "-" severity "-" identifier "," blank text; every
// "#" in the text starts a continuation line that begins with "-" instead of
// "%". Lines longer than 80 characters are written as records of 80 (a line
// holds at most 256). Severities are the letters of "WSEIF" (warning, success,
// error, information, fatal; any other letter counts as S). E and F, or an
// identifier beginning with "Stop" (any case), end the run with exit status
// (position of the letter in "WSEIF") - 1, i.e. W 0, S 1, E 2, I 3, F 4, by
// throwing RunEnd after the lines are written; main() catches it.
//
// Special identifiers: "#name" shows the file name, with a leading directory
// that is the value of a logical name replaced by that name; "<time>" shows
// the local date and time as "YYYY/MN/DD hh:mm:ss", and "<template>" any
// other template of the same tokens (see ClockStamp).
//
// Say is the ground of the program: it includes nothing of the project
// above it, writes its log with the operating system's own calls and reads
// the clock itself.
//
// Switches, read at every call from the environment variables of these names
// (unset: blank):
//   LIB__SIGNAL_FILE  "1": lines are appended to "say.txt" in the directory
//                     $TEMP instead of standard output;
//   LIB__SIGNAL_QUIET severity letters whose messages are not written;
//   LIB__SIGNAL_STOP  severity letters that end the run besides E and F.
#pragma once

#include <string_view>

#include "report/run_end.hpp"

namespace scintomo {

void Say(std::string_view source, std::string_view severity, std::string_view identifier,
         std::string_view text);

// Reports an error of the FITS library: its status code, then every message
// of its error stack, then "end of error stack" with the caller's source and
// severity (which ends the run for E and F).
void Say_fts(std::string_view source, std::string_view severity, int status);

// Closes the log file of Say, if open (run end, and tests).
void SayReset();

// Registers release, run (once per registration, in the order registered)
// after the lines of a message that ends the run are written and before
// RunEnd is thrown. The unit pool of the file layer registers the release
// of every unit, so that scratch copies are deleted however a run ends.
void AtRunEnd(void (*release)());

}  // namespace scintomo
