// Wildcard search for files and directories. A specification such as
// "$DAT/nagoya/daily/nagoya.????" is resolved (logical name, "~/", ".",
// "..") into an absolute directory and a name pattern with "*" and "?", and
// the directory is listed in the order and with the filtering of
// "ls -d -p pattern": entries sorted bytewise (C locale), names beginning with
// "." only when the pattern spells the ".", directories told apart by their
// own type (a link to a directory counts as a file). The directory is read
// directly; no shell and no listing file are involved.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scintomo {

// Wildcard search. iAct: units digit >= 1 starts a new search for cSpec, 0
// continues the previous one; tens digit non-zero: quiet (no warnings);
// negative: search for directories instead of files. Returns 1 with cResult
// the file found (directory + name), 0 when nothing (more) is found, 2 when
// cSpec cannot be parsed (a path component outside the characters
// A-Z a-z 0-9 - _ . , * ? or a name or type part longer than 128 characters).
// The current file specification is set to cResult.
int iSearch(int iAct, std::string_view cSpec, std::string& cResult);

// The directory-listing engine under iSearch. iAct 1 starts a listing of cDir
// for the pattern cName, any value other than 0 and 1 a listing of all
// entries; iType 0 lists files, 1 directories. Each call (iAct 0 continues)
// returns the next name in cName and true, or false with cName blank at the
// end of the listing.
bool bOSFind(int iAct, std::string_view cDir, int iType, std::string& cName);

// The entries of directory cDir matching pattern (all non-hidden entries when
// pattern is "*.*" or blank), files (iType 0) or directories (iType 1), in
// the order of "ls -d -p".
std::vector<std::string> ListDirectory(std::string_view cDir, std::string_view pattern, int iType);

// 1 when cDir (or a file name whose full form is a directory) exists as a
// directory; the current file specification is then set to that directory
// (absolute, ending in "/"). 0 otherwise.
int iCheckDirectory(std::string_view cDir);

// cDir = the current working directory with a trailing "/"; returns its
// length.
int iGetDefaultDir(std::string& cDir);

// Abandons any search in progress (for tests).
void ResetSearch();

}  // namespace scintomo
