/*
 * Prints one line naming a routine and what was skipped.
 */
#include "driver/pending_products.hpp"

#include <iostream>

namespace scintomo {

void PendingProduct(std::string_view routine, std::string_view what) {
  std::cout << " " << routine << " not built yet, skipped: " << what << std::endl;
}

}  // namespace scintomo
