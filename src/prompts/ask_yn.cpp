// Yes/no prompt.
#include <string>

#include "prompts/ask.hpp"
#include "prompts/ask_console.hpp"

namespace scintomo {

using namespace ask_detail;

void AskYN(std::string_view question, bool& flag) {
  constexpr std::size_t kQuestion = 80;  // question buffer
  constexpr std::size_t kAnswer = 3;     // answer buffer: "YES"
  // Only the first 80 characters of the question are used.
  const std::string_view q = question.substr(0, std::min(question.size(), kQuestion));

  std::string_view visible = Trim(q);
  bool yes = flag;
  if (const std::size_t dollar = q.find('$'); dollar != std::string_view::npos) {
    visible = q.substr(0, dollar);
    // After '$', a 'y' or 'Y' makes YES the default, and anything else, including nothing, makes
    // NO. Without '$', the incoming flag chooses the default.
    yes = dollar + 1 < q.size() && (q[dollar + 1] == 'y' || q[dollar + 1] == 'Y');
  }
  const std::string prompt = std::string(visible) + " (YES/NO)$u";
  for (;;) {
    std::string answer = yes ? "YES" : "NO";
    AskChar(prompt, answer, kAnswer);
    const std::string word(Trim(answer));
    // The search is for comma plus word, so any leading part of YES or NO ("Y", "N") is accepted.
    // The flag is false only for an answer starting with N.
    if (!word.empty() && std::string_view(",YES,NO").find("," + word) != std::string_view::npos) {
      flag = word[0] != 'N';
      return;
    }
    WriteLine("Please, answer YES or NO");
  }
}

}  // namespace scintomo
