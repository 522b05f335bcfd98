// Smooths a series of source maps as the reconstruction smooths its maps
// between passes, to tell how much of a pattern the filters alone keep.
//
//   scintomo_smooth_maps SPATIAL TEMPORAL PASSES SMOOTHED < maps
//
// The maps are the reconstruction's: 109 longitudes (three Carrington
// rotations in 10-degree steps) by 19 latitudes (-90 to 90 in 10-degree
// steps), longitude fastest, one map after another at steps of one time bin;
// the input is whitespace-separated numbers whose count is a multiple of
// 109 x 19. Each pass does what the run does to a map between two passes:
// every map filled along Carrington longitude from its other rotations and
// smoothed on the sphere with the spatial filter (degrees), then all maps
// smoothed along time with the temporal filter (in time bins) and the pole
// rows set to their means. The result is written to the new file SMOOTHED
// (one that exists already is left alone) in the same layout, one map row
// (109 values) a line; the smoother's messages go to standard output. Exit
// status 0, 2 on bad arguments or input or when SMOOTHED cannot be made.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "numerics/array_view.hpp"
#include "tomography/fill.hpp"
#include "tomography/grid.hpp"
#include "tomography/grid_sphere.hpp"
#include "tomography/time_smooth.hpp"

namespace {

using namespace scintomo;

constexpr int kSliceValues = kNLngMax * kNLatMax;
constexpr float kRotations = 3.0f;
constexpr float kCellsPerRotation = 36.0f;

bool Number(const char* text, double& value) {
  char* end = nullptr;
  value = std::strtod(text, &end);
  return end != text && *end == '\0';
}

void SmoothOnce(std::vector<float>& maps, int nT, float spatial, float temporal) {
  for (int n = 0; n < nT; ++n) {
    float* slice = maps.data() + static_cast<std::ptrdiff_t>(n) * kSliceValues;
    View<float, 2> map(slice, {kNLngMax, kNLatMax});
    FillMapL(2, 0.0f, kRotations, kNLngMax, kNLatMax, kCellsPerRotation, map);
    FillMapL(0, 0.0f, kRotations, kNLngMax, kNLatMax, kCellsPerRotation, map);
    GridSphere2D(kRotations, kNLngMax, kNLatMax, 1, View<float, 3>(slice, {kNLngMax, kNLatMax, 1}), spatial, 3,
                 0.0f, 0.0f);
  }
  std::vector<float> scratch(maps.size());
  TimeSmooth(kNLngMax, kNLatMax, nT, View<float, 3>(maps.data(), {kNLngMax, kNLatMax, nT}), 0, temporal, 0.0f,
             View<float, 3>(scratch.data(), {kNLngMax, kNLatMax, nT}));
  for (int n = 0; n < nT; ++n)
    FillMapL(3, 0.0f, kRotations, kNLngMax, kNLatMax, kCellsPerRotation,
             View<float, 2>(maps.data() + static_cast<std::ptrdiff_t>(n) * kSliceValues, {kNLngMax, kNLatMax}));
}

}  // namespace

int main(int argc, char** argv) {
  double spatial = 0.0, temporal = 0.0, passes = 0.0;
  if (argc != 5 || !Number(argv[1], spatial) || !Number(argv[2], temporal) || !Number(argv[3], passes) ||
      spatial <= 0.0 || temporal < 0.0 || passes < 0.0 || passes > 1000.0) {
    std::fprintf(stderr, "usage: scintomo_smooth_maps SPATIAL(deg) TEMPORAL(bins) PASSES SMOOTHED < maps\n");
    return 2;
  }
  std::vector<float> maps;
  for (float v; std::cin >> v;) maps.push_back(v);
  if (!std::cin.eof() || maps.empty() || maps.size() % kSliceValues != 0) {
    std::fprintf(stderr, "scintomo_smooth_maps: the input is not whole maps of %d x %d numbers\n", kNLngMax,
                 kNLatMax);
    return 2;
  }
  std::FILE* out = std::fopen(argv[4], "wx");
  if (out == nullptr) {
    std::fprintf(stderr, "scintomo_smooth_maps: cannot make the new file %s\n", argv[4]);
    return 2;
  }
  const int nT = static_cast<int>(maps.size() / kSliceValues);
  for (int k = 0; k < static_cast<int>(passes); ++k)
    SmoothOnce(maps, nT, static_cast<float>(spatial), static_cast<float>(temporal));
  for (std::size_t i = 0; i < maps.size(); i += kNLngMax) {
    std::string line;
    for (int l = 0; l < kNLngMax; ++l) line += std::to_string(maps[i + static_cast<std::size_t>(l)]) + ' ';
    line.back() = '\n';
    std::fputs(line.c_str(), out);
  }
  return std::fclose(out) == 0 ? 0 : 2;
}
