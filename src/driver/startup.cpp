// Start-up of a run.
#include "driver/startup.hpp"

#if defined(__SSE__) || defined(__x86_64__)
#include <pmmintrin.h>
#include <xmmintrin.h>
#endif

#include <limits>

#include "files/foreign.hpp"
#include "files/logical.hpp"
#include "files/os.hpp"
#include "output/netcdf_series.hpp"
#include "output/t3d_record.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"

namespace scintomo {

void FlushSubnormalsToZero() {
#if defined(__SSE__) || defined(__x86_64__)
  _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON);
  _MM_SET_DENORMALS_ZERO_MODE(_MM_DENORMALS_ZERO_ON);
#endif
}

void StartUp(int argc, char** argv, Workspace& w, CommandLine& args, int& NCoff) {
  FlushSubnormalsToZero();
  T3D_set_mode(30, 1);

  // Every word, whole: a word dropped or cut would silently read other data
  // than the user named.
  OSSetForeign(argc, argv);
  args.nArg = std::numeric_limits<int>::max();
  ForeignArg(" ", args.nArg, args.cArg, args.cKey);
  NetcdfRequest(args.cArg);
  // No message of Say is silenced.
  iDeleteSymbol("LIB__SIGNAL_QUIET");

  // Rotation start dates from 1985 on, to 0.01 day; NCoff is the rotation in
  // progress on 1985 January 1.
  MAP_TZERO(Earth, 1985, 1.0f, 0.01f, kNCar, w.JDCar.data());
  int year = 1985;
  float doy = 1.0f;
  NCoff = N_CARRINGTON(year, doy);

  w.Preset();
}

}  // namespace scintomo
