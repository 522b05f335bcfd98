// Speed of FLINT, the multilinear interpolator of the tomography kernels:
// bilinear reads of a source map (traceback) and 4D reads of the velocity
// volume (lines of sight), with bad-value handling, at random positions.
#include <array>
#include <ctime>
#include <cstdio>
#include <random>
#include <vector>

#include "numerics/bad_values.hpp"
#include "numerics/interpolate.hpp"

using namespace scintomo;

template <int Dim>
void Measure(const char* what, const std::array<int, Dim>& n, int calls) {
  std::size_t size = 1;
  for (int e : n) size *= static_cast<std::size_t>(e);
  std::vector<float> grid(size);
  std::mt19937 gen(1);
  std::uniform_real_distribution<float> value(300.0f, 800.0f);
  for (auto& v : grid) v = value(gen);
  for (std::size_t i = 0; i < size; i += 97) grid[i] = BadR4();  // a sprinkle of holes

  std::vector<std::array<float, Dim>> pts(4096);
  for (auto& p : pts)
    for (int d = 0; d < Dim; ++d)
      p[static_cast<std::size_t>(d)] =
          std::uniform_real_distribution<float>(1.0f, static_cast<float>(n[static_cast<std::size_t>(d)]))(gen);

  double sum = 0.0;
  int bad = 0;
  const std::clock_t t0 = std::clock();  // processor time: the machine is shared
  for (int c = 0; c < calls; ++c) {
    const auto& p = pts[static_cast<std::size_t>(c) & 4095];
    const float v = FLINT(-Dim, n.data(), grid.data(), p.data(), 2.0e-5f);
    if (IsBad(v)) {
      ++bad;
    } else {
      sum += v;
    }
  }
  const double s = static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC;
  std::printf("%-36s %10d calls %8.2f ns/call  (%d bad, checksum %.6g)\n", what, calls, 1e9 * s / calls, bad, sum);
}

int main() {
  Measure<2>("FLINT 2D, 109 x 55 map", {109, 55}, 20000000);
  Measure<3>("FLINT 3D, 109 x 19 x 55 maps", {109, 19, 55}, 10000000);
  Measure<4>("FLINT 4D, 109 x 19 x 31 x 55 volume", {109, 19, 31, 55}, 10000000);
  return 0;
}
