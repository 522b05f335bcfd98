// Questions put by the file routines.
#include "files/ask_seam.hpp"

#include <iostream>

#include "files/files_text.hpp"

namespace scintomo::files_detail {

std::string AskAnswer(std::string_view question, std::string_view dflt) {
  // The flush shows the prompt before getline blocks for the answer.
  std::cout << ' ' << question << " < " << dflt << " >" << std::flush;
  std::string answer;
  if (!std::getline(std::cin, answer)) return "0";
  std::string_view a = Trim(answer);
  // Blanks are trimmed from both the answer and the default.
  return std::string(a.empty() ? Trim(dflt) : a);
}

}  // namespace scintomo::files_detail
