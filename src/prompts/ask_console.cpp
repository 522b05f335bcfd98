// Console plumbing of the prompt routines.
#include "prompts/ask_console.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include <unistd.h>
#include <string>
#include <vector>

#include "prompts/ask.hpp"
#include "report/say.hpp"
#include "console/text.hpp"

namespace scintomo {
namespace {

struct AskStreams {
  std::istream* in = &std::cin;
  std::ostream* out = &std::cout;
  bool terminal = false;  // redirected streams: stand for a terminal
};

AskStreams& Streams() {
  static AskStreams streams;
  return streams;
}

// True when the answers are typed at a terminal.
// Every question of the run with the answer given (blank: the default),
// so that products can say how they were made.
std::vector<std::string>& Answers() {
  static std::vector<std::string> answers;
  return answers;
}

void RecordAnswer(std::string_view question, std::string_view answer) {
  const std::string_view shown = ask_detail::Trim(question.substr(0, question.find('$')));
  Answers().push_back(std::string(shown) + " -> " + std::string(ask_detail::Trim(answer)));
}

bool Interactive() {
  return Streams().in == &std::cin ? ::isatty(STDIN_FILENO) == 1 : Streams().terminal;
}

}  // namespace

void AskSetStreams(std::istream& in, std::ostream& out, bool terminal) {
  Streams().in = &in;
  Streams().out = &out;
  Streams().terminal = terminal;
}

bool AskAtTerminal() { return Interactive(); }

void AskResetStreams() { Streams() = AskStreams{}; }

const std::vector<std::string>& AskedAnswers() { return Answers(); }

namespace ask_detail {

void WriteQuestion(std::string_view question, int left, int right, std::string_view default_text) {
  std::ostream& out = *Streams().out;
  out << ' ' << std::string(static_cast<std::size_t>(std::max(left, 0)), ' ') << question
      << std::string(static_cast<std::size_t>(std::max(right, 0)), ' ') << "< " << default_text << " >";
  out.flush();
}

void WriteLine(std::string_view line) {
  std::ostream& out = *Streams().out;
  out << line << '\n';
  out.flush();
}

std::string ReadAnswer(std::string_view source, std::string_view question, std::size_t length) {
  std::string line;
  if (!std::getline(*Streams().in, line)) {
    // The question line is still open: end it before the message.
    *Streams().out << '\n';
    Streams().out->flush();
    // "#" would start a continuation line in Say's layout.
    std::string shown;
    for (char c : Trim(question)) shown += c == '#' ? std::string("No.") : std::string(1, c);
    Say(source, "E", "EndOfInput", "input ended before an answer to \"" + shown + "\"");
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // On a terminal the typed answer and its return end the question line;
  // from a file the answer is echoed there, so that the log of a batch run
  // reads as the session at a terminal would.
  if (!Interactive()) {
    if (!line.empty()) *Streams().out << ' ' << line;
    *Streams().out << '\n';
    Streams().out->flush();
  }
  if (line.size() > length) line.resize(length);
  RecordAnswer(question, line);
  return line;
}

std::size_t TrimmedLength(std::string_view s) { return static_cast<std::size_t>(iTrim(s)); }

std::string_view Trim(std::string_view s) { return Trimmed(s); }

bool IsBlank(std::string_view s) { return iTrim(s) == 0; }

std::string Upper(std::string_view s) { return cUpperCase(s); }

}  // namespace ask_detail
}  // namespace scintomo
