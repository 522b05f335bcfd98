// Dialog step 14: the magnetic field.
#include "console/ask.hpp"
#include "driver/dialog.hpp"
#include "driver/pending_routines.hpp"
#include "console/say.hpp"
#include "files/foreign.hpp"

namespace scintomo {

bool ChooseMagneticSources(const CommandLine& args) {
  bool any = false;
  for (const char* key : {"wso", "wso_noaa", "nso_noaa"}) {
    std::string wild;
    ForeignFile(-args.nArg - 1, args.cArg, key, wild);
    if (wild.find_first_not_of(' ') == std::string::npos) continue;
    Say("BField_Choose", "I", key, "maps in " + wild);
    any = true;
  }
  return any;
}


void AskMagnetic(RunParameters& p, const CommandLine& args) {
  AskYN("Do you want to make a magnetic map?", p.BMAGNETIC);
  if (p.BMAGNETIC) {
    p.BMAGNET = true;
    p.BMAGNETIC = ChooseMagneticSources(args);
  }
  if (p.BMAGNET && !p.BMAGNETIC)
    PlainStop("You asked for magnetic maps but you did not specify the correct path to find them.");
  if (p.BMAGNETIC) AskYN("Do you want to extract magnetic fields?$yes", p.BMAGEX);
}

}  // namespace scintomo
