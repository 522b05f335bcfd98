// Say: the one reporting channel of the program.
//
// A line reads "%" source "-" severity "-" identifier "," blank text; every
// "#" in the text starts a continuation line that begins with "-". Severities
// are the letters of "WSEIF"; E and F, or an identifier beginning with "Stop",
// end the run with exit status (position in "WSEIF") - 1 by throwing RunEnd.
#pragma once

#include <string_view>

#include "console/run_end.hpp"

namespace scintomo {

void Say(std::string_view source, std::string_view severity, std::string_view identifier,
         std::string_view text);

// Reports an error of the FITS library: its status and error-message stack.
void Say_fts(std::string_view source, std::string_view severity, int status);

}  // namespace scintomo
