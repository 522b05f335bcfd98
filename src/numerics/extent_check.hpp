// Checks that the arrays handed to a kernel are laid out for the counts the
// kernel is given. The kernels step through their arrays by those counts (the
// components of the shift cube lie nLng*nLat*nRad*nT values apart), so an
// array stored for another count, e.g. the storage maximum of 55 map times
// while 34 are in use, would be read at the wrong places without any sign.
// A mismatch is a fault of the calling program: it ends the run in every
// build with a fatal message naming the kernel, the array and both layouts.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>

#include "numerics/array_view.hpp"

namespace scintomo {

// Ends the run: Say(routine, "F", "Extent", array + " is laid out as ... but
// the counts given are ...").
[[noreturn]] void ExtentMismatch(std::string_view routine, std::string_view array,
                                 std::span<const int> have, std::span<const int> want);

// The view's extents must equal the counts, dimension by dimension.
template <class T, int Rank>
void CheckExtents(std::string_view routine, std::string_view array, const View<T, Rank>& v,
                  const std::type_identity_t<std::array<int, Rank>>& counts) {
  for (int d = 0; d < Rank; ++d)
    if (v.extent(d) != counts[static_cast<std::size_t>(d)]) {
      std::array<int, Rank> have{};
      for (int e = 0; e < Rank; ++e) have[static_cast<std::size_t>(e)] = v.extent(e);
      ExtentMismatch(routine, array, have, counts);
    }
}

// A flat array must hold exactly `length` values (a multi-dimensional array
// passed flat) or, with atLeast, at least that many (a list read from its
// start).
void CheckLength(std::string_view routine, std::string_view array, std::size_t size,
                 std::size_t length, bool atLeast = false);

}  // namespace scintomo
