// Tests and byte reordering for binary data of foreign machines.
#include <algorithm>
#include <bit>
#include <cstddef>

#include "numerics/array_ops.hpp"

namespace scintomo {

int iClean0(std::uint32_t& W) {
  if ((W & 0xFF80u) != 0) return 0;
  W = 0;
  return 1;
}

int iClean0(float& W) {
  auto bits = std::bit_cast<std::uint32_t>(W);
  const int dirty = iClean0(bits);
  if (dirty) W = 0.0f;
  return dirty;
}

int iCleanNaN(std::uint32_t& W) {
  if (W != 0x8000u) return 0;
  W = 0;
  return 1;
}

int iCleanNaN(float& W) {
  auto bits = std::bit_cast<std::uint32_t>(W);
  const int reserved = iCleanNaN(bits);
  if (reserved) W = 0.0f;
  return reserved;
}

void CvSwap(int N, int L, int M, void* Buffer) {
  if (N < 1 || L < 1 || M < 1) return;
  const std::size_t group = static_cast<std::size_t>(N);
  const std::size_t groups = static_cast<std::size_t>(L / N);
  auto* bytes = static_cast<unsigned char*>(Buffer);
  for (int r = 0; r < M; ++r) {
    unsigned char* rec = bytes + static_cast<std::size_t>(r) * static_cast<std::size_t>(L);
    // Reversing the whole run of groups reverses every group too; turn each
    // group back so its bytes keep their order.
    std::reverse(rec, rec + groups * group);
    for (std::size_t g = 0; g < groups; ++g) std::reverse(rec + g * group, rec + (g + 1) * group);
  }
}

}  // namespace scintomo
