// Observed/modelled comparison tables grouped by source.
#include "output/m_s_comp.hpp"

#include <algorithm>
#include <iostream>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "console/record_format.hpp"
#include "files/lun.hpp"
#include "output/series_files.hpp"

namespace scintomo {
namespace {

// iKind 1 gives the velocity texts and any other value the g-level ones. The five lines are the
// title, the iteration and count, power and ratio, the time range, and the column heads.
std::vector<std::string> HeaderLines(int iKind, int iOffset, std::span<const float> XCint, int iIter,
                                     int nTim, int nCount, float PW, float Ratio) {
  static const RecordFormat kIteration("(A,I5,A,I5)");
  static const RecordFormat kPower("(A,F7.3,A,F7.3)");
  static const RecordFormat kTimesV("(A,F9.3,A,F9.3)");
  static const RecordFormat kTimesG("(A,F12.3,A,F12.3)");
  const bool velocity = iKind == 1;
  std::vector<std::string> lines(5);
  lines[0] = velocity ? " Velocity (Observed and Modeled) Time Series" : " G-level (Observed and Modeled) Time Series";
  kIteration.WriteFrom(lines[1], std::string(" Iteration = "), iIter, std::string(" # of L.O.S. = "), nCount);
  kPower.WriteFrom(lines[2], std::string(velocity ? " PWV = " : " PWG = "), FieldSafe(PW, 7, 3),
                   std::string(velocity ? " VRATIO = " : " GRATIO = "), FieldSafe(Ratio, 7, 3));
  // nTim is clamped to the entries of XCint. For example, nTim 50 with 30 entries ends at index
  // 29, and nTim 0 uses the first entry for both times.
  const auto last = static_cast<std::size_t>(std::clamp(nTim, 1, static_cast<int>(XCint.size()))) - 1;
  // The sum is taken in double, so the integer offset does not lose the float's decimals.
  const double begin = iOffset + static_cast<double>(XCint[0]);
  const double end = iOffset + static_cast<double>(XCint[last]);
  if (velocity)
    kTimesV.WriteFrom(lines[3], std::string(" Beginning Time = "), FieldSafe(begin, 9, 3),
                      std::string(" Ending Time = "), FieldSafe(end, 9, 3));
  else
    kTimesG.WriteFrom(lines[3], std::string(" Beginning Time = "), FieldSafe(begin, 12, 3),
                      std::string(" Ending Time = "), FieldSafe(end, 12, 3));
  lines[4] = velocity
                 ? " Seq #  Source        DOY     CDOY     VOBS     VMOD    PROPCL   PROPLT   PROPTM   FIX  Vd/VsigM Good?"
                 : " Seq #  Source        DOY     CDOY     GOBS     GMOD    PROPCL   PROPLT   PROPTM   FIX  Gd/GsigM Good?";
  return lines;
}

// Observation order of the table: grouped by source name, the groups in the
// order of the sources' first appearance, each group in observation order.
std::vector<int> GroupedBySource(View<const std::string, 1> cSource, int nCount) {
  // try_emplace keeps the first index seen for a name, so group[i] is the index of its source's
  // first observation. With sources A, B, A, C the groups are 1, 2, 1, 4 and the order is 1, 3, 2,
  // 4. stable_sort keeps observation order inside each group.
  std::unordered_map<std::string, int> firstSeen;
  // Indexed from 1 like the views; element 0 is unused.
  std::vector<int> group(static_cast<std::size_t>(nCount) + 1);
  for (int i = 1; i <= nCount; ++i)
    group[static_cast<std::size_t>(i)] = firstSeen.try_emplace(cSource(i), i).first->second;
  std::vector<int> order(static_cast<std::size_t>(nCount));
  std::iota(order.begin(), order.end(), 1);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return group[static_cast<std::size_t>(a)] < group[static_cast<std::size_t>(b)];
  });
  return order;
}

}  // namespace

void WriteM_SComp8(int iKind, int iOffset, std::span<const float> XCint, int iIter,
                   std::string_view cTemplate, int nTim, int nObs, int nIn, float PW, float Ratio,
                   const ComparisonColumns& c, const LosPoints& los, const LosPoints& insitu) {
  static const RecordFormat kRecord("(I5,2X,A12,F8.3,6F9.3,2F7.3,I4)");
  const int nCount = nObs + nIn;
  // The file name uses the first grid time, or 0 when XCint is empty.
  const std::string name = ComparisonTableName(cTemplate, iOffset, XCint.empty() ? 0.0f : XCint[0], iIter);
  std::cout << " Into WriteM_SComp8 " << name << '\n';
  const int iU = iOpenNewText("WriteM_SComp8", name);
  if (iU == 0) return;
  for (const std::string& line : HeaderLines(iKind, iOffset, XCint, iIter, nTim, nCount, PW, Ratio))
    if (!bWriteTableLine(iU, line)) return;
  std::string line;
  for (const int i : GroupedBySource(c.cSource, nCount)) {
    const bool good = c.Good(i) != 0;
    // Obs is a writable view, so the caller's own observed value is overwritten, not just the
    // printed copy.
    if (!good) c.Obs(i) = static_cast<float>(kTableBad);
    const bool lineOfSight = i <= nObs;
    // A line of sight is located by point kNLOSPts of its column in los. An in-situ observation is
    // located by point 1 of column i - nObs. With nObs 100, observation 103 reads column 3 of
    // insitu.
    const int k = lineOfSight ? kNLOSPts : 1;
    const int m = lineOfSight ? i : i - nObs;
    const LosPoints& p = lineOfSight ? los : insitu;
    kRecord.WriteFrom(line, i, c.cSource(i), FieldSafe(c.Doy(i), 8, 3),
                      FieldSafe(iOffset + static_cast<double>(c.XCobs(i)), 9, 3), FieldSafe(c.Obs(i), 9, 3),
                      FieldSafe(c.Model(i), 9, 3), FieldSafe(iOffset + static_cast<double>(p.XLON(k, m)), 9, 3),
                      FieldSafe(p.XLPROJ(k, m), 9, 3), FieldSafe(p.XCTPR(k, m), 9, 3), FieldSafe(c.FIX(i), 7, 3),
                      FieldSafe(c.Sigma(i), 7, 3), good ? 1 : 0);
    // A failed write ends the table without a further record.
    if (!bWriteTableLine(iU, line)) return;
  }
  bCloseTable(iU);
}

}  // namespace scintomo

