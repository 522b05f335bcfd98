// GridFill: holes of a map filled with the mean of their valid neighbours.
#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "report/say.hpp"
#include "numerics/array_ops.hpp"
#include "numerics/bad_values.hpp"
#include "tomography/fill.hpp"

namespace scintomo {

namespace {

// The holes by their count of valid neighbours (1 to 8). Counts only grow, so
// a hole enters each list at most once; an entry whose hole has since been
// filled or gained neighbours is stale and passed over.
using HolesByCount = std::array<std::vector<int>, 9>;

// The largest count that some hole still has, 0 when none has a valid
// neighbour; stale entries of the lists looked at are dropped.
int MostNeighbours(HolesByCount& byCount, const unsigned char* count) {
  for (int c = 8; c >= 1; --c) {
    std::vector<int>& list = byCount[static_cast<std::size_t>(c)];
    std::erase_if(list, [&](int i) { return count[i] != c; });
    if (!list.empty()) return c;
  }
  return 0;
}

// The neighbour flags after a pass, updated only around the holes that the
// pass filled: each filled point becomes valid (255) and counts as a valid
// neighbour of the holes around it. The flags are those a full iGridScan of
// the map would give. Every hole that gains a neighbour joins the list of its
// new count.
void RescanAround(int nLng, int nLat, View<float, 2> grid, View<unsigned char, 4> flags,
                  const std::vector<std::pair<int, int>>& filledNow, HolesByCount& byCount) {
  for (const auto& [l, j] : filledNow) {
    flags(l, j, 0, 0) = 255;
    for (int dj = -1; dj <= 1; ++dj)
      for (int dl = -1; dl <= 1; ++dl) {
        const int ln = l + dl;
        const int jn = j + dj;
        if ((dl == 0 && dj == 0) || ln < 1 || ln > nLng || jn < 1 || jn > nLat) continue;
        if (!IsBad(grid(ln, jn))) continue;
        flags(ln, jn, -dl, -dj) = 1;
        const int count = ++flags(ln, jn, 0, 0);
        byCount[static_cast<std::size_t>(count)].push_back((ln - 1) + (jn - 1) * nLng);
      }
  }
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
  // The count of valid neighbours of every point (255 at valid points).
  const unsigned char* count = &flags(1, 1, 0, 0);
  HolesByCount byCount;
  for (int i = 0; i < nPts; ++i)
    if (IsBad(map[i]) && count[i] >= 1) byCount[count[i]].push_back(i);
  while (most > 0) {
    ++pass;
    filledNow.clear();
    // The holes this pass fills: with the most valid neighbours, or with at
    // least minCount of them (one pass). Within a pass the order does not
    // matter: each fill reads only points valid at the start of the pass.
    std::vector<int> due;
    for (int c = minCount == 0 ? most : minCount; c <= (minCount == 0 ? most : 8); ++c)
      for (const int i : byCount[static_cast<std::size_t>(c)])
        if (count[i] == c) due.push_back(i);
    for (const int i : due) {
      const int l = i % nLng + 1;
      const int j = i / nLng + 1;
      const int n = count[i];
      // Neighbours valid at the scan keep their values during a pass: a
      // hole filled in this pass is not counted by its neighbours.
      float sum = 0.0f;
      for (int dj = -1; dj <= 1; ++dj)
        for (int dl = -1; dl <= 1; ++dl)
          if ((dl != 0 || dj != 0) && flags(l, j, dl, dj) == 1) sum += grid(l + dl, j + dj);
      grid(l, j) = sum / static_cast<float>(n);
      if (marks) marker[i] = static_cast<float>(pass);
      filledNow.emplace_back(l, j);
      ++filled;
    }
    if (minCount != 0) break;
    byCount[static_cast<std::size_t>(most)].clear();
    RescanAround(nLng, nLat, grid, flags, filledNow, byCount);
    most = MostNeighbours(byCount, count);
  }

  ArrR4GetMinMax(-nPts, map, AMin, AMax);
  if (report && filled > 0)
    Say("GridFill", "I", "filled",
        std::to_string(filled) + "/" + std::to_string(holes) + " invalid function values");
}

}  // namespace scintomo
