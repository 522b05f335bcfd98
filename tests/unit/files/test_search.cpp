/*
 * Tests iSearch, which starts a search from a spec and then continues it with an empty spec,
 * yielding one match per call. It returns 1 for a match, 0 when none is found or the matches are
 * used up, and 2 when the spec is refused. The first match sets the file spec that iGetFileSpec
 * reads back, and a negative iAct searches for directories. Paths are resolved through ".", "..",
 * environment variables, "~" and the current directory. The tests also cover iCheckDirectory and
 * iGetDefaultDir, and scan the file sources for calls that start processes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "report/say.hpp"
#include "files/search.hpp"
#include "files_test_util.hpp"

namespace scintomo {
namespace {

using test::CwdGuard;
using test::EnvGuard;
using test::TempDir;

class Search : public testing::Test {
 protected:
  void SetUp() override { test::ResetFiles(); }
  void TearDown() override { test::ResetFiles(); }

  // Every match of a new search and its continuations.
  std::vector<std::string> All(int iAct, const std::string& spec) {
    std::vector<std::string> found;
    std::string result;
    int r = iSearch(iAct, spec, result);
    while (r == 1) {
      found.push_back(result);
      // A continuation keeps the sign of iAct, so a directory search goes on as one; the last,
      // failing call blanks result.
      r = iSearch(iAct < 0 ? -10 : 10, "", result);
    }
    EXPECT_EQ(r, 0);
    EXPECT_EQ(result, found.empty() ? result : std::string()) << "continuation ends blank";
    return found;
  }

  TempDir tmp;
};

// Matches come in the order of "ls -d -p" in the C locale: bytewise, hidden
// names only when spelled, directories only in a directory search.
TEST_F(Search, ListingOrderAndFiltering) {
  // Bytewise order puts "x.dat" before "x10.dat" ('.' < '1') and "x_a" before "xa" ('_' < 'a');
  // "X1.dat" never matches a lowercase x.
  for (const char* f : {"x2.dat", "x10.dat", "X1.dat", "x_a.dat", "x.dat", "xa.dat", ".x.dat", "y.dat"})
    tmp.Touch(f);
  tmp.MakeDir("xdir.dat");
  std::filesystem::create_symlink(tmp.path() + "xdir.dat", tmp.path() + "xlink.dat");
  const std::string d = tmp.path();
  // The link to a directory is listed with the files, while the directory itself is not.
  EXPECT_EQ(All(11, d + "x*.dat"), (std::vector<std::string>{d + "x.dat", d + "x10.dat", d + "x2.dat",
                                                             d + "x_a.dat", d + "xa.dat", d + "xlink.dat"}));
  // The directory search returns only the real directory, without a trailing slash.
  EXPECT_EQ(All(-11, d + "x*"), (std::vector<std::string>{d + "xdir.dat"}));
  // "?" matches exactly one character, so "x10.dat" and "x.dat" fall out.
  EXPECT_EQ(All(11, d + "x?.dat"), (std::vector<std::string>{d + "x2.dat", d + "xa.dat"}));
  EXPECT_EQ(All(11, d + ".x*"), (std::vector<std::string>{d + ".x.dat"}));
  EXPECT_EQ(All(11, d + ".x.dat"), (std::vector<std::string>{d + ".x.dat"}));
  // The 8 are the seven visible plain files plus the link; ".x.dat" and "xdir.dat" are left out.
  EXPECT_EQ(All(11, d + "*.*").size(), 8u);  // every visible file, dotted or not
  // A continuation after the end stays at 0.
  std::string result = "x";
  // A continuation with iAct 0 after the end also returns 0 and blanks result.
  EXPECT_EQ(iSearch(0, "", result), 0);
  EXPECT_EQ(result, "");
}

TEST_F(Search, FirstMatchSetsTheFileSpecification) {
  tmp.Touch("n2003.dat");
  tmp.Touch("n2004.dat");
  std::string result;
  ASSERT_EQ(iSearch(1, tmp.path() + "n????.dat", result), 1);
  EXPECT_EQ(result, tmp.path() + "n2003.dat");
  std::string name;
  // The arguments 4, 5 give the name and type of the stored match, and 3, 3 give its directory
  // with a trailing slash.
  iGetFileSpec(4, 5, name);
  EXPECT_EQ(name, "n2003.dat");
  iGetFileSpec(3, 3, name);
  EXPECT_EQ(name, tmp.path());
}

TEST_F(Search, PathResolution) {
  tmp.MakeDir("a/c");
  tmp.Touch("a/c/f1.dat");
  const std::string want = tmp.path() + "a/c/f1.dat";
  EnvGuard logical("SCINTOMO_SEARCH", tmp.path() + "a");
  EnvGuard home("HOME", tmp.path());
  std::string result;
  // No directory b exists, so "b/.." is resolved in the text of the spec, not on disk.
  EXPECT_EQ(iSearch(1, tmp.path() + "a/./b/../c/f*.dat", result), 1);
  EXPECT_EQ(result, want);
  EXPECT_EQ(iSearch(1, "$SCINTOMO_SEARCH/c/f1.dat", result), 1);
  EXPECT_EQ(result, want);
  // "~" takes $HOME, and the doubled slash collapses to one.
  EXPECT_EQ(iSearch(1, "~/a//c/f1.dat", result), 1);
  EXPECT_EQ(result, want);
  {
    CwdGuard cwd(tmp.path() + "a");
    // Relative specs are resolved against the current directory, and the result is absolute.
    EXPECT_EQ(iSearch(1, "c/f?.dat", result), 1);
    EXPECT_EQ(result, want);
    EXPECT_EQ(iSearch(1, "../a/c/../../a/c/f1.dat", result), 1);
    EXPECT_EQ(result, want);
  }
  // An existing directory name is the result itself.
  EXPECT_EQ(iSearch(1, tmp.path() + "a/c", result), 1);
  // A spec naming an existing directory returns it with a trailing slash.
  EXPECT_EQ(result, tmp.path() + "a/c/");
  EXPECT_EQ(iSearch(1, "$SCINTOMO_SEARCH", result), 1);
  EXPECT_EQ(result, tmp.path() + "a/");
}

TEST_F(Search, UnparsableAndMissingSpecifications) {
  tmp.Touch("f.dat");
  std::string result = "x";
  const std::string too_long(129, 'n');
  // The refusal says which character of which component, or which part is
  // too long, so that a user can tell why the search found nothing.
  const struct {
    std::string spec;
    std::string why;
  } cases[] = {
      {tmp.path() + "IPS+ACE/ooty.????", "character \"+\" (position 4) of path component \"IPS+ACE\" is not accepted"},
      {tmp.path() + "bad name/f.dat", "character 0x20 (position 4) of path component \"bad name\""},
      {tmp.path() + "f;rm -rf x", "character \";\" (position 2) of path component \"f;rm -rf x\""},
      {tmp.path() + "$(x)/f", "character \"$\" (position 1) of path component \"$(x)\""},
      {tmp.path() + "d\tir/f", "character 0x09 (position 2) of path component \"d?ir\""},
      {tmp.path() + too_long + ".dat", "name part of path component \"nnnnnnnn"},
      {tmp.path() + "n." + too_long, "type part of path component \"n.nnnnnn"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    // A refused spec returns 2 and blanks result.
    EXPECT_EQ(iSearch(1, c.spec, result), 2) << c.spec;
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, "");
    EXPECT_EQ(out.rfind("%iSearch-W-error, parsing ", 0), 0u) << out;
    // Say writes 80-column records: the report is searched with the breaks taken out.
    std::erase(out, '\n');
    EXPECT_NE(out.find(c.why), std::string::npos) << out;
  }
  testing::internal::CaptureStdout();
  // With iAct 11 a refusal still returns 2, and a failed search returns 0, both without a message.
  EXPECT_EQ(iSearch(11, tmp.path() + "bad name/f.dat", result), 2);
  EXPECT_EQ(iSearch(11, tmp.path() + "g*.dat", result), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "quiet searches say nothing";
  // A quiet search that finds nothing leaves the spec itself in result.
  EXPECT_EQ(result, tmp.path() + "g*.dat");

  testing::internal::CaptureStdout();
  EXPECT_EQ(iSearch(1, tmp.path() + "g*.dat", result), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("-W-error, searching for "), std::string::npos);
  // A trailing slash asks for a directory, so a missing directory and a plain file both give 0.
  EXPECT_EQ(iSearch(11, tmp.path() + "nodir/", result), 0) << "a missing directory is not found";
  EXPECT_EQ(iSearch(11, tmp.path() + "f.dat/", result), 0);
}

TEST_F(Search, DirectoryChecks) {
  tmp.MakeDir("sub");
  tmp.Touch("f.dat");
  EXPECT_EQ(iCheckDirectory(tmp.path() + "sub"), 1);
  std::string spec;
  // A successful check stores the directory with a trailing slash, which iGetFileSpec(0, 0)
  // returns.
  iGetFileSpec(0, 0, spec);
  EXPECT_EQ(spec, tmp.path() + "sub/");
  EXPECT_EQ(iCheckDirectory(tmp.path() + "sub/"), 1);
  EXPECT_EQ(iCheckDirectory(tmp.path() + "f.dat"), 0);
  EXPECT_EQ(iCheckDirectory(tmp.path() + "missing"), 0);
  // An empty name is not a directory.
  EXPECT_EQ(iCheckDirectory(""), 0);

  CwdGuard cwd(tmp.path() + "sub");
  std::string dir;
  const int n = iGetDefaultDir(dir);
  EXPECT_EQ(n, static_cast<int>(dir.size()));
  // iGetDefaultDir returns the length of the canonical current directory, with a trailing
  // separator; path / "" adds it.
  EXPECT_EQ(std::filesystem::path(dir), std::filesystem::canonical(tmp.path() + "sub") / "");
}

// The file routines start no shell and no other program.
TEST(FilesSource, StartsNoShellOrProgram) {
  const std::filesystem::path dir = std::filesystem::path(SCINTOMO_SOURCE_DIR) / "src" / "files";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string code = text.str();
    // Any occurrence fails the test, even one in a comment or a longer name.
    for (const char* call : {"system(", "popen(", "execl", "execv", "execle", "execvp", "posix_spawn", "fork("})
      EXPECT_EQ(code.find(call), std::string::npos) << entry.path() << " calls " << call;
    ++files;
  }
  // At least one file must be scanned, so a wrong source path cannot pass with nothing checked.
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace scintomo
