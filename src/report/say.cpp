// Composition and output of Say lines, the log file and the end of a run.
#include "report/say.hpp"

#include <fitsio.h>

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "report/clock_stamp.hpp"
#include "report/log_sink.hpp"
#include "report/report_text.hpp"
#include "report/shown_name.hpp"

namespace scintomo {
namespace {

using report_detail::TrimTrailing;
using report_detail::UpperCased;

constexpr std::string_view kSeverities = "WSEIF";
constexpr std::size_t kLineMax = 256;
constexpr std::size_t kRecord = 80;
constexpr std::string_view kTimeTemplate = "YYYY/MN/DD hh:mm:ss";

// The log file could not be opened: messages go to the terminal, and the
// line saying so is written once.
bool& LogRefused() {
  static bool refused = false;
  return refused;
}

// What is done before a message ends the run (the file layer releases its
// units there, deleting scratch copies).
std::vector<void (*)()>& RunEndActions() {
  static std::vector<void (*)()> actions;
  return actions;
}

// Value of a Say switch: the environment variable of that name; unset reads
// as blank.
std::string SwitchValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// Opens the log file for appending; false when it cannot be opened (a link
// planted at the name is never followed). When the log cannot be opened the
// messages stay on the terminal, with one line saying so.
bool OpenLog() {
  const std::string name = LogFileName();
  const bool opened = LogOpen(name);
  if (!opened && !LogRefused())
    std::cout << "%Say-W-" << name << ", not opened (a link, or not writable):"
              << " messages stay on the terminal\n";
  LogRefused() = !opened;
  return opened;
}

// Before a run ends through Say the log is closed and every registered
// release done.
void ReleaseAtRunEnd() {
  LogClose();
  for (void (*action)() : RunEndActions()) action();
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
  if (UpperCased(identifier.substr(0, 4)) == "STOP") return true;
  std::string stop = UpperCased(SwitchValue("LIB__SIGNAL_STOP"));
  if (stop.find('F') == std::string::npos) stop.insert(0, 1, 'F');
  if (stop.find('E') == std::string::npos) stop.insert(0, 1, 'E');
  return stop.find(letter) != std::string::npos;
}

// The identifier as shown in the prefix.
std::string ShownIdentifier(std::string_view identifier) {
  if (identifier.front() == '#') return ShownFileName(identifier.substr(1));
  if (identifier.size() >= 2 && identifier.front() == '<' && identifier.back() == '>') {
    const std::string_view inner = identifier.substr(1, identifier.size() - 2);
    return ClockStamp(inner == "time" ? kTimeTemplate : TrimTrailing(inner));
  }
  return std::string(identifier);
}

// One composed line, cut at 256 columns and without trailing blanks, as
// records of at most 80 characters.
void WriteLine(std::ostream& out, std::string line) {
  if (line.size() > kLineMax) line.resize(kLineMax);
  line.resize(TrimTrailing(line).size());
  std::size_t pos = 0;
  do {
    out << line.substr(pos, kRecord) << '\n';
    pos += kRecord;
  } while (pos < line.size());
}

}  // namespace

void Say(std::string_view source, std::string_view severity, std::string_view identifier,
         std::string_view text) {
  source = TrimTrailing(source);
  severity = TrimTrailing(severity);
  identifier = TrimTrailing(identifier);
  text = TrimTrailing(text);

  const int code = SeverityCode(severity);
  const char letter = kSeverities[static_cast<std::size_t>(code - 1)];
  const bool to_file = SwitchValue("LIB__SIGNAL_FILE") == "1";
  const bool quiet = UpperCased(SwitchValue("LIB__SIGNAL_QUIET")).find(letter) != std::string::npos;
  const bool ends_run = EndsRun(identifier, letter);

  if (!quiet) {
    // Kernels working on maps side by side on OpenMP threads may report at
    // once: every message goes out whole, one at a time.
    static std::mutex writing;
    const std::lock_guard lock(writing);
    bool to_log = to_file;
    if (to_file && !LogIsOpen()) to_log = OpenLog();
    if (!to_file && LogIsOpen()) LogClose();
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
      LogWrite(out.str());
    } else {
      std::cout << out.str() << std::flush;
    }
  }

  if (ends_run) {
    ReleaseAtRunEnd();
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
    if (TrimTrailing(message).empty()) break;
    Say("", "", "... fts", message);
  }
  Say(source, severity, "fts", "end of error stack");
}

void SayReset() {
  LogClose();
  LogRefused() = false;
}

void AtRunEnd(void (*release)()) {
  for (void (*action)() : RunEndActions())
    if (action == release) return;
  RunEndActions().push_back(release);
}

}  // namespace scintomo
