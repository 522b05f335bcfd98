// Progress lines of the tomography kernels and the driver in the layout of
// list-directed output: a leading blank, texts as they are, every integer
// right-aligned in 11 columns and every real in 15 columns (7 significant
// digits) after a separating blank, and a blank between a number and the text
// that follows it.
#pragma once

#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

namespace scintomo {

class ListLine {
 public:
  ListLine& operator<<(std::string_view text) {
    if (afterNumber_ || line_.empty()) line_ += ' ';
    line_ += text;
    afterNumber_ = false;
    return *this;
  }
  ListLine& operator<<(int value) {
    const std::string digits = std::to_string(value);
    line_ += ' ';
    if (digits.size() < 11) line_.append(11 - digits.size(), ' ');
    line_ += digits;
    afterNumber_ = true;
    return *this;
  }
  ListLine& operator<<(double value) {
    char digits[40];
    std::snprintf(digits, sizeof digits, " %15.7g", value);
    line_ += digits;
    afterNumber_ = true;
    return *this;
  }
  ListLine& operator<<(float value) { return *this << static_cast<double>(value); }
  const std::string& str() const { return line_; }
  // Writes the line to standard output.
  void Print() const { std::cout << line_ << '\n'; }

 private:
  std::string line_;
  bool afterNumber_ = false;
};

}  // namespace scintomo
