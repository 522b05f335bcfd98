// Dialog step 8: day bins and the numbers of time values.
#include "prompts/ask.hpp"
#include "driver/dialog.hpp"

namespace scintomo {

namespace {

// The time grids hold fewer than 55 map times: a larger request is cut to 53
// and the question is put once more (the time-grid builder checks the second
// answer).
void AskTimeValues(const char* question, std::int32_t& n) {
  constexpr std::int32_t kMost = 53;
  AskI4(question, n);
  if (n > kMost) {
    n = kMost;
    AskI4(question, n);
  }
}

}  // namespace

void AskTimeBinning(RunParameters& p) {
  if (p.bVcon) {
    AskYN("Deconvolve V from one day to the next?$yes", p.bVDayToDay);
    if (p.bVDayToDay) {
      AskR4("Number of days to combine for velocity?", p.ANDAYV);
      // Local midnight of the observatory, in hours from UT midnight.
      if (p.bVEISCAT) p.NMIDHRV = -1;
      if (p.bVNagoya) p.NMIDHRV = -9;
      if (p.bVOoty) p.NMIDHRV = -6;
      AskI4("Number of hours from V UT midnight?", p.NMIDHRV);
    }
    AskTimeValues("Number of velocity time values?", p.NTV);
  }
  if (p.bGcon) {
    AskYN("Deconvolve G from one day to the next$yes", p.bGDayToDay);
    if (p.bGDayToDay) {
      AskR4("Number of days to combine for g-level?", p.ANDAYG);
      if (p.bGNagoya) p.NMIDHRG = -9;
      if (p.bGOoty) p.NMIDHRG = -6;
      AskI4("Number of hours from g UT midnight?", p.NMIDHRG);
    }
    AskTimeValues("Number of g-level time values?", p.NTG);
  }
}

}  // namespace scintomo
