// Command-line words, source overrides and file descriptions.
#include "files/foreign.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "report/say.hpp"
#include "files/file_fragments.hpp"
#include "files/files_text.hpp"
#include "files/logical.hpp"
#include "files/os.hpp"

namespace scintomo {
namespace {

using files_detail::Trim;

// The largest count of "?" that one bracketed number may produce.
constexpr long kMaxMarks = 20;

bool HasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// Replaces each "(n)" in the file part (or "[n]" when it has no round
// brackets) by n "?" (at most 20), "(0)" by "*"; a non-numeric content is
// deleted together with its brackets.
std::string ExpandCounts(std::string file) {
  // A single "(" anywhere switches the whole name to round brackets; square brackets are then left
  // as they are.
  const bool round = file.find('(') != std::string::npos;
  const char open = round ? '(' : '[';
  const char close = round ? ')' : ']';
  std::size_t pos = 0;
  while ((pos = file.find(open, pos)) != std::string::npos) {
    std::size_t end = file.find(close, pos + 1);
    // An unclosed bracket ends the scan and stays in the name.
    if (end == std::string::npos) break;
    std::string content(Trim(std::string_view(file).substr(pos + 1, end - pos - 1)));
    std::string replacement;
    char* stop = nullptr;
    // The whole content must parse as a finite number. "4x" leaves stop on the "x", and empty
    // content is not parsed at all; both delete the brackets and put nothing in their place.
    double value = content.empty() ? 0.0 : std::strtod(content.c_str(), &stop);
    if (!content.empty() && stop != nullptr && *stop == '\0' && std::isfinite(value)) {
      long n = std::lround(value);
      if (n > 0) replacement.assign(static_cast<std::size_t>(std::min(n, kMaxMarks)), '?');
      if (n == 0) replacement = "*";
    }
    file.replace(pos, end - pos + 1, replacement);
    // Scanning resumes right after the replacement, since the replaced text is gone.
    pos += replacement.size();
  }
  return file;
}

bool IsDirectory(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

void FileSelection(std::string_view cInfo, std::string& cWild) {
  const std::string info(Trim(cInfo));
  if (info.empty()) Say("FileSelection", "E", "Missing", "file info");
  // A name with wildcards is taken whole, with no directory added or checked.
  if (HasWildcard(info)) {
    cWild = info;
    return;
  }
  std::string file;
  std::string list;
  const std::size_t comma = info.find(',');
  // The info is either "file,dir,sub,..." or a path whose directory part becomes the list.
  if (comma != std::string::npos) {
    file = std::string(Trim(std::string_view(info).substr(0, comma)));
    list = std::string(Trim(std::string_view(info).substr(comma + 1)));
  } else {
    const FileSpec::Fragments f = FileSpec::Split(info);
    file = f[3] + f[4];
    list = f[2];
  }
  if (file.empty() || file == ".") Say("FileSelection", "E", info, "invalid file info");

  file = ExpandCounts(file);
  if (!HasWildcard(file)) {
    if (file.find('.') == std::string::npos) file += '.';
    file += "????";
  }

  // For ForeignFile's default "nagoya,,daily", the list ",daily" becomes "$DAT,nagoya,daily". A
  // name that starts with a wildcard gives "$DAT,daily".
  if (list.empty() || list[0] == ',') {
    // Default top directory: $DAT, then a subdirectory named by the leading
    // letters of the name (up to its first wildcard).
    const std::string name = FileSpec::Split(file)[3];
    const std::string lead = name.substr(0, name.find_first_of("*?"));
    list = lead.empty() ? "$DAT" + list : "$DAT," + lead + list;
  }

  std::vector<std::string> items;
  std::size_t start = 0;
  while (true) {
    std::size_t next = list.find(',', start);
    // Splitting at every comma keeps empty items, so items[0] always exists; empty subdirectory
    // items are dropped below.
    items.emplace_back(Trim(std::string_view(list).substr(start, next == std::string::npos ? list.npos : next - start)));
    if (next == std::string::npos) break;
    start = next + 1;
  }
  std::string top;
  // The first item is looked up as a logical name; when iGetLogical returns 0, the item itself is
  // used as the top directory.
  if (iGetLogical(items[0], top) == 0) top = items[0];
  std::vector<std::string> subs;
  for (std::size_t i = 1; i < items.size(); ++i)
    if (!items[i].empty()) subs.push_back(items[i]);

  std::string dir;
  iFilePath(top, subs, "", dir);
  // Only the directory is checked; whether any file matches the pattern is not tested here.
  if (!IsDirectory(dir)) Say("FileSelection", "E", dir, "non-existent directory");
  cWild = dir + file;
}

void ForeignArg(std::string_view cSep, int& nArg, std::vector<std::string>& cArg, std::string& cKey) {
  // cArg is read as input only for this flag, before it is cleared below.
  const bool quiet = !cArg.empty() && Trim(cArg[0]) == "quiet";
  // nArg on entry is the capacity for plain words; StartUp passes the largest int, so none is
  // dropped there.
  const std::size_t capacity = nArg > 0 ? static_cast<std::size_t>(nArg) : 0;
  int nLen = 0;
  std::string line;
  iOSGetForeign(nLen, line);

  // Cut into words; a switch is a word begun by a "-" that cut it. A "-" cuts
  // only at the start of a word or inside a switch ("-x-y" is two switches),
  // and only there "--" stands for a literal "-": inside any other word "-"
  // is a plain character, so that paths such as
  // nagoya=/data/ips-archive/nagoya.???? or /data/x--y/ stay whole.
  std::vector<std::pair<std::string, bool>> words;
  std::string word;
  bool is_switch = false;
  bool open = false;
  auto finish = [&] {
    if (open) words.emplace_back(word, is_switch);
    word.clear();
    is_switch = false;
    open = false;
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const char next = i + 1 < line.size() ? line[i + 1] : '\0';
    // Blanks, tabs and every character of cSep end a word. A run of them gives no empty words
    // because finish stores only open words.
    if (c == ' ' || c == '\t' || cSep.find(c) != std::string_view::npos) {
      finish();
    } else if (c == '-' && next == '-' && (!open || is_switch)) {
      word += '-';
      open = true;
      ++i;
    } else if (c == '-' && !std::isdigit(static_cast<unsigned char>(next)) && (!open || is_switch)) {
      finish();
      word = "-";
      is_switch = true;
      open = true;
    } else {
      word += c;
      open = true;
    }
  }
  finish();

  cKey.clear();
  cArg.clear();
  // Switches keep their "-" and are joined in order, so "-a -b" gives cKey "-a-b"; plain words
  // beyond the capacity are dropped.
  for (const auto& [text, sw] : words) {
    if (sw)
      cKey += text;
    else if (cArg.size() < capacity)
      cArg.push_back(text);
  }
  nArg = static_cast<int>(cArg.size());

  // In quiet mode cArg and cKey are still set, but nothing is printed.
  if (quiet) return;
  Say("ForeignArg", "I", "=", "========");
  for (int i = 0; i < nArg; ++i)
    Say("ForeignArg", "I", "Arg " + std::to_string(i + 1), cArg[static_cast<std::size_t>(i)]);
  if (!Trim(cKey).empty()) Say("ForeignArg", "I", "key", cKey);
  Say("ForeignArg", "I", "=", "========");
}

void ForeignFile(int nArg, const std::vector<std::string>& cArg, std::string_view cName, std::string& cWild) {
  // A negative nArg means -nArg-1 words to search and no default. For example, nArg = -3 searches
  // two words and returns an empty cWild when none matches.
  const std::size_t count =
      std::min(cArg.size(), static_cast<std::size_t>(nArg >= 0 ? nArg : -nArg - 1));
  const std::string name(Trim(cName));
  const std::string lower = Lower(name) + "=";
  const std::string upper = Upper(name) + "=";
  std::string info;
  bool found = false;
  for (std::size_t i = 0; i < count && !found; ++i) {
    std::string_view arg = Trim(cArg[i]);
    // The prefix must be all lower case or all upper case: "nagoya=" and "NAGOYA=" match,
    // "Nagoya=" does not. The first matching word wins.
    if (arg.starts_with(lower) || arg.starts_with(upper)) {
      // Both prefixes have the same length, so this cuts off either one.
      info = std::string(arg.substr(lower.size()));
      found = true;
    }
  }
  if (!found) {
    if (nArg < 0) {
      cWild.clear();
      return;
    }
    // The default list ",daily" starts with a comma, so FileSelection puts $DAT and the name's
    // leading letters before it.
    info = name + ",,daily";
  }
  FileSelection(info, cWild);
}

}  // namespace scintomo
