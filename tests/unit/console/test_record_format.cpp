/*
 * Checks RecordFormat, which parses Fortran-style layouts such as (A9,3I2,F6.2) into fields and
 * column positions, against fixed expected results. The tests pin the field and column counts it
 * derives, the errors it gives for malformed layouts, the text it writes for doubles and 32-bit
 * integers, and the values it reads from fixed-column lines. They also pin the field number and
 * message it reports when a field cannot be read or a value does not fit its field. Values pass
 * either as a vector of FieldValue (Read, Write, WriteRecords) or as typed arguments (ReadInto,
 * WriteFrom). Whole Nagoya, Ooty, ACE and Cambridge records are checked by writing them and
 * reading them back.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "console/record_format.hpp"
#include "numerics/bad_values.hpp"

namespace scintomo {
namespace {

const char* const kNagoya = "(A9,3I2,F6.2,F5.2,I4,I5,I4,3I5,I4,F8.5)";
// X descriptors take columns but no field. 2(1X,6I3) adds 12 fields and 2×19 = 38 columns, so the
// layout has 3+1+1+12+1+1+1+1+2 = 23 fields and 2+6+8+2+8+1+38+7+7+6+6+14 = 105 columns.
const char* const kOoty = "(2X,3I2,F8.3,2X,A8,1X,2(1X,6I3),F7.2,F7.3,I6,F6.1,2F7.3)";

// Builds a fresh RecordFormat for one value. A failed write is recorded but the text is still
// returned, so the caller's comparison also reports what came out.
std::string Written(const char* format, double value) {
  std::string line;
  EXPECT_TRUE(RecordFormat(format).WriteFrom(line, value).ok()) << format;
  return line;
}

// Separate from Written so that an int32_t reaches the integer overload of WriteFrom rather than
// being converted to double first.
std::string WrittenInt(const char* format, std::int32_t value) {
  std::string line;
  EXPECT_TRUE(RecordFormat(format).WriteFrom(line, value).ok()) << format;
  return line;
}

TEST(RecordFormat, ParsesLayouts) {
  const RecordFormat nagoya(kNagoya);
  ASSERT_TRUE(nagoya.ok()) << nagoya.status().message;
  EXPECT_EQ(nagoya.fields(), 14);
  EXPECT_EQ(nagoya.columns(), 66u);
  const RecordFormat ooty(kOoty);
  ASSERT_TRUE(ooty.ok()) << ooty.status().message;
  EXPECT_EQ(ooty.fields(), 23);
  EXPECT_EQ(ooty.columns(), 105u);
  // Fourteen Z2 fields take 14 × 2 = 28 columns.
  EXPECT_EQ(RecordFormat("(14Z2.0)").columns(), 28u);
  // 4 + 2×4 + 10 + 12 + 24 + 12 = 70 columns; the skipped X columns count toward the width.
  EXPECT_EQ(RecordFormat("(I4,2I4,10X,E12.4,24X,E12.4)").columns(), 70u);
  // Blanks and lower case are accepted. The group gives 2×(1+5) = 12 columns, and the quoted
  // literal 'ab''c' writes ab'c, four columns, because a doubled quote stands for one quote.
  EXPECT_EQ(RecordFormat(" ( i2 , 2 ( 1x , f5.1 ) , 'ab''c' , e10.3e3 ) ").columns(), 2u + 12u + 4u + 10u);

  // Each text breaks a different rule: no parentheses, unclosed, no decimals, unknown letter, zero
  // repeat, unclosed quote, oversized repeat, zero width, E with no digits, extra closing
  // parenthesis, point without digits, repeated T, empty, E exponent without digits, and minimum
  // digits wider than the field.
  for (const char* bad : {"A9", "(I4", "(F6)", "(Q4)", "(0I2)", "(I2,'abc)", "(999999I2)", "(I0)", "(E10.0)",
                          "(I4))", "(F6.)", "(3T4)", "", "(E10.3E)", "(I3.4)"}) {
    const RecordFormat format(bad);
    EXPECT_FALSE(format.ok()) << bad;
    EXPECT_FALSE(format.status().message.empty()) << bad;
    std::vector<FieldValue> values;
    // A layout that failed to parse also refuses to read, so a broken layout cannot yield values.
    EXPECT_FALSE(format.Read("12", values).ok()) << bad;
  }

  // A text that ends right after a repeat count, or inside a descriptor, is
  // read up to its last character and no further (each text in a buffer of
  // its exact size, so that the address sanitizer sees a byte past the end).
  for (std::string_view bad : {"(2", "(I4,3", "(2(I4", "(F6.", "(T"}) {
    const std::vector<char> exact(bad.begin(), bad.end());
    const RecordFormat format(std::string_view(exact.data(), exact.size()));
    EXPECT_FALSE(format.ok()) << bad;
    EXPECT_NE(format.status().message.find("missing"), std::string::npos) << format.status().message;
  }

  // Groups nested deeply enough to overflow the parser's stack are refused;
  // 64 levels are read.
  const auto Nested = [](std::size_t levels) {
    // levels + 1 opening parentheses, because the record's own parentheses come first. Nested(64)
    // therefore holds the record plus 64 groups.
    std::string text(levels + 1, '(');
    text.append("I2");
    text.append(levels + 1, ')');
    return text;
  };
  const RecordFormat too_deep(Nested(100000));
  EXPECT_FALSE(too_deep.ok());
  EXPECT_NE(too_deep.status().message.find("nested more than 64 deep"), std::string::npos)
      << too_deep.status().message.substr(0, 200);
  const RecordFormat nested(Nested(64));
  EXPECT_TRUE(nested.ok()) << nested.status().message;
  // Groups without a repeat count are read once, so the nesting adds no columns to the single I2.
  EXPECT_EQ(nested.columns(), 2u);
}

TEST(RecordFormat, WritesNumbersAsFortranFieldsDo) {
  struct Case {
    const char* format;
    double value;
    const char* text;
  };
  // NaN and infinities are right-justified as words when they fit (F5.1 gets "  Inf"), and an
  // out-of-range finite value fills the field with asterisks.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"(F8.3)", -0.5, "  -0.500"},
      {"(F4.3)", 0.5, ".500"},            // the leading zero is optional
      {"(F5.3)", -0.5, "-.500"},
      {"(F6.2)", 0.125, "  0.13"},        // ties round away from zero
      {"(F6.2)", -0.125, " -0.13"},
      {"(F6.2)", 2.675, "  2.67"},        // 2.675 is below the tie in binary
      {"(F5.1)", -0.04, "  0.0"},         // no sign on a rounded zero
      {"(F3.0)", 2.5, " 3."},
      {"(F10.4)", -9999.999, "-9999.9990"},
      {"(F10.4)", 1.0e5, "**********"},
      {"(F10.4)", static_cast<double>(BadR4()), "**********"},
      {"(F6.2)", nan, "   NaN"},
      {"(F10.2)", -inf, " -Infinity"},
      {"(F5.1)", inf, "  Inf"},
      {"(E12.4)", 12.34, "  0.1234E+02"},
      {"(E12.4)", -12.34, " -0.1234E+02"},
      {"(E9.4)", -12.34, "*********"},
      {"(E10.4)", -12.34, "-.1234E+02"},
      {"(E10.3)", 0.0, " 0.000E+00"},
      {"(E12.4)", 1.0e-120, "  0.1000-119"},
      {"(E9.2E3)", 1.0e5, "0.10E+006"},
      {"(E9.2E1)", 1.0e15, "*********"},
      {"(E8.1E6)", 1.0, "********"},  // the exponent alone is wider than the field
      {"(G10.8E402135)", 1.0, "**********"},
      {"(G10.8E402135)", 1.0e12, "**********"},
      {"(G10.802135)", 1.0, "**********"},  // and so are the point and d digits
      {"(G10.802135)", 1.0e300, "**********"},
      {"(E10.802135)", 1.0, "**********"},
      {"(E12.4)", 0.99995, "  0.1000E+01"},  // rounding carries into the exponent
      {"(D12.4)", 12.34, "  0.1234D+02"},
      {"(G14.6)", 12.34, "   12.3400    "},
      {"(G14.6)", 1.0e7, "  0.100000E+08"},
      {"(G14.6)", 0.01, "  0.100000E-01"},
      {"(G14.6)", 0.0, "   0.00000    "},
      {"(F8.5)", 0.85, " 0.85000"},
  };
  // Each case uses its own one-field layout. The message names the layout and value, so a failing
  // row can be found in the table.
  for (const auto& c : cases) EXPECT_EQ(Written(c.format, c.value), c.text) << c.format << " " << c.value;

  struct IntCase {
    const char* format;
    std::int32_t value;
    const char* text;
  };
  // A zero minimum digit count writes a zero as blanks (I3.0, Z2.0), and Z8 writes -1 as its
  // 32-bit two's complement. An integer in an F field is written as a real (3 → "   3.0"), and the
  // smallest int32 exactly fills I11.
  const IntCase ints[] = {
      {"(I4)", -12, " -12"},  {"(I3)", 1000, "***"},  {"(I5.3)", 7, "  007"}, {"(I3.0)", 0, "   "},
      {"(I2)", -10, "**"},    {"(Z2.0)", 255, "FF"},  {"(Z2.0)", 0, "  "},     {"(Z4.4)", 10, "000A"},
      {"(Z2)", 256, "**"},    {"(Z8)", -1, "FFFFFFFF"}, {"(F6.1)", 3, "   3.0"},
      {"(I11)", -2147483647 - 1, "-2147483648"},
  };
  // Kept apart from the double cases because an integer literal in that table would be converted
  // to double before writing.
  for (const auto& c : ints) EXPECT_EQ(WrittenInt(c.format, c.value), c.text) << c.format << " " << c.value;
}

TEST(RecordFormat, ReadsFieldsAsFormattedInputDoes) {
  struct Case {
    const char* format;
    const char* line;
    std::vector<FieldValue> values;
  };
  const Case cases[] = {
      {"(I4)", "  12", {12}},
      {"(I4)", " 1 2", {12}},  // blanks inside a field are ignored
      {"(I4)", "    ", {0}},
      {"(I4,I4)", "   7", {7, 0}},  // a short line reads as padded with blanks
      {"(I4)", "  -7", {-7}},
      {"(F6.2)", "  1234", {12.34}},  // implied decimals
      {"(F6.2)", " 12.3 ", {12.3}},
      {"(F6.2)", "1.5E2 ", {150.0}},
      {"(F6.2)", " 15+02", {15.0}},  // 0.15 times 10^2
      {"(F6.2)", "      ", {0.0}},
      {"(E12.4)", "  0.1234E+02", {12.34}},
      {"(E12.4)", "  -1.5d-3   ", {-0.0015}},
      {"(14Z2.0)", "0A1F00FF", {10, 31, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"(Z8)", "ffffffff", {-1}},
      {"(A9,I2)", "3C48     99", {std::string("3C48"), 99}},
      {"(A)", "whole line  ", {std::string("whole line")}},
      {"(T5,I2,TL4,A2)", "abcd12ef", {12, std::string("cd")}},
      {"(2X,I2,'xx',TR1,I1)", "  12ab 5", {12, 5}},
  };
  // Every case gets a new vector, so values from one line cannot leak into the next comparison.
  for (const auto& c : cases) {
    std::vector<FieldValue> values;
    const RecordStatus status = RecordFormat(c.format).Read(c.line, values);
    ASSERT_TRUE(status.ok()) << c.format << " " << c.line << ": " << status.message;
    EXPECT_EQ(values, c.values) << c.format << " \"" << c.line << "\"";
  }
}

TEST(RecordFormat, UnreadableFieldsAreReportedNotGuessed) {
  struct Case {
    const char* format;
    const char* line;
    int field;       // the field at fault
    std::size_t kept;  // values read before it
  };
  // Fields are counted from 1, matching the numbers in the message.
  const Case cases[] = {
      {"(I4)", "1.5 ", 1, 0},
      {"(I2,I2)", "1x23", 1, 0},
      {"(I2,I2)", "12-x", 2, 1},
      {"(I12)", " 99999999999", 1, 0},
      {"(I2)", " -", 1, 0},
      {"(F6.2)", "12.3.4", 1, 0},
      {"(F6.2)", "  1E  ", 1, 0},
      {"(F8.2)", "1E999999", 1, 0},
      {"(F6.2)", "  ,5  ", 1, 0},
      {"(Z2)", "G1", 1, 0},
      {"(Z9)", "100000000", 1, 0},
  };
  for (const auto& c : cases) {
    std::vector<FieldValue> values;
    const RecordStatus status = RecordFormat(c.format).Read(c.line, values);
    EXPECT_FALSE(status.ok()) << c.format << " " << c.line;
    EXPECT_EQ(status.field, c.field) << c.format << " " << c.line;
    // Values read before the fault are kept. For "12-x" under (I2,I2), 12 is stored, then "-x" in
    // field 2 fails, leaving one value.
    EXPECT_EQ(values.size(), c.kept) << c.format << " " << c.line;
  }
  std::vector<FieldValue> values;
  const RecordStatus status = RecordFormat("(I2,F6.2)").Read("1212.x4", values);
  // The message names the field, its descriptor and its 1-based inclusive columns (I2 takes 1-2,
  // so F6.2 takes 3-8), then quotes the text actually present. The line is only seven characters
  // long, so that text is "12.x4".
  EXPECT_EQ(status.message, "field 2 (F6.2, columns 3-8) \"12.x4\": not a number");
}

// Members follow kNagoya in order, with floats for the F fields. The array takes the 3I5 fields,
// one per element.
struct NagoyaRecord {
  std::string source;
  int iy = 0, im = 0, id = 0;
  float ut = 0, dp = 0;
  int ihla = 0, ihlo = 0, igla = 0;
  std::array<int, 3> iglo_irot_ivel{};
  int idvel = 0;
  float gval = 0;
  RecordStatus Read(const RecordFormat& format, const std::string& line) {
    // ReadInto fills the targets left to right, one field each or as many fields as an array has
    // elements.
    return format.ReadInto(line, source, iy, im, id, ut, dp, ihla, ihlo, igla, iglo_irot_ivel, idvel, gval);
  }
};

TEST(RecordFormat, NagoyaRecordsFromFile) {
  const RecordFormat format(kNagoya);
  std::ifstream in(std::string(SCINTOMO_TEST_DATA) + "/console/nagoya_records.txt");
  ASSERT_TRUE(in);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The data file is expected to hold exactly four records, each checked below by its index.
  ASSERT_EQ(lines.size(), 4u);

  NagoyaRecord r;
  ASSERT_TRUE(r.Read(format, lines[0]).ok());
  EXPECT_EQ(r.source, "3C48");
  EXPECT_EQ(r.iy, 99);
  EXPECT_EQ(r.im, 5);
  EXPECT_EQ(r.id, 12);
  EXPECT_EQ(r.ut, 3.5f);
  EXPECT_EQ(r.dp, 0.45f);
  EXPECT_EQ(r.ihla, -12);
  EXPECT_EQ(r.ihlo, -85);
  EXPECT_EQ(r.igla, -10);
  EXPECT_EQ(r.iglo_irot_ivel, (std::array<int, 3>{275, 1950, 450}));
  EXPECT_EQ(r.idvel, 30);
  EXPECT_EQ(r.gval, 0.85f);
  // The record is written back exactly as it was read.
  std::string copy;
  // The same targets in the same order feed WriteFrom. The exact match with the file line shows
  // that widths, decimals and padding survive a read-write round trip.
  ASSERT_TRUE(format.WriteFrom(copy, r.source, r.iy, r.im, r.id, r.ut, r.dp, r.ihla, r.ihlo, r.igla,
                               r.iglo_irot_ivel, r.idvel, r.gval).ok());
  EXPECT_EQ(copy, lines[0]);

  // Fields without decimal points take their decimals from the descriptor; for example, F6.2 on "
  // 2325" gives 23.25.
  ASSERT_TRUE(r.Read(format, lines[1]).ok());  // fields without decimal points
  EXPECT_EQ(r.source, "0003+0045");
  EXPECT_EQ(r.iy, 5);
  EXPECT_EQ(r.ut, 23.25f);
  EXPECT_EQ(r.dp, 0.45f);
  EXPECT_EQ(r.gval, 1.2f);

  // Field 5 is the F6.2 after A9 (columns 1-9) and 3I2 (columns 10-15), so its columns are 16-21.
  const RecordStatus bad = r.Read(format, lines[2]);
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.field, 5);
  EXPECT_NE(bad.message.find("columns 16-21"), std::string::npos) << bad.message;

  // The same record object is reused. A short line reads its missing fields as blanks, which gives
  // zeros and overwrites the values from the earlier lines.
  ASSERT_TRUE(r.Read(format, lines[3]).ok());  // a short record reads as blanks
  EXPECT_EQ(r.source, "3C273");
  EXPECT_EQ(r.ut, 23.75f);
  EXPECT_EQ(r.ihla, 10);
  EXPECT_EQ(r.iglo_irot_ivel, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(r.gval, 0.0f);
}

TEST(RecordFormat, OotyRecordRoundTrip) {
  const RecordFormat format(kOoty);
  // Year, month, day, UT, source, RA/Dec 1950 and of date, ELO, SIZE, IVEL, SN, SCINDX, GVAL.
  std::vector<FieldValue> values{5, 2, 1, 12.0, std::string("1148-00")};
  for (int v : {11, 48, 12, 0, 25, 30, 11, 50, 55, 0, 12, 4}) values.emplace_back(v);
  values.emplace_back(45.25);
  values.emplace_back(0.1);
  values.emplace_back(402);
  values.emplace_back(12.5);
  values.emplace_back(0.456);
  values.emplace_back(1.234);
  std::string line;
  // On failure, Write is called a second time only to get its message for the report.
  ASSERT_TRUE(format.Write(values, line).ok()) << format.Write(values, line).message;
  EXPECT_EQ(line.size(), 105u);
  // 2X, then three I2 give "   5 2 1", F8.3 gives "  12.000" and 2X adds two more blanks: 18
  // columns.
  EXPECT_EQ(line.substr(0, 18), "   5 2 1  12.000  ");
  // A8 pads the seven-character source with one blank on the right.
  EXPECT_EQ(line.substr(18, 8), "1148-00 ");
  std::vector<FieldValue> back;
  ASSERT_TRUE(format.Read(line, back).ok());
  ASSERT_EQ(back.size(), values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Reals pass through decimal text and are parsed back, so they are compared within a
    // tolerance. The other values must come back identical.
    if (std::holds_alternative<double>(values[i])) {
      EXPECT_NEAR(std::get<double>(back[i]), std::get<double>(values[i]), 1e-12) << i;
    } else {
      EXPECT_EQ(back[i], values[i]) << i;
    }
  }
}

TEST(RecordFormat, AceLevel2AndCambridgeRecords) {
  const RecordFormat ace("(I4,2I4,10X,E12.4,24X,E12.4)");
  std::string line;
  // 2003, 301 and 14 fill I4 and 2I4, the 10X and 24X columns are written as blanks, and each real
  // becomes a 0.dddd mantissa with an E+nn exponent.
  ASSERT_TRUE(ace.WriteFrom(line, 2003, 301, 14, 5.678, 612.3).ok());
  EXPECT_EQ(line, "2003 301  14            0.5678E+01                          0.6123E+03");
  int year = 0, doy = 0, hour = 0;
  double density = 0, speed = 0;
  // Reading skips the X columns and hands only the five data fields to the targets.
  ASSERT_TRUE(ace.ReadInto(line, year, doy, hour, density, speed).ok());
  EXPECT_EQ(year, 2003);
  EXPECT_EQ(hour, 14);
  EXPECT_DOUBLE_EQ(density, 5.678);
  EXPECT_DOUBLE_EQ(speed, 612.3);

  const RecordFormat cambridge("(14Z2.0)");
  std::array<int, 14> counts{};
  // The 12-character line splits into "01", "02", " A", "0B", "FF" and " 0"; fields 7 to 14 lie
  // past its end and read as zero.
  ASSERT_TRUE(cambridge.ReadInto("0102 A0BFF 0", counts).ok());
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 2);
  EXPECT_EQ(counts[2], 0xA);  // " A": the blank is ignored
  EXPECT_EQ(counts[3], 0xB);
  EXPECT_EQ(counts[4], 0xFF);
  EXPECT_EQ(counts[5], 0);
  EXPECT_EQ(counts[13], 0);
  std::array<float, 14> levels{};
  levels[0] = 1.25f;
  levels[13] = -0.5f;
  // Fourteen floats fill 14 × 8 = 112 columns, so the last field starts at offset 104.
  ASSERT_TRUE(RecordFormat("(14F8.3)").WriteFrom(line, levels).ok());
  EXPECT_EQ(line.substr(0, 16), "   1.250   0.000");
  EXPECT_EQ(line.substr(104), "  -0.500");
}

TEST(RecordFormat, LongRowsAsConsecutiveRecords) {
  std::vector<float> row(25);
  for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<float>(i) + 0.5f;
  std::vector<std::string> lines;
  // Ten fields per record spread 25 values over three lines. The last line holds five values, 50
  // columns, and is not padded to the full width.
  ASSERT_TRUE(RecordFormat("(10F10.4)").WriteRecords(row, lines).ok());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 100u);
  EXPECT_EQ(lines[2], "   20.5000   21.5000   22.5000   23.5000   24.5000");
  const std::array<int, 3> counts{1, 2, 1000};
  ASSERT_TRUE(RecordFormat("(2I3)").WriteRecords(counts, lines).ok());
  // 1000 does not fit I3 and is written as asterisks. The last record holds only the one remaining
  // value.
  EXPECT_EQ(lines, (std::vector<std::string>{"  1  2", "***"}));
  // A layout with no data fields cannot take any value, so the call fails.
  EXPECT_FALSE(RecordFormat("(2X)").WriteRecords(counts, lines).ok());
}

TEST(RecordFormat, MismatchedTargetsAreReported) {
  const RecordFormat format("(A4,I3,F5.1)");
  int number = 0;
  std::string text;
  float real = 0;
  // The first field is A4 and cannot go into an int target, so the fault is field 1.
  RecordStatus status = format.ReadInto("abcd 12  1.5", number);
  EXPECT_EQ(status.field, 1);
  EXPECT_EQ(status.message, "field 1 (A4) cannot be read as an integer");
  // Four targets for three fields: the first three are filled before the fourth is reported as
  // field 4.
  status = format.ReadInto("abcd 12  1.5", text, number, real, real);
  EXPECT_EQ(status.field, 4);
  EXPECT_EQ(text, "abcd");
  EXPECT_EQ(number, 12);
  EXPECT_EQ(real, 1.5f);

  std::string line;
  // An integer field refuses a double, so the fault is field 2; the next call shows that a
  // character field likewise refuses an integer.
  EXPECT_EQ(format.WriteFrom(line, "ab", 1.5).field, 2);
  EXPECT_EQ(format.WriteFrom(line, 1).field, 1);
  EXPECT_EQ(format.WriteFrom(line, "ab", 1, 2.0, 3).field, 4);
  // A4 keeps the first four characters of "abcdef", and with no value for F5.1 the line ends after
  // the I3 field.
  ASSERT_TRUE(format.WriteFrom(line, "abcdef", 7).ok());  // fewer values than fields
  EXPECT_EQ(line, "abcd  7");
  // Quoted literals are written as they stand, and an A without a width takes the length of the
  // string.
  ASSERT_TRUE(RecordFormat("('; ',A,' created')").WriteFrom(line, "file").ok());
  EXPECT_EQ(line, "; file created");
}

}  // namespace
}  // namespace scintomo
