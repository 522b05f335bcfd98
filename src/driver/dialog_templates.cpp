// Dialog step 7: data-file templates from the command line ("nagoya=...",
// "ooty=...", "ace=...", "swace=...", "wind=...", "celias=...") and the fixed
// default paths of the in-situ files.
#include <iostream>

#include "driver/dialog.hpp"
#include "files/foreign.hpp"

namespace scintomo {

namespace {

// An in-situ template: the command-line word when given (looked for without
// the ",,daily" fall-back), else the default path; the one in force is shown.
void InsituTemplate(const CommandLine& args, std::string_view key, std::string_view dflt, std::string& wild) {
  ForeignFile(-args.nArg - 1, args.cArg, key, wild);
  if (wild.find_first_not_of(' ') == std::string::npos) wild = dflt;
  std::cout << wild << '\n';
}

}  // namespace

void TakeFileTemplates(RunParameters& p, const CommandLine& args) {
  if (p.bVNagoya || p.bVEISCAT || p.bGNagoya) ForeignFile(args.nArg, args.cArg, "nagoya", p.CWILDNAGOYA);
  if (p.bVOoty || p.bGOoty) ForeignFile(args.nArg, args.cArg, "ooty", p.CWILDOOTY);
  if (p.bVACE || p.bDACE) InsituTemplate(args, "ace", "/zshare/dat/insitu/acesw_????.hravg", p.CWILDACE);
  if (p.bVACE2 || p.bDACE2) InsituTemplate(args, "swace", "/zshare/dat/insitu/swace_????.hravg", p.CWILDACE2);
  if (p.bVWind || p.bDWind)
    InsituTemplate(args, "wind", "/zshare/dat/insitu/wind_swe/????_WIND_hourly_averages", p.CWILDWIND);
  const char* celias = p.bForecast ? "/zshare/dat/insitu/realcelias/celias_realtime.hravg*"
                                   : "/zshare/dat/insitu/celias_????.hravg";
  if (p.bVCELIAS) InsituTemplate(args, "celias", celias, p.CWILDVCELIAS);
  if (p.bDCELIAS) InsituTemplate(args, "celias", celias, p.CWILDDCELIAS);
}

}  // namespace scintomo
