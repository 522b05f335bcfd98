// Composition and output of Say lines.
#include "console/say.hpp"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>

namespace scintomo {
namespace {

constexpr std::string_view kSeverities = "WSEIF";
constexpr std::size_t kLineMax = 256;
constexpr std::size_t kRecord = 80;

std::string_view Trimmed(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\0')) --n;
  return s.substr(0, n);
}

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Position 1..5 of the severity letter in "WSEIF"; anything else counts as S.
int SeverityCode(std::string_view severity) {
  if (severity.empty()) return 2;
  std::size_t k = kSeverities.find(Upper(severity[0]));
  return k == std::string_view::npos ? 2 : static_cast<int>(k) + 1;
}

bool IdentifierStops(std::string_view identifier) {
  if (identifier.size() < 4) return false;
  std::string head;
  for (std::size_t i = 0; i < 4; ++i) head += Upper(identifier[i]);
  return head == "STOP";
}

void WriteLine(std::string line) {
  if (line.size() > kLineMax) line.resize(kLineMax);
  line.erase(line.find_last_not_of(' ') + 1);
  for (std::size_t pos = 0; pos < line.size() || pos == 0; pos += kRecord) {
    std::cout << line.substr(pos, kRecord) << '\n';
    if (line.size() <= pos + kRecord) break;
  }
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
  const bool ends_run = IdentifierStops(identifier) || letter == 'E' || letter == 'F';

  std::string prefix = "%";
  if (!source.empty() && prefix.size() < kLineMax) (prefix += source) += '-';
  if (!severity.empty() && prefix.size() < kLineMax) (prefix += severity) += '-';
  if (!identifier.empty() && prefix.size() < kLineMax) (prefix += identifier) += ',';
  const bool bare = prefix.size() == 1;

  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t hash = text.find('#', start);
    std::string_view piece = text.substr(start, hash == std::string_view::npos ? text.npos : hash - start);
    if (!piece.empty()) {
      WriteLine(bare ? std::string(piece) : prefix + " " + std::string(piece));
      prefix[0] = '-';
    }
    if (hash == std::string_view::npos) break;
    start = hash + 1;
  }
  std::cout.flush();

  if (ends_run) throw RunEnd(code - 1);
}

}  // namespace scintomo
