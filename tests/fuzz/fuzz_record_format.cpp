// Fuzz target of the record engine: the first line of the input is a format
// text, every further line a record read with it and written back.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/record_format.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace scintomo;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t end = input.find('\n');
  // The format text in a buffer of its own exact size, so that a read past
  // its end is seen by the address sanitizer.
  const std::string_view text = input.substr(0, end);
  const std::vector<char> exact(text.begin(), text.end());
  const RecordFormat format(std::string_view(exact.data(), exact.size()));
  if (!format.ok() || end == std::string_view::npos) return 0;
  // Records of hundreds of kilobytes (a field "I433101") are read and written
  // in time linear in their width; a few hundred of them per input take the
  // fuzzer's time without reaching new code.
  if (format.columns() > 65536) return 0;

  std::size_t start = end + 1;
  while (start <= input.size()) {
    std::size_t next = input.find('\n', start);
    if (next == std::string_view::npos) next = input.size();
    const std::string_view line = input.substr(start, next - start);
    std::vector<FieldValue> values;
    if (format.Read(line, values).ok()) {
      std::string written;
      format.Write(values, written);
    }
    start = next + 1;
  }
  return 0;
}
