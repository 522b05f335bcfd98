// Questions put by the file routines (a missing file name, a data directory).
#pragma once

#include <string>
#include <string_view>

namespace scintomo::files_detail {

// Puts the question with its default and reads one answer line; an empty
// answer gives the default, the end of input gives "0" (the exit answer).
// TODO(seam): ask through AskChar once the prompt routines are in the tree.
std::string AskAnswer(std::string_view question, std::string_view dflt);

}  // namespace scintomo::files_detail
