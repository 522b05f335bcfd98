// Whole-array operations on single- and double-precision arrays.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>
#include <cstring>
#include <vector>

#include "numerics/array_ops.hpp"
#include "numerics/bad_values.hpp"

namespace scintomo {
namespace {

// Runs fn(k) for the 0-based index k = i - 1 over the 1-based loop First..Last.
template <class Fn>
void Loop(int First, int Last, int Step, Fn fn) {
  // First = 1 with Last = 0, as ArrayLoc2 gives for a zero count, runs nothing. Otherwise the loop
  // stops only on i == Last, so Step must reach Last exactly; e.g. (3, 1, -1) visits k = 2, 1, 0.
  if (First < 1 || Last < 1) return;
  for (int i = First;; i += Step) {
    fn(static_cast<std::size_t>(i - 1));
    if (i == Last) break;
  }
}

// B = A, optionally keeping B where A is bad; A and B may overlap.
template <class T>
void Copy(int N, const T* A, T* B) {
  // With A == B the copy already holds, for either sign of N.
  if (N == 0 || A == B) return;
  int first, last, step;
  // The direction keeps overlapping copies correct: for B = A + 1 the loop runs backward, so each
  // A element is read before the write one place above it.
  ArrayLoc2(A, B, N, static_cast<int>(sizeof(T)), first, last, step);
  if (N > 0) {
    Loop(first, last, step, [&](std::size_t k) { B[k] = A[k]; });
  } else {
    Loop(first, last, step, [&](std::size_t k) {
      // N < 0: a bad source element leaves the old B element in place.
      if (!IsBad(A[k])) B[k] = A[k];
    });
  }
}

}  // namespace

void ArrR4Bad(int N, float* A) {
  // Non-positive N writes nothing.
  for (int i = 0; i < N; ++i) A[i] = BadR4();
}

void ArrR4Zero(int N, float* A) { ArrR4Constant(N, 0.0f, A); }

void ArrR4Constant(int N, float Const, float* A) {
  if (N > 0) {
    for (int i = 0; i < N; ++i) A[i] = Const;
  } else {
    // Only elements that are not bad take the constant; bad ones stay bad.
    for (int i = 0; i < -N; ++i)
      if (!IsBad(A[i])) A[i] = Const;
  }
}

void ArrR4Step(float Start, float Step, int N, float* A) {
  // Positions advance over skipped bad elements: Start 10, Step 2 with A(2) bad gives 10, bad, 14.
  const bool keep_bad = N < 0;
  const int n = std::abs(N);
  for (int i = 0; i < n; ++i) {
    if (keep_bad && IsBad(A[i])) continue;
    A[i] = Start + static_cast<float>(i) * Step;
  }
}

void ArrR4Copy(int N, const float* A, float* B) { Copy(N, A, B); }

// Each pair gets its own loop direction.
void ArrR4Copy2(int N, const float* A1, const float* A2, float* B1, float* B2) {
  Copy(N, A1, B1);
  Copy(N, A2, B2);
}

void ArrR8Copy(int N, const double* A, double* B) { Copy(N, A, B); }

void ArrR4TimesConstant(int N, const float* A, float Const, float* B) {
  // In-place scaling by 1 changes nothing, so it is skipped.
  if (N == 0 || (A == B && Const == 1.0f)) return;
  int first, last, step;
  ArrayLoc2(A, B, N, static_cast<int>(sizeof(float)), first, last, step);
  if (N > 0) {
    Loop(first, last, step, [&](std::size_t k) { B[k] = Const * A[k]; });
  } else {
    // Bad inputs give bad outputs instead of a scaled sentinel.
    Loop(first, last, step, [&](std::size_t k) { B[k] = IsBad(A[k]) ? BadR4() : Const * A[k]; });
  }
}

void ArrR4DivideByArrR4(int N, const float* A, const float* B, float* Q) {
  if (N == 0) return;
  const bool skip_bad = N < 0;
  int first, last, step;
  ArrayLoc3(A, B, Q, N, static_cast<int>(sizeof(float)), first, last, step);
  Loop(first, last, step, [&](std::size_t k) {
    const float a = A[k], b = B[k];
    // A zero divisor gives bad even for N > 0; N < 0 also makes bad inputs give bad.
    Q[k] = (b == 0.0f || (skip_bad && (IsBad(a) || IsBad(b)))) ? BadR4() : a / b;
  });
}

void ArrR4SetMinMax(int N, float* A, float AMin, float AMax) {
  const bool keep_bad = N < 0;
  const int n = std::abs(N);
  for (int i = 0; i < n; ++i) {
    if (keep_bad && IsBad(A[i])) continue;
    // The upper limit is applied first, so with AMin > AMax every element becomes AMin. A NaN
    // fails A[i] < AMax and also ends clamped.
    const float v = A[i] < AMax ? A[i] : AMax;
    A[i] = AMin > v ? AMin : v;
  }
}

void ArrR4GetMinMax(int N, const float* A, float& AMin, float& AMax) {
  const bool skip_bad = N < 0;
  const int n = std::abs(N);
  // Both stay bad when no element counts, including N = 0.
  AMin = AMax = BadR4();
  bool found = false, nan_seen = false;
  for (int i = 0; i < n; ++i) {
    const float v = A[i];
    if (skip_bad && IsBad(v)) continue;
    if (std::isnan(v)) {
      nan_seen = true;
      continue;
    }
    if (!found) {
      AMin = AMax = v;
      found = true;
    } else if (v < AMin) {
      AMin = v;
    } else if (v > AMax) {
      AMax = v;
    }
  }
  // Only NaNs seen (and no ordinary value) gives NaN for both.
  if (!found && nan_seen) AMin = AMax = std::numeric_limits<float>::quiet_NaN();
}

float ArrR4Total(int N, const float* A, int& NUsed) {
  const bool skip_bad = N < 0;
  const int n = std::abs(N);
  // Float accumulation, so long sums lose low-order digits.
  float sum = 0.0f;
  NUsed = 0;
  for (int i = 0; i < n; ++i) {
    if (skip_bad && IsBad(A[i])) continue;
    sum += A[i];
    ++NUsed;
  }
  return sum;
}

void ArrR4Mask(int N, const float* A, float Value, float OffsetEq, float ScaleEq, float OffsetNe,
               float ScaleNe, float* B) {
  if (N == 0) return;
  const bool skip_bad = N < 0;
  // An (offset 0, scale 1) pair marks that group to be left untouched.
  const bool keep_eq = OffsetEq == 0.0f && ScaleEq == 1.0f;
  const bool keep_ne = OffsetNe == 0.0f && ScaleNe == 1.0f;
  int first, last, step;
  ArrayLoc2(A, B, N, static_cast<int>(sizeof(float)), first, last, step);
  Loop(first, last, step, [&](std::size_t k) {
    // The bad test is on B, the array being changed, not on A.
    if (skip_bad && IsBad(B[k])) return;
    const bool eq = A[k] == Value;
    if (eq ? keep_eq : keep_ne) return;
    const float offset = eq ? OffsetEq : OffsetNe;
    const float scale = eq ? ScaleEq : ScaleNe;
    // Example: Value 0, Eq pair (0, 1), Ne pair (5, 2), A = (0, 1), B = (3, 3) gives B = (3, 11).
    B[k] = IsBad(offset) ? BadR4() : scale * B[k] + offset;
  });
}

void ArrR4Reverse(int N, const float* A, float* B) {
  if (N <= 0) return;
  const std::size_t n = static_cast<std::size_t>(N);
  if (A == B) {
    // Swaps pairs from both ends toward the middle; the middle element of an odd count stays put.
    for (std::size_t i = 0, j = n - 1; i < j; ++i, --j) std::swap(B[i], B[j]);
    return;
  }
  const std::uintptr_t a = reinterpret_cast<std::uintptr_t>(A);
  const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(B);
  const std::uintptr_t bytes = n * sizeof(float);
  if ((a < b ? b - a : a - b) < bytes) {
    // Partly overlapping arrays: every output element depends on an input
    // element far away, so no loop direction is safe; go through a copy.
    std::vector<float> tmp(A, A + n);
    for (std::size_t i = 0; i < n; ++i) B[i] = tmp[n - 1 - i];
    return;
  }
  // Disjoint arrays: a plain forward loop.
  for (std::size_t i = 0; i < n; ++i) B[i] = A[n - 1 - i];
}

int iArrR4ValuePresent(int N, const float* A, float Value) {
  int count = 0;
  // Exact equality: the bad value can be counted, a NaN never.
  for (int i = 0; i < N; ++i)
    if (A[i] == Value) ++count;
  return count;
}

// --- Integer arrays ---

void ArrI4Bad(int N, std::int32_t* I) {
  for (int i = 0; i < N; ++i) I[i] = BadI4();
}

void ArrI4Zero(int N, std::int32_t* I) { ArrI4Constant(N, 0, I); }

void ArrI4Constant(int N, std::int32_t K, std::int32_t* I) {
  if (N > 0) {
    for (int i = 0; i < N; ++i) I[i] = K;
  } else {
    // Same rule as ArrR4Constant: bad integers keep the value BadI4.
    for (int i = 0; i < -N; ++i)
      if (!IsBad(I[i])) I[i] = K;
  }
}

void ArrI4Copy(int N, const std::int32_t* I, std::int32_t* J) { Copy(N, I, J); }

}  // namespace scintomo
