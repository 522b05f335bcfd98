// Mirroring of a two-dimensional array in place.
#pragma once

#include <cstdint>

namespace scintomo {

// A is N x M, first index fastest (A(k, j) at A[(k-1) + (j-1)*N]).
//   iMode 1: reverse each column, A(k, j) <-> A(N+1-k, j)
//   iMode 2: reverse the order of the columns, A(k, j) <-> A(k, M+1-j)
//   iMode 3: both (rotation by 180 deg), A(k, j) <-> A(N+1-k, M+1-j)
//   other:   nothing.
void FlipFlop(int iMode, int N, int M, float* A);
void FlipFlop(int iMode, int N, int M, std::int32_t* A);

}  // namespace scintomo
