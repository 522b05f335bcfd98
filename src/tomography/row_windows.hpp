// Window sums along a row of the spherical smoother.
#pragma once

namespace scintomo {

// For every point l0 of a row of n points, the weighted sums of the 2 L + 1
// values (and validities) v[l0 .. l0 + 2 L] with the weights w[0 .. 2 L], in
// double precision, each added in the order of the weights:
//   sumV[l0] = 0 + w[0] v[l0] + w[1] v[l0 + 1] + ... + w[2 L] v[l0 + 2 L].
void SumRowWindows(const float* w, int L, const double* v, const double* ok, int n, double* sumV,
                   double* sumW);

}  // namespace scintomo
