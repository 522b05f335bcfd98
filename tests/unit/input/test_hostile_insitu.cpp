// In-situ files that are not what they should be: impossible dates, missing
// files, directories, files past the record limit, compressed files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "input/insitu.hpp"
#include "observations/observation_set.hpp"
#include "insitu_test_util.hpp"
#include "ips_test_util.hpp"

namespace scintomo {
namespace {

using input_test::EarthXC;
using input_test::RunJDCar;
using test::ScratchDir;

// A well-formed record for 2003 May 15 at 09h; read alone inside the 14-17 May window it gives one
// sample, so a test can tell whether reading went on past a bad record or file.
const std::string kMay15 = "2003  5 15   9                               5.0      450.4";

// Captured output of one read and the number of samples it added.
struct Result {
  std::string out;
  int nAdd = 0;
};

// ACE level-0 velocities of the window 2003 May 14 - May 17 from wild.
Result ReadAce(const std::string& wild, const ObservationSet& obs) {
  Result r;
  // Calling RunJDCar once before the capture keeps whatever it prints on first use out of r.out,
  // so the searches only see the reader's own lines.
  RunJDCar();
  testing::internal::CaptureStdout();
  // Days 134 and 137 of 2003 bound the window, speeds from 100 to 1500 are accepted, RR is 0 and
  // the caller's count n is 0, so samples land from index 1 on.
  ReadACE8_v(wild, 2000, RunJDCar().data(), EarthXC(2003, 134.0), EarthXC(2003, 137.0), 1500.0f,
             100.0f, 0, 0.0f, 0, r.nAdd, obs);
  r.out = test::Joined(testing::internal::GetCapturedStdout());
  return r;
}

// The 1582 line comes first and counts as unreadable, yet the May record after it is still added:
// nAdd 1 and a skip count of 1 naming the file.
TEST(HostileInsitu, DateInThe1582CalendarGapIsOneUnreadableRecord) {
  ScratchDir dir;
  ObservationStorage store(10);
  dir.Write("ace_2003.dat", {"1582 10 10   9                               5.0      450.4", kMay15});
  const Result r = ReadAce(dir.Path() + "/ace_????.dat", store.Set());
  EXPECT_EQ(r.nAdd, 1) << r.out;
  EXPECT_NE(r.out.find("1 unreadable records skipped in " + dir.Path() + "/ace_2003.dat"),
            std::string::npos)
      << r.out;
}

TEST(HostileInsitu, FilesThatCannotBeReadAreNamed) {
  ScratchDir dir;
  ObservationStorage store(10);
  // No file at all.
  Result r = ReadAce(dir.Path() + "/ace_????.dat", store.Set());
  EXPECT_EQ(r.nAdd, 0);
  EXPECT_NE(r.out.find("-W-NoFile, " + dir.Path() + "/ace_2003.dat cannot be read: no samples from it"),
            std::string::npos)
      << r.out;
  // A directory in the file's place.
  std::filesystem::create_directory(dir.Path() + "/ace_2003.dat");
  r = ReadAce(dir.Path() + "/ace_????.dat", store.Set());
  EXPECT_EQ(r.nAdd, 0);
  EXPECT_NE(r.out.find("is a directory"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("-W-NoFile, " + dir.Path() + "/ace_2003.dat"), std::string::npos) << r.out;

  // A real-time template that got "????" added for want of a wildcard.
  int nAdd = 0;
  testing::internal::CaptureStdout();
  ReadCELIAS8R_v(dir.Path() + "/celias.dat????", 2000, RunJDCar().data(), EarthXC(2003, 30.0),
                 EarthXC(2003, 35.0), 1500.0f, 100.0f, 0, 0.0f, 0, nAdd, store.Set());
  const std::string out = test::Joined(testing::internal::GetCapturedStdout());
  EXPECT_NE(out.find("celias.dat???? cannot be read"), std::string::npos) << out;
  EXPECT_NE(out.find("gets \"????\" added"), std::string::npos) << out;
}

// 10000 January records fill the limit, so the May record at position 10001 is never reached; the
// January ones lie outside the window, hence nAdd 0 beside the limit warning.
TEST(HostileInsitu, RecordsPastTheLimitAreReportedNotLostSilently) {
  ScratchDir dir;
  ObservationStorage store(10);
  std::vector<std::string> lines(10000, "2003  1  1   0                               5.0      450.4");
  lines.push_back(kMay15);
  dir.Write("ace_2003.dat", lines);
  const Result r = ReadAce(dir.Path() + "/ace_????.dat", store.Set());
  EXPECT_EQ(r.nAdd, 0);
  EXPECT_NE(r.out.find(dir.Path() + "/ace_2003.dat holds more than 10000 records: the rest is not read"),
            std::string::npos)
      << r.out;
}

TEST(HostileInsitu, CompressedYearlyFileIsRead) {
  ScratchDir dir;
  ObservationStorage store(10);
  const std::string gz = dir.Path() + "/ace_2003.dat.gz";
  // A gzip file holding only kMay15 and a newline: the reader must decompress it to find its one
  // sample.
  gzFile f = gzopen(gz.c_str(), "wb");
  const std::string text = kMay15 + "\n";
  gzwrite(f, text.data(), static_cast<unsigned>(text.size()));
  gzclose(f);
  const Result r = ReadAce(dir.Path() + "/ace_????.dat.gz", store.Set());
  EXPECT_EQ(r.nAdd, 1) << r.out;
  // n is 0, so the one sample sits at index 1.
  EXPECT_EQ(store.Set().cSource(1), "A 3 515 9");
}

}  // namespace
}  // namespace scintomo
