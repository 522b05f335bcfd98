// File names with their leading directory shown as a logical name.
#include "report/shown_name.hpp"

#include <algorithm>

#include "report/report_text.hpp"

extern char** environ;

namespace scintomo {

std::vector<PathVariable> PathVariables() {
  std::vector<PathVariable> list;
  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    std::string_view entry(*e);
    std::size_t eq = entry.find('=');
    if (eq == std::string_view::npos || eq == 0) continue;
    std::string_view value = report_detail::TrimTrailing(entry.substr(eq + 1));
    if (value.empty() || value[0] != '/') continue;
    list.emplace_back(std::string(entry.substr(0, eq)), std::string(value));
  }
  std::sort(list.begin(), list.end());
  return list;
}

std::string ShownFileName(std::string_view file) {
  const std::string_view in = report_detail::TrimTrailing(file);
  const PathVariable* best = nullptr;
  const std::vector<PathVariable> list = PathVariables();
  for (const PathVariable& entry : list) {
    const std::string_view value = entry.second;
    // A value hides only a whole leading directory: "/home/u" is not a
    // leading directory of "/home/user2/x". The root alone hides nothing.
    if (value.size() < 2 || value.size() > in.size() || in.substr(0, value.size()) != value) continue;
    if (value.back() != '/' && in.size() > value.size() && in[value.size()] != '/') continue;
    if (best == nullptr || value.size() > best->second.size()) best = &entry;
  }
  if (best == nullptr) return std::string(in);
  std::string_view rest = in.substr(best->second.size());
  if (!rest.empty() && rest[0] == '/') rest.remove_prefix(1);
  return "$" + best->first + "/" + std::string(rest);
}

}  // namespace scintomo
