// Shared set-up of the observation-input tests: the Carrington table of a
// run, windows given by dates, and captured standard output.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carrington_table.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"

namespace scintomo::input_test {

// The table the driver builds at start-up: 2000 rotations from 1985 day 1.0.
inline const std::vector<double>& RunJDCar() { return test::CarringtonTable::Get().JDCar; }

// Earth's (table-relative) Carrington variable at a date.
inline float EarthXC(int iYr, double Doy) {
  return XMAP_SC_POS8(Earth8, iYr, Doy, -2000, RunJDCar().data());
}

inline std::string DataPath(const std::string& relative) {
  return std::string(SCINTOMO_TEST_DATA) + "/input/" + relative;
}

}  // namespace scintomo::input_test
