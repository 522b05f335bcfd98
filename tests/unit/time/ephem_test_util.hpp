// Helpers for the position and Carrington tests: runs a call while capturing
// what it writes, and reports whether (and with which status) it ended the run.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "report/run_end.hpp"

namespace scintomo::ephem_test {

struct Outcome {
  int status = -1;  // -1: the run goes on
  std::string output;
};

template <class Call>
Outcome Capture(Call call) {
  Outcome outcome;
  testing::internal::CaptureStdout();
  try {
    call();
  } catch (const RunEnd& end) {
    outcome.status = end.status();
  }
  outcome.output = testing::internal::GetCapturedStdout();
  return outcome;
}

// Angle difference a - b reduced to (-180, 180].
inline double AngleDiff(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180.0) d -= 360.0;
  if (d <= -180.0) d += 360.0;
  return d;
}

}  // namespace scintomo::ephem_test
