/*
 * Tests the process-wide file specification. iSetFileSpec splits a path into six fragments, and
 * iGetFileSpec joins fragments i1 to i2 back into a string, with 0,0 meaning the whole spec.
 * iPutFileSpec overwrites chosen fragments from another path, and iUniqueName builds a name
 * holding 14 digits. Because the spec is shared state, each check reads whatever the latest
 * iSetFileSpec or iPutFileSpec left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "files/file_fragments.hpp"
#include "files_test_util.hpp"

namespace scintomo {
namespace {

// name is head + 14 decimal digits + tail.
bool UniqueForm(const std::string& name, const std::string& head, const std::string& tail) {
  // The length is checked first, so the substr below always has 14 characters to take.
  if (name.size() != head.size() + 14 + tail.size() || !name.starts_with(head) || !name.ends_with(tail))
    return false;
  const std::string digits = name.substr(head.size(), 14);
  // The cast to unsigned char keeps isdigit away from negative char values, which it does not
  // accept.
  return std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Returns fragments i1 to i2 of the current spec joined into one string.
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
    EXPECT_EQ(iSetFileSpec(c.file), 1);
    // In every case fragments 1, 2 and 6 are empty. Fragment 3 holds the directory, 4 the name and
    // 5 the type with its dot. A name with no type, like "abc", gets the bare type ".".
    EXPECT_EQ(Fragments(1, 2), "") << c.file;
    EXPECT_EQ(Fragments(3, 3), c.dir) << c.file;
    EXPECT_EQ(Fragments(4, 4), c.name) << c.file;
    EXPECT_EQ(Fragments(5, 5), c.type) << c.file;
    EXPECT_EQ(Fragments(6, 6), "") << c.file;
  }
  iSetFileSpec("/a/b/c.d.e");
  std::string whole;
  // The return value is the length of the result: "/a/b/c.d.e" has 10 characters.
  EXPECT_EQ(iGetFileSpec(0, 0, whole), 10);
  EXPECT_EQ(whole, "/a/b/c.d.e");
  // Range 4 to 9 joins the name "c" and the type ".d.e".
  EXPECT_EQ(Fragments(4, 9), "c.d.e");
}

TEST(FileSpec, PutCopiesOnlyNonBlankFragments) {
  iSetFileSpec("/a/b/c.d");
  EXPECT_EQ(iPutFileSpec(3, 5, "newname"), 1);  // blank directory, bare "." type
  EXPECT_EQ(Fragments(0, 0), "/a/b/newname.d");
  // "/q/.t" has a blank name, so only the directory and the type are replaced, and "newname"
  // stays.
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
  EXPECT_TRUE(UniqueForm(a, "/t/LNXfind", ".tmp")) << a;
  iUniqueName("/t/abc.txt", b);  // no "?": after the name fragment
  EXPECT_TRUE(UniqueForm(b, "/t/abc", ".txt")) << b;
  iUniqueName("/t/LNXfind?.tmp", c);
  EXPECT_NE(a, c) << "the random part continues its sequence";
  // The spec set at the start comes back unchanged after all three iUniqueName calls.
  EXPECT_EQ(Fragments(0, 0), "/keep/this.spec");
}

}  // namespace
}  // namespace scintomo
