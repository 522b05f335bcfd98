// Benchmark of the screening and a full standard set of passes on a
// synthetic rotation at the standard sizes: 109 x 19 x 31 grid, 34 map times,
// 1300 velocity and 1300 g-level lines of sight. Prints the time of the
// screening, of the line-of-sight weights (both kinds), of each pass, and the
// peak resident memory.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <sstream>
#include <vector>

#include "../tests/unit/driver/synthetic_rotation.hpp"
#include "driver/reconstruction.hpp"
#include "driver/screening.hpp"

using namespace scintomo;

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }
double Cpu(std::clock_t c0) { return static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC; }

}  // namespace

int main() {
  constexpr int nObs = 1300;
  auto r = testing_support::MakeSyntheticRotation(nObs, 34, 8);
  std::vector<float> elong(r.w->XEV.data(), r.w->XEV.data() + nObs), dist(r.w->DISTV.data(), r.w->DISTV.data() + nObs);

  // The program's progress lines go to a string, the figures to stderr.
  std::ostringstream sink;
  std::streambuf* out = std::cout.rdbuf(sink.rdbuf());

  Grid<float, 2> wts({kNLOS, nObs});
  auto t0 = Clock::now();
  auto c0 = std::clock();
  MkLOSWeightsm(1, 0.05f, kNLOS, nObs, elong, dist, wts.view(), 0.2f);
  const double weightWall = Seconds(t0), weightCpu = Cpu(c0);

  t0 = Clock::now();
  c0 = std::clock();
  RunState s = ScreenObservations(r.p, *r.w, r.counts, r.NCoff);
  const double screenWall = Seconds(t0), screenCpu = Cpu(c0);

  std::vector<double> passWall, passCpu;
  t0 = Clock::now();
  c0 = std::clock();
  Reconstruct(r.p, *r.w, s, [&](int) {
    passWall.push_back(Seconds(t0));
    passCpu.push_back(Cpu(c0));
    t0 = Clock::now();
    c0 = std::clock();
  });
  std::cout.rdbuf(out);

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::fprintf(stderr, "grid 109 x 19 x 31, %d map times, %d velocity + %d g-level lines of sight\n", s.V.NT, nObs,
               nObs);
  std::fprintf(stderr, "MkLOSWeightsm, one kind: %.3f s wall, %.3f s processor\n", weightWall, weightCpu);
  std::fprintf(stderr, "screening (both kinds' weights, bins, first-guess maps): %.3f s wall, %.3f s processor\n",
               screenWall, screenCpu);
  double sumWall = 0, sumCpu = 0;
  for (std::size_t k = 0; k < passWall.size(); ++k) {
    std::fprintf(stderr, "pass %zu: %.3f s wall, %.3f s processor\n", k, passWall[k], passCpu[k]);
    sumWall += passWall[k];
    sumCpu += passCpu[k];
  }
  const auto passes = static_cast<double>(passWall.size());
  std::fprintf(stderr, "mean per pass: %.3f s wall, %.3f s processor\n", sumWall / passes, sumCpu / passes);
  std::fprintf(stderr, "peak resident memory: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  return 0;
}
