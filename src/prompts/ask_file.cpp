// A data file opened under a name the user is asked for.
#include "prompts/ask_file.hpp"

#include <string_view>

#include "files/files_text.hpp"
#include "files/open_file.hpp"
#include "prompts/ask.hpp"
#include "report/say.hpp"

namespace scintomo {
namespace {

using files_detail::Trim;

constexpr int kGiven = 1;

// Asks for the name of a data file until one is given; "0" ends the run.
void AskFileName(int iAct, std::string& cFile) {
  const std::string question = std::string(OpenStatusWord(iAct)) + " data file (0=STOP)";
  std::string answer = Trim(cFile).empty() ? std::string("no default") : cFile;
  while (true) {
    AskChar(question, answer);
    if (!Trim(answer).empty() && Trim(answer) != "no default") break;
    answer = "no default";
  }
  if (Trim(answer) == "0") Say("bOpenFile", "E", "StopPlay", "Exit");
  cFile = std::string(Trim(answer));
}

}  // namespace

bool bAskOpenFile(int iAct, int& iU, std::string& cFile, int& iRecl) {
  if ((iAct & kGiven) == 0) AskFileName(iAct, cFile);
  return bOpenFile(iAct | kGiven, iU, cFile, iRecl);
}

}  // namespace scintomo
