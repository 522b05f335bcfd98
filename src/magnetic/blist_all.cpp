// BListAll: the usable map files of a wildcard, one per start time, chosen
// for a Carrington range and sorted by their centre times.
#include <cmath>
#include <string>
#include <vector>

#include "report/say.hpp"
#include "console/text.hpp"
#include "files/search.hpp"
#include "magnetic/magnetic_maps.hpp"
#include "numerics/interpolate.hpp"

namespace scintomo {
namespace {

// Two maps start at the same time when their starts differ by less than this
// (rotations): both come from the same rotation and longitude in their names.
constexpr float kSameStart = 1.0e-5f;

// Every file matching cWild, in listing order. The names are collected
// before any lister runs, because a lister opens files and so starts
// searches of its own.
std::vector<std::string> MatchingFiles(std::string_view cWild) {
  std::vector<std::string> files;
  std::string found;
  for (int act = 11; iSearch(act, cWild, found) == 1; act = 10) files.push_back(found);
  return files;
}

// Of two maps with one start time the one with the larger type stays.
std::vector<MapFile> OnePerStart(std::vector<MapFile> all) {
  std::vector<MapFile> kept;
  for (MapFile& m : all) {
    bool placed = false;
    for (MapFile& k : kept) {
      if (std::abs(k.t.XCbeg - m.t.XCbeg) >= kSameStart) continue;
      if (m.t.iType > k.t.iType) k = m;
      placed = true;
      break;
    }
    if (!placed) kept.push_back(std::move(m));
  }
  return kept;
}

bool Selected(int iMode, const MapFile& m, const std::vector<MapFile>& all, float XCbeg, float XCend) {
  if (iMode == 0) return m.t.XCend >= XCbeg && m.t.XCbeg <= XCend;
  const float c = m.t.XCmid;
  if (c >= XCbeg && c <= XCend) return true;
  // The latest map centred before the start and the earliest after the end
  // (a map centred exactly on the start or end is inside; its neighbour
  // still brackets the range, so that a time on a map centre gets two maps).
  bool latestBefore = c < XCbeg, earliestAfter = c > XCend;
  for (const MapFile& o : all) {
    if (c < XCbeg && o.t.XCmid < XCbeg && o.t.XCmid > c) latestBefore = false;
    if (c > XCend && o.t.XCmid > XCend && o.t.XCmid < c) earliestAfter = false;
  }
  return latestBefore || earliestAfter;
}

}  // namespace

void BListAll(int iMode, std::string_view cWild, BListFn BList, int iOffset, float XCbeg,
              float XCend, std::vector<MapFile>& list) {
  Say("BListAll", "I", iMode == 0 ? "overlap" : "bracket",
      "[" + cXCvarFormat(iOffset, XCbeg) + "-" + cXCvarFormat(iOffset, XCend) + "]");
  std::vector<MapFile> all;
  for (std::string& file : MatchingFiles(cWild)) {
    MapFileTimes t;
    if (BList(file, iOffset, t) == 1) all.push_back({std::move(file), t});
  }
  all = OnePerStart(std::move(all));

  std::vector<MapFile> chosen;
  for (const MapFile& m : all)
    if (Selected(iMode, m, all, XCbeg, XCend)) chosen.push_back(m);
  if (static_cast<int>(chosen.size()) > nFileMax) Say("BListAll", "E", "nMax", "parameter too small");

  std::vector<float> centre;
  for (const MapFile& m : chosen) centre.push_back(m.t.XCmid);
  std::vector<int> order(chosen.size());
  if (!chosen.empty()) IndexR4(static_cast<int>(chosen.size()), centre.data(), order.data());
  list.clear();
  for (int i : order) list.push_back(chosen[static_cast<std::size_t>(i - 1)]);
}

}  // namespace scintomo
