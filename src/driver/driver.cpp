// The phase sequence of one run: start-up, dialog, reading, screening,
// iterations, products; a run that comes through them all ends with the
// final message.
#include "driver/driver.hpp"

#include <iostream>
#include <exception>
#include <memory>

#include "report/run_end.hpp"
#include "report/say.hpp"
#include "driver/dialog.hpp"
#include "driver/phase_products.hpp"
#include "driver/phase_reading.hpp"
#include "driver/reconstruction.hpp"
#include "driver/screening.hpp"
#include "driver/series_names.hpp"
#include "driver/startup.hpp"
#include "driver/workspace.hpp"
#include "files/lun.hpp"
#include "output/netcdf_series.hpp"
#include "output/series_files.hpp"

namespace scintomo {

namespace {

void Run(int argc, char** argv) {
  // All storage of the run, once, at the maxima.
  auto w = std::make_unique<Workspace>();
  CommandLine args;
  int NCoff = 0;
  StartUp(argc, argv, *w, args, NCoff);

  const RunParameters params = RunDialog(args, CarringtonTableRef{w->JDCar.data(), kNCar, NCoff});

  const ObservationCounts counts = ReadObservations(params, *w, NCoff);
  RunState state = ScreenObservations(params, *w, counts, NCoff);
  // The series and tables the run will write must not exist yet.
  CheckRunSeriesNames(params, state, *w);
  Reconstruct(params, *w, state);
  WriteProducts(params, *w, state);
  // The netCDF series get their final names once all products are written.
  NetcdfFinishSeries();
  // A series or table found in the way at write time ends the run with status 2.
  EndIfOutputsRefused();
}

}  // namespace

int RunProgram(int argc, char** argv) {
  // Every way out of a run releases all units, deleting scratch copies.
  struct ReleaseUnits {
    ~ReleaseUnits() {
      iFreeAllLun();
      NetcdfAbandonSeries();  // partial series of a run that ended early
    }
  } release_units;
  try {
    Run(argc, argv);
    Say("QUOR2020", "S", "Stop", "program successfully completed");
    return 1;
  } catch (const RunEnd& end) {
    return end.status();
  } catch (const std::exception& failure) {
    // A failure no routine reported (e.g. no memory for the run's storage):
    // a fatal message, never a silent or successful-looking end.
    try {
      Say("QUOR2020", "F", "Abort", failure.what());
    } catch (const RunEnd& end) {
      return end.status();
    }
    return 4;
  }
}

}  // namespace scintomo
