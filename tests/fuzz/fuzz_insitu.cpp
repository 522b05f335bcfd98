// Fuzz target of the in-situ readers: the first byte picks one of the ten
// layouts, the rest is the yearly file of 2003 (or the real-time file), read
// from memory over a window of the whole year. No record may end the run.
#include <array>
#include <cstdint>
#include <string_view>

#include "files/lun.hpp"
#include "fuzz_support.hpp"
#include "input/insitu.hpp"
#include "observations/observation_set.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace scintomo;
  if (size == 0) return 0;
  static const std::array<const InsituLayout*, 10> layouts = {
      &InsituLayoutACE8_v(),    &InsituLayoutACE8_d(),     &InsituLayoutACE28_v(),
      &InsituLayoutACE28_d(),   &InsituLayoutWind8_v(),    &InsituLayoutWind8_d(),
      &InsituLayoutCELIAS8_v(), &InsituLayoutCELIAS8_d(),  &InsituLayoutCELIAS8R_v(),
      &InsituLayoutCELIAS8R_d()};
  const InsituLayout& layout = *layouts[data[0] % layouts.size()];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const fuzz::Table& t = fuzz::Table::Get();
  static const float XCbeg = XMAP_SC_POS8(Earth8, 2003, 1.5, -2000, t.JDCar.data());
  static const float XCend = XMAP_SC_POS8(Earth8, 2003, 340.0, -2000, t.JDCar.data());
  static ObservationStorage store(100);
  int nAdd = 0;
  fuzz::Quiet quiet;
  const int iU = iOpenMemory(layout.realTime ? "rt.dat" : "insitu_2003.dat", bytes);
  if (iU == 0) return 0;
  fuzz::MustNotEndTheRun("fuzz_insitu", [&] {
    ReadInsituUnit(layout, iU, LunName(iU), 2000, t.JDCar.data(), XCbeg, XCend, 1.0e6f, -1.0e6f, 0.1f,
                   0, nAdd, store.Set());
  });
  iFreeLun(iU);
  return 0;
}
