// Fuzz target of the text-array reader of the proxy maps: the first two
// bytes give the dimensions (0: taken from the file), the rest is the file,
// read from memory.
#include <cstdint>
#include <string_view>
#include <vector>

#include "files/lun.hpp"
#include "fuzz_support.hpp"
#include "input/flt_arr.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace scintomo;
  if (size < 2) return 0;
  int nx = data[0] % 16, ny = data[1] % 16;
  static std::vector<float> map(16 * 16);
  fuzz::Quiet quiet;
  const int iU = iOpenMemory("map.txt", std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
  if (iU == 0) return 0;
  fuzz::MustNotEndTheRun("fuzz_proxy_map", [&] { iFltArrUnit(iU, "map.txt", 1.0f, 0.0f, nx, ny, map); });
  iFreeLun(iU);
  return 0;
}
