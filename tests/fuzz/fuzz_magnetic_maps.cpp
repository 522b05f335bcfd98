// Fuzz target of the magnetic-map listers and readers: the first byte picks
// a WSO text map, a NOAA text map or a FITS map (rotation 2070, longitude
// 360), the rest is the file, held in memory under that name; it is listed
// and then read. No map may end the run.
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_support.hpp"
#include "magnetic/magnetic_maps.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace scintomo;
  if (size == 0) return 0;
  struct Kind {
    const char* name;
    BListFn list;
    BReadFn read;
  };
  static const Kind kinds[] = {{"wso2070.dat", BList_WSO, BRead_WSO},
                               {"wso2070_360.dat", BList_WSO_NOAA, BRead_WSO_NOAA},
                               {"nso2070_360_2.fts", BList_NSO_NOAA, BRead_NSO_NOAA}};
  static const fuzz::MemoryFile files[] = {fuzz::MemoryFile(kinds[0].name), fuzz::MemoryFile(kinds[1].name),
                                           fuzz::MemoryFile(kinds[2].name)};
  const Kind& kind = kinds[data[0] % 3];
  const std::string& file =
      files[data[0] % 3].Write(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  static std::vector<float> Z(static_cast<std::size_t>(kMapLngFile) * kMapLatFile);
  int nLngF = 0, nLatF = 0;
  MapFileTimes t;
  fuzz::Quiet quiet;
  fuzz::MustNotEndTheRun("fuzz_magnetic_maps", [&] {
    kind.list(file, 0, t);
    kind.read(file, View<float, 2>(Z.data(), {kMapLngFile, kMapLatFile}), nLngF, nLatF);
  });
  return 0;
}
