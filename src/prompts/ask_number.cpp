// Numeric prompts: AskLimit, AskR4, AskR8, AskI4.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "prompts/ask.hpp"
#include "prompts/ask_console.hpp"
#include "report/say.hpp"

namespace scintomo {

using namespace ask_detail;

namespace {

constexpr double kNoLimit = -999.0;     // range bound and exempt value when none is given
constexpr std::size_t kNumberBuffer = 18;  // answer and default text of a number

// The question line of a number prompt: p = 58 - visible length (at least 2)
// split into p/2 blanks before and the rest after.
void Padding(int length, int& left, int& right) {
  const int p = std::max(58 - length, 2);
  left = p / 2;
  right = p - left;
}

// The common loop of AskR4 and AskR8. Real is float or double; the value is
// accepted when it parses, is finite and lies in the range or equals the
// exempt value. Out-of-range answers become the new (clamped) default.
template <class Real>
void AskReal(std::string_view source, std::string_view question, Real& value) {
  int length = 0;
  double min = 0, max = 0, exempt = 0;
  const bool range = AskLimit(question, length, min, max, exempt);
  int left = 0, right = 0;
  Padding(length, left, right);
  const std::string_view visible = question.substr(0, static_cast<std::size_t>(length));

  auto clamp = [&](Real v) {
    return range ? static_cast<Real>(std::max(min, std::min(max, static_cast<double>(v)))) : v;
  };
  Real shown = clamp(value);
  for (;;) {
    std::string text = std::is_same_v<Real, float> ? FloatText(static_cast<float>(shown), 8)
                                                   : DoubleText(static_cast<double>(shown), 8);
    if (text.size() > kNumberBuffer) text.resize(kNumberBuffer);
    WriteQuestion(visible, left, right, text);
    const std::string answer = ReadAnswer(source, visible, kNumberBuffer);
    if (IsBlank(answer)) {
      value = shown;
      return;
    }
    double parsed = 0;
    // A number the type cannot hold is no answer (asked again).
    if (!ReadDouble(answer, parsed) || !std::isfinite(parsed) ||
        std::abs(parsed) > static_cast<double>(std::numeric_limits<Real>::max()))
      continue;
    const Real x = static_cast<Real>(parsed);
    const double xd = static_cast<double>(x);
    if (range && xd != exempt && (xd < min || xd > max)) {
      shown = clamp(x);
      continue;
    }
    value = x;
    return;
  }
}

}  // namespace

bool AskLimit(std::string_view question, int& length, double& min, double& max, double& exempt) {
  length = static_cast<int>(TrimmedLength(question));
  exempt = kNoLimit;
  min = kNoLimit;
  max = kNoLimit;
  const std::size_t dollar = question.find('$');
  if (dollar == std::string_view::npos) return false;
  length = static_cast<int>(dollar);

  double numbers[3] = {0, 0, 0};
  const int count = ReadNumbers(question.substr(dollar), 3, numbers);
  if (count < 2) return false;
  min = numbers[0];
  max = numbers[1];
  if (count == 3) exempt = numbers[2];

  const std::string bounds = DoubleText(min, 3) + "," + DoubleText(max, 3);
  const int blanks = std::max((28 - static_cast<int>(bounds.size())) / 2, 1);
  Say("", "", "", std::string(static_cast<std::size_t>(blanks), ' ') + "Please, select from range [" + bounds + "]");
  return true;
}

void AskR4(std::string_view question, float& value) { AskReal("AskR4", question, value); }

void AskR8(std::string_view question, double& value) { AskReal("AskR8", question, value); }

void AskI4(std::string_view question, std::int32_t& value) {
  float real = static_cast<float>(value);
  AskReal("AskI4", question, real);
  // Truncation toward zero, kept inside the integer range.
  constexpr float kHigh = 2147483520.0f;  // largest float below 2^31
  real = std::max(-kHigh, std::min(kHigh, real));
  value = static_cast<std::int32_t>(real);
}

}  // namespace scintomo
