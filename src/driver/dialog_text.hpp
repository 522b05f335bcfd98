// Number texts the dialog builds into its questions and lines.
#pragma once

#include <string>

#include "prompts/ask_console.hpp"

namespace scintomo {

inline std::string DblTextForDialog(double value, int digits) { return ask_detail::DoubleText(value, digits); }
inline std::string cFlt2StrForDialog(float value, int digits) { return ask_detail::FloatText(value, digits); }

}  // namespace scintomo
