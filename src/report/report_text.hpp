// The two text helpers the reporter needs, kept here so that it stands on
// nothing of the text layer above it.
#pragma once

#include <string>
#include <string_view>

namespace scintomo::report_detail {

// The text without trailing blanks, tabs and NUL characters (as Trimmed).
inline std::string_view TrimTrailing(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t' || text[n - 1] == '\0')) --n;
  return text.substr(0, n);
}

// The text with a-z in upper case (as cUpperCase).
inline std::string UpperCased(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace scintomo::report_detail
