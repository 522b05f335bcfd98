// The directory of a data set, from a logical name, the current directory or
// the user.
#pragma once

#include <string>
#include <string_view>

namespace scintomo {

// Finds the directory holding files that match cMask: the translation of the
// logical name cLogical, the current directory, or one the user types.
// cFound is the first matching file (blank when none was settled on). With
// |iAct| = 2 the user is not asked. Answering "0" ends the run.
void SetLog2Dir(int iAct, std::string_view cLogical, std::string_view cMask, std::string& cFound);

}  // namespace scintomo
