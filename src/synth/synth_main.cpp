// scintomo_synth: writes synthetic IPS and in-situ observations of a known
// solar wind, and the truth, for one Carrington rotation or a span of them.
// Without arguments it prints its usage (kUsage below).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>

#include "report/run_end.hpp"
#include "report/say.hpp"
#include "files/lun.hpp"
#include "synth/synthetic_run.hpp"

namespace {

using scintomo::synth::SyntheticSettings;

// The longest span: about a year, whose lines of sight fit in a few GB.
constexpr int kMostRotations = 14;

// Printed by main when no argument is given; main then returns 2, the same status as an error, so
// asking for the usage does not count as a successful run.
constexpr const char* kUsage = R"(usage: scintomo_synth out=DIR [name=value ...]
Writes synthetic Nagoya and Ooty IPS yearly files, an ACE level 2 hourly
file and the truth (truth/earth.txt, source maps, ecliptic cuts) of a known
solar wind into DIR (files that exist already stop it before it writes).

  rotation=2070        the Carrington rotation of a single-rotation set
  rotations=2070-2073  a span of rotations instead (or first=2070 count=4):
                       the wind evolves at random from the seed (the
                       neutral line's warp and the coronal holes change from
                       rotation to rotation, mass ejections leave at random
                       times); the observations and truth/earth.txt cover
                       16 days before the first rotation to 36 days after
                       the start of the last, the truth maps are written per
                       rotation (truth/source_map_2070.txt, ...); at most 14
  cme_every=9          span: mean days between mass ejections
  seed=1               noise, and the evolution of a span
  noise_v=0.03 noise_g=0.05 noise_insitu=0.02
                       relative noise of IPS velocities, g-levels, in-situ data
  cme=yes|no           the mass ejection(s)
  wind=demo|uniform    uniform: speed=400 everywhere, density den1au (1/r)^2
  speed=400 den1au=5 pwv=0.35 pwrv=0.2 pwg=0.35 pwrg=0.2
                       the IPS weighting of the observations; match them to
                       the answer file of the reconstruction
Resolution tests (one rotation, the demonstration's sight lines):
  pattern=checker|spike  a checkerboard of fast, thin (V+dV, N(1-dN)) and
                       slow, dense (V-dV, N(1+dN)) cells, or one fast,
                       thin cap of diameter cell_lat, instead of the
                       demonstration wind; written to truth/pattern.txt
  cell_lng=30 cell_lat=30 cell_days=0
                       cell size in Carrington longitude, latitude (deg)
                       and time (days; 0: the same at all times)
  spike_lng=180 spike_lat=0  the spike's centre
  pattern_v=450 pattern_dv=150 pattern_dn=0.4  V, dV (km/s) and dN
  keep=1               the share of the sight lines observed (random)
Without rotations=/first=/count= the set is one rotation of the
demonstration wind. Exit status 0 after writing, 2 on an error.
)";

// Parses the whole of text as a double and reports BadArg for key if anything is left over. For
// "12x", std::stod reads 12 with used 2, not 3, so it is rejected. An empty text, or one stod
// cannot read (it throws on no digits or on a value out of range), ends with used 0 and is
// rejected too.
double Number(const std::string& key, const std::string& text) {
  std::size_t used = 0;
  double value = 0.0;
  try {
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || text.empty())
    scintomo::Say("scintomo_synth", "E", "BadArg", key + "=" + text + " is not a number");
  return value;
}

// The number of rotations of a span: a whole number from 1 on.
int Count(const std::string& value) {
  // A count must lie in 1-1000 and have no fraction. "2.5" fails the floor test, "1e1" passes as
  // 10, and NaN fails because every comparison with it is false. The tighter limit of
  // kMostRotations is checked later in Settings.
  const double n = Number("count", value);
  if (!(n >= 1.0 && n <= 1000.0) || n != std::floor(n))
    scintomo::Say("scintomo_synth", "E", "BadArg", "count=" + value + " is not a whole number of rotations");
  return static_cast<int>(n);
}

// "FIRST-LAST" of rotations=: sets the first rotation and the count.
void RotationSpan(const std::string& value, SyntheticSettings& s) {
  // The split is at the first dash, and a dash at position 0 is refused, so a negative first
  // rotation cannot be given; "2070-2073" splits at 4 into 2070 and 2073.
  const std::size_t dash = value.find('-');
  if (dash == std::string::npos || dash == 0)
    scintomo::Say("scintomo_synth", "E", "BadArg", "rotations=" + value + " is not FIRST-LAST");
  // The cast drops fractions, so "2070.9-2072" starts at 2070.
  const int first = static_cast<int>(Number("rotations", value.substr(0, dash)));
  const int last = static_cast<int>(Number("rotations", value.substr(dash + 1)));
  if (last < first) scintomo::Say("scintomo_synth", "E", "BadArg", "rotations=" + value + " ends before it starts");
  s.Rotation = first;
  // The count is last - first + 1, so "2070-2070" gives 1. Any count above 0 makes
  // IntervalOfTheRun treat the run as a span, with the random evolving wind and per-rotation map
  // names, unlike rotation=2070.
  s.RotationCount = last - first + 1;
}

scintomo::synth::PatternKind PatternOf(const std::string& value) {
  if (value == "checker") return scintomo::synth::PatternKind::Checkerboard;
  if (value == "spike") return scintomo::synth::PatternKind::Spike;
  scintomo::Say("scintomo_synth", "E", "BadArg", "pattern=" + value + " is neither checker nor spike");
  return scintomo::synth::PatternKind::None;
}

bool WindKind(const std::string& value) {
  if (value != "demo" && value != "uniform")
    scintomo::Say("scintomo_synth", "E", "BadArg", "wind=" + value + " is neither demo nor uniform");
  return value == "uniform";
}

// Arguments are applied in order, and a later one overrides an earlier one for the same field.
// rotation= and first= both set Rotation, rotations= sets Rotation and RotationCount, and a count=
// after it replaces the count. All range checks follow the loop, so they see the final values
// whatever the order.
SyntheticSettings Settings(int argc, char** argv) {
  SyntheticSettings s;
  for (int k = 1; k < argc; ++k) {
    const std::string word = argv[k];
    const std::size_t eq = word.find('=');
    if (eq == std::string::npos) scintomo::Say("scintomo_synth", "E", "BadArg", "expected name=value: " + word);
    // The split is at the first '=', so a value may itself contain '='.
    const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    // Any cme value other than exactly "no" (even "No" or "off") turns the ejections on. seed is
    // read as a double and cast to an unsigned 64-bit integer, so its fraction is dropped.
    if (key == "out") s.OutDir = value;
    else if (key == "rotation" || key == "first") s.Rotation = static_cast<int>(Number(key, value));
    else if (key == "rotations") RotationSpan(value, s);
    else if (key == "count") s.RotationCount = Count(value);
    else if (key == "cme_every") s.EjectionEvery = Number(key, value);
    else if (key == "pattern") s.Pattern.Kind = PatternOf(value);
    else if (key == "cell_lng") s.Pattern.CellLng = Number(key, value);
    else if (key == "cell_lat") s.Pattern.CellLat = Number(key, value);
    else if (key == "cell_days") s.Pattern.CellDays = Number(key, value);
    else if (key == "spike_lng") s.Pattern.SpikeLng = Number(key, value);
    else if (key == "spike_lat") s.Pattern.SpikeLat = Number(key, value);
    else if (key == "pattern_v") s.Pattern.Vmean = Number(key, value);
    else if (key == "pattern_dv") s.Pattern.dV = Number(key, value);
    else if (key == "pattern_dn") s.Pattern.dN = Number(key, value);
    else if (key == "keep") s.KeepFraction = Number(key, value);
    else if (key == "seed") s.Seed = static_cast<std::uint64_t>(Number(key, value));
    else if (key == "noise_v") s.NoiseV = Number(key, value);
    else if (key == "noise_g") s.NoiseG = Number(key, value);
    else if (key == "noise_insitu") s.NoiseInsitu = Number(key, value);
    else if (key == "cme") s.bMassEjection = value != "no";
    else if (key == "wind") s.bUniformWind = WindKind(value);
    else if (key == "speed") s.UniformSpeed = Number(key, value);
    else if (key == "den1au") s.Powers.DEN1AU = Number(key, value);
    else if (key == "pwv") s.Powers.PWV = Number(key, value);
    else if (key == "pwrv") s.Powers.PWRV = Number(key, value);
    else if (key == "pwg") s.Powers.PWG = Number(key, value);
    else if (key == "pwrg") s.Powers.PWRG = Number(key, value);
    else scintomo::Say("scintomo_synth", "E", "BadArg", "unknown setting " + key);
  }
  if (s.OutDir.empty()) scintomo::Say("scintomo_synth", "E", "BadArg", "out=DIR is required");
  // Written as a negated range so that NaN, which fails every comparison, is refused too; the
  // checks below use the same form.
  if (!(s.UniformSpeed >= 100.0 && s.UniformSpeed <= 1500.0))
    scintomo::Say("scintomo_synth", "E", "BadArg", "speed outside 100-1500 km/s");
  // The last rotation of a span must not pass 2600: rotations=2598-2603 gives 2598 + 5 = 2603 and
  // is refused. With a count of 0, the max limits the check to the first rotation.
  if (s.Rotation < 1700 || s.Rotation + std::max(0, s.RotationCount - 1) > 2600)
    scintomo::Say("scintomo_synth", "E", "BadArg", "rotation outside 1700-2600");
  if (s.RotationCount > kMostRotations)
    scintomo::Say("scintomo_synth", "E", "BadArg", "more than " + std::to_string(kMostRotations) + " rotations");
  // CellDays may be 0 (cells fixed in time), but a cell must span at least 1 degree in longitude
  // and latitude.
  if (!(s.Pattern.CellLng >= 1.0 && s.Pattern.CellLat >= 1.0 && s.Pattern.CellDays >= 0.0))
    scintomo::Say("scintomo_synth", "E", "BadArg", "cells below 1 degree or below 0 days");
  // The slow cells run at Vmean - dV, which must stay at 100 km/s or more (450 - 150 = 300 with
  // the usage's values). dN below 1 keeps the thin cells' density N(1 - dN) above zero.
  if (!(s.Pattern.dV >= 0.0 && s.Pattern.Vmean - s.Pattern.dV >= 100.0 && s.Pattern.dN >= 0.0 && s.Pattern.dN < 1.0))
    scintomo::Say("scintomo_synth", "E", "BadArg", "pattern speeds below 100 km/s or pattern_dn outside 0-1");
  if (!(s.KeepFraction > 0.0 && s.KeepFraction <= 1.0))
    scintomo::Say("scintomo_synth", "E", "BadArg", "keep outside 0-1");
  // Checked even for a single rotation, where the run does not use EjectionEvery.
  if (!(s.EjectionEvery >= 1.0))
    scintomo::Say("scintomo_synth", "E", "BadArg", "cme_every below 1 day");
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stdout);
    return 2;
  }
  try {
    const SyntheticSettings s = Settings(argc, argv);
    // Each written file is listed with its number of records, header lines not counted.
    for (const auto& f : scintomo::synth::MakeSyntheticSet(s))
      std::printf("%8d records  %s\n", f.records, f.path.c_str());
  } catch (const scintomo::RunEnd& end) {
    // Logical units still open when the run ended are released before leaving.
    scintomo::iFreeAllLun();
    // A RunEnd carrying status 0 is still turned into 2, so only a run that reaches the end of the
    // try block returns 0.
    return end.status() == 0 ? 2 : end.status();
  }
  return 0;
}
