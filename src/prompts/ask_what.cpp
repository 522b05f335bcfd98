// Choice-list prompt: AskWhat and its helpers.
#include <algorithm>
#include <cmath>
#include <string>

#include "prompts/ask.hpp"
#include "prompts/ask_console.hpp"

namespace scintomo {

using namespace ask_detail;

namespace {
constexpr std::size_t kEntry = 18;  // answer buffer of a choice
}

// Anything after the first '$' is not shown and may give up to two numbers: the first becomes
// base, the number of the first choice, and the second becomes the default choice. Without '$',
// base is 1, number is unchanged, and the visible length is the trimmed length.
int AskWhatPrmpt(std::string_view question, int& base, std::int32_t& number) {
  base = 1;
  const std::size_t dollar = question.find('$');
  if (dollar == std::string_view::npos) return static_cast<int>(TrimmedLength(question));
  double tail[2] = {0, 0};
  const int count = ReadNumbers(question.substr(dollar), 2, tail);
  if (count >= 1) base = static_cast<int>(std::trunc(tail[0]));
  if (count >= 2) number = static_cast<std::int32_t>(std::trunc(tail[1]));
  // Raises a default below the first choice to the first choice.
  number = std::max(number, base);
  return static_cast<int>(dollar);
}

// Returns one plus the position in list of the comma before the first choice that begins with the
// upper-cased answer, or 0 for a blank or unmatched answer. For example, with list ",RED, GREEN"
// and answer "gr", ", GR" is found at 4, giving 5.
int iAskWhatEntry(std::string_view list, std::string_view answer) {
  const std::string word = Upper(Trim(answer));
  if (word.empty() || IsBlank(word)) return 0;
  std::size_t pos = list.find(", " + word);
  if (pos == std::string_view::npos) pos = list.find("," + word);
  return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

// Counts the commas before pos - 1. For example, with pos 5 and list ",RED, GREEN", before is
// ",RED", which holds one comma, so the result is base + 1.
std::int32_t AskWhatEntry(std::string_view list, int pos, int base) {
  const std::string_view before = list.substr(0, static_cast<std::size_t>(std::max(pos - 1, 0)));
  return base + static_cast<std::int32_t>(std::count(before.begin(), before.end(), ','));
}

void AskWhat(std::string_view question, std::int32_t& number) {
  int base = 1;
  std::int32_t choice = number;
  const int length = AskWhatPrmpt(question, base, choice);
  const std::string_view visible = question.substr(0, static_cast<std::size_t>(length));

  // Choices: the comma-separated words after the first ":" (the whole
  // question when it has none), numbered base, base + 1, ...
  const std::size_t colon = visible.find(':');
  const std::string_view choices = colon == std::string_view::npos ? visible : visible.substr(colon + 1);
  const std::string list = "," + Upper(choices);

  // Default text: the default entry as written in the question.
  std::string default_text;
  std::size_t start = 0;
  // Walks the choices from base. A default beyond the last choice leaves default_text blank.
  for (int k = base;; ++k) {
    const std::size_t comma = choices.find(',', start);
    if (k == choice) {
      default_text = std::string(choices.substr(start, comma == std::string_view::npos ? choices.npos : comma - start));
      break;
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // Keeps the default within the answer buffer.
  if (default_text.size() > kEntry) default_text.resize(kEntry);

  // Asks again until the answer matches a choice, starting each round from the default text.
  for (;;) {
    std::string answer = default_text;
    AskChar(visible, answer, kEntry);
    if (const int pos = iAskWhatEntry(list, answer); pos > 0) {
      number = AskWhatEntry(list, pos, base);
      return;
    }
  }
}

}  // namespace scintomo
