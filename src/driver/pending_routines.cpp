// Stand-ins for SetGipsy and BField_Choose (see the header).
#include "driver/pending_routines.hpp"

#include <string>


namespace scintomo {

void ChooseCambridgeMaps(RunParameters& p) {
  p.MJDFRST = 48180;
  p.MJDLAST = 49622;
  p.iEditedCambridge = 1;
}

}  // namespace scintomo
