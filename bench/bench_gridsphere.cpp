// Timing of the spherical smoother GridSphere2D on one standard map (109
// longitudes over 3 rotations, 19 latitudes) with a 14-degree width.
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "numerics/array_view.hpp"
#include "numerics/bad_values.hpp"
#include "tomography/grid_sphere.hpp"

using namespace scintomo;

namespace {

// Returns the best of reps wall times, in milliseconds, of one GridSphere2D call of the given
// type. The generator is reseeded with 2 on every call, so every type sees the same 109 x 19 map,
// with about holeShare of its points set to BadR4 and the rest spread over 300 to 700.
double PerCall(int type, float holeShare, int reps) {
  const int nLng = 109, nLat = 19;
  Grid<float, 3> input({nLng, nLat, 1});
  std::mt19937 gen(2);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (float& v : input.flat()) v = u(gen) < holeShare ? BadR4() : 300.0f + 400.0f * u(gen);
  Grid<float, 3> map = input;
  // This untimed first call keeps that one-off set-up out of the timings below.
  GridSphere2D(3.0f, nLng, nLat, 1, map, 14.0f, type, 0.0f, 0.0f);  // tables built once
  double best = 1e30;
  for (int r = 0; r < reps; ++r) {
    // GridSphere2D works on map in place, so map is restored before each call; each timed call
    // then smooths the same holed input and not the previous result.
    map = input;
    const auto t0 = std::chrono::steady_clock::now();
    GridSphere2D(3.0f, nLng, nLat, 1, map, 14.0f, type, 0.0f, 0.0f);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    best = s < best ? s : best;
  }
  return best * 1e3;
}

}  // namespace

int main() {
  std::printf("GridSphere2D, one 109 x 19 map, width 14 degrees (target 0.5 ms):\n");
  std::printf("  type 1 (every point recomputed), 20%% holes: %.3f ms\n", PerCall(1, 0.2f, 200));
  std::printf("  type 3 (every point, then GridFill), 20%% holes: %.3f ms\n", PerCall(3, 0.2f, 200));
  std::printf("  type 0 (valid points only), 20%% holes: %.3f ms\n", PerCall(0, 0.2f, 200));
  std::printf("  type 4 (holes only, then GridFill), 20%% holes: %.3f ms\n", PerCall(4, 0.2f, 200));
  std::printf("  type 101 (lookup weights), 20%% holes: %.3f ms\n", PerCall(101, 0.2f, 200));
  return 0;
}
