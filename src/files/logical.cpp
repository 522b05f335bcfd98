// Logical names read from the process environment.
#include "files/logical.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "files/files_text.hpp"
#include "report/shown_name.hpp"

namespace scintomo {
namespace {

using files_detail::Len;
using files_detail::Trim;
using files_detail::TrimRight;

using EnvEntry = PathVariable;  // NAME, value

// Position in the "#next_name#" enumeration: the list is taken on the first
// call and walked one entry per call.
class EnvEnumeration {
 public:
  // A single function-local instance, so every "#next_name#" call in the run shares one position
  // in the list.
  static EnvEnumeration& Instance() {
    static EnvEnumeration instance;
    return instance;
  }
  void Reset() {
    list_.clear();
    next_ = 0;
    active_ = false;
  }
  // Next entry, or false (and a fresh start on the next call) after the last.
  bool Next(EnvEntry& entry) {
    // The list is taken once at the start of each pass, so variables that change during an
    // enumeration show up only on the next pass.
    if (!active_) {
      list_ = PathVariables();
      next_ = 0;
      active_ = true;
    }
    // With two entries, calls 1 and 2 return them, call 3 clears the state and returns false, and
    // call 4 starts again with the first entry.
    if (next_ >= list_.size()) {
      Reset();
      return false;
    }
    entry = list_[next_++];
    return true;
  }

 private:
  std::vector<EnvEntry> list_;
  std::size_t next_ = 0;
  bool active_ = false;
};

std::string_view WithoutDollar(std::string_view name) {
  // Blanks are trimmed before the "$" is looked for, so " $DAT " becomes "DAT".
  name = Trim(name);
  if (!name.empty() && name[0] == '$') name.remove_prefix(1);
  return name;
}

// Translation of a logical name; false when blank or undefined.
bool Translate(std::string_view cName, std::string& value) {
  std::string name(WithoutDollar(cName));
  value.clear();
  if (name.empty()) return false;
  const char* v = std::getenv(name.c_str());
  if (v == nullptr) return false;
  // Only trailing blanks are removed from the value. A variable that is defined but empty still
  // gives true, with a blank value.
  value = std::string(TrimRight(v));
  return true;
}

void AppendSlash(std::string& path) {
  if (path.empty() || path.back() != '/') path += '/';
}

}  // namespace

void ResetLogicalEnumeration() { EnvEnumeration::Instance().Reset(); }

int iGetLogical(std::string_view cName, std::string& cValue) {
  // The result of Translate is not used: Translate has already cleared cValue on failure, so the
  // blank value's length of 0 is the answer.
  Translate(cName, cValue);
  return Len(cValue);
}

int iGetLogical(std::string& cName, std::string& cValue) {
  // Only the exact name "#next_name#", after trimming, enumerates. Any other name is translated
  // and cName is left as it was.
  if (Trim(cName) != "#next_name#") return iGetLogical(std::string_view(cName), cValue);
  EnvEntry entry;
  if (!EnvEnumeration::Instance().Next(entry)) {
    cName.clear();
    cValue.clear();
    return 0;
  }
  cName = "$" + entry.first;
  cValue = entry.second;
  return Len(cValue);
}

int iSetLogical(std::string_view, std::string_view, std::string_view) { return 0; }
int iDeleteLogical(std::string_view, std::string_view) { return 0; }
int iSetSymbol(std::string_view, std::string_view, std::string_view) { return 0; }
int iDeleteSymbol(std::string_view, std::string_view) { return 0; }

int iGetSymbol(std::string_view, std::string& cValue) {
  cValue.clear();
  return 0;
}

int iHideLogical(std::string_view cIn, std::string& cOut) {
  cOut = ShownFileName(cIn);
  return Len(cOut);
}

std::string cHideLogical(std::string_view cIn) {
  std::string out;
  iHideLogical(cIn, out);
  return out;
}

int iFilePath(std::string_view cDir, std::span<const std::string> cSub, std::string_view cFile,
              std::string& cPath) {
  std::string_view dir = Trim(cDir);
  std::string path;
  if (!dir.empty() && dir[0] == '$') {
    // Only the part before the first "/" is translated. With DAT=/data, "$DAT/x" becomes "/data/x"
    // and then "/data/x/". An undefined name keeps its "$" and is used literally.
    std::size_t slash = dir.find('/');
    std::string value;
    if (Translate(dir.substr(0, slash), value))
      path = value + (slash == std::string_view::npos ? std::string() : std::string(dir.substr(slash)));
    else
      path = std::string(dir);
  } else {
    path = std::string(dir);
  }
  if (path.empty()) path = "./";
  // A slash is added only when one is missing, so "/data/" stays "/data/" and no "//" appears.
  AppendSlash(path);
  for (const std::string& sub : cSub) {
    std::string_view s = Trim(sub);
    // Blank subdirectories are skipped and add no empty path step.
    if (s.empty()) continue;
    if (s[0] == '$') {
      std::string value;
      // An undefined "$XYZ" is added as "XYZ/".
      path += Translate(s, value) ? value : std::string(s.substr(1));
    } else {
      path += s;
    }
    AppendSlash(path);
  }
  // Only trailing blanks are removed from the file name. A blank cFile leaves a path that ends in
  // "/".
  path += TrimRight(cFile);
  cPath = std::move(path);
  return Len(cPath);
}

}  // namespace scintomo
