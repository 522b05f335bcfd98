#include <gtest/gtest.h>
#include <omp.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "numerics/bad_values.hpp"
#include "output/wr2darr.hpp"
#include "output_test_util.hpp"

namespace scintomo {
namespace {

using test::Captured;
using test::ReadLines;
using test::ScratchCwd;

TEST(Wr2DArrFlag, FlagTextsOfTheFormats) {
  struct Case {
    const char* format;
    const char* text;
    float value;
  } cases[] = {
      {"(F10.4)", "-9999.9990", -9999.999f},
      {"(f8.3)", "-999.999", -999.999f},
      {"(12F12.2)", "-99999990.00", -99999990.0f},  // seven nines, then zeros
      {"(I6)", "-99999", -99999.0f},
      {"(I11)", "-2147483647", static_cast<float>(BadI4())},
  };
  for (const Case& c : cases) {
    const FlagValue flag = Wr2DArrFlag(c.format);
    EXPECT_EQ(flag.text, c.text) << c.format;
    EXPECT_EQ(flag.value, c.value) << c.format;
  }
  const FlagValue e = Wr2DArrFlag("(E12.4)");
  EXPECT_EQ(e.value, BadR4());
  EXPECT_EQ(e.text.size(), 12u);
}

TEST(Wr2DArr, NewFileLayoutRecordsAndFlags) {
  ScratchCwd cwd;
  std::vector<float> a = {1.0f, -2.5f, BadR4(), 400.12345f, 0.0f, 6.0f};
  const std::vector<std::string> header = {"First line", "   ", "Third line  "};
  std::string out = Captured([&] { EXPECT_EQ(Wr2DArr(1, 3, 2, a, "arr.txt", "(F10.4)", 0, 3, header), WriteResult::Written); });
  EXPECT_NE(out.find("%Wr2DArr-I-writing, to arr.txt"), std::string::npos) << out;
  EXPECT_NE(out.find("First line"), std::string::npos);
  const auto lines = ReadLines("arr.txt");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].rfind("; arr.txt created on ", 0), 0u);
  EXPECT_EQ(lines[1], "; Bad value flag: -9999.9990");
  EXPECT_EQ(lines[2], "; First line");
  EXPECT_EQ(lines[3], "; Third line");  // the blank header line is not written
  EXPECT_EQ(lines[4], "    1.0000   -2.5000-9999.9990");
  EXPECT_EQ(lines[5], "  400.1234    0.0000    6.0000");
  EXPECT_EQ(a[2], BadR4());  // bad values are back in the array

  // Appending (quiet mode 2) adds records only; a repeat count splits rows.
  std::vector<float> b = {1, 2, 3, 4, 5};
  out = Captured([&] { EXPECT_EQ(Wr2DArr(2, 5, 1, b, "arr.txt", "(2F6.1)", 0, 0, {}), WriteResult::Written); });
  EXPECT_EQ(out, "");
  const auto more = ReadLines("arr.txt");
  ASSERT_EQ(more.size(), 9u);
  EXPECT_EQ(more[6], "   1.0   2.0");
  EXPECT_EQ(more[8], "   5.0");
}

// Arrays large enough to be formatted on two threads and in several batches:
// the text is the same as on one thread, record for record as the rows are
// laid out (by rows and by columns, rows split into records, bad values).
TEST(Wr2DArr, LargeArraysGiveTheSameTextForAnyThreadCount) {
  ScratchCwd cwd;
  constexpr int nX = 1100, nY = 1000;  // more than 8 MB of text
  std::vector<float> a(static_cast<std::size_t>(nX) * nY);
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = i % 997 == 0 ? BadR4() : 0.037f * static_cast<float>(i % 100003) - 900.0f;
  struct Case {
    const char* format;
    int layout;
  } cases[] = {{"(F10.4)", 0}, {"(7F10.4)", 0}, {"(F10.4)", 1}};
  const int threads = omp_get_max_threads();
  for (const Case& c : cases) {
    std::vector<std::vector<std::string>> texts;
    for (const int t : {1, 2}) {
      omp_set_num_threads(t);
      const std::string file = "arr" + std::to_string(t) + "_" + std::to_string(c.layout) + c.format + ".txt";
      Captured([&] { EXPECT_EQ(Wr2DArr(3, nX, nY, a, file, c.format, c.layout, 0, {}), WriteResult::Written); });
      texts.push_back(ReadLines(file));
    }
    omp_set_num_threads(threads);
    const auto& one = texts[0];
    ASSERT_EQ(one.size(), texts[1].size()) << c.format;
    for (std::size_t i = 2; i < one.size(); ++i) ASSERT_EQ(one[i], texts[1][i]) << c.format << " line " << i;
    // The last record: the last value of the last row (or column).
    const std::size_t last = c.layout == 1 ? static_cast<std::size_t>(nY - 1) * nX + nX - 1 : a.size() - 1;
    char field[16];
    std::snprintf(field, sizeof field, "%10.4f", static_cast<double>(a[last]));
    EXPECT_EQ(one.back().substr(one.back().size() - 10), field) << c.format;
    const std::size_t perRow = c.layout == 1 ? nY : nX, perRecord = c.format[1] == '7' ? 7 : perRow;
    EXPECT_EQ(one.size(), 2 + (c.layout == 1 ? nX : nY) * ((perRow + perRecord - 1) / perRecord)) << c.format;
  }
}

TEST(Wr2DArr, ValuesOutsideTheFormatBecomeFlagsWithWarnings) {
  ScratchCwd cwd;
  std::vector<float> a = {100000.0f, 5.0f, -12000.0f, -9999.999f};
  const std::string out = Captured([&] { Wr2DArr(3, 4, 1, a, "big.txt", "(F10.4)", 0, 0, {}); });
  EXPECT_NE(out.find("%Wr2DArr-W-big.txt, Input modified ! Large values not fitting format flagged as bad"),
            std::string::npos) << out;
  EXPECT_NE(out.find("Largest values is 100000.0"), std::string::npos) << out;
  EXPECT_NE(out.find("Small values not fitting format flagged as bad"), std::string::npos);
  EXPECT_NE(out.find("Smallest value is -12000.0"), std::string::npos) << out;
  EXPECT_NE(out.find("Bad value flag -9999.9990 already present in file"), std::string::npos) << out;
  EXPECT_EQ(a[0], BadR4());  // the caller keeps the replacement
  EXPECT_EQ(a[2], BadR4());
  EXPECT_EQ(a[3], -9999.999f);  // written unchanged
  EXPECT_EQ(ReadLines("big.txt").back(), "-9999.9990    5.0000-9999.9990-9999.9990");
}

// The check of the values runs on threads for large arrays: the extremes and
// the flag found anywhere among them give the same warnings and the same
// replaced values for any thread count. The largest unfit value lies in the
// first half, the smallest and the flag value in the second, and values
// that do not fit lie on both sides of the middle.
TEST(Wr2DArr, UnfitValuesOfLargeArraysGiveTheSameWarningsForAnyThreadCount) {
  ScratchCwd cwd;
  constexpr std::size_t n = 300000;
  std::vector<float> values(n);
  for (std::size_t i = 0; i < n; ++i) values[i] = 0.01f * static_cast<float>(i % 1000);
  values[10] = 20000.0f;
  values[n / 2 - 1] = 15000.0f;
  values[n / 2 + 1] = -11000.0f;
  values[n - 10] = -30000.0f;
  values[n - 5] = -9999.999f;
  const int threads = omp_get_max_threads();
  std::vector<std::string> outs;
  std::vector<std::vector<float>> after;
  for (const int t : {1, 2}) {
    omp_set_num_threads(t);
    std::vector<float> a = values;
    const std::string file = "unfit" + std::to_string(t) + ".txt";
    outs.push_back(Captured([&] { Wr2DArr(3, 1000, static_cast<int>(n / 1000), a, file, "(F10.4)", 0, 0, {}); }));
    after.push_back(a);
  }
  omp_set_num_threads(threads);
  for (const char* line : {"Largest values is 20000.0", "Smallest value is -30000.0",
                           "Bad value flag -9999.9990 already present in file"})
    EXPECT_NE(outs[0].find(line), std::string::npos) << line << "\n" << outs[0];
  // The messages differ only in the file's name.
  std::string second = outs[1];
  for (std::size_t at; (at = second.find("unfit2.txt")) != std::string::npos;) second.replace(at, 10, "unfit1.txt");
  EXPECT_EQ(second, outs[0]);
  EXPECT_EQ(std::memcmp(after[0].data(), after[1].data(), n * sizeof(float)), 0);
  for (const std::size_t i : {std::size_t{10}, n / 2 - 1, n / 2 + 1, n - 10}) EXPECT_EQ(after[1][i], BadR4()) << i;
  EXPECT_EQ(after[1][n - 5], -9999.999f);
}

TEST(Wr2DArr, IntegerFormatWritesTruncatedValuesAndItsFlag) {
  ScratchCwd cwd;
  std::vector<float> a = {3.7f, -2.2f, BadR4()};
  Captured([&] { Wr2DArr(3, 3, 1, a, "int.txt", "(I6)", 0, 0, {}); });
  const auto lines = ReadLines("int.txt");
  EXPECT_EQ(lines[1], "; Bad value flag: -99999");
  EXPECT_EQ(lines[2], "     3    -2-99999");
}

TEST(Wr2DArr, ExistingFileOrLinkIsNeverWritten) {
  ScratchCwd cwd;
  std::ofstream("taken.txt") << "earlier run\n";
  std::ofstream("target.txt") << "target\n";
  std::filesystem::create_symlink("target.txt", "link.txt");
  std::vector<float> a = {1.0f};
  std::string out = Captured([&] { EXPECT_EQ(Wr2DArr(1, 1, 1, a, "taken.txt", "(F10.4)", 0, 0, {}), WriteResult::NameTaken); });
  EXPECT_NE(out.find("taken.txt, exists already; not overwritten"), std::string::npos) << out;
  out = Captured([&] { EXPECT_EQ(Wr2DArr(3, 1, 1, a, "link.txt", "(F10.4)", 0, 0, {}), WriteResult::NameTaken); });
  EXPECT_EQ(out, "");  // quiet modes leave the report to the caller
  EXPECT_EQ(ReadLines("taken.txt"), std::vector<std::string>{"earlier run"});
  EXPECT_EQ(ReadLines("target.txt"), std::vector<std::string>{"target"});
  out = Captured([&] { EXPECT_EQ(Wr2DArr(2, 1, 1, a, "missing.txt", "(F10.4)", 0, 0, {}), WriteResult::Failed); });
  EXPECT_NE(out.find("missing.txt, not opened to append"), std::string::npos) << out;
}

// A full disk, imitated by a file-size limit: the write error is reported and
// the partly written file removed.
TEST(Wr2DArr, WriteErrorRemovesTheFileWithAWarning) {
  ScratchCwd cwd;
  std::vector<float> a(20000, 1.0f);
  WriteResult result = WriteResult::Written;
  std::string out;
  {
    test::FileSizeLimit full(4096);
    out = Captured([&] { result = Wr2DArr(3, 100, 200, a, "full.txt", "(F10.4)", 0, 0, {}); });
  }
  EXPECT_EQ(result, WriteResult::Failed);
  EXPECT_NE(out.find("%Wr2DArr-W-full.txt, write error"), std::string::npos) << out;
  EXPECT_NE(out.find("file removed"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("full.txt"));
}

}  // namespace
}  // namespace scintomo
