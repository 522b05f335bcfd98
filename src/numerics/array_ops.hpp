// Whole-array operations with the bad-value convention.
//
// Every array is passed as a pointer to its first element plus a signed
// element count N, so multi-dimensional arrays pass with N equal to their
// total size. The count carries the bad-value convention:
//   N > 0  the operation is applied to elements 1..N, bad or not;
//   N < 0  it is applied to elements 1..|N|, and an element whose input (for
//          in-place operations: whose present value) is bad is left unchanged
//          or skipped; results that come from a bad input are bad;
//   N = 0  nothing is done.
// Source and destination arrays may overlap: the copy, scale, mask and divide
// routines run in the direction chosen by ArrayLoc2/ArrayLoc3 so that no input
// element is overwritten before it is read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "numerics/array_view.hpp"

namespace scintomo {

// --- Single-precision arrays ---
void ArrR4Bad(int N, float* A);                          // A = bad (N > 0 only)
void ArrR4Zero(int N, float* A);                         // A = 0
void ArrR4Constant(int N, float Const, float* A);        // A = Const
void ArrR4Step(float Start, float Step, int N, float* A);  // A(i) = Start + (i - 1) Step
void ArrR4Copy(int N, const float* A, float* B);         // B = A (N < 0: bad A not copied)
void ArrR4Copy2(int N, const float* A1, const float* A2, float* B1, float* B2);
void ArrR4TimesConstant(int N, const float* A, float Const, float* B);  // B = Const A
void ArrR4DivideByArrR4(int N, const float* A, const float* B, float* Q);  // Q = A / B, bad for B = 0
void ArrR4SetMinMax(int N, float* A, float AMin, float AMax);  // clamp into [AMin, AMax]
// Smallest and largest element (N < 0: of the valid ones); both bad when there
// is none, or for N = 0. NaN elements are passed over unless nothing else is there.
void ArrR4GetMinMax(int N, const float* A, float& AMin, float& AMax);
// Sum of the elements (N < 0: of the valid ones), single-precision
// accumulation; NUsed receives the number of elements summed.
float ArrR4Total(int N, const float* A, int& NUsed);
// Where A(i) = Value: B(i) = ScaleEq B(i) + OffsetEq; elsewhere B(i) = ScaleNe
// B(i) + OffsetNe. An (offset 0, scale 1) pair leaves its elements alone; an
// offset equal to the bad value makes its elements bad. N < 0 skips bad B(i).
void ArrR4Mask(int N, const float* A, float Value, float OffsetEq, float ScaleEq, float OffsetNe,
               float ScaleNe, float* B);
void ArrR4Reverse(int N, const float* A, float* B);  // B(i) = A(N + 1 - i); A may be B
int iArrR4ValuePresent(int N, const float* A, float Value);  // count of A(i) = Value

// --- Double-precision arrays ---
void ArrR8Copy(int N, const double* A, double* B);  // B = A (N < 0: bad A not copied)

// --- Integer arrays (bad value BadI4) ---
void ArrI4Bad(int N, std::int32_t* I);
void ArrI4Zero(int N, std::int32_t* I);
void ArrI4Constant(int N, std::int32_t K, std::int32_t* I);
void ArrI4Copy(int N, const std::int32_t* I, std::int32_t* J);

// --- Direction choosers for operations on overlapping arrays ---
// The loop for destination(i) = f(source(i)) over i = 1..N (N = |count|):
// First, Last and Step (+1 or -1) of the 1-based index. When the source
// starts before the destination in memory the loop runs from N down to 1,
// otherwise from 1 up to N.
void ArrayLoc2(const void* Source, const void* Dest, int N, int ElemSize, int& First, int& Last,
               int& Step);
// The loop for Q(i) = f(A(i), B(i)) such that no element of A or B is
// overwritten before it is read. When the overlaps of Q with A and with B ask
// for opposite directions, the loop runs forward and
// Say("ArrayLoc3", "W", "!!!!", "array operation may give wrong results") warns.
void ArrayLoc3(const void* A, const void* B, const void* Q, int N, int ElemSize, int& First,
               int& Last, int& Step);

// --- Hole scanning on a 2D grid ---
// Grid(N, M) is scanned for points equal to Empty. Flags(N, M, -1:1, -1:1):
// a point holding a value gets the centre flag Flags(i, j, 0, 0) = 255; an
// empty point gets as centre flag the number of its up to eight neighbours
// inside the grid (no wrap-around) that hold a value, and each neighbour flag
// Flags(i, j, di, dj) = 1 when that neighbour holds a value, else 0 (also for
// neighbours outside the grid). Returns the largest neighbour count found at
// an empty point, -1 when no point is empty. Flags must have extents
// (N, M, 3, 3); its lower bounds do not matter.
int iGridScan(int N, int M, const float* Grid, float Empty, View<unsigned char, 4> Flags);

// --- Words of a foreign (VAX-like, 16-bit-word-ordered) floating-point format ---
// iClean0: a word whose bits 7..15 are all zero (sign and exponent of the
// leading 16-bit word) is a dirty zero: W := 0, result 1; otherwise result 0.
// iCleanNaN: the reserved operand 0x8000 (negative sign, zero exponent):
// W := 0, result 1; otherwise 0.
// These tests are only meaningful on words of that format, never on IEEE values.
int iClean0(std::uint32_t& W);
int iClean0(float& W);
int iCleanNaN(std::uint32_t& W);
int iCleanNaN(float& W);

// Reverses, in each of M consecutive records of L bytes, the order of the L/N
// groups of N bytes (bytes inside a group keep their order). CvSwap(1, 4, M,
// Buffer) swaps the byte order of M 4-byte words. Sizes below 1 do nothing;
// bytes after the last whole group of a record stay where they are.
void CvSwap(int N, int L, int M, void* Buffer);

}  // namespace scintomo
