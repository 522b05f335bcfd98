// The phase sequence of one run.
#include "driver/driver.hpp"

#include <iostream>

#include "console/run_end.hpp"
#include "files/lun.hpp"

namespace scintomo {

int RunProgram(int /*argc*/, char** /*argv*/) {
  // Every way out of a run releases all units, deleting scratch copies.
  struct ReleaseUnits {
    ~ReleaseUnits() { iFreeAllLun(); }
  } release_units;
  try {
    std::cout << " scintomo: the run-parameter dialog is not built yet; plain stop.\n";
    return 0;
  } catch (const RunEnd& end) {
    return end.status();
  }
}

}  // namespace scintomo
