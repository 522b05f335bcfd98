// The fast writer of single-precision values in F fields must give the very
// characters of the general writer.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "console/record_format.hpp"
#include "numerics/bad_values.hpp"

namespace scintomo {
namespace {

// Fills the buffer with '?' before writing, so any position the fast writer leaves untouched shows
// up as '?' in the comparison with EditReal.
std::string Fast(float value, const EditDescriptor& edit) {
  std::string out(static_cast<std::size_t>(edit.width), '?');
  EditFixedFloat(value, edit, out.data());
  return out;
}

// Parses a one-item format and takes its first edit item; the format text must yield at least one
// item.
EditDescriptor Descriptor(const char* format) { return RecordFormat(format).items().front(); }

TEST(EditFixedFloat, SameTextAsTheGeneralWriterOnEdgeValues) {
  const float values[] = {
      0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -0.5f, 0.00005f, -0.00005f, 0.00004999f, -0.00004f, 0.12345f, -0.12345f,
      1.00005f, 2.5f, 99999.9999f, 99999.99995f, 100000.0f, -9999.999f, -9999.9999f, -10000.0f, -99999.0f,
      400.0f, 5.0f, 1234.56789f, 0.99995f, 9.99995f, 1.0e-30f, -1.0e-30f, 1.0e30f, -1.0e30f, 1.0e15f, 4.5e15f,
      BadR4(), std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
      std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
      std::numeric_limits<float>::quiet_NaN(), std::bit_cast<float>(0x3F8CCCCDu) /* 1.1f */,
      0.125f, 0.375f, 0.0625f, -0.0625f, 1.03125f,  // exact ties at the last decimal
  };
  // Narrow fields such as F2.0 and F3.1 are too small for many of these values, so the overflow
  // text of the two writers is compared as well as ordinary output.
  for (const char* format : {"(F10.4)", "(F8.3)", "(F4.3)", "(F3.1)", "(F5.0)", "(F2.0)", "(F12.6)", "(F20.9)", "(F6.2)"}) {
    const EditDescriptor edit = Descriptor(format);
    for (const float v : values) EXPECT_EQ(Fast(v, edit), EditReal(v, edit)) << format << " " << v;
  }
}

TEST(EditFixedFloat, SameTextAsTheGeneralWriterOnRandomValues) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<float> uniform(-110000.0f, 110000.0f);
  std::uniform_int_distribution<std::uint32_t> bits;
  const EditDescriptor f104 = Descriptor("(F10.4)");
  const EditDescriptor f73 = Descriptor("(F7.3)");
  for (int i = 0; i < 200000; ++i) {
    // Odd steps draw values a little past ±100000 so they straddle the F10.4 limit; even steps use
    // random bit patterns, which can be NaNs, infinities, denormals and huge magnitudes. ASSERT
    // stops at the first mismatch instead of reporting thousands.
    const float v = i % 2 ? uniform(rng) : std::bit_cast<float>(bits(rng));
    ASSERT_EQ(Fast(v, f104), EditReal(v, f104)) << v;
    ASSERT_EQ(Fast(v, f73), EditReal(v, f73)) << v;
  }
}

// Same '?' prefill as Fast, here for EditF104, which is always given an F10.4 descriptor.
std::string F104(float value) {
  std::string out(10, '?');
  EditF104(value, Descriptor("(F10.4)"), out.data());
  return out;
}

// The volumes' writer: the characters of EditFixedFloat for values that
// round to zero with or without a sign, ties at the last decimal, the widest
// values that fit with and without a sign and the first that do not, bad
// values and values no field holds.
TEST(EditF104, SameTextAsTheFixedWriterOnEdgeValues) {
  const float values[] = {
      0.0f, -0.0f, 0.00004f, -0.00004f, 0.00005f, -0.00005f, 0.00006f, -0.00006f, 0.03125f, -0.03125f, 1.03125f,
      -1.03125f, 0.5f, -0.5f, 1.0f, -1.0f, 9.99995f, -9.99995f, 99.99995f, 999.99995f, -999.99995f, 1234.56789f,
      -1234.56789f, 9999.99995f, -9999.9995f, -9999.999f, -10000.0f, 10000.0f, 12345.678f, -12345.678f,
      99999.99995f, std::nextafter(100000.0f, 0.0f), 100000.0f, -std::nextafter(10000.0f, 0.0f), -99999.0f,
      1.0e15f, -1.0e30f, BadR4(), std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
      std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(), std::numeric_limits<float>::infinity(),
      -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 400.0f, 3.5f, 752.25f,
  };
  const EditDescriptor f104 = Descriptor("(F10.4)");
  for (const float v : values) EXPECT_EQ(F104(v), Fast(v, f104)) << v;
  // -0.00004 rounds to -0.0000 at four decimals and is written with no minus sign.
  EXPECT_EQ(F104(-0.00004f), "    0.0000");
  // Near 100000 floats are 2^-7 apart, so this value is 99999.9921875; it rounds to 99999.9922,
  // which fills all ten columns with no sign.
  EXPECT_EQ(F104(std::nextafter(100000.0f, 0.0f)), "99999.9922");
  // With its sign, -12345.6780 needs eleven columns, so the ten-column field is all asterisks.
  EXPECT_EQ(F104(-12345.678f), "**********");
}

TEST(EditF104, SameTextAsTheFixedWriterOnRandomValues) {
  std::mt19937 rng(2468);
  std::uniform_real_distribution<float> wide(-110000.0f, 110000.0f), narrow(-2.0f, 2.0f);
  std::uniform_int_distribution<std::uint32_t> bits;
  const EditDescriptor f104 = Descriptor("(F10.4)");
  for (int i = 0; i < 300000; ++i) {
    // A third of the values are wide, a third lie in (-2, 2), where many round to or near zero,
    // and a third are random bit patterns.
    const float v = i % 3 == 0 ? wide(rng) : i % 3 == 1 ? narrow(rng) : std::bit_cast<float>(bits(rng));
    ASSERT_EQ(F104(v), Fast(v, f104)) << v;
  }
}

TEST(EditFixedFloat, OtherDescriptorsGoThroughTheGeneralWriter) {
  const EditDescriptor e = Descriptor("(E12.4)");
  // An E12.4 field gets the general writer's text: 12.34 becomes the mantissa 0.1234 with exponent
  // +02, right-aligned in twelve columns.
  EXPECT_EQ(Fast(12.34f, e), "  0.1234E+02");
}

}  // namespace
}  // namespace scintomo
