// Dialog steps 1 to 6: run mode, what to reconstruct and from which data.
#include <algorithm>
#include <iostream>

#include "prompts/ask.hpp"
#include "report/run_end.hpp"
#include "driver/dialog.hpp"
#include "input/cambridge.hpp"

namespace scintomo {

namespace {

// One solar radius in AU: SourceDistanceAU uses it as the unit of negative answers and as the
// smallest distance.
constexpr float kSolarRadiusAU = 0.004652406f;

// In-situ sources in the order of the choice lists: 1 ACE_L0, 2 ACE_L2,
// 3 Wind, 4 CELIAS; 0 none.
int VelocityInsitu(const RunParameters& p) {
  // Flags are tested in list order, so if several were set the first wins; the 1-based result
  // matches the choice lists.
  if (p.bVACE) return 1;
  if (p.bVACE2) return 2;
  if (p.bVWind) return 3;
  if (p.bVCELIAS) return 4;
  return 0;
}

int DensityInsitu(const RunParameters& p) {
  if (p.bDACE) return 1;
  if (p.bDACE2) return 2;
  if (p.bDWind) return 3;
  if (p.bDCELIAS) return 4;
  return 0;
}

void AskVelocitySource(RunParameters& p) {
  std::int32_t source = 3;
  AskWhat("Use velocity data from: VEKO, Ooty, Nagoya, EISCAT?$1$3", source);
  // Choosing VEKO ends the run through PlainStop, which throws RunEnd(0).
  if (source == 1) PlainStop("Sorry: The VEKO Velocity reconstructions are not yet supported. Try another.");
  p.bVOoty = source == 2;
  p.bVNagoya = source == 3;
  p.bVEISCAT = source == 4;
  // NLOSWV is 4 for EISCAT and 1 for every other velocity source.
  p.NLOSWV = p.bVEISCAT ? 4 : 1;
  p.BVMV2 = false;

  bool insitu = true;
  AskYN("Use in-situ velocity in the 3D reconstructions?$yes", insitu);
  // Declining in-situ velocity leaves all four in-situ velocity flags as they were.
  if (!insitu) return;
  std::int32_t which = 1;
  AskWhat("Use in-situ velocity from: ACE_L0, ACE_L2, Wind, CELIAS$1$1", which);
  p.bVACE = which == 1;
  p.bVACE2 = which == 2;
  p.bVWind = which == 3;
  p.bVCELIAS = which == 4;
  AskR4("Minimum velocity for in-situ velocity values?", p.VVMIN);
  AskR4("Maximum velocity for in-situ velocity values?", p.VVMAX);
}

void AskGLevelSource(RunParameters& p) {
  // After Ooty velocity the default is Ooty and the choice list is bounded at 2, so Nagoya cannot
  // be picked.
  std::int32_t source = p.bVOoty ? 2 : 3;
  AskWhat(p.bVOoty ? "Use G-level data from: Cambridge, Ooty, Nagoya?$1$2"
                   : "Use G-level data from: Cambridge, Ooty, Nagoya?$1$3",
          source);
  p.bGCambridge = source == 1;
  p.bGOoty = source == 2;
  p.bGNagoya = source == 3;
  p.NLOSWG = p.bGCambridge ? 2 : 1;
  if (p.bGCambridge) p.CCAM = "$CAM";
  p.BGMV2 = false;

  p.bDinsitu = true;
  AskYN("Use in-situ density in the 3D reconstructions?$yes", p.bDinsitu);
  if (p.bDinsitu) {
    // Default: the in-situ velocity source, or ACE level 0 when none was chosen.
    static const char* const kQuestions[] = {
        "Use in-situ density from: ACE_L0, ACE_L2, Wind, CELIAS$1$1",
        "Use in-situ density from: ACE_L0, ACE_L2, Wind, CELIAS$1$2",
        "Use in-situ density from: ACE_L0, ACE_L2, Wind, CELIAS$1$3",
        "Use in-situ density from: ACE_L0, ACE_L2, Wind, CELIAS$1$4"};
    // The max turns "no velocity source" (0) into ACE_L0; e.g. Wind velocity (3) picks
    // kQuestions[2], whose default is 3.
    const int dflt = std::max(VelocityInsitu(p), 1);
    std::int32_t which = dflt;
    AskWhat(kQuestions[dflt - 1], which);
    p.bDACE = which == 1;
    p.bDACE2 = which == 2;
    p.bDWind = which == 3;
    p.bDCELIAS = which == 4;
  }
  // Read after the question, so it also reflects flags kept from earlier when in-situ density was
  // declined.
  const int density = DensityInsitu(p);
  if (p.bDinsitu && density > 0) {
    static const char* const kFit[] = {"Fit in-situ density data to ACE level 0 data?$yes",
                                       "Fit in-situ density data to ACE level 2 data?$yes",
                                       "Fit in-situ density data to Wind?$yes",
                                       "Fit in-situ density data to CELIAS?$yes"};
    // The answer overwrites bDinsitu, so declining the fit also skips the density range below.
    AskYN(kFit[density - 1], p.bDinsitu);
  }
  if (p.bDinsitu) {
    AskR4("Minimum density for fit in-situ density values", p.DMIN);
    AskR4("Maximum density for fit in-situ density values", p.DMAX);
  }
  // Asked whenever a density source is set, even when the fit itself was declined.
  if (density > 0) {
    static const char* const kMean[] = {"Fit mean g=level to ACE_L0?$yes", "Fit mean g=level to ACE_L2?$yes",
                                        "Fit mean g=level to Wind?$yes", "Fit mean g=level to CELIAS?$yes"};
    AskYN(kMean[density - 1], p.bGmeanFit);
  }
  // SetGipsy fills CCAM, CAMDIR, iEditedCambridge and the first and last MJD of the Cambridge
  // data.
  if (p.bGCambridge) SetGipsy(p.CCAM, p.CAMDIR, p.iEditedCambridge, p.MJDFRST, p.MJDLAST);
}

}  // namespace

// Negative r is in solar radii: -2 gives 2 * 0.004652406 = 0.0093 AU; 0, or anything below one
// radius, becomes one radius.
float SourceDistanceAU(float r) {
  if (r < 0.0f) r = -r * kSolarRadiusAU;
  return std::max(r, kSolarRadiusAU);
}

// RunProgram returns the status carried by RunEnd, so a plain stop exits with 0.
[[noreturn]] void PlainStop(std::string_view line) {
  std::cout << line << '\n';
  std::cout.flush();
  throw RunEnd(0);
}

void AskRunMode(RunParameters& p) {
  AskYN("Forecast mode?$no", p.bForecast);
  if (p.bForecast) {
    AskI4("Offset between local computer time and UT (hours)?", p.IOFFUT);
    // Forecast mode halves both minimum counts by integer division (e.g. 5 becomes 2).
    p.NLVMIN /= 2;
    p.NLGMIN /= 2;
  }
  AskI4("Number of iterations?", p.NITERT);
  AskR4("Deconvolution distance (AU; 0=solar surface)?", p.RRS);
  p.RRS = SourceDistanceAU(p.RRS);
  // The velocity and g-level reference distances default to RRS until steps 9 and 10 ask for them.
  p.RRV = p.RRS;
  p.RRG = p.RRS;
}

void AskDataSources(RunParameters& p) {
  std::int32_t what = 3;
  AskWhat("Deconvolve: velocity, G-level, both?$1$3", what);
  // The default 3 sets both flags; 1 deconvolves only velocity, 2 only g-level.
  p.bVcon = what == 1 || what == 3;
  p.bGcon = what == 2 || what == 3;

  if (p.bVcon) {
    AskVelocitySource(p);
  } else {
    AskYN("Do you want to make a velocity map using mv^2 = con?$no", p.BVMV2);
  }
  if (p.bGcon) {
    AskGLevelSource(p);
  } else {
    AskYN("Do you want to make a density map using mv^2 = con?", p.BGMV2);
  }
}

}  // namespace scintomo
