// Input that is not what a data file should be: NUL bytes, devices, FIFOs,
// directories, gzip bombs and compressed files with trailing bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/lun.hpp"
#include "files/open_file.hpp"
#include "files/os.hpp"
#include "files_test_util.hpp"

namespace scintomo {
namespace {

using test::EnvGuard;
using test::TempDir;
namespace fs = std::filesystem;

// Each test starts and ends with the file routines reset. tmp holds the inputs, and temp is
// pointed to by $TEMP so that its emptiness shows whether a decompressed copy was left behind.
class HostileInput : public testing::Test {
 protected:
  void SetUp() override { test::ResetFiles(); }
  void TearDown() override { test::ResetFiles(); }

  // Writes `text` gzip-compressed to name, `copies` times over.
  static void WriteGzip(const std::string& name, const std::string& text, int copies = 1) {
    gzFile gz = gzopen(name.c_str(), "wb9");
    for (int i = 0; i < copies; ++i) gzwrite(gz, text.data(), static_cast<unsigned>(text.size()));
    gzclose(gz);
  }
  // Opens name as an existing text input; the unit, or 0 with `said` the messages.
  static int Open(std::string name, std::string& said) {
    // The unit comes back in iU; 0 means the open failed and the reason is in said.
    int iU = 0, recl = 0;
    testing::internal::CaptureStdout();
    bOpenFile(693 + 131072, iU, name, recl);
    said = test::Joined(testing::internal::GetCapturedStdout());
    return iU;
  }
  static std::vector<std::string> ReadLines(int iU) {
    std::vector<std::string> lines;
    std::string line;
    while (bReadLine(iU, line)) lines.push_back(line);
    return lines;
  }

  TempDir tmp;
  TempDir temp;  // $TEMP
};

TEST_F(HostileInput, NulBytesStayInTheirLineAndNeverMergeLines) {
  // The explicit length of 21 keeps the NUL bytes, which the C-string constructor would stop at: 8
  // + 6 + 3 + 4 bytes.
  const std::string text("one\0two\nthree\n\0\0\nlast", 21);
  std::string said;
  const int iU = Open(tmp.Touch("nul.dat", text), said);
  ASSERT_NE(iU, 0) << said;
  const std::vector<std::string> lines = ReadLines(iU);
  // The final "last" has no newline and is still returned as the fourth line.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], std::string("one\0two", 7));
  EXPECT_EQ(lines[1], "three");
  EXPECT_EQ(lines[2], std::string("\0\0", 2));
  EXPECT_EQ(lines[3], "last");
}

TEST_F(HostileInput, OnlyRegularFilesAreOpenedAsInput) {
  const std::string fifo = tmp.path() + "pipe.dat";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string dir = tmp.MakeDir("dir.dat");
  struct Case {
    std::string name;
    std::string reason;
  };
  for (const Case& c : {Case{"/dev/zero", "not a regular file"}, Case{fifo, "not a regular file"},
                        Case{dir.substr(0, dir.size() - 1), "is a directory"}}) {
    std::string said;
    int recl = 0;
    testing::internal::CaptureStdout();
    const int iU = iOpenFile(693, c.name, recl);  // never waits on the FIFO
    said = test::Joined(testing::internal::GetCapturedStdout());
    EXPECT_EQ(iU, 0) << c.name;
    EXPECT_NE(said.find(c.name), std::string::npos) << said;
    EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    // The next unit handed out is 30 again, so the failed open kept no unit. iFreeAllLun then
    // gives back the one just asked for.
    EXPECT_EQ(iGetLun("x"), 30) << "the unit was given back";
    iFreeAllLun();
  }
}

TEST_F(HostileInput, DecompressedCopyIsCappedAndLeavesNothingBehind) {
  EnvGuard env("TEMP", temp.path());
  EnvGuard limit("SCINTOMO_GUNZIP_LIMIT_MIB", "1");
  const std::string block(64 * 1024, 'x');
  // 17 copies of 65,537 bytes make 1,114,129 bytes, above the 1,048,576 of 1 MiB. The 15 copies
  // below make 983,055 bytes, which is under it.
  WriteGzip(tmp.path() + "bomb.dat.gz", block + "\n", 17);  // just over 1 MiB
  std::string said;
  EXPECT_EQ(Open(tmp.path() + "bomb.dat.gz", said), 0);
  EXPECT_NE(said.find("bomb.dat.gz"), std::string::npos) << said;
  EXPECT_NE(said.find("above the limit of 1 MiB (SCINTOMO_GUNZIP_LIMIT_MIB)"), std::string::npos)
      << said;
  // The copy stopped at the limit is removed, not left in $TEMP.
  EXPECT_TRUE(fs::is_empty(temp.path())) << "no partial copy";
  EXPECT_EQ(iGetLun("x"), 30);
  iFreeAllLun();

  // Under the limit the same kind of file is read whole.
  WriteGzip(tmp.path() + "big.dat.gz", block + "\n", 15);
  const int iU = Open(tmp.path() + "big.dat.gz", said);
  ASSERT_NE(iU, 0) << said;
  EXPECT_EQ(ReadLines(iU).size(), 15u);
  EXPECT_TRUE(fs::is_empty(temp.path())) << "the open copy has no name";
}

TEST_F(HostileInput, LimitSettingFallsBackToTwoGiB) {
  // Empty, zero, negative, non-numeric and overflowing settings all fall back to 2048 MiB.
  for (const char* bad : {"", "0", "-5", "12x", "99999999999999999999999"}) {
    EnvGuard limit("SCINTOMO_GUNZIP_LIMIT_MIB", bad);
    EXPECT_EQ(GunzipLimit(), 2048ull << 20) << bad;
  }
  EnvGuard limit("SCINTOMO_GUNZIP_LIMIT_MIB", "64");
  EXPECT_EQ(GunzipLimit(), 64ull << 20);
}

TEST_F(HostileInput, TrailingBytesAfterACompleteStreamAreIgnoredWithAWarning) {
  EnvGuard env("TEMP", temp.path());
  const std::string name = tmp.path() + "tail.dat.gz";
  WriteGzip(name, "alpha\nbeta\n");
  // Plain bytes are appended after a complete gzip stream.
  std::ofstream(name, std::ios::app | std::ios::binary) << "garbage after the stream";
  std::string said;
  const int iU = Open(name, said);
  ASSERT_NE(iU, 0) << said;
  EXPECT_EQ(ReadLines(iU), (std::vector<std::string>{"alpha", "beta"}));
  EXPECT_NE(said.find("bytes after the end of the compressed data ignored"), std::string::npos)
      << said;
  EXPECT_NE(said.find("tail.dat.gz"), std::string::npos) << said;
  iFreeAllLun();

  // Two members one after the other are one file.
  const std::string two = tmp.path() + "two.dat.gz";
  WriteGzip(two, "first\n");
  WriteGzip(tmp.path() + "second.gz", "second\n");
  {
    std::ifstream in(tmp.path() + "second.gz", std::ios::binary);
    // Appending a second gzip file makes a two-member stream. It is read as one file, and no
    // warning is given because the extra bytes form a valid member.
    std::ofstream(two, std::ios::app | std::ios::binary) << in.rdbuf();
  }
  const int iU2 = Open(two, said);
  ASSERT_NE(iU2, 0) << said;
  EXPECT_EQ(ReadLines(iU2), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(said.find("ignored"), std::string::npos) << said;
}

TEST_F(HostileInput, CopyThatCannotBeCreatedSaysWhy) {
  // $TEMP names a directory that does not exist, so creating the copy must fail. The message
  // carries the system error text.
  EnvGuard env("TEMP", tmp.path() + "no_such_dir");
  WriteGzip(tmp.path() + "a.dat.gz", "x\n");
  std::string said;
  EXPECT_EQ(Open(tmp.path() + "a.dat.gz", said), 0);
  EXPECT_NE(said.find("cannot create the decompressed copy"), std::string::npos) << said;
  EXPECT_NE(said.find("(No such file or directory)"), std::string::npos) << said;
}

}  // namespace
}  // namespace scintomo
