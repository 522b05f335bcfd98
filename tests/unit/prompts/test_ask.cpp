/*
 * Tests the prompt routines by pointing their input at a string stream of typed answers and
 * capturing what they print to standard output. Each test calls Feed before a prompt and Output
 * after it. The text after '$' in a question carries a range, an exempt value, a default or a
 * keyword, and the cases check how each one changes the answer taken. Defaults kept on an empty
 * line, truncation and clamping of numbers, choice lists, directory and file checks, and the stop
 * on end of input are covered as well.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "prompts/ask.hpp"
#include "report/run_end.hpp"

namespace scintomo {
namespace {

// Feeds `answers` to the prompt routines and captures what they write.
class AskTest : public testing::Test {
 protected:
  // clear() after str() resets the eof state left by the previous answers; without it the next
  // prompt would read nothing.
  void Feed(const std::string& answers) {
    in_.str(answers);
    in_.clear();
    AskSetStreams(in_, std::cout);
    testing::internal::CaptureStdout();
    capturing_ = true;
  }
  std::string Output() {
    capturing_ = false;
    return testing::internal::GetCapturedStdout();
  }
  // A test that fails before calling Output leaves the capture running, and ending it here keeps
  // the next test's capture from failing.
  void TearDown() override {
    if (capturing_) testing::internal::GetCapturedStdout();
    AskResetStreams();
  }
  // The search restarts one character past each match, so overlapping matches count too: "aaa"
  // holds "aa" twice.
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
    return n;
  }

  std::istringstream in_;
  bool capturing_ = false;
};

// Answers are read as reals and truncated toward zero, so 12.7 gives 12 and -2.9 gives -2. A
// non-number is asked again. 1e30 is held to 2147483520 (2^31 - 128), while 1e300 is rejected and
// the next answer, 5, is taken.
TEST_F(AskTest, IntegerDefaultAndTruncation) {
  struct Case {
    const char* answer;
    std::int32_t expected;
  } cases[] = {{"\n", 18}, {"12.7\n", 12}, {"-2.9\n", -2}, {"abc\n7\n", 7}, {"1e30\n", 2147483520}, {"1e300\n5\n", 5}};
  for (const auto& c : cases) {
    Feed(c.answer);
    std::int32_t n = 18;
    AskI4("Number of iterations?", n);
    Output();
    EXPECT_EQ(n, c.expected) << c.answer;
  }
}

TEST_F(AskTest, QuestionLineLayout) {
  Feed("\n");
  std::int32_t n = 18;
  AskI4("Number of iterations?", n);
  const std::string out = Output();
  // 58 - 21 = 37 columns of padding: 18 before the question, 19 after it.
  // The answer read from a file is echoed after the question, which a
  // terminal would show as typed.
  EXPECT_EQ(out, " " + std::string(18, ' ') + "Number of iterations?" + std::string(19, ' ') + "< 18.0 >\n") << out;
  Feed("12\n");
  AskI4("Number of iterations?", n);
  // substr(59) skips the leading space and the 58 padded columns, leaving the shown default
  // followed by the echoed answer.
  EXPECT_EQ(Output().substr(59), "< 18.0 > 12\n");
}

// 200 lies outside [0, 180], so the range message is printed once and the question is asked again
// with the default clamped to 180.
TEST_F(AskTest, RangeMessageOnceAndClampedDefault) {
  Feed("200\n90\n");
  float x = 11.5f;
  AskR4("Minimum elongation for V-data$0$180$", x);
  const std::string out = Output();
  EXPECT_FLOAT_EQ(x, 90.0f);
  EXPECT_EQ(Count(out, "Please, select from range ["), 1) << out;
  EXPECT_EQ(Count(out, "Minimum elongation for V-data"), 2) << out;
  EXPECT_NE(out.find("< 180"), std::string::npos) << out;  // the repeated question shows the clamped value
  EXPECT_EQ(out.find("$"), std::string::npos) << out;
}

// The third number after '$' is accepted even though it lies outside [1800, 2300].
TEST_F(AskTest, ExemptValueOutsideRange) {
  Feed("0\n");
  float rot = 1964.6f;
  AskR4("Carrington rotation (0 = STOP)$1800$2300$0$", rot);
  Output();
  EXPECT_EQ(rot, 0.0f);
}

// An incoming 5000 is clamped to 200 before it is shown, and the empty answer keeps that clamped
// value.
TEST_F(AskTest, IncomingValueIsClampedIntoRange) {
  Feed("\n");
  double x = 5000.0;
  AskR8("Day$100$200$", x);
  Output();
  EXPECT_EQ(x, 200.0);
}

// Only the first 18 characters are read, so 22 digits give 123456789012345678.
TEST_F(AskTest, LongAnswerIsCutTo18Characters) {
  Feed("1234567890123456789012\n");
  double x = 0;
  AskR8("Value?", x);
  Output();
  EXPECT_EQ(x, 123456789012345678.0);
}

// A default after '$' overrides the incoming flag, and a question without one keeps the incoming
// flag as its default. Answers match without regard to case, and "maybe" draws one complaint
// before being asked again.
TEST_F(AskTest, YesNo) {
  struct Case {
    const char* question;
    const char* answers;
    bool incoming, expected;
    int complaints;
  } cases[] = {
      {"Forecast mode?$no", "\n", true, false, 0},   {"Forecast mode?$no", "y\n", false, true, 0},
      {"Forecast mode?$no", "Yes\n", false, true, 0}, {"Forecast mode?$no", "YES\n", false, true, 0},
      {"Forecast mode?$no", "maybe\nno\n", true, false, 1}, {"Output?$yes", "\n", false, true, 0},
      {"Use it?", "\n", true, true, 0},               {"Use it?", "n\n", true, false, 0},
  };
  for (const auto& c : cases) {
    Feed(c.answers);
    bool flag = c.incoming;
    AskYN(c.question, flag);
    const std::string out = Output();
    EXPECT_EQ(flag, c.expected) << c.question << " / " << c.answers;
    EXPECT_EQ(Count(out, "Please, answer YES or NO"), c.complaints) << out;
  }
  Feed("\n");
  bool flag = false;
  AskYN("Forecast mode?$no", flag);
  EXPECT_NE(Output().find("Forecast mode? (YES/NO)"), std::string::npos);
}

// As the cases show, the first number after '$' is the value of the first choice (1 or 0), and the
// second, if present, is the default. Without '$', numbering starts at 1 and the incoming value is
// the default. A prefix picks the first choice that matches ("a" gives ACE_L0), and "x" matches
// nothing, so it is asked again.
TEST_F(AskTest, ChoiceLists) {
  struct Case {
    const char* question;
    std::int32_t incoming;
    const char* answers;
    std::int32_t expected;
    const char* shown_default;
  } cases[] = {
      {"Deconvolve: velocity, G-level, both?$1$3", 1, "\n", 3, "<  both? >"},
      {"Deconvolve: velocity, G-level, both?$1$3", 1, "g\n", 2, nullptr},
      {"Deconvolve: velocity, G-level, both?$1$3", 1, "v\n", 1, nullptr},
      {"Deconvolve: velocity, G-level, both?$1$3", 1, "x\nboth\n", 3, nullptr},
      {"All velocity data, East data, West data ?$0", 0, "\n", 0, "< All velocity data >"},
      {"All velocity data, East data, West data ?$0", 0, "West\n", 2, nullptr},
      {"Use velocity data from: VEKO, Ooty, Nagoya, EISCAT?$1$3", 1, "\n", 3, "<  Nagoya >"},
      {"Use in-situ velocity from: ACE_L0, ACE_L2, Wind, CELIAS$1$1", 1, "ace_l2\n", 2, nullptr},
      {"Use in-situ velocity from: ACE_L0, ACE_L2, Wind, CELIAS$1$1", 1, "a\n", 1, nullptr},
      {"Edited data, Unedited data$0$0", 5, "u\n", 1, nullptr},
      {"Pick: one, two", 2, "\n", 2, "<  two >"},
  };
  for (const auto& c : cases) {
    Feed(c.answers);
    std::int32_t n = c.incoming;
    AskWhat(c.question, n);
    const std::string out = Output();
    EXPECT_EQ(n, c.expected) << c.question << " / " << c.answers;
    if (c.shown_default) {
      EXPECT_NE(out.find(c.shown_default), std::string::npos) << out;
    }
  }
}

TEST_F(AskTest, TextAnswerKeepsDefaultOnEmptyLine) {
  Feed("\nnew text\n");
  std::string text = "old";
  AskChar("Name?", text);
  EXPECT_EQ(text, "old");
  AskChar("Name?", text);
  EXPECT_EQ(text, "new text");
  Output();
}

// visible is 14, the length of "Data directory" before the first '$'. With EXIT=0, the answer "0"
// is returned as typed rather than being checked as a directory.
TEST_F(AskTest, TextKeywords) {
  const AskCharKeys keys = iAskChar("Data directory$dir$EXIT=0");
  EXPECT_EQ(keys.visible, 14u);
  EXPECT_TRUE(keys.dir);
  EXPECT_FALSE(keys.file);
  EXPECT_EQ(keys.exit, '0');
  Feed("0\n");
  std::string dir = "/nonexistent-directory";
  AskChar(" directory$dir$EXIT=0", dir);
  EXPECT_NE(Output().find(" directory (0=Exit)"), std::string::npos);
  EXPECT_EQ(dir, "0");
}

// The missing directory makes the question repeat, and the accepted answer gains a trailing slash.
TEST_F(AskTest, DirectoryAnswerIsCheckedAndAskedAgain) {
  Feed("/nonexistent-directory\n/tmp\n");
  std::string dir = "";
  AskChar("Where$DIR", dir);
  const std::string out = Output();
  EXPECT_EQ(dir, "/tmp/");
  EXPECT_EQ(Count(out, "Where"), 2);
}

TEST_F(AskTest, FileAnswerMustNameAnExistingFile) {
  const std::string file = ::testing::TempDir() + "ask_file_check.dat";
  std::ofstream(file) << "x\n";
  Feed("/nonexistent-directory/none.dat\n" + file + "\n");
  std::string name = "";
  AskChar("Input file$FILE", name);
  const std::string out = Output();
  EXPECT_EQ(name, file);
  EXPECT_EQ(Count(out, "Input file"), 2);
  std::remove(file.c_str());
}

// Empty input ends the run by throwing RunEnd with status 2, after an error message that names the
// question.
TEST_F(AskTest, EndOfInputIsAnOrderlyErrorStop) {
  Feed("");
  std::int32_t n = 1;
  int status = -1;
  try {
    AskI4("# Rotations averaged", n);
  } catch (const RunEnd& end) {
    status = end.status();
  }
  const std::string out = Output();
  EXPECT_EQ(status, 2);
  EXPECT_NE(out.find("-E-"), std::string::npos) << out;
  EXPECT_NE(out.find("Rotations averaged"), std::string::npos) << out;
}

}  // namespace
}  // namespace scintomo
