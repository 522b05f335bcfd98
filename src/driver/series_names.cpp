// Names of the series and tables of a run.
#include "driver/series_names.hpp"

#include <algorithm>
#include <string_view>

#include "output/series_files.hpp"
#include "time/extract_position.hpp"

namespace scintomo {
namespace {

// Body c (1 to kBodies) is taken when flags[c] is set, so flags are indexed from 1. Its
// two-character code starts at offset 2c-2 of the table, so body 3 takes table characters 4 and 5
// (0-based).
void AddBodies(std::vector<std::string>& names, const BodyFlags& flags, std::string_view table, int NCoff,
               float XCstrt) {
  for (int c = 1; c <= kBodies; ++c)
    if (flags[static_cast<std::size_t>(c)])
      names.push_back(BodySeriesName(table.substr(static_cast<std::size_t>(2 * c - 2), 2), NCoff, XCstrt));
}

// Adds one name for each entry 1..n of the 1-based file list; an n of zero adds nothing.
void AddGoodSources(std::vector<std::string>& names, const Texts& files, int n, char kind) {
  for (int i = 1; i <= n; ++i) names.push_back(GoodSourceName(files(i), kind));
}

}  // namespace

std::vector<std::string> SeriesNames(const RunParameters& p, const RunState& s, const Workspace& w) {
  std::vector<std::string> names;
  // Body series: the first extraction, the volume series, the filled-map series.
  AddBodies(names, p.BODYFILE, kCPREFIX, s.NCoff, p.XCrot);
  // A forecast run adds no names from the second table.
  if (!p.bForecast) AddBodies(names, p.BODYFILE, kBodyAbbreviationsUpper, s.NCoff, p.XCrot);
  // This equals !BMAGEX || BMAGNETIC: the filled-map series are left out only when BMAGEX is set
  // without BMAGNETIC.
  if ((p.BMAGNETIC && p.BMAGEX) || !p.BMAGEX)
    AddBodies(names, p.BODYFILLED, kCPREFIXF, s.NCoff, p.XCrot);

  // Tables of the last pass.
  if (p.NITERT >= 0) {
    if (p.BWRITELOS && s.bVphase) names.emplace_back("v_los.txt");
    if (p.BWRITELOS && s.bGphase) names.emplace_back("g_los.txt");
    // The empty check keeps XCINT[0] in range; with no time nodes no comparison table is named.
    if (p.BWRITEMS && s.bVphase && !s.V.XCINT.empty())
      names.push_back(ComparisonTableName("vts1941_00.txt", s.NCoff, s.V.XCINT[0], p.NITERT));
    if (p.BWRITEMS && s.bGphase && !s.G.XCINT.empty())
      names.push_back(ComparisonTableName("gts1941_00.txt", s.NCoff, s.G.XCINT[0], p.NITERT));
  }
  if (p.BSOURCE) {
    // Unequal line counts give separate g and v lists; equal counts give one list of kind 'e'
    // taken from the velocity files only.
    if (s.NLG != s.NLV) {
      AddGoodSources(names, w.CGGFILES, s.NLG + s.N_ING, 'g');
      AddGoodSources(names, w.CVGFILES, s.NLV + s.N_INV, 'v');
    } else {
      AddGoodSources(names, w.CVGFILES, s.NLV + s.N_INV, 'e');
    }
  }
  // Empty names are dropped. Sorting first is what lets std::unique remove every duplicate and not
  // only adjacent ones.
  std::erase(names, std::string());
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

void CheckRunSeriesNames(const RunParameters& p, const RunState& s, const Workspace& w) {
  CheckSeriesNames(SeriesNames(p, s, w));
}

}  // namespace scintomo
