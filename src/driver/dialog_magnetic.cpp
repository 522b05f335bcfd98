// Dialog step 14: the magnetic field.
#include "prompts/ask.hpp"
#include "driver/dialog.hpp"
#include "magnetic/magnetic_maps.hpp"

namespace scintomo {

void AskMagnetic(RunParameters& p, const CommandLine& args) {
  AskYN("Do you want to make a magnetic map?", p.BMAGNETIC);
  if (p.BMAGNETIC) {
    p.BMAGNET = true;
    // BMAGNET keeps the user's yes, while BMAGNETIC becomes whether BField_Choose found sources,
    // so the check below can tell a failed source search from a plain no.
    p.BMAGNETIC = BField_Choose(args.nArg, args.cArg, p.MAGSOURCES);
  }
  if (p.BMAGNET && !p.BMAGNETIC)
    PlainStop("You asked for magnetic maps but you did not specify the correct path to find them.");
  if (p.BMAGNETIC) AskYN("Do you want to extract magnetic fields?$yes", p.BMAGEX);
}

}  // namespace scintomo
