// Checks of file and directory answers ($FILE, $DIR, $PARSE).
#include <filesystem>
#include <string>
#include <system_error>

#include "console/ask.hpp"
#include "console/ask_console.hpp"

namespace scintomo {

namespace {

namespace fs = std::filesystem;

// The error_code overload makes a missing or unreadable path answer false instead of throwing;
// IsFile below works the same way.
bool IsDirectory(const std::string& name) {
  std::error_code ec;
  return fs::is_directory(name, ec);
}

bool IsFile(const std::string& name) {
  std::error_code ec;
  return fs::is_regular_file(name, ec);
}

// Turns a directory name into its absolute, normalised form ending in "/": run from /home/u,
// "maps/../data" becomes "/home/u/data/". If the absolute path cannot be formed, the name as given
// is used.
std::string DirectorySpec(const std::string& name) {
  std::error_code ec;
  std::string full = fs::absolute(name, ec).lexically_normal().string();
  if (full.empty()) full = name;
  if (full.back() != '/') full += '/';
  return full;
}

}  // namespace

// Only with the dir key and only for an existing directory is the default expanded; any other
// answer comes back trimmed but otherwise as typed.
std::string AskCharDefault(const AskCharKeys& keys, std::string_view text) {
  const std::string name(ask_detail::Trim(text));
  if (keys.dir && !name.empty() && IsDirectory(name)) return DirectorySpec(name);
  return name;
}

// With the file key, the answer must name a regular file and is left untouched. With the dir key,
// a one-character name such as "." or "/" is accepted as written, and a longer one is rewritten to
// its full form. Without either key, every answer passes.
bool bAskChar(const AskCharKeys& keys, std::string& answer) {
  const std::string name(ask_detail::Trim(answer));
  if (keys.file) return IsFile(name);
  if (keys.dir) {
    if (!IsDirectory(name)) return false;
    if (name.size() > 1) answer = DirectorySpec(name);
    return true;
  }
  return true;
}

}  // namespace scintomo
