// Shared set-up of the IPS reader tests: the Carrington table of a run (2000
// rotations from 1985), the fixture directories, one-record files, and the
// capture of the messages of a read.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "carrington_table.hpp"
#include "report/run_end.hpp"
#include "files/lun.hpp"
#include "files/open_file.hpp"
#include "files/search.hpp"
#include "input/read_vips.hpp"

namespace scintomo::test {

// Captured message lines joined again where Say cut them into records of 80
// characters, so that a text can be searched whole.
inline std::string Joined(std::string out) {
  std::erase(out, '\n');
  return out;
}

inline std::string FixtureDir() { return std::string(SCINTOMO_TEST_DATA) + "/input/ipsfixtures"; }

// Mean-rotation estimate of the absolute Carrington variable of Earth at JD:
// rotation 1750 began at JD 2445871.91, the mean synodic period is 27.2753 d.
inline double MeanCarrington(double JD) { return (JD - 2445871.91) / 27.2753 + 1750.0; }

// Parameters of a read over the absolute rotation window [begAbs, endAbs],
// with reference distance 0.1 AU and no other limit.
inline ReadVipsParameters WindowParameters(const std::string& cWild, float begAbs, float endAbs) {
  const CarringtonTable& t = CarringtonTable::Get();
  ReadVipsParameters p;
  p.cWild = cWild;
  p.nCar = 2000;
  p.JDCar = t.JDCar.data();
  p.XCbeg = begAbs - static_cast<float>(t.NCoff);
  p.XCend = endAbs - static_cast<float>(t.NCoff);
  p.NCoff = t.NCoff;
  p.RR = 0.1f;
  p.EloMin = 0.0f;
  p.EloMax = 180.0f;
  p.dRAmax = 180.0f;
  p.NLmax = 30000;
  return p;
}

// A directory of its own under the system's temporary directory, removed at
// the end of the test. Named by the process id: test programs run side by
// side must never share one.
class ScratchDir {
 public:
  ScratchDir() {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("scintomo_ips_" + std::to_string(::getpid()) +
             "_" + std::to_string(++counter));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    iFreeAllLun();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string Write(const std::string& name, const std::vector<std::string>& lines) const {
    const std::string file = (path_ / name).string();
    std::ofstream out(file);
    for (const std::string& line : lines) out << line << '\n';
    return file;
  }
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

// Opens file, reads its first record with iRead and processes it with
// iProcess over the window; returns the process status (-1: no record read).
inline int ReadOneRecord(const std::string& file, IpsReadFn iRead, IpsProcessFn iProcess,
                         float endAbs, IpsFields& f) {
  const CarringtonTable& t = CarringtonTable::Get();
  std::string cFile = file;
  int iU = 0, iRecl = 0;
  if (!bOpenFile(693 + 131072, iU, cFile, iRecl)) return -1;
  int status = -1;
  if (iRead(iU, true, 0) == 0) {
    const IpsProcessInput in{2000, t.JDCar.data(), t.NCoff,
                             endAbs - static_cast<float>(t.NCoff), 0.1f};
    status = iProcess(in, f);
  }
  iFreeLun(iU);
  return status;
}

}  // namespace scintomo::test
