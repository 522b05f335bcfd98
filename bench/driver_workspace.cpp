// Time and size of the run's storage: the one allocation of all the driver's
// arrays at the fixed maxima, made at start-up.
#include <chrono>
#include <cstdio>

#include "driver/workspace.hpp"

int main() {
  using Clock = std::chrono::steady_clock;
  const auto t0 = Clock::now();
  scintomo::Workspace w;
  const auto t1 = Clock::now();
  w.Preset();
  const auto t2 = Clock::now();
  const double mb = static_cast<double>(w.Bytes()) / (1024.0 * 1024.0);
  std::printf("workspace: %.1f MiB allocated and zeroed in %.3f s; presets %.6f s\n", mb,
              std::chrono::duration<double>(t1 - t0).count(), std::chrono::duration<double>(t2 - t1).count());
  return 0;
}
