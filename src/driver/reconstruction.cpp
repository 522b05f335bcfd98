// The reconstruction passes in the order of their steps.
#include "driver/reconstruction.hpp"

#include <cmath>
#include <iostream>
#include <string>

#include "report/say.hpp"
#include "console/text.hpp"
#include "driver/reconstruction_steps.hpp"
#include "numerics/bad_values.hpp"

namespace scintomo {

// Two earlier phases are needed, hence false for it below 2. r > 0.05 r + prev means 0.95 r >
// prev, so r must exceed prev / 0.95, about 1.053 prev; the second test needs r above ratio[it-2]
// / 0.9. For example, ratios 1.0, 1.0, 1.06 give true, and 1.0, 1.0, 1.05 give false.
bool NoLongerConverging(const float* ratio, int it) {
  if (it < 2) return false;
  const float r = ratio[it];
  return r > 0.05f * r + ratio[it - 1] && r > 0.1f * r + ratio[it - 2];
}

float InsituGLevel(float n, float r, float DEN1AU, float PWG) {
  if (IsBad(n) || IsBad(r)) return BadR4();
  const float base = DEN1AU * (1.0f / r) * (1.0f / r);
  return std::pow(n / base, 2.0f * PWG);
}

// Both branches give m at g = 1, so the mapping is continuous there. For example, with GLIMM 0.5,
// GLIMP 2 and m 1.2: 0.8 becomes 0.96, 1.5 becomes 1.7, and 3 stays 3.
float MapToMean(float g, float m, float GLIMM, float GLIMP) {
  if (g >= GLIMM && g <= 1.0f) return g * m;
  if (g > 1.0f && g <= GLIMP) return g - 1.0f + m;
  return g;
}

void Reconstruct(const RunParameters& p, Workspace& w, RunState& s, const std::function<void(int)>& afterPass) {
  if (p.NITERT >= kNRatio)
    Say("QUOR2020", "E", "NITERT",
        "at most " + cInt2Str(kNRatio - 1) + " iterations: the summed ratios of " + cInt2Str(kNRatio) +
            " phases are kept, " + cInt2Str(p.NITERT) + " asked");
  Passes ps(p, w, s);
  BeforeFirstPass(ps);
  const int passes = p.NITERT + 1;
  for (ps.ITER = 0; ps.ITER <= p.NITERT; ++ps.ITER) {
    std::cout << '\n';
    Say("QUOR2020", "I", "Info",
        "Iteration " + cInt2Str(ps.ITER) + " (pass " + cInt2Str(ps.ITER + 1) + " of " + cInt2Str(passes) + ")");
    // Each limit flag is true only in the single pass whose number equals LIMITOV or LIMITOG.
    ps.bLimitV = ps.ITER == p.LIMITOV;
    ps.bLimitG = ps.ITER == p.LIMITOG;
    if (s.bVphase) VelocityPhase(ps);
    if (!(p.BDPROXY && ps.ITER == 0)) DensityPreparation(ps);
    if (s.bGphase) DensityPhase(ps);
    // afterPass comes before the break, so the last pass reports too.
    if (afterPass) afterPass(ps.ITER);
    // The last pass skips the between-pass adjustments, so AfterLastPass sees the maps exactly as
    // the last density phase left them.
    if (ps.ITER == p.NITERT) break;
    AdjustDensityBase(ps);
    if (s.bVphase || p.BGMV2) PrepareNextVelocityPhase(ps);
    // One shift cube per pass serves both phases only when the density
    // phase traces it.
    if (s.bVphase && (!p.bOneShift || !s.bGphase)) RetraceForVelocity(ps);
  }
  AfterLastPass(ps);
}

}  // namespace scintomo
