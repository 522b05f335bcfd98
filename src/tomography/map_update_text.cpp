// Fixed-width number fields of the convergence messages.
#include "tomography/map_update_text.hpp"

#include <cmath>
#include <cstdio>

namespace scintomo {
namespace {

// Pads on the left with spaces to w columns; text wider than w becomes w asterisks, so "123.45" in
// width 5 gives "*****".
std::string RightAligned(const std::string& text, int w) {
  const auto width = static_cast<std::size_t>(w);
  if (text.size() > width) return std::string(width, '*');
  return std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::string EditF(double value, int w, int d) {
  if (std::isnan(value)) return RightAligned("NaN", w);
  if (std::isinf(value)) {
    const std::string sign = value < 0 ? "-" : "";
    const std::string longForm = sign + "Infinity";
    return RightAligned(static_cast<int>(longForm.size()) <= w ? longForm : sign + "Inf", w);
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", d, value);
  std::string text = buf;
  // The test catches "-0", "-0.00" and similar, where every character is a sign, zero or point:
  // -0.004 with d = 2 prints "-0.00" and becomes "0.00".
  if (text == "-0" || (text.rfind("-0.", 0) == 0 && text.find_first_not_of("-0.") == std::string::npos))
    text.erase(0, 1);  // a negative value that rounds to zero prints as zero
  // The leading zero goes only when the text is too wide: 0.5 with w = 3 and d = 2 gives "0.50",
  // cut to ".50"; -0.25 in width 4 gives "-.25".
  if (static_cast<int>(text.size()) > w) {
    if (text.rfind("0.", 0) == 0) text.erase(0, 1);
    else if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
  }
  return RightAligned(text, w);
}

// There is no shortening step here, so a number wider than w always prints as asterisks.
std::string EditI(long long value, int w) { return RightAligned(std::to_string(value), w); }

}  // namespace scintomo
