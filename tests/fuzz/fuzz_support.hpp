// Shared set-up of the fuzz targets: a scratch directory of the process,
// the Carrington table of a run, and a run that must not end.
//
// Each target defines LLVMFuzzerTestOneInput. It is built two ways: with
// clang's libFuzzer (tools/fuzz.sh), and as a plain program that replays the
// seed corpus (replay_main.cpp), which CTest runs so the targets never rot.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "report/run_end.hpp"
#include "files/lun.hpp"
#include "time/carrington.hpp"
#include "time/earth.hpp"

namespace scintomo::fuzz {

// A directory of this process, removed when the process ends. The name is
// never destroyed, so that the removal at exit can still read it.
inline const std::string& ScratchDirectory() {
  static const std::string& dir = *[] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "scintomo_fuzz_XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    return new std::string(tmpl + "/");
  }();
  static const bool removed_at_exit = std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }) == 0;
  (void)removed_at_exit;
  return dir;
}

// Writes the bytes to name in the scratch directory; the full name.
inline std::string WriteInput(const std::string& name, std::string_view bytes) {
  const std::string file = ScratchDirectory() + name;
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(),
                                                                static_cast<std::streamsize>(bytes.size()));
  return file;
}

// The run's Carrington table: 2000 rotations from 1985 day 1.0.
struct Table {
  std::vector<double> JDCar = std::vector<double>(2000);
  int NCoff = 0;
  Table() {
    MAP_TZERO(Earth, 1985, 1.0f, 0.01f, 2000, JDCar.data());
    int year = 1985;
    float doy = 1.0f;
    NCoff = N_CARRINGTON(year, doy);
  }
  static const Table& Get() {
    static const Table table;
    return table;
  }
};

// Standard output (where Say writes) is swallowed while a reader runs, and
// only warnings and informational messages are silenced, so an error still
// ends the run by throwing RunEnd.
class Quiet {
 public:
  Quiet() : old_(std::cout.rdbuf(sink_.rdbuf())) { ::setenv("LIB__SIGNAL_QUIET", "WI", 1); }
  ~Quiet() {
    std::cout.rdbuf(old_);
    ::unsetenv("LIB__SIGNAL_QUIET");
    iFreeAllLun();
  }

 private:
  std::ofstream sink_{"/dev/null"};
  std::streambuf* old_;
};

// A reader that must never end the run on its input: a RunEnd is a finding.
template <class Call>
void MustNotEndTheRun(const char* target, Call call) {
  try {
    call();
  } catch (const RunEnd& end) {
    std::fprintf(stderr, "%s: the run was ended (status %d) by one input\n", target, end.status());
    std::abort();
  }
}

}  // namespace scintomo::fuzz
