/*
 * Tests the routines that turn a data description or a command line into a wildcard file path.
 * FileSelection expands counts in parentheses and comma-separated directories under $DAT.
 * ForeignArg splits the foreign command line into arguments and a switch key. ForeignFile picks
 * the path given as "source=path". Each test resets the process-wide file state before and after
 * it runs, so a foreign line set by one test cannot leak into the next.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "report/run_end.hpp"
#include "files/foreign.hpp"
#include "files_test_util.hpp"

namespace scintomo {
namespace {

using test::EnvGuard;
using test::TempDir;

class Foreign : public testing::Test {
 protected:
  void SetUp() override { test::ResetFiles(); }
  void TearDown() override { test::ResetFiles(); }

  // Exit status of a call that must end the run, -1 when it returns.
  template <class F>
  static int StatusOf(F&& f) {
    testing::internal::CaptureStdout();
    int status = -1;
    try {
      f();
    } catch (const RunEnd& end) {
      status = end.status();
    }
    testing::internal::GetCapturedStdout();
    return status;
  }

  TempDir tmp;
};

TEST_F(Foreign, FileSelectionBuildsWildcardPaths) {
  EnvGuard dat("DAT", tmp.path());
  EnvGuard top("SCINTOMO_TOP", tmp.path() + "top");
  // The directories are created because FileSelection ends the run on a directory that does not
  // exist.
  for (const char* d : {"ace", "x", "nagoya/daily", "a", "top/s1/s2"}) tmp.MakeDir(d);
  const std::string d = tmp.path();
  struct Case {
    std::string info;
    std::string wild;
  } cases[] = {
      {"ace(4).dat", d + "ace/ace????.dat"},
      {"x[0].y", d + "x/x*.y"},
      {"nagoya,,daily", d + "nagoya/daily/nagoya.????"},
      {"nagoya", d + "nagoya/nagoya.????"},
      {"a(25).b", d + "a/a" + std::string(20, '?') + ".b"},
      {"a(x)(2).b", d + "a/a??.b"},
      {"(4).dat", d + "????.dat"},
      {"f(2).dat,$SCINTOMO_TOP,s1,,s2", d + "top/s1/s2/f??.dat"},
      {"/d/n????.*", "/d/n????.*"},
  };
  for (const auto& c : cases) {
    std::string wild;
    FileSelection(c.info, wild);
    EXPECT_EQ(wild, c.wild) << c.info;
  }
  // A path without a comma keeps its directory.
  std::string wild;
  FileSelection(d + "top/s1/f.d", wild);
  EXPECT_EQ(wild, d + "top/s1/f.d????");
}

TEST_F(Foreign, FileSelectionStopsOnBadDescriptions) {
  EnvGuard dat("DAT", tmp.path());
  std::string wild;
  // A blank description, a leading comma and a missing directory each end the run with status 2.
  EXPECT_EQ(StatusOf([&] { FileSelection("   ", wild); }), 2);
  EXPECT_EQ(StatusOf([&] { FileSelection(",a,b", wild); }), 2);
  EXPECT_EQ(StatusOf([&] { FileSelection("nothere(4).dat", wild); }), 2);
  testing::internal::CaptureStdout();
  try {
    FileSelection("nothere,,daily", wild);
  } catch (const RunEnd&) {
  }
  // Joined removes the 80-column record breaks, so the phrase can be found even where it wraps.
  EXPECT_NE(test::Joined(testing::internal::GetCapturedStdout()).find("non-existent directory"), std::string::npos);
}

TEST_F(Foreign, ForeignArgSplitsWordsAndSwitches) {
  struct Case {
    std::vector<std::string> line;
    const char* sep;
    int capacity;
    std::vector<std::string> args;
    const char* key;
  } cases[] = {
      {{"a", "b", "-v", "c"}, "", 3, {"a", "b", "c"}, "-v"},
      {{"-5", "x"}, "", 3, {"-5", "x"}, ""},
      {{"a-v", "-x-y", "3.5e-2"}, "", 5, {"a-v", "3.5e-2"}, "-x-y"},
      {{"nagoya=/tmp/ci-final/nagoya.????", "-q"}, "", 3, {"nagoya=/tmp/ci-final/nagoya.????"}, "-q"},
      {{"a--b", "n=-12"}, "", 5, {"a--b", "n=-12"}, ""},
      {{"ace=/data/x--y/ace_????.txt", "--lit", "-x--y"}, "", 5, {"ace=/data/x--y/ace_????.txt", "-lit"}, "-x-y"},
      {{"x,y", "z"}, ",", 5, {"x", "y", "z"}, ""},
      {{"a", "b", "c", "d"}, "", 2, {"a", "b"}, ""},
      {{}, "", 3, {}, ""},
  };
  // Traced from the cases: "-5" and "3.5e-2" are kept as arguments, not switches. A leading "--"
  // becomes "-" in an argument, and "-x--y" becomes the key "-x-y". The separator "," splits
  // "x,y". Capacity 2 keeps only the first two words.
  for (const auto& c : cases) {
    OSSetForeign(c.line);
    // n goes in as the capacity and comes back as the number of arguments stored.
    int n = c.capacity;
    // Pre-filled values show that args is replaced, not appended to, and that key becomes empty
    // when there is no switch.
    std::vector<std::string> args{"quiet"};
    std::string key = "old";
    ForeignArg(c.sep, n, args, key);
    EXPECT_EQ(n, static_cast<int>(c.args.size()));
    EXPECT_EQ(args, c.args);
    EXPECT_EQ(key, c.key);
  }
}

TEST_F(Foreign, ForeignArgEchoesTheLine) {
  OSSetForeign({"nagoya=/some/dir/nagoya.????", "-v"});
  int n = 3;
  std::vector<std::string> args;
  std::string key;
  testing::internal::CaptureStdout();
  ForeignArg("", n, args, key);
  // Each argument and the key are echoed on their own line, between two separator lines.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "%ForeignArg-I-=, ========\n"
            "%ForeignArg-I-Arg 1, nagoya=/some/dir/nagoya.????\n"
            "%ForeignArg-I-key, -v\n"
            "%ForeignArg-I-=, ========\n");
}

TEST_F(Foreign, ForeignFileFindsTheSourceKey) {
  EnvGuard dat("DAT", tmp.path());
  tmp.MakeDir("ace/daily");
  const std::vector<std::string> args{"swace=/s/ace2_????.dat", "NAGOYA=/d/n????.*", "x"};
  std::string wild = "old";
  // "NAGOYA=" matches the key "nagoya", so the match ignores case.
  ForeignFile(3, args, "nagoya", wild);
  EXPECT_EQ(wild, "/d/n????.*");
  // The bitwise complement of 3 is -4. A negative count thus means the same three arguments, but
  // no default is built when the key is missing.
  ForeignFile(-4, args, "swace", wild);  // the complement of the count 3
  EXPECT_EQ(wild, "/s/ace2_????.dat");
  ForeignFile(-4, args, "ace", wild);  // "swace=" is not "ace="
  EXPECT_EQ(wild, "");
  ForeignFile(-2, args, "nagoya", wild);  // only the first argument is looked at
  EXPECT_EQ(wild, "");
  ForeignFile(3, args, "ace", wild);
  // With a positive count, a key that no argument matches falls back to a default path under $DAT,
  // here in "ace/daily".
  EXPECT_EQ(wild, tmp.path() + "ace/daily/ace.????");
}

}  // namespace
}  // namespace scintomo
