// Composition and output of Say lines, the log file and the end of a run.
#include "console/say.hpp"

#include <fitsio.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "console/text.hpp"
#include "files/logical.hpp"
#include "files/lun.hpp"
#include "files/open_file.hpp"
#include "time/time2.hpp"

namespace scintomo {
namespace {

constexpr std::string_view kSeverities = "WSEIF";
constexpr std::size_t kLineMax = 256;
constexpr std::size_t kRecord = 80;
constexpr std::string_view kTimeTemplate = "YYYY/MN/DD hh:mm:ss";

// The open log file of Say (one for the process): a unit of the pool.
struct SayLog {
  int unit = 0;
  std::string name;
  bool refused = false;  // the log could not be opened: messages go to the terminal
  // The unit still holds the log (a release of all units closes it).
  bool open() {
    if (unit != 0 && (LunFile(unit) == nullptr || LunName(unit) != name)) unit = 0;
    return unit != 0;
  }
  static SayLog& Instance() {
    static SayLog log;
    return log;
  }
};

// ---- connections to the environment ---------------------------------------
// Say reads its switches, the log directory, file-name abbreviations and the
// clock through the few functions below, so that the routines of the file
// and time subsystems can take their place without changing the layout.

// Value of a Say switch. The symbol store of logical names defines no
// symbols, so a blank symbol value is taken from the environment variable of
// the same name; unset reads as blank.
std::string SwitchValue(const char* name) {
  std::string symbol;
  if (iGetSymbol(name, symbol) > 0) return symbol;
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// Full name of the log file: "say.txt" in the directory named by the logical
// name $TEMP (the environment variable TEMP; the current directory when unset).
std::string LogFileName() {
  const char* temp = std::getenv("TEMP");
  std::string directory = temp ? std::string(Trimmed(temp)) : std::string();
  if (directory.empty()) return "say.txt";
  if (directory.back() != '/') directory += '/';
  return directory + "say.txt";
}

// A file name as shown in a "#name" identifier: a leading directory that is
// the value of a logical name is shown as that name.
std::string HideLogical(std::string_view file) { return cHideLogical(file); }

// The local date and time laid out by a template (Time2Str tokens such as
// YYYY, MN, DD, DOY, hh, mm, ss, or a template word such as "TARQ"); the stamp
// has the width of the formatted template.
std::string SystemTime(std::string_view layout) { return std::string(Trimmed(cTime2System(layout))); }

// Opens the log file for appending; false when it cannot be opened.
// The unit is taken with status "UNKNOWN" and position "APPEND" (a link
// planted at the name is never followed). When the log cannot be opened the
// messages stay on the terminal, with one line saying so.
bool OpenLog() {
  SayLog& log = SayLog::Instance();
  int recl = 0;
  log.name = LogFileName();
  log.unit = iOpenFile(8192 + 4096 + 32 + 16 + 131072, log.name, recl);
  if (log.unit == 0 && !log.refused)
    std::cout << "%Say-W-" << log.name << ", not opened (a link, or not writable):"
              << " messages stay on the terminal\n";
  log.refused = log.unit == 0;
  return log.unit != 0;
}

void CloseLog() {
  SayLog& log = SayLog::Instance();
  if (log.open()) log.unit = iFreeLun(log.unit);
  log.unit = 0;
}

// Before a run ends through Say every unit is released, scratch files deleted.
void ReleaseUnits() {
  CloseLog();
  iFreeAllLun();
}

// ---- composition -----------------------------------------------------------

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Position 1..5 of the severity letter in "WSEIF"; anything else counts as S.
int SeverityCode(std::string_view severity) {
  if (severity.empty()) return 2;
  const std::size_t k = kSeverities.find(Upper(severity[0]));
  return k == std::string_view::npos ? 2 : static_cast<int>(k) + 1;
}

bool EndsRun(std::string_view identifier, char letter) {
  if (cUpperCase(identifier.substr(0, 4)) == "STOP") return true;
  std::string stop = cUpperCase(SwitchValue("LIB__SIGNAL_STOP"));
  if (stop.find('F') == std::string::npos) stop.insert(0, 1, 'F');
  if (stop.find('E') == std::string::npos) stop.insert(0, 1, 'E');
  return stop.find(letter) != std::string::npos;
}

// The identifier as shown in the prefix.
std::string ShownIdentifier(std::string_view identifier) {
  if (identifier.front() == '#') return HideLogical(identifier.substr(1));
  if (identifier.size() >= 2 && identifier.front() == '<' && identifier.back() == '>') {
    const std::string_view inner = identifier.substr(1, identifier.size() - 2);
    return SystemTime(inner == "time" ? kTimeTemplate : Trimmed(inner));
  }
  return std::string(identifier);
}

// One composed line, cut at 256 columns and without trailing blanks, as
// records of at most 80 characters.
void WriteLine(std::ostream& out, std::string line) {
  if (line.size() > kLineMax) line.resize(kLineMax);
  line.resize(Trimmed(line).size());
  std::size_t pos = 0;
  do {
    out << line.substr(pos, kRecord) << '\n';
    pos += kRecord;
  } while (pos < line.size());
}

}  // namespace

void Say(std::string_view source, std::string_view severity, std::string_view identifier,
         std::string_view text) {
  source = Trimmed(source);
  severity = Trimmed(severity);
  identifier = Trimmed(identifier);
  text = Trimmed(text);

  const int code = SeverityCode(severity);
  const char letter = kSeverities[static_cast<std::size_t>(code - 1)];
  const bool to_file = SwitchValue("LIB__SIGNAL_FILE") == "1";
  const bool quiet = cUpperCase(SwitchValue("LIB__SIGNAL_QUIET")).find(letter) != std::string::npos;
  const bool ends_run = EndsRun(identifier, letter);

  if (!quiet) {
    SayLog& log = SayLog::Instance();
    bool to_log = to_file;
    if (to_file && !log.open()) to_log = OpenLog();
    if (!to_file && log.open()) CloseLog();
    std::ostringstream out;

    std::string prefix = "%";
    if (!source.empty() && prefix.size() < kLineMax) (prefix += source) += '-';
    if (!severity.empty() && prefix.size() < kLineMax) (prefix += severity) += '-';
    if (!identifier.empty() && prefix.size() < kLineMax) (prefix += ShownIdentifier(identifier)) += ',';
    const bool bare = prefix.size() == 1;

    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t hash = text.find('#', start);
      if (hash == std::string_view::npos) hash = text.size();
      const std::string_view piece = text.substr(start, hash - start);
      // A piece of blanks only is as empty as no piece: it writes no line.
      if (piece.find_first_not_of(" \t") != std::string_view::npos) {
        WriteLine(out, bare ? std::string(piece) : prefix + " " + std::string(piece));
        prefix[0] = '-';
      }
      start = hash + 1;
    }
    if (to_log) {
      std::FILE* file = LunFile(log.unit);
      std::fputs(out.str().c_str(), file);
      std::fflush(file);
    } else {
      std::cout << out.str() << std::flush;
    }
  }

  if (ends_run) {
    ReleaseUnits();
    throw RunEnd(code - 1);
  }
}

void Say_fts(std::string_view source, std::string_view severity, int status) {
  Say("say_fts", "I", "<time>", ".#.#error code " + std::to_string(status));
  char message[FLEN_ERRMSG] = {};
  while (true) {
    message[0] = '\0';
    fits_read_errmsg(message);
    message[FLEN_ERRMSG - 1] = '\0';
    if (iTrim(message) == 0) break;
    Say("", "", "... fts", message);
  }
  Say(source, severity, "fts", "end of error stack");
}

void SayReset() {
  CloseLog();
  SayLog::Instance().refused = false;
}

}  // namespace scintomo
