/*
 * Tests logical names mapped onto environment variables. iGetLogical returns the length of the
 * value and stores it; a leading "$" and trailing blanks are allowed. Setting or deleting logicals
 * and symbols returns 0 and leaves the environment unchanged. "#next_name#" enumerates variables
 * with absolute-path values. iHideLogical swaps the longest whole-directory prefix for its
 * variable. iFilePath joins translated directory pieces.
 */
#include <gtest/gtest.h>

#include <set>

#include "files/logical.hpp"
#include "files_test_util.hpp"

namespace scintomo {
namespace {

using test::EnvGuard;

TEST(Logical, TranslationWithOrWithoutDollar) {
  EnvGuard dat("SCINTOMO_DAT", "/zz_scintomo/dat");
  EnvGuard none("SCINTOMO_NONE", std::nullopt);
  std::string value = "old";
  // 16 is the length of "/zz_scintomo/dat", found with the "$" and also without it.
  EXPECT_EQ(iGetLogical("$SCINTOMO_DAT", value), 16);
  EXPECT_EQ(value, "/zz_scintomo/dat");
  EXPECT_EQ(iGetLogical("SCINTOMO_DAT   ", value), 16);
  // For an unset variable the result is 0 and value is emptied, not left as it was.
  EXPECT_EQ(iGetLogical("$SCINTOMO_NONE", value), 0);
  EXPECT_EQ(value, "");
  EXPECT_EQ(iGetLogical("   ", value), 0);
}

TEST(Logical, SymbolsAndDefinitionsChangeNothing) {
  EnvGuard dat("SCINTOMO_DAT", "/zz_scintomo/dat");
  std::string value = "something";
  // Each of these calls returns 0, and the later lookup shows the variable is unchanged.
  EXPECT_EQ(iSetLogical("SCINTOMO_DAT", "/elsewhere", "PROCESS"), 0);
  EXPECT_EQ(iDeleteLogical("SCINTOMO_DAT"), 0);
  EXPECT_EQ(iSetSymbol("LIB__SIGNAL_QUIET", "WI"), 0);
  EXPECT_EQ(iDeleteSymbol("LIB__SIGNAL_QUIET"), 0);
  EXPECT_EQ(iGetSymbol("LIB__SIGNAL_QUIET", value), 0);
  EXPECT_EQ(value, "");
  EXPECT_EQ(iGetLogical("$SCINTOMO_DAT", value), 16);
  EXPECT_EQ(value, "/zz_scintomo/dat");
}

// "#next_name#" walks the absolute-path variables once, ends with one blank
// answer, then starts afresh.
TEST(Logical, EnumerationOfPathVariables) {
  EnvGuard a("SCINTOMO_ENUM_A", "/zz_scintomo/a");
  // A relative value must not be enumerated; only absolute paths are.
  EnvGuard b("SCINTOMO_ENUM_B", "relative/b");
  ResetLogicalEnumeration();
  std::set<std::string> names;
  std::string previous;
  // The second pass shows that after the blank answer the enumeration starts again from the first
  // name.
  for (int pass = 0; pass < 2; ++pass) {
    int calls = 0;
    while (true) {
      std::string name = "#next_name#";
      std::string value;
      int n = iGetLogical(name, value);
      // This stops the test if the enumeration never gives its blank answer.
      ASSERT_LT(++calls, 100000);
      if (n == 0) {
        EXPECT_EQ(name, "");
        EXPECT_EQ(value, "");
        break;
      }
      EXPECT_EQ(value[0], '/') << name;
      EXPECT_EQ(name[0], '$');
      // previous starts empty, so the first name always compares greater.
      EXPECT_LT(previous, name) << "enumerated in name order";
      previous = name;
      if (pass == 0) names.insert(name);
    }
    previous.clear();
  }
  EXPECT_TRUE(names.count("$SCINTOMO_ENUM_A"));
  EXPECT_FALSE(names.count("$SCINTOMO_ENUM_B"));
}

TEST(Logical, HideLogicalTakesLongestWholeDirectory) {
  EnvGuard top("SCINTOMO_TOP", "/zz_scintomo");
  EnvGuard dat("SCINTOMO_DATA", "/zz_scintomo/data");
  EnvGuard slash("SCINTOMO_SLASH", "/zz_other/dir/");
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"/zz_scintomo/data/nagoya/nagoya.2003", "$SCINTOMO_DATA/nagoya/nagoya.2003"},
      {"/zz_scintomo/database/x", "$SCINTOMO_TOP/database/x"},  // not "$SCINTOMO_DATAbase"
      {"/zz_other/dir/f.dat", "$SCINTOMO_SLASH/f.dat"},         // no doubled "/"
      {"/zz_nowhere/f.dat", "/zz_nowhere/f.dat"},
      {"relative/f.dat", "relative/f.dat"},
  };
  // "/zz_scintomo/database" starts with the characters of SCINTOMO_DATA but is not that directory,
  // so the shorter SCINTOMO_TOP is used. A value ending in "/" yields a single "/".
  for (const auto& c : cases) {
    std::string out;
    // The return value equals the length of the output, and the string form gives the same text.
    EXPECT_EQ(iHideLogical(c.in, out), static_cast<int>(std::string(c.out).size())) << c.in;
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(cHideLogical(c.in), c.out);
  }
}

TEST(Logical, FilePathJoinsTranslatedPieces) {
  EnvGuard dat("SCINTOMO_DATA", "/zz_scintomo/data");
  EnvGuard none("SCINTOMO_NONE", std::nullopt);
  struct Case {
    const char* dir;
    std::vector<std::string> subs;
    const char* file;
    const char* path;
  } cases[] = {
      {"$SCINTOMO_DATA", {"nagoya", "daily"}, "nagoya.????", "/zz_scintomo/data/nagoya/daily/nagoya.????"},
      {"$SCINTOMO_NONE", {}, "f", "$SCINTOMO_NONE/f"},
      {"", {}, "f.dat", "./f.dat"},
      {"/x/", {"$SCINTOMO_NONE", "sub"}, "f", "/x/SCINTOMO_NONE/sub/f"},
      {"/x", {"a/"}, "", "/x/a/"},
  };
  for (const auto& c : cases) {
    std::string path;
    // An empty directory becomes ".". An unset variable stays "$SCINTOMO_NONE" as the directory
    // but loses its "$" as a subdirectory. "/x/" gives no doubled "/". An empty file keeps the "/"
    // of "a/".
    EXPECT_EQ(iFilePath(c.dir, c.subs, c.file, path), static_cast<int>(std::string(c.path).size()));
    EXPECT_EQ(path, c.path);
  }
}

}  // namespace
}  // namespace scintomo
