/*
 * Tests splitting a path into the six fragments of the shared file specification and reading
 * ranges of them back. It also tests overwriting only the non-blank fragments of another path and
 * building unique names. The unique names are checked against a regular expression: the 14 digits
 * take the place of "?", or go after the name fragment when there is no "?".
 */
#include <gtest/gtest.h>

#include <regex>

#include "files/file_spec.hpp"
#include "files_test_util.hpp"

namespace scintomo {
namespace {

std::string Fragments(int i1, int i2) {
  std::string out;
  iGetFileSpec(i1, i2, out);
  return out;
}

TEST(FileSpec, SplitIntoSixFragments) {
  struct Case {
    const char* file;
    const char* dir;
    const char* name;
    const char* type;
  } cases[] = {
      {"/a/b/c.d.e", "/a/b/", "c", ".d.e"},
      {"abc", "", "abc", "."},
      {".hidden", "", "", ".hidden"},
      {"/data/", "/data/", "", ""},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    // A return of 1 means the spec was set, even for an empty path.
    EXPECT_EQ(iSetFileSpec(c.file), 1);
    EXPECT_EQ(Fragments(1, 2), "") << c.file;
    EXPECT_EQ(Fragments(3, 3), c.dir) << c.file;
    EXPECT_EQ(Fragments(4, 4), c.name) << c.file;
    EXPECT_EQ(Fragments(5, 5), c.type) << c.file;
    EXPECT_EQ(Fragments(6, 6), "") << c.file;
  }
  iSetFileSpec("/a/b/c.d.e");
  std::string whole;
  // The whole spec comes back with its length, here 10.
  EXPECT_EQ(iGetFileSpec(0, 0, whole), 10);
  EXPECT_EQ(whole, "/a/b/c.d.e");
  EXPECT_EQ(Fragments(4, 9), "c.d.e");
}

TEST(FileSpec, PutCopiesOnlyNonBlankFragments) {
  iSetFileSpec("/a/b/c.d");
  EXPECT_EQ(iPutFileSpec(3, 5, "newname"), 1);  // blank directory, bare "." type
  EXPECT_EQ(Fragments(0, 0), "/a/b/newname.d");
  // "/q/.t" gives a directory and a type but a blank name, so "newname" is kept.
  iPutFileSpec(1, 6, "/q/.t");
  EXPECT_EQ(Fragments(0, 0), "/q/newname.t");
  iPutFileSpec(5, 5, "/z/other.u");  // only the type
  EXPECT_EQ(Fragments(0, 0), "/q/newname.u");
}

TEST(FileSpec, UniqueNameFillsTheMarkAndLeavesSpecAlone) {
  iSetFileSpec("/keep/this.spec");
  std::string a, b, c;
  const int n = iUniqueName("/t/LNXfind?.tmp", a);
  EXPECT_EQ(n, static_cast<int>(a.size()));
  // Fourteen digits take the place of "?" and the text around it is kept as it was.
  EXPECT_TRUE(std::regex_match(a, std::regex(R"(/t/LNXfind[0-9]{14}\.tmp)"))) << a;
  iUniqueName("/t/abc.txt", b);  // no "?": after the name fragment
  EXPECT_TRUE(std::regex_match(b, std::regex(R"(/t/abc[0-9]{14}\.txt)"))) << b;
  iUniqueName("/t/LNXfind?.tmp", c);
  // Two calls on the same template give different digits.
  EXPECT_NE(a, c) << "the random part continues its sequence";
  // Building unique names never changed the stored spec.
  EXPECT_EQ(Fragments(0, 0), "/keep/this.spec");
}

}  // namespace
}  // namespace scintomo
