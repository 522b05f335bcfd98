// Prompt routines: one question on the console, a default shown between
// "< " and " >", one line of standard input read as the answer.
//
// A question carries its own rules after a "$" (the prompt language):
//   "Forecast mode?$no"                        yes/no default
//   "Minimum elongation for V-data$0$180$"     range [0, 180]
//   "Carrington rotation (0 = STOP)$a$b$0$"    range [a, b], 0 accepted outside it
//   "Deconvolve: velocity, G-level, both?$1$3" choices numbered from 1, default 3
//   " directory (0=Exit)$dir"                  text keywords $FILE, $DIR, $PARSE,
//                                              $U (upper case), $EXIT=c
// Only the text before the first "$" is shown. The question line is centred
// in a field of 58 columns and left open (no newline) so that the answer is
// typed after it; it is flushed before the program waits for input.
//
// Bad answers never end a question: the question is put again. End of input
// while a question waits ends the run through Say with severity "E" (exit
// status 2), naming the question that was left unanswered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace scintomo {

// Yes/no question; flag in is the default when the question has no "$" tail.
void AskYN(std::string_view question, bool& flag);

// Whole number; value in is the default. Accepts the range syntax and real
// answers, truncated toward zero (2.9 gives 2, -2.9 gives -2).
void AskI4(std::string_view question, std::int32_t& value);

// Real number; value in is the default, clamped into the range when one is given.
void AskR4(std::string_view question, float& value);
void AskR8(std::string_view question, double& value);

// One choice out of the comma-separated list after the first ":" of the
// question; number in is the default choice unless the tail names one.
void AskWhat(std::string_view question, std::int32_t& number);

// Free text; answer in is the default and stays unchanged on an empty answer.
// The answer is cut to `length` characters (at most 64).
void AskChar(std::string_view question, std::string& answer, std::size_t length = 64);

// Range of a numeric question. length: visible question length (before the
// first "$"); min, max: the range (-999 when none); exempt: a value accepted
// outside the range (-999 when none). True when a range was given; the range
// message is written then.
bool AskLimit(std::string_view question, int& length, double& min, double& max, double& exempt);

// Choice-list helpers of AskWhat.
// Reads base and default number from the tail; returns the visible length.
int AskWhatPrmpt(std::string_view question, int& base, std::int32_t& number);
// Position (1-based) of the answer in the list ("," + upper-cased entries), 0 if none.
int iAskWhatEntry(std::string_view list, std::string_view answer);
// Number of the entry at position `pos` of the list.
std::int32_t AskWhatEntry(std::string_view list, int pos, int base);

// Keywords of a text question's tail.
struct AskCharKeys {
  std::size_t visible = 0;  // length of the shown question
  bool file = false, dir = false, parse = false, upper = false;
  char exit = '\0';  // exit character, '\0' when none
};
AskCharKeys iAskChar(std::string_view question);
// Checks a $FILE/$DIR/$PARSE answer; may complete it (a directory's full
// specification). True when accepted.
bool bAskChar(const AskCharKeys& keys, std::string& answer);
// Default shown by a $FILE, $DIR or $PARSE question for the caller's text.
std::string AskCharDefault(const AskCharKeys& keys, std::string_view text);

// The console of the prompt routines (standard input and output unless
// redirected, e.g. by tests; `terminal` makes redirected streams count as a
// terminal). Reset restores the standard streams.
void AskSetStreams(std::istream& in, std::ostream& out, bool terminal = false);
void AskResetStreams();

// The questions asked so far in this run, each as the shown question, " -> "
// and the answer as typed (blank when the default was taken).
const std::vector<std::string>& AskedAnswers();

// True when the answers are typed at a terminal: a question whose number of
// askings depends on the data (not on the answers before it) is put only
// then, since an answer file cannot know how many such questions will come.
bool AskAtTerminal();

}  // namespace scintomo
