// Shared set-up of the fuzz targets: a scratch directory of the process with
// files held in memory, the Carrington table of a run, quiet messages, and a
// run that must not end.
//
// Each target defines LLVMFuzzerTestOneInput. It is built two ways: with
// clang's libFuzzer (tools/fuzz.sh), and as a plain program that replays the
// seed corpus (replay_main.cpp), which CTest runs so the targets never rot.
#pragma once

#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <streambuf>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "../unit/input/carrington_table.hpp"
#include "report/run_end.hpp"
#include "files/lun.hpp"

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

// A file of the scratch directory whose contents live in memory: the name
// is a link, made once, to an anonymous memory file that each input
// rewrites. For readers that open their input by name (a name whose form
// they read, a FITS library that opens paths); no file is created per input.
class MemoryFile {
 public:
  explicit MemoryFile(const std::string& name) : path_(ScratchDirectory() + name) {
    fd_ = ::memfd_create(name.c_str(), 0);
    if (fd_ < 0 || ::symlink(("/proc/self/fd/" + std::to_string(fd_)).c_str(), path_.c_str()) != 0)
      std::abort();
  }
  // The bytes become the whole file; its name.
  const std::string& Write(std::string_view bytes) const {
    if (::ftruncate(fd_, 0) != 0 ||
        ::pwrite(fd_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
      std::abort();
    return path_;
  }

 private:
  std::string path_;
  int fd_ = -1;
};

// The run's Carrington table: 2000 rotations from 1985 day 1.0, the one of
// the reader tests.
using Table = test::CarringtonTable;

// Standard output (where Say writes) is swallowed while a reader runs, and
// only warnings and informational messages are silenced, so an error still
// ends the run by throwing RunEnd. Set up once per process: nothing is
// opened per input.
class Quiet {
 public:
  Quiet() : old_(std::cout.rdbuf(&Sink())) {
    static const bool silenced = ::setenv("LIB__SIGNAL_QUIET", "WI", 1) == 0;
    (void)silenced;
  }
  ~Quiet() {
    std::cout.rdbuf(old_);
    iFreeAllLun();
  }

 private:
  // A stream buffer that drops everything written to it.
  struct NullBuffer : std::streambuf {
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  };
  static NullBuffer& Sink() {
    static NullBuffer sink;
    return sink;
  }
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
