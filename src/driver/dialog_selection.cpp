// Dialog steps 9 and 10: the selection limits of the velocity and g-level
// observations.
#include "prompts/ask.hpp"
#include "driver/dialog.hpp"
#include "driver/dialog_text.hpp"

namespace scintomo {

namespace {

// "All ... data, East data, West data ?$0": 0 all, 1 East, 2 West stored as -1.
void AskEastWest(const char* question, std::int32_t& ieorw) {
  AskWhat(question, ieorw);
  // Choice 1 (East) stays 1 and choice 0 (all) stays 0, while West is stored as -1.
  if (ieorw == 2) ieorw = -1;
}

// The maximum elongation may not be below the minimum just answered.
std::string MaxElongationQuestion(const char* question, float minimum) {
  // The "$min$max$" suffix bounds the answer, so the maximum can range only from the minimum just
  // answered (one decimal) up to 180.
  return std::string(question) + "$" + cFlt2StrForDialog(minimum, 1) + "$180$";
}

}  // namespace

void AskVelocitySelection(RunParameters& p) {
  AskR4("# of V-points per bin that constitute a deconvolution?", p.ANLIMITV);
  // With more than 8 iterations the default is half of them, by integer division (9 gives 4);
  // otherwise the LIMITOV already held stays the default.
  if (p.NITERT > 8) p.LIMITOV = p.NITERT / 2;
  AskI4("Iteration at which to limit V-source deviations, -1=none", p.LIMITOV);
  AskEastWest("All velocity data, East data, West data ?$0", p.IEORWV);
  AskR4("Minimum elongation for V-data$0$180$", p.XELOWV);
  AskR4(MaxElongationQuestion("Maximum elongation for V-data", p.XELOWV), p.XEHIGHV);
  AskR4("Anti-Earth maximum velocity at 1 AU$" + cFlt2StrForDialog(600.0f, 1) + "$1000.0$", p.AEMAXV);
  AskR4("Anti-Earth minimum velocity at 1 AU$" + cFlt2StrForDialog(0.0f, 1) + "$400.0$", p.AEMINV);
  AskR4("Angular distance from Earth to begin V limit$" + cFlt2StrForDialog(90.0f, 1) + "$180.0$", p.AEANGV);
  AskR4("Maximum RA relative to Sun for V-data$0$180$", p.XRLIMV);
  AskR4("V-map reference distance in AU (0=solar surface)?", p.RRV);
  // The answer is in AU, or in solar radii when negative, and never below one solar radius.
  p.RRV = SourceDistanceAU(p.RRV);
  AskYN("Do you want to use a proxy map for velocity?", p.BVPROXY);
  AskR4("Maximum upper limit for tomography velocity?", p.VLIM);
  AskR4("Maximum lower limit for tomography velocity?", p.VLIL);
  AskR4("Maximum upper limit for source velocity?", p.VLIMM);
  // For Nagoya velocities the source lower limit defaults to the tomography lower limit just
  // answered.
  if (p.bVNagoya) p.VLIML = p.VLIL;
  AskR4("Maximum lower limit for source velocity?", p.VLIML);
}

void AskGLevelSelection(RunParameters& p) {
  AskR4("# of G-points per bin that constitute a deconvolution?", p.ANLIMITG);
  // Same halving as for velocity: 12 iterations give a default of 6.
  if (p.NITERT > 8) p.LIMITOG = p.NITERT / 2;
  AskI4("Iteration at which to limit G-source deviations, -1=none", p.LIMITOG);
  AskEastWest("All G-level data, East data, West data ?$0", p.IEORWG);
  // Cambridge data default to elongations 30 to 80 degrees, other g-level sources to 11.5 to 180.
  p.XELOWG = p.bGCambridge ? 30.0f : 11.5f;
  AskR4("Minimum elongation for G-data$0$180$", p.XELOWG);
  p.XEHIGHG = p.bGCambridge ? 80.0f : 180.0f;
  AskR4(MaxElongationQuestion("Maximum elongation for G-data", p.XELOWG), p.XEHIGHG);
  AskR4("Anti-Earth maximum density at 1 AU$" + cFlt2StrForDialog(5.0f, 1) + "$30.$", p.AEMAXD);
  AskR4("Anti-Earth minimum density at 1 AU$" + cFlt2StrForDialog(0.0f, 1) + "$4.0$", p.AEMIND);
  AskR4("Angular distance from Earth to begin D limit$" + cFlt2StrForDialog(90.0f, 1) + "$180.0$", p.AEANGD);
  AskR4("Maximum RA relative to Sun for G-data$0$180$", p.XRLIMG);
  AskR4("G-map reference distance in AU (0=solar surface)?", p.RRG);
  p.RRG = SourceDistanceAU(p.RRG);
  AskYN("Do you want to use a proxy map for density?", p.BDPROXY);
  AskR4("Maximum limit for G deconvolution?", p.GLIMP);
  AskR4("Minimum limit for G deconvolution?", p.GLIMM);
  AskR4("Factor by which to modify G-level?", p.GLIMF);
}

}  // namespace scintomo
