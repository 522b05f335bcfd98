// The Carrington table of a run as the driver builds it at start-up (2000
// rotations from 1985 day 1.0) and its offset: shared by the reader tests and
// the fuzz targets, so it needs nothing of GoogleTest.
#pragma once

#include <vector>

#include "time/carrington.hpp"
#include "time/earth.hpp"

namespace scintomo::test {

struct CarringtonTable {
  std::vector<double> JDCar = std::vector<double>(2000);
  int NCoff = 0;
  CarringtonTable() {
    MAP_TZERO(Earth, 1985, 1.0f, 0.01f, 2000, JDCar.data());
    int iYr = 1985;
    float Doy = 1.0f;
    NCoff = N_CARRINGTON(iYr, Doy);
  }
  static const CarringtonTable& Get() {
    static const CarringtonTable table;
    return table;
  }
};

}  // namespace scintomo::test
