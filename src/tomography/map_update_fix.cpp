// Observed-to-model ratios and the convergence of the observations.
#include <cmath>
#include <cstddef>
#include <string>

#include "report/say.hpp"
#include "numerics/bad_values.hpp"
#include "tomography/map_update.hpp"
#include "console/record_format.hpp"

namespace scintomo {

void FixModeltdn(int Kind, int n, std::span<const float> Obs, std::span<const float> Model,
                 float PW, std::span<const std::int32_t> NBS, float& SIG, std::span<float> FIX,
                 std::span<float> SSIG, float& Summary) {
  const float sigPrevious = SIG;
  int count = 0;
  float sumInverse = 0.0f;
  float sumSquares = 0.0f;
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (NBS[k] == 0) continue;
    if (IsBad(Model[k])) {
      // No model value (no segment traced back to a source point): the
      // observation takes no part in this pass's ratios.
      FIX[k] = 1.0f;
      SSIG[k] = 0.0f;
      continue;
    }
    float r = Kind == 2 ? (Obs[k] * Obs[k]) / (Model[k] * Model[k]) : Obs[k] / Model[k];
    // Limited to [0.1, 10]; 0/0 (no observed and no model value) counts as the low limit.
    if (!(r >= 0.1f)) r = 0.1f;
    if (r > 10.0f) r = 10.0f;
    FIX[k] = r;
    ++count;
    sumInverse += 1.0f / r;
    sumSquares += (r - 1.0f) * (r - 1.0f);
    SSIG[k] = r - 1.0f;
  }
  if (count > 0) {
    Summary = sumInverse / static_cast<float>(count);
    if (Kind == 2) Summary = std::pow(Summary, 1.0f / PW);
    SIG = std::sqrt(sumSquares / static_cast<float>(count));
  } else {
    Summary = 0.0f;
    SIG = 0.0f;
  }
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (NBS[k] != 0) SSIG[k] = SIG > 0.0f ? SSIG[k] / SIG : 0.0f;
  }

  static const RecordFormat kLayout("(A,F6.1,A,F7.1,A,A,F7.1)");
  const std::string letter = Kind == 1 ? "V" : (Kind == 2 ? "G" : "D");
  const double change = std::fabs(1.0 - static_cast<double>(SIG) / sigPrevious) * 100.0;
  const std::string summaryLabel = Kind == 1 ? "#Summed model to observed velocity ratio "
                                             : "#Summed model to observed density ratio ";
  std::string text;
  kLayout.WriteFrom(text, letter + " convergence = ", SIG, std::string(", from last ="), change,
                    std::string("%"), summaryLabel, Summary);
  Say("FixModeltdn", "I", "Info", text);
}

}  // namespace scintomo
