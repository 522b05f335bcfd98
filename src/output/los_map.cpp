// Line-of-sight cell lists of the last pass.
#include "output/los_map.hpp"

#include <iostream>
#include <string>

#include "console/record_format.hpp"
#include "files/lun.hpp"
#include "output/series_files.hpp"

namespace scintomo {
namespace {

// Writes one "(3I10,2F15.7)" record. The offset is added to the Carrington variable in double
// before FieldSafe gets the value with its field width and decimals.
std::string CellRecord(int iObs, int iPoint, int iTime, int iOffset, float XLON, float XLAT) {
  static const RecordFormat kCell("(3I10,2F15.7)");
  std::string line;
  kCell.WriteFrom(line, iObs, iPoint, iTime, FieldSafe(iOffset + static_cast<double>(XLON), 15, 7),
                  FieldSafe(XLAT, 15, 7));
  return line;
}

}  // namespace

void WriteLOSMapVG_in(int iKind, int nPts, int nObs, int nIn, int nTim, View<const std::int32_t, 1> bGood,
                      int iOffset, const LosPoints& los, const LosPoints& insitu) {
  // Any iKind other than 0 writes the g-level file.
  const std::string name = iKind == 0 ? "v_los.txt" : "g_los.txt";
  std::cout << " Into WriteLOSMapVG_in " << name << '\n';
  const int iU = iOpenNewText("WriteLOSMapVG_in", name);
  if (iU == 0) return;
  for (int i = 1; i <= nObs; ++i) {
    if (bGood(i) == 0) continue;
    // Looping over time indices outside the point loop groups the records by time. A point whose
    // ITIM lies outside 1..nTim is never written, and neither is point nPts. A failed write ends
    // the table at once.
    for (int j = 1; j <= nTim; ++j)
      for (int k = 1; k < nPts; ++k)
        if (los.ITIM(k, i) == j &&
            !bWriteTableLine(iU, CellRecord(i, k, j, iOffset, los.XLON(k, i), los.XLAT(k, i))))
          return;
  }
  // Each in-situ observation has one point, column m of insitu, and is numbered nObs + m. Its time
  // index is written as stored.
  for (int m = 1; m <= nIn; ++m) {
    if (bGood(nObs + m) == 0) continue;
    if (!bWriteTableLine(iU, CellRecord(nObs + m, 1, insitu.ITIM(1, m), iOffset, insitu.XLON(1, m),
                                        insitu.XLAT(1, m))))
      return;
  }
  bCloseTable(iU);
}

}  // namespace scintomo
