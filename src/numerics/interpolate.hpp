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

#include <cstdint>
#include <functional>
#include <span>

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

}  // namespace scintomo
