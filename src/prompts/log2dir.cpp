// SetLog2Dir: the directory of a data set, from a logical name, the current
// directory or the user.
#include <filesystem>

#include "prompts/log2dir.hpp"

#include "prompts/ask.hpp"
#include "report/say.hpp"
#include "files/files_text.hpp"
#include "files/logical.hpp"
#include "files/search.hpp"

namespace scintomo {
namespace {

using files_detail::Trim;

// First file matching cMask in directory dir; blank when none.
std::string FirstMatch(const std::string& dir, std::string_view cMask) {
  // A blank directory never matches, so an untranslated logical name or a blank answer finds
  // nothing.
  if (dir.empty()) return {};
  std::string spec = dir;
  if (spec.back() != '/') spec += '/';
  spec += Trim(cMask);
  std::string found;
  // Only a return of 1 from iSearch counts as a match.
  return iSearch(11, spec, found) == 1 ? found : std::string();
}

// Compares the directories on disk, so two spellings of one directory count as the same. An error,
// such as a missing path, counts as different.
bool SameDirectory(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

void SetLog2Dir(int iAct, std::string_view cLogical, std::string_view cMask, std::string& cFound) {
  const std::string logical(Trim(cLogical));
  const std::string mask(Trim(cMask));
  cFound.clear();

  std::string translation;
  iGetLogical(logical, translation);
  std::string here;
  iGetDefaultDir(here);
  const std::string in_logical = FirstMatch(translation, mask);
  const std::string in_here = FirstMatch(here, mask);

  // The logical name's directory is taken when the current directory has no match or is that same
  // directory.
  if (!in_logical.empty() && (in_here.empty() || SameDirectory(translation, here))) {
    Say("SetLog2Dir", "I", logical, translation + " contains files matching " + mask);
    cFound = in_logical;
    return;
  }
  if (!in_logical.empty()) {
    Say("SetLog2Dir", "I", logical,
        translation + " and default directory " + here + "#both contain files matching " + mask +
            ": logical has been undefined");
    // With iAct of 1 or more, the conflicting logical name is deleted.
    if (iAct >= 1) iDeleteLogical(logical);
  }
  if (translation.empty()) Say("SetLog2Dir", "W", "NoTrans", "no translation for logical name " + logical);
  // With |iAct| = 2, the user is not asked, and cFound stays blank.
  if (iAct == 2 || iAct == -2) return;

  std::string dflt;
  if (!in_here.empty()) {
    Say("SetLog2Dir", "I", logical, here + " contains files matching " + mask);
    // A current directory that holds matches is offered as the default answer.
    dflt = here;
  }
  // The question accepts only existing directories and the exit answer "0"
  // (shown as "(0=Exit)").
  while (true) {
    std::string dir = dflt;
    AskChar(logical + " directory$DIR$EXIT=0", dir);
    // An identifier beginning with "Stop" makes Say end the run, by throwing RunEnd after the
    // release actions.
    if (Trim(dir) == "0") Say("SetLog2Dir", "I", "StopPlay", "Exit");
    std::string match = FirstMatch(dir, mask);
    if (!match.empty()) {
      Say("SetLog2Dir", "I", logical, dir + " contains files matching " + mask);
      // Records the accepted directory as the logical name, so that later lookups translate to it.
      iSetLogical(logical, dir, "PROCESS");
      cFound = match;
      return;
    }
    // An answer without matches becomes the default of the next round.
    dflt = dir;
  }
}

}  // namespace scintomo
