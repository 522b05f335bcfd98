// Text utilities and conversions between numbers and text.
//
// Texts are treated as blank-padded fields: trailing blanks, tabs and NUL
// characters never count (iTrim). Positions are 1-based as in messages and
// record layouts; 0 means "not found".
//
// Process-wide settings (the fill modes of Int2Str and Str2Str, the scan mask
// of Str2Flt and what Str2Flt remembers of its last text) live in one
// instance; ResetTextConversion() restores the start-up state (for tests).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scintomo {

// ---- trimming, search, case ------------------------------------------------

// Length of the text without trailing blanks, tabs and NUL characters.
int iTrim(std::string_view text);

// The text without trailing blanks, tabs and NUL characters.
std::string_view Trimmed(std::string_view text);

// Position (1-based) of the first occurrence of c in text; 0 when absent.
int LocFirst(char c, std::string_view text);

// As LocFirst, but text length + 1 when c does not occur.
int LocFirstLen(char c, std::string_view text);

// Position (1-based) of the last occurrence of c in text; 0 when absent.
int LocLast(char c, std::string_view text);

// Converts the letters a-z to A-Z (A-Z to a-z) in place; other characters stay.
void UpperCase(std::string& text);
void LowerCase(std::string& text);

// Upper-/lower-cased copies.
std::string cUpperCase(std::string_view text);
std::string cLowerCase(std::string_view text);

// ---- integers --------------------------------------------------------------

// Fill modes of Int2Str: 1 (default) and 3 write the number left-aligned with
// no blanks; 4 right-aligns it in the whole output field with leading blanks;
// 5 right-aligns it with leading zeros ("0042", "-042"). Any other mode acts
// as 1. Returns the previous mode.
int Int2StrSet(int mode);

// Writes value into text and returns the number of characters used. In modes
// 4 and 5 the incoming size of text is the output field (a number that does
// not fit fills the field with asterisks); an empty text gets the compact form.
int Int2Str(std::int32_t value, std::string& text);

// The text of Int2Str in the current mode (compact form).
std::string cInt2Str(std::int32_t value);

// The text of Int2Str with an explicit field width and fill mode, leaving the
// process-wide mode alone: cInt2Str(3, 5, 5) is "00003".
std::string cInt2Str(std::int32_t value, std::size_t width, int mode);

// Character of the k-th decimal digit of |n| (k = 0 for the units).
char D2C(std::int32_t n, int k);

// ---- reals -----------------------------------------------------------------

// Writes a real as a left-aligned fixed-point number and returns its length.
// Digits code d: |d| mod 100 decimals; |d| / 100 significant digits (6 when 0,
// at most 8 for Flt2Str; 8 when 0, at most 16 for Dbl2Str). The value is
// rounded once, at whichever of the two positions is coarser, half away from
// zero. A positive code drops trailing zeros of the decimals but keeps one
// ("180.0", "0.25"); a negative code keeps exactly |d| mod 100 decimals
// ("1.2500"); 0 decimals write no decimal point ("180"). Magnitudes of 1e15
// and more are written in exponent form ("-1.70141E+38"); NaN and infinities
// as "NaN", "Infinity", "-Infinity".
int Flt2Str(float value, int digits, std::string& text);
int Dbl2Str(double value, int digits, std::string& text);
std::string cFlt2Str(float value, int digits);
std::string cDbl2Str(double value, int digits);

// ---- text copy -------------------------------------------------------------

// Fill mode of Str2Str: 1 (default) copies the trimmed source; 2 the whole
// field including trailing blanks. Returns the previous mode.
int Str2StrSet(int mode);

// Copies source to destination by the fill mode; returns the characters copied.
int Str2Str(std::string_view source, std::string& destination);

// ---- numbers in free text --------------------------------------------------

// Extracts the numbers contained in free text, left to right, into values and
// returns how many were stored (at most values.size()). A number starts at a
// digit, a sign or a decimal point followed by a digit (a sign may also be
// followed by ".digit"), and extends over digits, at most one decimal point
// and an exponent "E" or "e" with optional sign and at least one digit. Every
// other character separates numbers (so "D" is never an exponent: "nv3d1885"
// holds 3 and 1885). A number beyond the range of the result type is stored
// as the bad value.
int Str2Flt(std::string_view text, std::span<float> values);
int Str2Dbl(std::string_view text, std::span<double> values);

// True when at least one number was found.
bool bStr2Flt(std::string_view text, std::span<float> values);
bool bStr2Dbl(std::string_view text, std::span<double> values);

// The pieces of the last scanned text around its numbers: one more piece than
// numbers stored (the text before the first number, between numbers, and the
// rest after the last stored number; pieces may be empty).
const std::vector<std::string>& Str2Flt_Crumbs();

// The record format that reads the last scanned text, e.g. "(5X,F5.1,6X,I3)"
// for "lat= -12.5, lon=300"; "()" when no number was found.
const std::string& Str2Flt_Format();

// Sets the scan mask: position i (1 to 100) of the text is skipped by the scan
// (it separates numbers) when character i of the mask is not blank. A blank
// mask (the default) allows every position. Returns the previous mask.
std::string Str2Flt_Mask(std::string_view mask);

// ---- Carrington variable ---------------------------------------------------

// Appends the Carrington variable XC to text as the rotation number plus
// offset (4 digits with leading zeros when offset is not 0) followed by the
// fraction with 4 decimals: 205.25 gives "205.2500"; a fraction that rounds to
// a whole rotation gives the next rotation and ".0000". Returns the new length.
int XCvarFormat(int offset, double XC, std::string& text);

// The text of XCvarFormat alone ("1885.0500").
std::string cXCvarFormat(int offset, double XC);

// Restores the start-up settings of Int2Str, Str2Str and Str2Flt.
void ResetTextConversion();

}  // namespace scintomo
