// GridFill: holes of a map filled with the mean of their valid neighbours.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "report/say.hpp"
#include "numerics/array_ops.hpp"
#include "numerics/bad_values.hpp"
#include "tomography/fill.hpp"

namespace scintomo {

namespace {

// The neighbour flags after a pass, updated only around the holes that the
// pass filled: each filled point becomes valid (255) and counts as a valid
// neighbour of the holes around it. The flags are those a full iGridScan of
// the map would give.
void RescanAround(int nLng, int nLat, View<float, 2> grid, View<unsigned char, 4> flags,
                  const std::vector<std::pair<int, int>>& filledNow) {
  for (const auto& [l, j] : filledNow) {
    flags(l, j, 0, 0) = 255;
    for (int dj = -1; dj <= 1; ++dj)
      for (int dl = -1; dl <= 1; ++dl) {
        const int ln = l + dl;
        const int jn = j + dj;
        if ((dl == 0 && dj == 0) || ln < 1 || ln > nLng || jn < 1 || jn > nLat) continue;
        if (!IsBad(grid(ln, jn))) continue;
        flags(ln, jn, -dl, -dj) = 1;
        ++flags(ln, jn, 0, 0);
      }
  }
}

// Drops the holes that are filled now from the list (keeping the order of
// the others) and returns the largest neighbour count of those left, -1
// when none is left.
int KeepHoles(const float* map, View<unsigned char, 4> flags, int nLng, std::vector<int>& holes) {
  int most = -1;
  std::size_t kept = 0;
  for (const int i : holes) {
    if (!IsBad(map[i])) continue;
    holes[kept++] = i;
    most = std::max(most, static_cast<int>(flags(i % nLng + 1, i / nLng + 1, 0, 0)));
  }
  holes.resize(kept);
  return most;
}

}  // namespace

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
  std::vector<std::pair<int, int>> filledNow;
  int most = iGridScan(nLng, nLat, map, BadR4(), flags);
  // The holes in the order of the passes, latitude by latitude.
  std::vector<int> holeList;
  holeList.reserve(static_cast<std::size_t>(holes));
  for (int i = 0; i < nPts; ++i)
    if (IsBad(map[i])) holeList.push_back(i);
  while (most > 0) {
    ++pass;
    filledNow.clear();
    for (const int i : holeList) {
      const int l = i % nLng + 1;
      const int j = i / nLng + 1;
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
      if (marks) marker[i] = static_cast<float>(pass);
      filledNow.emplace_back(l, j);
      ++filled;
    }
    if (minCount != 0) break;
    RescanAround(nLng, nLat, grid, flags, filledNow);
    most = KeepHoles(map, flags, nLng, holeList);
  }

  ArrR4GetMinMax(-nPts, map, AMin, AMax);
  if (report && filled > 0)
    Say("GridFill", "I", "filled",
        std::to_string(filled) + "/" + std::to_string(holes) + " invalid function values");
}

}  // namespace scintomo
