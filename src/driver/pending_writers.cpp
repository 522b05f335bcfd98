/*
 * Prints one line saying the named routine wrote nothing.
 */
#include "driver/pending_writers.hpp"

#include <iostream>

namespace scintomo {

void PendingWriter(const char* routine) {
  std::cout << ' ' << routine << ": not in the program yet, nothing written\n";
}

}  // namespace scintomo
