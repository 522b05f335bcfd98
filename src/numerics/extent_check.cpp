// Fatal message of a kernel handed arrays laid out for other counts.
#include "numerics/extent_check.hpp"

#include <string>

#include "report/say.hpp"

namespace scintomo {
namespace {

std::string Layout(std::span<const int> extents) {
  std::string text = "(";
  for (std::size_t d = 0; d < extents.size(); ++d)
    text += (d ? ", " : "") + std::to_string(extents[d]);
  return text + ")";
}

}  // namespace

void ExtentMismatch(std::string_view routine, std::string_view array, std::span<const int> have,
                    std::span<const int> want) {
  Say(routine, "F", "Extent",
      std::string(array) + " is laid out as " + Layout(have) + " but the counts given are " +
          Layout(want));
  throw RunEnd(4);  // not reached: Say ends the run on "F"
}

void CheckLength(std::string_view routine, std::string_view array, std::size_t size,
                 std::size_t length, bool atLeast) {
  if (size == length || (atLeast && size > length)) return;
  Say(routine, "F", "Extent",
      std::string(array) + " holds " + std::to_string(size) + " values but the counts given need " +
          (atLeast ? "at least " : "") + std::to_string(length));
  throw RunEnd(4);  // not reached: Say ends the run on "F"
}

}  // namespace scintomo
