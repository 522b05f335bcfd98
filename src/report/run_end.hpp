// The end of a run. A message that ends the run throws RunEnd carrying the
// process exit status; main() catches it, releases every unit and returns the
// status. Nothing below main() ends the process itself.
#pragma once

#include <exception>

namespace scintomo {

class RunEnd : public std::exception {
 public:
  explicit RunEnd(int status) : status_(status) {}
  int status() const { return status_; }
  const char* what() const noexcept override { return "end of run"; }

 private:
  int status_;
};

}  // namespace scintomo
