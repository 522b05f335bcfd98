// Views of the workspace's time-grid arrays sized to the times in use.
#include "driver/run_state.hpp"

namespace scintomo {

// Picks the velocity arrays when kind is 'V' and the g-level arrays for any other character, then
// wraps them with NT as their time extent.
TimeGrid GridViews(Workspace& w, char kind, int NT, double XCtbeg, double XCtend, int IYRB, int nDaysYr) {
  const bool v = kind == 'V';
  TimeGrid g;
  g.NT = NT;
  g.XCtbeg = XCtbeg;
  g.XCtend = XCtend;
  g.IYRB = IYRB;
  g.nDaysYr = nDaysYr;
  // Node arrays hold one entry more than there are maps: NT = 4 gives 5 entries each in XCINT,
  // XCINTD, IYR and DOY.
  const auto nodes = static_cast<std::size_t>(NT + 1);
  g.XCBE = View<float, 2>((v ? w.XCBEV : w.XCBEGG).data(), {2, NT});
  g.XCINT = std::span<float>((v ? w.XCINTV : w.XCINTG).data(), nodes);
  g.XCINTD = std::span<double>((v ? w.XCINTDV : w.XCINTDG).data(), nodes);
  g.IYR = std::span<std::int32_t>((v ? w.IYRV : w.IYRG).data(), nodes);
  g.DOY = std::span<float>((v ? w.DOYV : w.DOYG).data(), nodes);
  return g;
}

}  // namespace scintomo
