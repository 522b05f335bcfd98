// Interpolation on grids and tables, splines, sorting and root finding.
//
// FLINT/FLINT8 read a multi-dimensional grid (first index fastest, 1-based
// fractional positions) by multilinear interpolation; every tomography kernel
// reads its maps and cubes through them. The rest are the classical methods
// used by the magnetic-map readers and the orbit code. A violated size limit or
// degenerate input is reported through Say with severity "E", which ends the run.
//
// Counts and arrays follow the 1-based formulas: an argument "X(N)" is a
// pointer to N consecutive values, X(1) at X[0].
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "numerics/bad_values.hpp"

namespace scintomo {

// Multilinear interpolation of the |nDim|-dimensional array F with sizes
// N(1..|nDim|) at the fractional 1-based position P(1..|nDim|).
//  - A position outside [0, N + 1] in any dimension of size above 1 gives the
//    bad value: one cell of linear extrapolation is allowed beyond each end.
//  - Dimensions of size 1 are ignored (their position is not used).
//  - A fraction within Tol of 0 or 1 is snapped onto the node, so a value at a
//    node does not depend on its neighbours (the kernels pass Tol = 2.0e-5).
//  - nDim < 0 switches on bad-value handling: a bad corner value that carries a
//    non-zero weight makes the result bad. Corners of weight 0 are never read.
// Every failure (bad position, size below 1) returns the bad value.
float FLINT(int nDim, const int* N, const float* F, const float* P, float Tol);
// Same, with the sizes checked against the storage of F (bad when F is short).
float FLINT(int nDim, std::span<const int> N, std::span<const float> F, std::span<const float> P,
            float Tol);

// The kernels' Tol: a fraction within 2e-5 of a node is the node.
inline constexpr float kNodeTol = 2.0e-5f;

// FLINT of nF (at most 16) arrays of the same sizes N at one position:
// Out[a] = FLINT(nDim, N, F[a], P, Tol), with the cell and corner weights
// found once for all of them.
void FLINTn(int nDim, const int* N, int nF, const float* const* F, const float* P, float Tol, float* Out);

// FLINT(-1, &n, ...) of the n values F[0], F[stride], ... at P: one
// dimension with bad values, for rows and series read in place.
float FLINT1(int n, const float* F, std::ptrdiff_t stride, float P, float Tol);

// The cell FLINT1 reads at the position P on a line of n values: the lower
// node (0-based) and the two weights, a fraction within Tol of a node snapped
// onto it. Found once, it serves every line of the same n and P.
struct LineCell {
  int i0 = -1;          // lower node; -1: no value (n < 1, or P outside [0, n + 1])
  bool single = false;  // a line of one value: that value, whatever it is
  float w0 = 0.0f, w1 = 0.0f;
};
LineCell FLINT1Cell(int n, float P, float Tol);

// FLINT1 of the line F[0], F[stride], ... read through its cell: the weighted
// nodes added in order from +0; a bad node of non-zero weight gives the bad value.
inline float FLINT1At(const LineCell& c, const float* F, std::ptrdiff_t stride) {
  if (c.i0 < 0) return BadR4();
  if (c.single) return F[0];
  float sum = 0.0f;
  if (c.w0 != 0.0f) {
    const float v = F[c.i0 * stride];
    if (IsBad(v)) return BadR4();
    sum += c.w0 * v;
  }
  if (c.w1 != 0.0f) {
    const float v = F[(c.i0 + 1) * stride];
    if (IsBad(v)) return BadR4();
    sum += c.w1 * v;
  }
  return sum;
}

// Double-precision twin of FLINT (used on the Carrington start-date table).
double FLINT8(int nDim, const int* N, const double* F, const double* P, double Tol);
double FLINT8(int nDim, std::span<const int> N, std::span<const double> F,
              std::span<const double> P, double Tol);

// Root of f in [x1, x2] by Brent's method (inverse quadratic interpolation and
// secant steps safeguarded by bisection), located to within tol (plus a
// relative 2*6.0e-8*|x|). At most 100 iterations: the best estimate is then
// returned with a warning. A root not bracketed by f(x1) and f(x2) stops the
// run: Say("nrZBrent", "E", "Stop", "root is not bracketed").
float nrZBrent(const std::function<float(float)>& f, float x1, float x2, float tol);

// --- Cubic splines ---
// Second derivatives Y2(1..N) of the cubic spline through (X(i), Y(i)), X
// strictly monotonic, with first derivatives YP1 at X(1) and YPN at X(N); an
// end derivative above 9.9e29 gives a natural end (zero second derivative).
// N above 1000 stops the run: Say("nrSpline", "E", "Stop", "Too small parameter NMAX").
void nrSpline(int N, const float* X, const float* Y, float YP1, float YPN, float* Y2);
// Value y at x of the spline (XA, YA, Y2A) of nrSpline; XA ascending or
// descending. Outside the table the end pieces extrapolate. Two equal
// abscissae around x stop the run ("Identical elements in array XA").
void nrSplInt(int N, const float* XA, const float* YA, const float* Y2A, float x, float& y);

// --- Interpolation through N points ---
// Neville's algorithm: the polynomial of degree N - 1 through (XA, YA) at x,
// and dy, the last correction (difference to the degree N - 2 estimate that
// leaves out the end point farther from x). At most 100 points; equal
// abscissae stop the run.
void nrPolInt(int N, const float* XA, const float* YA, float x, float& y, float& dy);
// Bulirsch-Stoer: the diagonal rational function through (XA, YA) at x, with
// dy as for nrPolInt. At most 100 points. A pole at x gives
// Say("nrRatInt", "W", "Pole", "function has pole at " x) and y = dy = bad.
void nrRatInt(int N, const float* XA, const float* YA, float x, float& y, float& dy);

// --- Table search and sorting ---
// Locates x in the monotonic table XX(1..N) starting from the guess jlo:
// on return XX(jlo) <= x < XX(jlo + 1) (reversed for a descending table);
// jlo = 0 or N means x is off the table's first or last end; x equal to
// XX(N) gives jlo = N - 1. The search widens from the guess in doubling
// steps, then bisects; a guess outside 1..N starts a plain bisection.
void nrHunt(int N, const float* XX, float x, int& jlo);
// Interpolates YA(XA) at the M points X into Y. Mode (its absolute value):
// 1 linear; 2 mean of two overlapping 3-point polynomials; 3 one local 4-point
// polynomial; 4 natural cubic spline (Scratch holds N second derivatives);
// 5 the polynomial through all N points (N <= 100); 6 one local 4-point
// rational function; 7 mean of two overlapping 3-point rational functions.
// A negative Mode first sorts XA ascending, carrying YA along (Sort2R4).
// Another Mode stops the run.
void nrInterpol(int N, float* XA, float* YA, int M, const float* X, float* Y, float* Scratch, int Mode);
// Heapsort of RA(N1..N2) into ascending order, carrying RB along; RA and RB
// point at element N1. N2 < N1 stops the run ("Sort2R4: error in array dimensions").
void Sort2R4(int N1, int N2, float* RA, float* RB);
// Index table INDX(1..N) (1-based) with A(INDX(1)) <= A(INDX(2)) <= ...;
// equal values keep their order.
void IndexR4(int N, const float* A, int* INDX);
// Fractional index of x in the ascending table X(1..N):
// i - (X(i) - x)/(X(i) - X(i - 1)) for X(i - 1) < x <= X(i), 1 at X(1), bad
// outside [X(1), X(N)].
float ArrR4Interpolate(int N, const float* X, float x);

// --- Resampling 2D arrays with splines ---
// SplineX resamples In(NIn, NLines) along its first index from the abscissae
// XIn(NIn) to XOut(NOut), giving Out(NOut, NLines); SplineY resamples
// In(NLines, NIn) along its second index into Out(NLines, NOut). Each line
// gets a natural cubic spline through its valid values only, ordered by
// abscissa; a line with fewer than two valid values gives bad values.
// Mode bit 1: an output point whose nearest input abscissa holds a bad value
// is bad. Mode bit 2: output abscissae are first wrapped into the input range
// (periodic axis, modulo the length of the range). More than 1000 input points
// or an empty range stop the run. In and Out must not overlap.
void SplineX(int Mode, int NIn, const float* XIn, int NOut, const float* XOut, int NLines,
             const float* In, float* Out);
void SplineY(int Mode, int NIn, const float* XIn, int NOut, const float* XOut, int NLines,
             const float* In, float* Out);
// The same on regular grids: the input abscissae run from XOld1 to XOldN in
// NOld steps, the output ones from XNew1 to XNewN in NNew steps.
void SplineGridX(int Mode, float XOld1, float XOldN, float XNew1, float XNewN, int NOld, int NLines,
                 const float* In, int NNew, float* Out);
void SplineGridY(int Mode, float XOld1, float XOldN, float XNew1, float XNewN, int NOld, int NLines,
                 const float* In, int NNew, float* Out);

}  // namespace scintomo
