// scintomo: time-dependent IPS tomography of the inner-heliosphere solar wind.
// The program itself is the driver; main only turns the end of a run into the
// process exit status.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "driver/driver.hpp"
#include "output/netcdf_series.hpp"

int main(int argc, char** argv) {
  const int status = scintomo::RunProgram(argc, argv);
  if (scintomo::bNetcdfCloseFailed()) {
    // The netCDF library would write its unclosable file again at exit and
    // crash there: everything of ours is out, so the process ends at once.
    std::cout.flush();
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}
