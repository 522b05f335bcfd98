// GridFill: holes of a map filled with the mean of their valid neighbours.
#include <string>

#include "console/say.hpp"
#include "numerics/array_ops.hpp"
#include "numerics/bad_values.hpp"
#include "tomography/fill.hpp"

namespace scintomo {

void GridFill(int Mode, int nLng, int nLat, View<float, 3> Grid, View<unsigned char, 4> Flags,
              float& AMin, float& AMax) {
  AMin = BadR4();
  AMax = BadR4();
  if (nLng < 1 || nLat < 1) return;
  const int nPts = nLng * nLat;
  float* map = Grid.data();
  int holes = 0;
  for (int i = 0; i < nPts; ++i)
    if (IsBad(map[i])) ++holes;
  if (holes == nPts) {
    Say("GridFill", "E", "Empty", "grid; no valid function values");
    return;
  }

  const int minCount = Mode % 10;
  const bool marks = (Mode / 10) % 10 != 0;
  const bool report = (Mode / 100) % 10 != 0;
  float* marker = marks ? map + nPts : nullptr;
  if (marks)
    for (int i = 0; i < nPts; ++i) marker[i] = IsBad(map[i]) ? 0.0f : -1.0f;

  const View<float, 2> grid(map, {nLng, nLat});
  const View<unsigned char, 4> flags(Flags.data(), {nLng, nLat, 3, 3}, {1, 1, -1, -1});
  int filled = 0;
  int pass = 0;
  int most = iGridScan(nLng, nLat, map, BadR4(), flags);
  while (most > 0) {
    ++pass;
    for (int j = 1; j <= nLat; ++j) {
      for (int l = 1; l <= nLng; ++l) {
        if (!IsBad(grid(l, j))) continue;
        const int count = flags(l, j, 0, 0);
        if (count == 255 || count == 0) continue;  // a hole filled in this pass, or isolated
        if (minCount == 0 ? count != most : count < minCount) continue;
        // Neighbours valid at the scan keep their values during a pass: a
        // hole filled in this pass is not counted by its neighbours.
        float sum = 0.0f;
        for (int dj = -1; dj <= 1; ++dj)
          for (int dl = -1; dl <= 1; ++dl)
            if ((dl != 0 || dj != 0) && flags(l, j, dl, dj) == 1) sum += grid(l + dl, j + dj);
        grid(l, j) = sum / static_cast<float>(count);
        if (marks) marker[(j - 1) * nLng + (l - 1)] = static_cast<float>(pass);
        ++filled;
      }
    }
    if (minCount != 0) break;
    most = iGridScan(nLng, nLat, map, BadR4(), flags);
  }

  ArrR4GetMinMax(-nPts, map, AMin, AMax);
  if (report && filled > 0)
    Say("GridFill", "I", "filled",
        std::to_string(filled) + "/" + std::to_string(holes) + " invalid function values");
}

}  // namespace scintomo
