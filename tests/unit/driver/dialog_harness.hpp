// Runs one dialog step on prepared answers and captures what it writes.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include "prompts/ask.hpp"
#include "report/run_end.hpp"

namespace scintomo::testing_dialog {

struct StepResult {
  std::string output;
  int status = -1;  // exit status when the step ended the run, else -1
};

inline StepResult RunStep(const std::string& answers, const std::function<void()>& step) {
  std::istringstream in(answers);
  AskSetStreams(in, std::cout);
  ::testing::internal::CaptureStdout();
  StepResult result;
  try {
    step();
  } catch (const RunEnd& end) {
    result.status = end.status();
  }
  result.output = ::testing::internal::GetCapturedStdout();
  AskResetStreams();
  return result;
}

inline int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1)) ++n;
  return n;
}

}  // namespace scintomo::testing_dialog
