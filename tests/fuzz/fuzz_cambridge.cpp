// Fuzz target of the Cambridge reader: the first byte picks an unedited or
// an edited map, the rest is the map of MJD 48400, read from memory. A
// header that contradicts its file or the instrument ends the run by design;
// anything else must not crash.
#include <cstdint>
#include <memory>
#include <string_view>

#include "files/lun.hpp"
#include "fuzz_support.hpp"
#include "input/cambridge.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace scintomo;
  if (size == 0) return 0;
  const int iType = data[0] % 2;
  const char* name = iType == 1 ? "e48400.dat" : "g48400.";
  static const auto cells = std::make_unique<GipsyCells>();
  const fuzz::Table& t = fuzz::Table::Get();
  std::int32_t iStatus = 0;
  float XCmin = 0.0f, XCmax = 0.0f;
  std::string message;
  fuzz::Quiet quiet;
  const int iU = iOpenMemory(name, std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  if (iU == 0) return 0;
  try {
    ReadGUnit(iU, name, iType, 2000, 48400, t.JDCar.data(), 0.1f, 400.0f, 0.0f, iStatus, XCmin, XCmax,
              *cells, message);
  } catch (const RunEnd&) {
    // "ERRJD", "ERRDECL", "ERRTIME": the header contradicts its file.
  }
  iFreeLun(iU);
  return 0;
}
