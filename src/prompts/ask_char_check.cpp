// Checks of file and directory answers ($FILE, $DIR, $PARSE) through the
// file search of the files subsystem.
#include <string>

#include "prompts/ask.hpp"
#include "prompts/ask_console.hpp"
#include "files/file_fragments.hpp"
#include "files/search.hpp"

namespace scintomo {

namespace {

// The full specification of the directory just accepted by iCheckDirectory.
std::string DirectorySpec() {
  std::string full;
  iGetFileSpec(1, 6, full);
  return full;
}

}  // namespace

std::string AskCharDefault(const AskCharKeys& keys, std::string_view text) {
  const std::string name(ask_detail::Trim(text));
  if (name.empty()) return name;
  if (keys.file) {
    std::string found;
    iSearch(11, name, found);  // quiet new search
    return found;
  }
  if (keys.dir) return iCheckDirectory(name) == 1 ? DirectorySpec() : name;
  if (keys.parse) {
    std::string found;
    return iSearch(11, name, found) == 2 ? name : found;
  }
  return name;
}

bool bAskChar(const AskCharKeys& keys, std::string& answer) {
  const std::string name(ask_detail::Trim(answer));
  std::string found;
  if (keys.file) return iSearch(1, name, found) == 1;
  if (keys.dir) {
    if (iCheckDirectory(name) != 1) return false;
    if (name.size() > 1) answer = DirectorySpec();
    return true;
  }
  if (keys.parse) return iSearch(1, name, found) != 2;
  return true;
}

}  // namespace scintomo
