// Fuzz target of the IPS readers: the input is a yearly file of 2003, read
// from memory record by record with the Nagoya reader and then the Ooty
// reader, each record reduced to an observation. No record may end the run.
#include <cstdint>
#include <string_view>

#include "files/lun.hpp"
#include "fuzz_support.hpp"
#include "input/nagoya.hpp"
#include "input/ooty.hpp"

namespace {

using namespace scintomo;

void ReadAll(std::string_view bytes, IpsReadFn iRead, IpsProcessFn iProcess) {
  const fuzz::Table& t = fuzz::Table::Get();
  const int iU = iOpenMemory("site.2003", bytes);
  if (iU == 0) return;
  const IpsProcessInput in{2000, t.JDCar.data(), t.NCoff, 1990.0f, 0.1f};
  IpsFields f;
  for (bool first = true; iRead(iU, first, 2003) == 0; first = false) iProcess(in, f);
  iFreeLun(iU);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::Quiet quiet;
  fuzz::MustNotEndTheRun("fuzz_ips_records", [&] {
    ReadAll(bytes, iReadNagoyan8, iProcessNagoyan8);
    ReadAll(bytes, iReadOotyn8, iProcessOotyn8);
  });
  return 0;
}
