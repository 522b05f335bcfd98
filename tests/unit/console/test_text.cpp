/*
 * Checks the text helpers: trimming and 1-based character search, case conversion, integer and
 * real conversion, the XCvarFormat rotation label, and the Str2Flt family that pulls numbers out
 * of free text. Int2Str and Str2Str follow modes set by Int2StrSet and Str2StrSet, and each Set
 * call returns the mode it replaces. The fixture resets this shared state before and after each
 * test, so a mode left set by one test cannot change another.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>

#include "console/text.hpp"
#include "numerics/bad_values.hpp"

namespace scintomo {
namespace {

class Text : public testing::Test {
 protected:
  void SetUp() override { ResetTextConversion(); }
  void TearDown() override { ResetTextConversion(); }
};

TEST_F(Text, TrimAndSearch) {
  // iTrim returns the length left after dropping trailing blanks, tabs and NULs. Leading blanks
  // are kept, so "  x" gives 3.
  EXPECT_EQ(iTrim(""), 0);
  EXPECT_EQ(iTrim(std::string(" \t\0 \t", 5)), 0);
  EXPECT_EQ(iTrim(std::string("ab c \t\0", 7)), 4);
  EXPECT_EQ(iTrim("  x"), 3);
  EXPECT_EQ(LocFirst('/', "a/b/c"), 2);
  EXPECT_EQ(LocLast('/', "a/b/c"), 4);
  EXPECT_EQ(LocFirst('x', "abc"), 0);
  EXPECT_EQ(LocLast('x', "abc"), 0);
  // LocFirstLen returns one past the length when the character is absent (10 characters give 11),
  // while LocFirst and LocLast return 0.
  EXPECT_EQ(LocFirstLen('x', "abcdefghij"), 11);
  EXPECT_EQ(LocFirstLen('c', "abcdefghij"), 3);
  std::string s = "Mixed 123 case_ü";
  UpperCase(s);
  // Only ASCII letters change case; the bytes of ü are left as they are.
  EXPECT_EQ(s, "MIXED 123 CASE_ü");
  LowerCase(s);
  EXPECT_EQ(s, "mixed 123 case_ü");
  EXPECT_EQ(cUpperCase("stop"), "STOP");
}

TEST_F(Text, Int2StrFillModes) {
  std::string text;
  // Int2Str returns the length written. In the starting mode, which Int2StrSet reports as 1, the
  // text is replaced by just the digits.
  EXPECT_EQ(Int2Str(-12, text), 3);
  EXPECT_EQ(text, "-12");
  EXPECT_EQ(Int2StrSet(5), 1);
  text = "    ";
  // Mode 5 fills the text's existing width with zeros, putting the sign in front ("-042"), and
  // fills it with asterisks when the number does not fit.
  EXPECT_EQ(Int2Str(42, text), 4);
  EXPECT_EQ(text, "0042");
  text = "    ";
  Int2Str(-42, text);
  EXPECT_EQ(text, "-042");
  text = "   ";
  Int2Str(12345, text);
  EXPECT_EQ(text, "***");
  EXPECT_EQ(Int2StrSet(4), 5);
  text = "      ";
  Int2Str(-42, text);
  // Mode 4 right-justifies within the existing width using blanks.
  EXPECT_EQ(text, "   -42");
  Int2StrSet(3);
  text = "      ";
  EXPECT_EQ(Int2Str(7, text), 1);
  EXPECT_EQ(text, "7");
  EXPECT_EQ(cInt2Str(3, 5, 5), "00003");
  EXPECT_EQ(cInt2Str(-2147483647 - 1), "-2147483648");
  // D2C returns digit k counted from the units (k = 0). Positions past the last digit give '0',
  // and the sign is ignored.
  EXPECT_EQ(D2C(1234, 0), '4');
  EXPECT_EQ(D2C(1234, 2), '2');
  EXPECT_EQ(D2C(1234, 5), '0');
  EXPECT_EQ(D2C(-1234, 3), '1');
}

// A positive code limits the decimals and trims trailing zeros down to one, a negative code gives
// exactly that many decimals, and 0 rounds to an integer with no point. Very large magnitudes
// switch to E notation.
TEST_F(Text, Flt2StrLayouts) {
  struct Case {
    double value;
    int code;
    const char* single;  // Flt2Str
    const char* dbl;     // Dbl2Str
  };
  const Case cases[] = {
      {600.0, 1, "600.0", "600.0"},
      {180.0, 8, "180.0", "180.0"},
      {0.1, 8, "0.1", "0.1"},  // single precision noise is cut at 6 digits
      {0.25, 3, "0.25", "0.25"},
      {1.25, -4, "1.2500", "1.2500"},
      {-0.5, 0, "-1", "-1"},  // half away from zero
      {0.125, 2, "0.13", "0.13"},
      {-0.0001, 2, "0.0", "0.0"},  // no sign on a rounded zero
      {0.0, -3, "0.000", "0.000"},
      {0.0, 0, "0", "0"},
      {123456.789, 3, "123457.0", "123456.79"},
      {1234567.8, -2, "1234570.00", "1234567.80"},
      {-90.0, 4, "-90.0", "-90.0"},
      {0.04, 6, "0.04", "0.04"},
      {1.0e20, 2, "1.0E+20", "1.0E+20"},
      {static_cast<double>(BadR4()), 3, "-1.70141E+38", "-1.7014117E+38"},
      {3.14159265358979, 810, "3.1415927", "3.1415927"},
      {3.14159265358979, 1610, "3.1415927", "3.1415926536"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cFlt2Str(static_cast<float>(c.value), c.code), c.single) << c.value << " " << c.code;
    EXPECT_EQ(cDbl2Str(c.value, c.code), c.dbl) << c.value << " " << c.code;
  }
  std::string text;
  EXPECT_EQ(Flt2Str(12.5f, 1, text), 4);
  EXPECT_EQ(text, "12.5");
  EXPECT_EQ(cDbl2Str(std::numeric_limits<double>::quiet_NaN(), 3), "NaN");
  EXPECT_EQ(cDbl2Str(-std::numeric_limits<double>::infinity(), 3), "-Infinity");
}

TEST_F(Text, Str2StrModes) {
  std::string out = "old";
  // In the starting mode trailing blanks are dropped and the kept length is returned; mode 2
  // copies the text whole.
  EXPECT_EQ(Str2Str("abc   ", out), 3);
  EXPECT_EQ(out, "abc");
  EXPECT_EQ(Str2StrSet(2), 1);
  EXPECT_EQ(Str2Str("abc   ", out), 6);
  EXPECT_EQ(out, "abc   ");
}

TEST_F(Text, XCvarFormat) {
  // The value is printed with four decimals after adding the offset, so 1700 + 185.05 gives
  // 1885.0500 and 1885 − 0.25 gives 1884.7500.
  EXPECT_EQ(cXCvarFormat(0, 205.25), "205.2500");
  EXPECT_EQ(cXCvarFormat(0, 1885.05f), "1885.0500");
  EXPECT_EQ(cXCvarFormat(0, 205.99996f), "206.0000");  // fraction rounds to a whole rotation
  EXPECT_EQ(cXCvarFormat(0, 205.99996), "206.0000");
  EXPECT_EQ(cXCvarFormat(1700, 185.05f), "1885.0500");
  EXPECT_EQ(cXCvarFormat(1, 5.5), "0006.5000");  // zero-filled with an offset
  EXPECT_EQ(cXCvarFormat(1885, -0.25), "1884.7500");
  std::string text = "nv3d";
  // XCvarFormat appends to the text it is given and returns the new total length: 4 + 9 = 13.
  EXPECT_EQ(XCvarFormat(0, 1885.05f, text), 13);
  EXPECT_EQ(text, "nv3d1885.0500");
  EXPECT_EQ(cXCvarFormat(0, static_cast<double>(BadR4())), "****.****");
}

TEST_F(Text, Str2FltFindsNumbersInFreeText) {
  std::array<float, 5> v{};
  // Str2Flt also records a layout that would read the same numbers and the text pieces around
  // them. "lat= " is five columns (5X), "-12.5" is F5.1, ", lon=" is 6X and "300" is I3, with an
  // empty piece after the last number.
  EXPECT_EQ(Str2Flt("lat= -12.5, lon=300", v), 2);
  EXPECT_FLOAT_EQ(v[0], -12.5f);
  EXPECT_FLOAT_EQ(v[1], 300.0f);
  EXPECT_EQ(Str2Flt_Format(), "(5X,F5.1,6X,I3)");
  ASSERT_EQ(Str2Flt_Crumbs().size(), 3u);
  EXPECT_EQ(Str2Flt_Crumbs()[0], "lat= ");
  EXPECT_EQ(Str2Flt_Crumbs()[1], ", lon=");
  EXPECT_EQ(Str2Flt_Crumbs()[2], "");

  struct Case {
    const char* text;
    std::vector<double> values;
  };
  const Case cases[] = {
      {"", {}},
      {"no numbers here - . + e", {}},
      {"nv3d1885", {3, 1885}},           // D is never an exponent
      {".0500_00003", {0.05, 3}},         // type fragment of a volume file name
      {"1.5e3 2E-2 7e x3", {1500, 0.02, 7, 3}},
      {"-.5 +.25 12.", {-0.5, 0.25, 12}},
      {"1.2.3", {1.2, 0.3}},
      {"123.4-1234.5", {123.4, -1234.5}},  // packed columns keep their signs
      {"CT1885:360  1.5 -2.25", {1885, 360, 1.5, -2.25}},
      {"a 1 2 3 4 5 6 7", {1, 2, 3, 4, 5}},  // capacity reached
  };
  for (const auto& c : cases) {
    std::array<double, 5> d{};
    // Str2Dbl stops at the capacity of the array, five here, and returns how many numbers it
    // stored.
    const int n = Str2Dbl(c.text, d);
    ASSERT_EQ(n, static_cast<int>(c.values.size())) << c.text;
    for (int i = 0; i < n; ++i) EXPECT_DOUBLE_EQ(d[static_cast<std::size_t>(i)], c.values[static_cast<std::size_t>(i)]) << c.text;
  }
  // The last piece still holds the text left unread when the capacity was reached.
  EXPECT_EQ(Str2Flt_Crumbs().back(), " 6 7");
}

TEST_F(Text, Str2FltRangeAndMask) {
  std::array<float, 3> v{};
  // Beyond float range a value is stored as BadR4, while a value too small to represent becomes 0.
  EXPECT_EQ(Str2Flt("1e50 1e-50 2", v), 3);
  EXPECT_EQ(v[0], BadR4());
  EXPECT_EQ(v[1], 0.0f);
  EXPECT_EQ(v[2], 2.0f);
  std::array<double, 2> d{};
  EXPECT_EQ(Str2Dbl("-1e400", d), 1);
  EXPECT_EQ(d[0], BadR8());

  // Str2Flt_Mask returns the previous mask. Each 'x' in the mask hides that column of later input,
  // so "xxxx" hides "1234".
  EXPECT_EQ(Str2Flt_Mask("xxxx"), "");
  EXPECT_EQ(Str2Flt("1234 56", v), 1);  // the first four columns are masked
  EXPECT_EQ(v[0], 56.0f);
  Str2Flt_Mask("  x");
  EXPECT_EQ(Str2Flt("12345", v), 2);  // a masked column splits a number
  EXPECT_EQ(v[0], 12.0f);
  EXPECT_EQ(v[1], 45.0f);
  EXPECT_EQ(Str2Flt_Mask(""), "  x");
  // The b forms report only whether any number was found.
  EXPECT_FALSE(bStr2Flt("none", v));
  EXPECT_TRUE(bStr2Flt("x=1", v));
  std::array<double, 1> one{};
  EXPECT_TRUE(bStr2Dbl("1000.5", one));
  EXPECT_EQ(one[0], 1000.5);
}

}  // namespace
}  // namespace scintomo
