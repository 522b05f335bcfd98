// The command line of a run and the file templates of the data sources:
// positional words and switches, "source=template" overrides, and short file
// descriptions such as "nagoya,,daily" that become wildcard paths such as
// $DAT/nagoya/daily/nagoya.???? (the "????" standing for the year).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scintomo {

// Turns a short file description into a wildcard path. cInfo is a file name
// optionally followed by "," and a comma-separated directory list (top
// directory, then subdirectories; blank top: $DAT and the name's leading
// letters), or a path. "(n)" (or "[n]") in the name becomes n "?", "(0)" a
// "*"; a name without wildcard gets "????" added to its type. A blank or
// invalid description, or a directory that does not exist, ends the run.
void FileSelection(std::string_view cInfo, std::string& cWild);

// Splits the command line into words at blanks, at the characters of cSep and
// before a "-" ("--" is a literal "-"; a "-" before a digit starts a negative
// number). Words beginning with "-" are switches, appended in order to cKey;
// the others fill cArg up to the capacity nArg. On return nArg is the number
// of words stored (cArg is resized to it). The result is echoed through Say
// unless cArg[0] held "quiet" on entry.
void ForeignArg(std::string_view cSep, int& nArg, std::vector<std::string>& cArg, std::string& cKey);

// Looks among the first |nArg| arguments (for negative nArg: -nArg-1) for one
// that begins with cName and "=", cName in lower or in upper case; the text
// after "=" is the file description. No match: for nArg < 0 cWild is blank
// (the caller applies its default), else the description is cName + ",,daily".
// cWild = FileSelection(description).
void ForeignFile(int nArg, const std::vector<std::string>& cArg, std::string_view cName, std::string& cWild);

}  // namespace scintomo
