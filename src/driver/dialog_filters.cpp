// Dialog step 11: filters and model powers, asked in every run. Each
// velocity value defaults to the g-level value just answered.
#include "prompts/ask.hpp"
#include "driver/dialog.hpp"

namespace scintomo {

void AskFilters(RunParameters& p) {
  AskR4("G-level time hole filter?", p.CONSTG);
  AskR4("Velocity time hole filter?", p.CONSTV);
  AskR4(" G-level spatial filter?", p.CONRD);
  p.CONRV = p.CONRD;
  AskR4("Velocity spatial filter?", p.CONRV);
  AskR4(" G-level temporal filter?", p.CONDT);
  p.CONVT = p.CONDT;
  AskR4("Velocity temporal filter?", p.CONVT);
  p.PWG = p.bGCambridge ? 0.15f : 0.35f;
  AskR4(" G-level power to fit density?", p.PWG);
  if (p.bGcon) AskR4("1 AU average density to fit base?", p.DEN1AU);
  p.PWV = p.PWG;
  AskR4("G-level power to fit velocity?", p.PWV);
  AskR4("Radial G-level falloff to fit G density?", p.PWRG);
  p.PWRV = p.PWRG;
  AskR4("Radial G-level falloff to fit V density?", p.PWRV);
  AskR4("Solar wind speed for G-level traceback?", p.SPEED);
  AskR4("Map Extraction distance (AU; 0=solar surface)?", p.RRX);
  p.RRX = SourceDistanceAU(p.RRX);
}

}  // namespace scintomo
