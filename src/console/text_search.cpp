// Trimmed lengths, character search, case conversion and text copy.
#include <cctype>

#include "console/text.hpp"
#include "console/text_state.hpp"

namespace scintomo {
namespace {

// These three characters are the padding that Trimmed and iTrim drop from the end.
bool IsPadding(char c) { return c == ' ' || c == '\t' || c == '\0'; }

}  // namespace

std::string_view Trimmed(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && IsPadding(text[n - 1])) --n;
  return text.substr(0, n);
}

int iTrim(std::string_view text) { return static_cast<int>(Trimmed(text).size()); }

int LocFirst(char c, std::string_view text) {
  const std::size_t i = text.find(c);
  return i == std::string_view::npos ? 0 : static_cast<int>(i) + 1;
}

// For example, LocFirstLen('x', "abc") is 4.
int LocFirstLen(char c, std::string_view text) {
  const int i = LocFirst(c, text);
  return i == 0 ? static_cast<int>(text.size()) + 1 : i;
}

int LocLast(char c, std::string_view text) {
  const std::size_t i = text.rfind(c);
  return i == std::string_view::npos ? 0 : static_cast<int>(i) + 1;
}

// Only the ASCII letters change, whatever the locale, so bytes outside a-z pass through unchanged.
void UpperCase(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

void LowerCase(std::string& text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

std::string cUpperCase(std::string_view text) {
  std::string out(text);
  UpperCase(out);
  return out;
}

std::string cLowerCase(std::string_view text) {
  std::string out(text);
  LowerCase(out);
  return out;
}

int Str2StrSet(int mode) {
  int& current = TextState::Instance().str2str_mode;
  const int previous = current;
  current = mode;
  return previous;
}

int Str2Str(std::string_view source, std::string& destination) {
  // Any mode other than 2 copies the trimmed source, so the count returned excludes trailing
  // padding.
  if (TextState::Instance().str2str_mode != 2) source = Trimmed(source);
  destination.assign(source);
  return static_cast<int>(source.size());
}

// The value is widened to 64 bits so that negating the smallest int32 cannot overflow. Digits
// above the top one give '0'. For example, D2C(-1885, 2) divides twice to 18 and returns '8'.
char D2C(std::int32_t n, int k) {
  auto magnitude = static_cast<std::int64_t>(n);
  if (magnitude < 0) magnitude = -magnitude;
  for (int i = 0; i < k && magnitude > 0; ++i) magnitude /= 10;
  return static_cast<char>('0' + magnitude % 10);
}

// Assigning a fresh TextState brings back mode 1 for both writers, an empty mask, a single empty
// crumb and the format "()".
void ResetTextConversion() { TextState::Instance() = TextState{}; }

}  // namespace scintomo
