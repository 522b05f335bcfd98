// Small text helpers shared by the file routines: names arrive as
// blank-padded fields, so trailing blanks, tabs and NUL characters never count.
#pragma once

#include <string>
#include <string_view>

namespace scintomo::files_detail {

// The field without trailing blanks, tabs and NUL characters.
inline std::string_view TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\0')) --n;
  return s.substr(0, n);
}

// The field without leading blanks and without trailing blanks, tabs and NULs.
inline std::string_view Trim(std::string_view s) {
  s = TrimRight(s);
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return s.substr(i);
}

inline int Len(const std::string& s) { return static_cast<int>(s.size()); }

inline bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace scintomo::files_detail
