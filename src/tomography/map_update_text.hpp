// Fixed-width number fields of the convergence messages, laid out as the
// Fortran edit descriptors Fw.d and Iw: right-aligned in w columns, w
// asterisks when the number does not fit; a value below 1 in magnitude drops
// its leading zero when only that makes it fit. Infinities and NaNs are
// written as "Inf", "-Inf" ("Infinity" where it fits) and "NaN".
#pragma once

#include <string>

namespace scintomo {

std::string EditF(double value, int w, int d);
std::string EditI(long long value, int w);

}  // namespace scintomo
