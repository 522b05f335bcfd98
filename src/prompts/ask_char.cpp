// Free-text prompt: AskChar and its keyword reader iAskChar.
#include <algorithm>
#include <string>

#include "prompts/ask.hpp"
#include "prompts/ask_console.hpp"

namespace scintomo {

using namespace ask_detail;

namespace {

constexpr std::size_t kText = 64;  // question, default and answer buffer

// Position of a keyword spelled in capitals or in small letters, npos if absent.
std::size_t FindKey(std::string_view question, std::string_view upper_key) {
  std::string lower(upper_key);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  // npos is the largest size_t, so the minimum is the earlier of the two spellings, and npos only
  // when neither occurs.
  return std::min(question.find(upper_key), question.find(lower));
}

}  // namespace

AskCharKeys iAskChar(std::string_view question) {
  AskCharKeys keys;
  // The shown question starts as the whole trimmed text, and each keyword found pulls its end back
  // to where that keyword begins.
  std::size_t first = TrimmedLength(question);
  auto note = [&](std::string_view key) {
    const std::size_t pos = FindKey(question, key);
    if (pos != std::string_view::npos) first = std::min(first, pos);
    return pos;
  };
  // The check that pos + 6 is inside the question makes sure a character follows "$EXIT=", and
  // that character is kept upper-cased.
  if (const std::size_t pos = note("$EXIT="); pos != std::string_view::npos && pos + 6 < question.size()) {
    keys.exit = Upper(question.substr(pos + 6, 1))[0];
  }
  keys.file = note("$FILE") != std::string_view::npos;
  keys.dir = note("$DIR") != std::string_view::npos;
  keys.parse = note("$PARSE") != std::string_view::npos;
  keys.upper = note("$U") != std::string_view::npos;
  keys.visible = first;
  return keys;
}

void AskChar(std::string_view question, std::string& answer, std::size_t length) {
  const AskCharKeys keys = iAskChar(question);
  std::string visible(question.substr(0, keys.visible));
  if (keys.exit != '\0') visible += std::string(" (") + keys.exit + "=Exit)";
  const bool checked = keys.file || keys.dir || keys.parse;
  // The answer is never cut longer than the 64-character buffer, whatever length the caller
  // passes.
  const std::size_t limit = std::min(length, kText);

  std::string shown(Trim(answer));
  if (checked) shown = AskCharDefault(keys, shown);
  if (shown.empty()) shown.push_back(' ');
  const int a = static_cast<int>(visible.size());

  for (;;) {
    // The default is padded to at least three columns.
    if (shown.size() < 3) shown.resize(3, ' ');
    if (keys.upper) shown = Upper(shown);
    const int b = static_cast<int>(shown.size());
    const int free = 61 - b - a;
    // Example: with a = 20 and b = 3, free is 38 and 39 < 58, so left is 19 and right is 19. With
    // b = 40, 39 < 21 fails, so left is free / 2 = 0, raised to 1, and right is 1.
    int left = (a + (58 - a) / 2 < 61 - b) ? (58 - a) / 2 : free / 2;
    left = std::max(left, 1);
    const int right = std::max(free - left, 1);
    WriteQuestion(visible, left, right, shown);

    std::string reply = ReadAnswer("AskChar", visible, limit);
    if (keys.upper) reply = Upper(reply);
    if (!checked) {
      // A blank reply to an unchecked question leaves answer as it was.
      if (!IsBlank(reply)) answer = reply;
      return;
    }
    // A blank reply takes the shown default, which then goes through the same check as a typed
    // answer.
    if (IsBlank(reply)) reply = std::string(Trim(shown));
    const std::string word(Trim(reply));
    // The exit character is accepted in either case and is not checked.
    if (keys.exit != '\0' && word.size() == 1 && Upper(word)[0] == keys.exit) {
      answer = word;
      return;
    }
    // A rejected answer becomes the default shown when the question is put again.
    shown = word;
    if (bAskChar(keys, reply)) {
      answer = reply;
      return;
    }
  }
}

}  // namespace scintomo
