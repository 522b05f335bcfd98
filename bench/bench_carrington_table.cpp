// Builds the start-up table of 2000 Carrington rotation starts from 1985 day
// 1.0 (precision 0.01 day), as the run driver does, and converts 30000 times
// to Carrington variables, as the observation readers do.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <vector>

#include "time/carrington.hpp"
#include "time/earth.hpp"

int main() {
  using namespace scintomo;
  using Clock = std::chrono::steady_clock;
  std::vector<double> JDCar(2000);

  // Silence the two table messages while timing.
  std::ostringstream sink;
  std::streambuf* saved = std::cout.rdbuf(sink.rdbuf());
  double best = 1e30;
  for (int rep = 0; rep < 5; ++rep) {
    const auto t0 = Clock::now();
    MAP_TZERO(Earth, 1985, 1.0f, 0.01f, 2000, JDCar.data());
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }

  const auto t1 = Clock::now();
  float sum = 0.0f;
  for (int i = 0; i < 30000; ++i) sum += XMAP_SC_POS8(Earth8, 1990, 1.0 + i * 0.5, 2000, JDCar.data());
  const double convert = std::chrono::duration<double>(Clock::now() - t1).count();
  std::cout.rdbuf(saved);

  std::printf("MAP_TZERO, 2000 rotations from 1985 day 1.0: %.1f ms (best of 5)\n", best * 1e3);
  std::printf("XMAP_SC_POS8, 30000 conversions: %.1f ms (checksum %.1f)\n", convert * 1e3, sum);
  return 0;
}
