// Dialog step 13: the output products and the bodies' parameter files.
#include <algorithm>
#include <cmath>

#include "prompts/ask.hpp"
#include "driver/dialog.hpp"

namespace scintomo {

namespace {

constexpr int kLevels = 31;  // distance levels of a volume, RRS + (k - 1) * 0.1 AU

// Level number of a height: 1 at or below the source surface, else the
// nearest level (halves away from zero), at most the top level.
std::int32_t HeightLevel(float height, float rrs) {
  // Example: with rrs 0.1 and height 0.26, (0.26 - 0.1) / 0.1 = 1.6 rounds to 2, giving level 3; a
  // height 5 AU above rrs would give 51 and is capped at 31.
  if (height <= rrs) return 1;
  return std::min(static_cast<std::int32_t>(std::lround((height - rrs) / 0.1f)) + 1, kLevels);
}

// The error limits of a high-resolution product: density errors limiting
// densities (and velocities), velocity errors limiting velocities (and
// densities); a velocity-error limit on densities replaces the density one.
void AskErrorLimits(bool& bDDener, float& erDLos, bool& bVDener, bool& bVVerer, float& erVLos, bool& bDVerer,
                    const char* velocity_limit_question) {
  AskYN("Do you want the density error to limit HR densities?$no", bDDener);
  if (bDDener) {
    AskR4("What density L.O.S. crossing limit?", erDLos);
    AskYN("Do you want the density error to limit HR velocities?$no", bVDener);
  }
  AskYN("Do you want the velocity error to limit HR velocities?$no", bVVerer);
  if (bVVerer) {
    // A velocity-error limit switches off the density-error limit on velocities, so only one error
    // kind limits velocities.
    bVDener = false;
    AskR4(velocity_limit_question, erVLos);
    AskYN("Do you want the velocity error to limit HR densities?$no", bDVerer);
    // Likewise, at most one error kind limits densities: a velocity-error limit on them clears the
    // density one.
    if (bDVerer) bDDener = false;
  }
}

// One body's pair of yes/no questions; code indexes both BODYFILE and BODYFILLED.
struct BodyQuestion {
  int code;
  const char* file;
  const char* filled;
};

constexpr BodyQuestion kBodyQuestions[] = {
    {kEarth, "Output an Earth parameter file?$yes", "Output an Earth parameter filled file?$yes"},
    {kMercury, "Output a Mercury parameter file?$yes", "Output a Mercury parameter filled file?$yes"},
    {kVenus, "Output a Venus parameter file?$yes", "Output a Venus parameter filled file?$yes"},
    {kMars, "Output a Mars parameter file?$yes", "Output a Mars parameter filled file?$yes"},
    {kUlysses, "Output a Ulysses parameter file?$yes", "Output a Ulysses parameter filled file?$yes"},
    {kStereoA, "Output a STEREO A parameter file?$yes", "Output a STEREO A parameter filled file?$yes"},
    {kStereoB, "Output a STEREO B parameter file?$yes", "Output a STEREO B parameter filled file?$yes"},
    {kMessenger, "Output a MESSENGER parameter file?$yes", "Output a MESSENGER parameter filled file?$yes"},
};

// Ulysses flew until 2009; STEREO and MESSENGER from 2007 on.
bool BodyAsked(int code, int year) {
  // The year tested is IYRCNTR, the centre year of the reconstruction.
  if (code == kUlysses) return year < 2009;
  if (code == kStereoA || code == kStereoB || code == kMessenger) return year >= 2007;
  return true;
}

// All "file" questions come before any "filled" question, each in table order; a body outside its
// years keeps both flags unchanged.
void AskBodies(RunParameters& p) {
  for (const BodyQuestion& q : kBodyQuestions)
    if (BodyAsked(q.code, p.IYRCNTR)) AskYN(q.file, p.BODYFILE[static_cast<std::size_t>(q.code)]);
  for (const BodyQuestion& q : kBodyQuestions)
    if (BodyAsked(q.code, p.IYRCNTR)) AskYN(q.filled, p.BODYFILLED[static_cast<std::size_t>(q.code)]);
}

}  // namespace

void AskOutputs(RunParameters& p) {
  AskYN("Do you want to output model-source files$no", p.BWRITEMS);
  AskYN("Do you want to output l.o.s. source surface maps$no", p.BWRITELOS);
  AskYN("Do you want one shift matrix per iteration$no", p.bOneShift);
  AskYN("Output good source files$yes", p.BSOURCE);
  AskYN("Output three D error files$yes", p.BWRERR);

  AskYN("Output 3D files with holes?$no", p.BWRITE3D1);
  if (p.BWRITE3D1) {
    AskI4("Number of intermediate rotation densities with holes?", p.NHOLES);
    AskYN("Remove a further 1/r beyond 1 AU?$no", p.BONEOR1);
    // IONEOR1 is the integer 0/1 copy of the yes/no answer, as IONEOR2 is below.
    p.IONEOR1 = p.BONEOR1 ? 1 : 0;
  }
  AskYN("Output 3D mostly filled files?$no", p.BWRITE3D2);
  if (p.BWRITE3D2) {
    AskI4("Number of intermediate filled rotation densities?", p.NFILLED);
    AskYN("Remove a further 1/r beyond 1 AU?$no", p.BONEOR2);
    p.IONEOR2 = p.BONEOR2 ? 1 : 0;
  }

  AskYN("Output 3D high resolution files?$yes", p.BWRITE3D_HR);
  if (p.BWRITE3D_HR) {
    // The minimum height defaults to the source surface RRS, which HeightLevel turns into level 1.
    p.HRLOW = p.RRS;
    AskR4("Minimum high-resolution height in AU?", p.HRLOW);
    p.IHRLOW = HeightLevel(p.HRLOW, p.RRS);
    AskR4("Maximum high-resolution height in AU?", p.HRHIGH);
    // The top level rounds like HeightLevel but has no floor at RRS; the max keeps IHRHIGH at
    // least IHRLOW, e.g. RRS 0.1, HRLOW 0.5 (level 5) and HRHIGH 0.3 (level 3) give IHRHIGH 5.
    const std::int32_t high = std::min(
        static_cast<std::int32_t>(std::lround((p.HRHIGH - p.RRS) / 0.1f)) + 1, kLevels);
    p.IHRHIGH = std::max(high, p.IHRLOW);
    AskErrorLimits(p.BDDENER, p.ERDLOS, p.BVDENER, p.BVVERER, p.ERVLOS, p.BDVERER,
                   "What velocity L.O.S. crossing limit?");
  }

  AskYN("Output completely filled 3D files?$no", p.BWRITE3DO);
  AskYN("Output a 3D high resolution base?$no", p.BWRITE3D_HRB);
  if (p.BWRITE3D_HRB) {
    AskR4("High-resolution base height in AU?", p.HRBASE);
    p.IHRBASE = HeightLevel(p.HRBASE, p.RRS);
    // The base product has its own B-suffixed flags and limits, so the high-resolution answers
    // above do not carry over.
    AskErrorLimits(p.BDDENERB, p.ERDLOSB, p.BVDENERB, p.BVVERERB, p.ERVLOSB, p.BDVERERB,
                   "What velocity L.O.S2/7/2011. crossing limit?");
  }

  // Needs IYRCNTR, so this step must follow the one that sets the centre year.
  AskBodies(p);
}

}  // namespace scintomo
