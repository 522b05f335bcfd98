// IPS records with impossible or non-finite numbers and NUL bytes: each is
// skipped with a warning naming the file and the record, and reading goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/nagoya.hpp"
#include "input/ooty.hpp"
#include "ips_test_util.hpp"

namespace scintomo {
namespace {

using test::ReadOneRecord;
using test::ScratchDir;

// A valid record of each site (see the site tests for their geometry).
const std::string kNagoya = "0003+380  3 515  9.00 0.50   0   60  10  360 2003  450  30 1.23456";
const std::string kOoty =
    "   4 2 1  12.000  0235+164    2 35 10 16 10  0   2 38  7 15 25 32  89.90  0.100   400  12.5  0.812  1.100";

struct BadField {
  std::size_t column;  // 0-based first column of the replaced text
  std::string text;
  std::string reason;  // part of the warning
};

std::string With(std::string line, const BadField& b) { return line.replace(b.column, b.text.size(), b.text); }

// Reads a file of the bad records followed by the good one: the good one is
// the record read, and each bad one was reported with its record number.
void ExpectEachSkipped(const std::string& good, const std::vector<BadField>& bad, IpsReadFn iRead,
                       IpsProcessFn iProcess, const std::string& source) {
  ScratchDir dir;
  std::vector<std::string> lines;
  for (const BadField& b : bad) lines.push_back(With(good, b));
  lines.push_back(good);
  const std::string file = dir.Write("site.2003", lines);
  IpsFields f;
  ::testing::internal::CaptureStdout();
  const int status = ReadOneRecord(file, iRead, iProcess, 2100.0f, f);
  const std::string out = test::Joined(::testing::internal::GetCapturedStdout());
  EXPECT_EQ(status, 1) << out;
  EXPECT_EQ(f.iRec, static_cast<int>(bad.size()) + 1);
  for (std::size_t k = 0; k < bad.size(); ++k) {
    const std::string at = "%" + source + "-W-Skip, " + file + ", record " + std::to_string(k + 1) + ":";
    const std::size_t where = out.find(at);
    ASSERT_NE(where, std::string::npos) << bad[k].text << "\n" << out;
    EXPECT_NE(out.find(bad[k].reason, where), std::string::npos) << bad[k].reason << "\n" << out;
  }
}

TEST(HostileRecords, NagoyaNumbersThatCannotBeAreSkipped) {
  ResetNagoyaReader();
  ExpectEachSkipped(kNagoya,
                    {{15, "   NaN", "time NaN"},
                     {15, " 25.00", "time 25"},
                     {21, "  NaN", "distance NaN"},
                     {21, "-0.50", "distance -0.5"},
                     {26, "  95", "latitude 95"},
                     {35, " -91", "Carrington latitude -91"},
                     {39, "  361", "Carrington longitude 361"},
                     {58, "     Inf", "g-level"},
                     {58, "    -NaN", "g-level"},
                     {20, std::string(1, '\0'), "NUL byte in column 21"},
                     {0, std::string(1, '\0'), "NUL byte in column 1"}},
                    iReadNagoyan8, iProcessNagoyan8, "iReadNagoyan8");
}

TEST(HostileRecords, OotyNumbersThatCannotBeAreSkipped) {
  ResetOotyReader();
  ExpectEachSkipped(kOoty,
                    {{8, "     NaN", "time NaN"},
                     {8, "  -1.000", "time -1"},
                     {56, "-91", "declination -90.57"},
                     {47, " 25", "right ascension"},
                     {98, "    Inf", "g-level"},
                     {20, std::string(1, '\0'), "NUL byte in column 21"}},
                    iReadOotyn8, iProcessOotyn8, "iReadOotyn8");
}

// A NUL byte never swallows the end of its line: the record after it is read.
TEST(HostileRecords, NulBytesLoseOnlyTheirOwnRecord) {
  ResetNagoyaReader();
  ScratchDir dir;
  std::string nul = kNagoya;
  nul[kNagoya.size() - 1] = '\0';
  const std::string zeros(kNagoya.size(), '\0');
  const std::string file = dir.Write("nagoya.2003", {nul, nul, zeros, kNagoya});
  IpsFields f;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(ReadOneRecord(file, iReadNagoyan8, iProcessNagoyan8, 2100.0f, f), 1);
  const std::string out = test::Joined(::testing::internal::GetCapturedStdout());
  EXPECT_EQ(f.iRec, 4);
  EXPECT_NE(out.find("record 3:"), std::string::npos) << "a line of NULs is a lost record, not a blank one";
  for (const char* rec : {"record 1:", "record 2:"}) {
    const std::size_t at = out.find(rec);
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_NE(out.find("NUL byte in column 66", at), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace scintomo
