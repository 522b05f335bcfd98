// iGridScan: neighbour counts of the holes of a 2D grid.
#include "numerics/array_ops.hpp"

namespace scintomo {

int iGridScan(int N, int M, const float* Grid, float Empty, View<unsigned char, 4> Flags) {
  // Index the flags with lower bounds (1, 1, -1, -1) whatever the caller's view says.
  const View<unsigned char, 4> flags(Flags.data(), {N, M, 3, 3}, {1, 1, -1, -1});
  const View<const float, 2> grid(Grid, {N, M});
  auto holds = [&](int i, int j) { return i >= 1 && i <= N && j >= 1 && j <= M && grid(i, j) != Empty; };

  int most = -1;
  for (int j = 1; j <= M; ++j) {
    for (int i = 1; i <= N; ++i) {
      if (grid(i, j) != Empty) {
        flags(i, j, 0, 0) = 255;
        continue;
      }
      int count = 0;
      for (int dj = -1; dj <= 1; ++dj) {
        for (int di = -1; di <= 1; ++di) {
          if (di == 0 && dj == 0) continue;
          const bool valid = holds(i + di, j + dj);
          flags(i, j, di, dj) = valid ? 1 : 0;
          count += valid;
        }
      }
      flags(i, j, 0, 0) = static_cast<unsigned char>(count);
      if (count > most) most = count;
    }
  }
  return most;
}

}  // namespace scintomo
