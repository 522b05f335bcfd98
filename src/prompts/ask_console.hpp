// Console plumbing shared by the prompt routines: the question line layout,
// the flushed write and the one-line read with its end-of-input stop.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace scintomo::ask_detail {

// Writes " " + left blanks + question + right blanks + "< " + default + " >"
// without ending the line, and flushes it.
void WriteQuestion(std::string_view question, int left, int right, std::string_view default_text);

// Writes one whole line (e.g. "Please, answer YES or NO").
void WriteLine(std::string_view line);

// Reads one answer line, cut to `length` characters (carriage return and
// newline removed). At end of input the run ends through Say (severity "E")
// with a text naming `question`.
std::string ReadAnswer(std::string_view source, std::string_view question, std::size_t length);

// Length without trailing blanks, tabs and NUL characters.
std::size_t TrimmedLength(std::string_view s);
std::string_view Trim(std::string_view s);
bool IsBlank(std::string_view s);
std::string Upper(std::string_view s);

// Number text of a default or a range bound, and number parsing of answers and
// question tails.
std::string FloatText(float value, int digits);
std::string DoubleText(double value, int digits);
// Reads up to `capacity` numbers from free text; returns the count.
int ReadNumbers(std::string_view text, int capacity, double* values);
// True when the text holds a number; value is the first one.
bool ReadFloat(std::string_view text, float& value);
bool ReadDouble(std::string_view text, double& value);

// Default shown by a $FILE, $DIR or $PARSE question for the caller's text.

}  // namespace scintomo::ask_detail
