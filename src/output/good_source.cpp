// Flagged copies of the IPS input files.
#include "output/good_source.hpp"

#include <iostream>
#include <string_view>

#include "files/lun.hpp"
#include "output/series_files.hpp"

namespace scintomo {
namespace {

// Where a site kind keeps its values and how a rejected one is flagged.
struct SiteLayout {
  std::size_t length;
  std::size_t vColumn;  // first column (1-based) of the velocity flag; 0: none
  const char* vFlag;
  std::size_t gColumn;  // first column of the g-level flag; 0: none
  const char* gFlag;
};

SiteLayout Layout(int iSite) {
  switch (iSite) {
    case 0: return {115, 23, "   -999.0", 0, ""};
    case 2: return {105, 81, "-9999", 99, "-99.999"};
    default: return {66, 50, " -999", 59, " 0.00000"};
  }
}

constexpr std::string_view kInsituGFlag = "-0.99999";  // F8.5

void Flag(std::string& record, std::size_t column, std::string_view flag) {
  if (column > 0) record.replace(column - 1, flag.size(), flag);
}

// Walks the observations file by file and writes the copies. Which flags a
// record gets is decided by flags(i, record).
template <class FlagFn>
void WriteCopies(std::string_view progress, char cKind, int iSite, View<const std::string, 1> cFiles,
                 View<const std::string, 1> cRecords, int nObs, int nIn, FlagFn flags) {
  std::cout << progress << '\n';
  const SiteLayout site = Layout(iSite);
  std::string current;  // input file of the open copy
  int iU = 0;
  for (int i = 1; i <= nObs + nIn; ++i) {
    const std::string name = GoodSourceName(cFiles(i), cKind);
    if (name.empty()) continue;  // no input file to copy
    if (name != current) {
      if (iU != 0) bCloseTable(iU);
      current = name;
      iU = iOpenNewText("WriteGoodSource", name);
    }
    if (iU == 0) continue;  // this copy is refused
    std::string record = cRecords(i).substr(0, std::min(cRecords(i).size(), site.length));
    record.resize(site.length, ' ');
    flags(i, site, record);
    const std::size_t last = record.find_last_not_of(' ');
    record.resize(last == std::string::npos ? 0 : last + 1);
    if (!bWriteTableLine(iU, record)) iU = 0;  // removed: the rest of this copy is refused
  }
  if (iU != 0) bCloseTable(iU);
}

}  // namespace

void WriteGoodSourceV(int iSite, View<const std::string, 1> cFiles, View<const std::string, 1> cRecords,
                      View<const std::int32_t, 1> bGood, int nObs, int nIn) {
  WriteCopies("Into write good sources V", 'v', iSite, cFiles, cRecords, nObs, nIn,
              [&](int i, const SiteLayout& site, std::string& record) {
                if (bGood(i) == 0) Flag(record, site.vColumn, site.vFlag);
              });
}

void WriteGoodSourceG(int iSite, View<const std::string, 1> cFiles, View<const std::string, 1> cRecords,
                      View<const std::int32_t, 1> bGood, int nObs, int nIn) {
  WriteCopies("Into write good sources g", 'g', iSite, cFiles, cRecords, nObs, nIn,
              [&](int i, const SiteLayout& site, std::string& record) {
                if (bGood(i) == 0) Flag(record, site.gColumn, site.gFlag);
              });
}

void WriteGoodSourceGV(int iSite, View<const std::string, 1> cFiles, View<const std::string, 1> cRecords,
                       View<const std::int32_t, 1> bGoodV, View<const std::int32_t, 1> bGoodG, int nObs,
                       int nIn) {
  WriteCopies("Into write good sources gv", 'e', iSite, cFiles, cRecords, nObs, nIn,
              [&](int i, const SiteLayout& site, std::string& record) {
                if (bGoodV(i) == 0) Flag(record, site.vColumn, site.vFlag);
                if (bGoodG(i) != 0) return;
                const bool insitu = iSite == 1 && i > nObs;
                Flag(record, site.gColumn, insitu ? kInsituGFlag : std::string_view(site.gFlag));
              });
}

}  // namespace scintomo
