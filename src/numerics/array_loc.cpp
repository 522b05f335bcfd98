// ArrayLoc2 and ArrayLoc3: loop directions for element-wise operations whose
// source and destination arrays may overlap in memory.
#include <cstdint>
#include <cstdlib>

#include "report/say.hpp"
#include "numerics/array_ops.hpp"

namespace scintomo {
namespace {

std::uintptr_t Address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

void SetLoop(int N, int direction, int& First, int& Last, int& Step) {
  if (direction < 0) {
    First = N;
    Last = 1;
    Step = -1;
  } else {
    First = 1;
    Last = N;
    Step = 1;
  }
}

// Direction that reading X(i) and writing Q(i) over i = 1..N needs: -1 when X
// starts before Q and the two overlap (Q(i) lies on a later X(k), k > i, that
// a forward loop would overwrite first), +1 when X starts after Q and they
// overlap, 0 when any direction will do.
int Needed(std::uintptr_t x, std::uintptr_t q, std::uintptr_t bytes) {
  if (x == q) return 0;
  if (x < q) return q - x < bytes ? -1 : 0;
  return x - q < bytes ? 1 : 0;
}

}  // namespace

void ArrayLoc2(const void* Source, const void* Dest, int N, int /*ElemSize*/, int& First, int& Last,
               int& Step) {
  SetLoop(std::abs(N), Address(Source) < Address(Dest) ? -1 : 1, First, Last, Step);
}

void ArrayLoc3(const void* A, const void* B, const void* Q, int N, int ElemSize, int& First,
               int& Last, int& Step) {
  const int n = std::abs(N);
  const std::uintptr_t bytes =
      static_cast<std::uintptr_t>(n) * static_cast<std::uintptr_t>(ElemSize > 0 ? ElemSize : 1);
  const int da = Needed(Address(A), Address(Q), bytes);
  const int db = Needed(Address(B), Address(Q), bytes);
  if (da * db < 0) {
    Say("ArrayLoc3", "W", "!!!!", "array operation may give wrong results");
    SetLoop(n, 1, First, Last, Step);
    return;
  }
  SetLoop(n, da != 0 ? da : db, First, Last, Step);
}

}  // namespace scintomo
