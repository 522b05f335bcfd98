// File names as messages show them: a leading directory that is the value of
// an environment variable is shown as "$" + that variable's name.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scintomo {

using PathVariable = std::pair<std::string, std::string>;  // NAME, value

// The environment variables whose values are absolute paths (trailing blanks
// removed), sorted by name (the order in which a shell lists them).
std::vector<PathVariable> PathVariables();

// file (trailing blanks removed) with its longest leading directory that
// equals the value of such a variable replaced by "$" + the variable's name;
// file itself when none matches.
std::string ShownFileName(std::string_view file);

}  // namespace scintomo
