// scintomo_synth: writes synthetic IPS and in-situ observations of a known
// solar wind, and the truth, for one Carrington rotation.
//
//   scintomo_synth out=DIR [rotation=2070] [seed=1] [noise_v=0.03]
//                  [noise_g=0.05] [noise_insitu=0.02] [cme=yes|no]
//                  [wind=demo|uniform] [speed=400]
//                  [den1au=5] [pwv=0.35] [pwrv=0.2] [pwg=0.35] [pwrg=0.2]
//
// The density and radial powers and the 1 AU density describe the IPS
// weighting of the observations; they should match those of the answer file
// of the reconstruction. wind=uniform makes a uniform wind of the given
// speed with the density den1au (1/r)^2 instead of the demonstration wind.
// Exit status 0 after writing, 2 on an error.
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

bool WindKind(const std::string& value) {
  if (value != "demo" && value != "uniform")
    scintomo::Say("scintomo_synth", "E", "BadArg", "wind=" + value + " is neither demo nor uniform");
  return value == "uniform";
}

SyntheticSettings Settings(int argc, char** argv) {
  SyntheticSettings s;
  for (int k = 1; k < argc; ++k) {
    const std::string word = argv[k];
    const std::size_t eq = word.find('=');
    if (eq == std::string::npos) scintomo::Say("scintomo_synth", "E", "BadArg", "expected name=value: " + word);
    const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    if (key == "out") s.OutDir = value;
    else if (key == "rotation") s.Rotation = static_cast<int>(Number(key, value));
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
  if (!(s.UniformSpeed >= 100.0 && s.UniformSpeed <= 1500.0))
    scintomo::Say("scintomo_synth", "E", "BadArg", "speed outside 100-1500 km/s");
  if (s.Rotation < 1700 || s.Rotation > 2600)
    scintomo::Say("scintomo_synth", "E", "BadArg", "rotation outside 1700-2600");
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const SyntheticSettings s = Settings(argc, argv);
    for (const auto& f : scintomo::synth::MakeSyntheticSet(s))
      std::printf("%8d records  %s\n", f.records, f.path.c_str());
  } catch (const scintomo::RunEnd& end) {
    scintomo::iFreeAllLun();
    return end.status() == 0 ? 2 : end.status();
  }
  return 0;
}
