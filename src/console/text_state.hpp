// The process-wide settings of the text conversions (one instance).
#pragma once

#include <string>
#include <vector>

namespace scintomo {

struct TextState {
  int int2str_mode = 1;                     // fill mode of Int2Str
  int str2str_mode = 1;                     // fill mode of Str2Str
  std::string mask;                         // Str2Flt scan mask (blank: all allowed)
  std::vector<std::string> crumbs{""};      // Str2Flt: text around the last numbers
  std::string format = "()";                // Str2Flt: format of the last text

  static TextState& Instance() {
    static TextState state;
    return state;
  }
};

}  // namespace scintomo
