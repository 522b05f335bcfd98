// The program run as a user runs it on a synthetic set: from a working
// directory, with the data root DAT, an answer file on standard input and
// the console output collected in a file.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace scintomo::test {

struct ProgramRun {
  int raw = -1;     // status as std::system returns it
  std::string log;  // standard output and error
};

// Runs the program in work (which must exist) with DAT=dat and the answers;
// words are further command-line words (already quoted for the shell), env
// further environment settings ("NAME=value ...").
inline ProgramRun RunProgram(const std::filesystem::path& work, const std::string& dat,
                             const std::filesystem::path& answers, const std::string& words = "",
                             const std::string& env = "") {
  const std::filesystem::path out = work.parent_path() / "output.txt";
  const std::string command = "cd '" + work.string() + "' && " + env + " DAT='" + dat + "' '" + SCINTOMO_EXE + "' " + words +
                              " < '" + answers.string() + "' > '" + out.string() + "' 2>&1";
  ProgramRun run;
  run.raw = std::system(command.c_str());
  std::stringstream text;
  text << std::ifstream(out).rdbuf();
  run.log = text.str();
  return run;
}

// The command-line word that points the ACE level 2 reader at the set's file.
inline std::string SwaceWord(const std::string& dat) { return "'swace=" + dat + "/insitu/swace_????.hravg'"; }

}  // namespace scintomo::test
