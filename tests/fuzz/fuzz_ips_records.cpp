// Fuzz target of the IPS readers: the input is a yearly file read record by
// record with the Nagoya reader and then the Ooty reader, each record reduced
// to an observation. No record may end the run.
#include <cstdint>
#include <string_view>

#include "files/lun.hpp"
#include "files/open_file.hpp"
#include "fuzz_support.hpp"
#include "input/nagoya.hpp"
#include "input/ooty.hpp"

namespace {

using namespace scintomo;

void ReadAll(const std::string& file, IpsReadFn iRead, IpsProcessFn iProcess) {
  const fuzz::Table& t = fuzz::Table::Get();
  std::string name = file;
  int iU = 0, iRecl = 0;
  if (!bOpenFile(693 + 131072, iU, name, iRecl)) return;
  const IpsProcessInput in{2000, t.JDCar.data(), t.NCoff, 1990.0f, 0.1f};
  IpsFields f;
  for (bool first = true; iRead(iU, first, 2003) == 0; first = false) iProcess(in, f);
  iFreeLun(iU);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file =
      fuzz::WriteInput("site.2003", std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::Quiet quiet;
  fuzz::MustNotEndTheRun("fuzz_ips_records", [&] {
    ReadAll(file, iReadNagoyan8, iProcessNagoyan8);
    ReadAll(file, iReadOotyn8, iProcessOotyn8);
  });
  return 0;
}
