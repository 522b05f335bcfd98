// Wildcard search: parsing of the file name into its fragments and the directory listing.
#include "files/search.hpp"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "report/say.hpp"
#include "files/file_fragments.hpp"
#include "files/files_text.hpp"
#include "files/logical.hpp"

namespace scintomo {
namespace {

using files_detail::Len;
using files_detail::Trim;

// These are the characters ComponentFault accepts. "/" never reaches it, since components are
// split on it first.
constexpr std::string_view kPathChars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.,*?/";
constexpr std::size_t kPartMax = 128;

// A component as a message shows it: quoted, unprintable bytes as "?", and
// cut after 40 characters (a message line holds 256).
std::string Quoted(std::string_view c) {
  // A 50-character component shows its first 40 characters and then "..." inside the quotes.
  std::string shown(c.substr(0, 40));
  for (char& ch : shown)
    if (static_cast<unsigned char>(ch) < ' ' || static_cast<unsigned char>(ch) >= 127) ch = '?';
  return "\"" + shown + (c.size() > 40 ? "...\"" : "\"");
}

// What keeps a path component out of a search: its first character outside
// the path characters, or a name part (before the first ".") or type part
// longer than 128 characters; empty when the component is accepted.
std::string ComponentFault(std::string_view c) {
  const std::string quoted = Quoted(c);
  // Only the first refused character is reported: "a b" gives character 0x20 at position 2,
  // because a blank is shown in hex.
  if (const std::size_t at = c.find_first_not_of(kPathChars); at != std::string_view::npos) {
    const auto byte = static_cast<unsigned char>(c[at]);
    char shown[16];
    if (byte > ' ' && byte < 127)
      std::snprintf(shown, sizeof shown, "\"%c\"", byte);
    else
      std::snprintf(shown, sizeof shown, "0x%02X", byte);
    return "character " + std::string(shown) + " (position " + std::to_string(at + 1) +
           ") of path component " + quoted +
           " is not accepted#(a path holds only letters, digits and - _ . , * ?)";
  }
  const std::size_t dot = c.find('.');
  // The name part runs up to the first dot and the type part from the dot on, dot included:
  // "abc.de" has name 3 and type 3.
  const std::size_t name = dot == std::string_view::npos ? c.size() : dot;
  if (name > kPartMax)
    return "name part of path component " + quoted + " is longer than " + std::to_string(kPartMax) +
           " characters";
  if (c.size() - name > kPartMax)
    return "type part of path component " + quoted + " is longer than " + std::to_string(kPartMax) +
           " characters";
  return {};
}

bool IsDirectory(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A specification resolved into an absolute directory (ending in "/") and a
// name pattern (blank when the file name names a directory).
struct Parsed {
  bool ok = true;
  std::string fault;  // why the file name cannot be parsed
  std::string dir;
  std::string pattern;
};

std::string JoinDir(const std::vector<std::string>& parts) {
  std::string dir = "/";
  for (const std::string& p : parts) dir += p + "/";
  return dir;
}

void SplitInto(std::string_view path, std::vector<std::string>& parts) {
  std::size_t start = 0;
  // The "<=" lets an empty path be visited once. A ".." above the root is dropped, so "/a/../.."
  // yields no parts.
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    std::string_view c = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
    if (c == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!c.empty() && c != ".") {
      parts.emplace_back(c);
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
}

Parsed ParseSpec(std::string_view cSpec) {
  Parsed out;
  std::string spec(Trim(cSpec));
  // A leading logical name, alone or followed by "/".
  if (!spec.empty() && spec[0] == '$') {
    std::size_t slash = spec.find('/');
    std::string value;
    if (iGetLogical(std::string_view(spec).substr(0, slash), value) > 0)
      spec = value + (slash == std::string::npos ? std::string() : spec.substr(slash));
  }
  std::vector<std::string> base;
  std::string_view rest = spec;
  if (rest.starts_with("~/")) {
    std::string home;
    if (iGetLogical("HOME", home) == 0) {
      out.ok = false;
      out.fault = "\"~/\" needs the home directory, and HOME is not defined";
      out.dir = spec;
      return out;
    }
    SplitInto(home, base);
    rest.remove_prefix(2);
  } else if (rest.starts_with("/")) {
    rest.remove_prefix(1);
  } else {
    std::string cwd;
    // A relative spec starts from the working directory; the returned length is not needed.
    iGetDefaultDir(cwd);
    SplitInto(cwd, base);
  }
  // Walk the components; the last one is the name pattern.
  std::size_t start = 0;
  while (true) {
    std::size_t slash = rest.find('/', start);
    std::string_view c = rest.substr(start, slash == std::string_view::npos ? rest.npos : slash - start);
    // Only the text after the last "/" becomes the pattern. A trailing "/" leaves the pattern
    // empty, so "a/b/" names directory b.
    const bool last = slash == std::string_view::npos;
    // Base already holds the home or working directory, so "../x" resolves against its parent.
    if (c == "..") {
      if (!base.empty()) base.pop_back();
    } else if (!c.empty() && c != ".") {
      if (std::string fault = ComponentFault(c); !fault.empty()) {
        out.ok = false;
        out.fault = std::move(fault);
        // On a fault, dir carries the refused component so the warning can show where parsing
        // stopped.
        out.dir = JoinDir(base) + std::string(c);
        return out;
      }
      if (last)
        out.pattern = std::string(c);
      else
        base.emplace_back(c);
    }
    if (last) break;
    start = slash + 1;
  }
  out.dir = JoinDir(base);
  // A last component that is an existing directory moves into dir. For example, "data" naming a
  // directory gives dir ".../data/" and a blank pattern.
  if (!out.pattern.empty() && IsDirectory(out.dir + out.pattern)) {
    out.dir += out.pattern + "/";
    out.pattern.clear();
  }
  return out;
}

// The listing in progress: of bOSFind, and the directory and pattern of the
// last iSearch.
class SearchState {
 public:
  static SearchState& Instance() {
    static SearchState instance;
    return instance;
  }
  void Reset() { *this = SearchState{}; }

  std::vector<std::string> listing;
  std::size_t next = 0;
  bool active = false;
  std::string dir;
  std::string pattern;
};

bool HasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

}  // namespace

void ResetSearch() { SearchState::Instance().Reset(); }

int iGetDefaultDir(std::string& cDir) {
  std::vector<char> buf(4096);
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    // Any getcwd failure doubles the buffer from 4096; past 1 MiB the directory is given as "./".
    if (buf.size() > (1u << 20)) {
      cDir = "./";
      return Len(cDir);
    }
    buf.resize(buf.size() * 2);
  }
  cDir = buf.data();
  if (cDir.empty() || cDir.back() != '/') cDir += '/';
  return Len(cDir);
}

std::vector<std::string> ListDirectory(std::string_view cDir, std::string_view pattern, int iType) {
  std::string dir(cDir);
  if (dir.empty()) dir = "./";
  if (dir.back() != '/') dir += '/';
  const std::string pat(pattern);
  // "*.*" and blank list every entry not starting with "."; fnmatch would instead demand a dot for
  // "*.*".
  const bool all = pat.empty() || pat == "*.*";
  const bool wants_dirs = iType == 1;
  std::vector<std::string> names;

  // The type ls -p marks: a directory itself, not a link to one.
  auto is_dir = [&dir](const std::string& name, unsigned char d_type) {
    // readdir's type is used when the file system supplies it; otherwise lstat decides. In both
    // cases a link to a directory is not a directory.
    if (d_type != DT_UNKNOWN) return d_type == DT_DIR;
    struct stat st{};
    return ::lstat((dir + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  };

  // A plain name skips the directory read, so a name beginning with "." is found too.
  if (!all && !HasWildcard(pat)) {
    // A plain name is listed when it exists, whatever it starts with.
    struct stat st{};
    if (::lstat((dir + pat).c_str(), &st) == 0 && S_ISDIR(st.st_mode) == wants_dirs) names.push_back(pat);
    return names;
  }
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return names;
  while (const dirent* e = ::readdir(d)) {
    std::string name(e->d_name);
    if (name == "." || name == "..") continue;
    // With FNM_PERIOD a leading "." must be spelled in the pattern: ".*" lists hidden entries, "*"
    // does not.
    const bool match = all ? name[0] != '.' : ::fnmatch(pat.c_str(), name.c_str(), FNM_PERIOD) == 0;
    if (match && is_dir(name, e->d_type) == wants_dirs) names.push_back(std::move(name));
  }
  ::closedir(d);
  // std::string compares bytes, which gives the C-locale order of ls.
  std::sort(names.begin(), names.end());
  return names;
}

bool bOSFind(int iAct, std::string_view cDir, int iType, std::string& cName) {
  SearchState& s = SearchState::Instance();
  if (iAct != 0) {
    // For iAct 1 the incoming cName is the pattern; it is read here before being cleared below.
    s.listing = ListDirectory(cDir, iAct == 1 ? std::string_view(cName) : std::string_view("*.*"), iType);
    s.next = 0;
    s.active = true;
  }
  cName.clear();
  // At the end the listing is dropped and marked inactive, so continue calls keep returning false
  // until a new start.
  if (!s.active || s.next >= s.listing.size()) {
    s.listing.clear();
    s.active = false;
    return false;
  }
  cName = s.listing[s.next++];
  return true;
}

int iSearch(int iAct, std::string_view cSpec, std::string& cResult) {
  SearchState& s = SearchState::Instance();
  // For example, iAct -11 gives magnitude 11: start (units 1), quiet (tens 1) and directories
  // (negative).
  const int magnitude = iAct < 0 ? -iAct : iAct;
  const bool start = magnitude % 10 >= 1;
  const bool quiet = (magnitude / 10) % 10 != 0;
  const int iType = iAct < 0 ? 1 : 0;
  int result = 0;
  cResult.clear();

  if (start) {
    // A new search discards any listing in progress before parsing.
    s.Reset();
    Parsed p = ParseSpec(cSpec);
    if (!p.ok) {
      if (!quiet) Say("iSearch", "W", "error", "parsing " + cHideLogical(p.dir) + ":#" + p.fault);
      iSetFileSpec(cResult);
      // cResult was cleared above, so the file specification becomes blank here.
      return 2;
    }
    s.dir = p.dir;
    s.pattern = p.pattern;
    if (p.pattern.empty()) {
      // A spec naming a directory returns that directory, ending in "/". A blank pattern whose
      // directory is missing falls through to 0.
      if (IsDirectory(p.dir)) {
        cResult = p.dir;
        iSetFileSpec(cResult);
        return 1;
      }
    } else {
      std::string name = p.pattern;
      // The first match comes from the fresh listing; later matches come from calls with iAct 0.
      if (bOSFind(1, p.dir, iType, name)) {
        cResult = p.dir + name;
        iSetFileSpec(cResult);
        return 1;
      }
    }
    // On no match cResult still shows what was searched, so the warning and the file specification
    // name it.
    cResult = p.dir + p.pattern;
    if (!quiet) Say("iSearch", "W", "error", "searching for " + cHideLogical(cResult));
    iSetFileSpec(cResult);
    return 0;
  }

  std::string name;
  // Continuing uses the directory saved at start. The listing was also built at start, so this
  // call's sign does not change what is listed.
  if (bOSFind(0, s.dir, iType, name)) {
    cResult = s.dir + name;
    result = 1;
  }
  iSetFileSpec(cResult);
  return result;
}

int iCheckDirectory(std::string_view cDir) {
  // A blank name is refused, since ParseSpec would resolve it to the working directory.
  if (Trim(cDir).empty()) return 0;
  Parsed p = ParseSpec(cDir);
  // A last component that ParseSpec moved into dir leaves the pattern blank, so such a name is
  // accepted.
  if (!p.ok || !p.pattern.empty() || !IsDirectory(p.dir)) return 0;
  iSetFileSpec(p.dir);
  return 1;
}

}  // namespace scintomo
