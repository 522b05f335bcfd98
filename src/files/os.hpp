// Thin wrappers around the operating system: deleting files, checking
// directories, the command line, the end of the process. None of them starts
// a shell or another program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scintomo {

// Deletes the file (not a directory); 1 on success, 0 otherwise.
int iOSDeleteFile(std::string_view cFile);

// 1 when cDir is a directory one may change into (search permission); the
// working directory is never changed. Appends "/" to cDir when missing.
int iOSCheckDirectory(std::string& cDir);

// Remembers the command-line words of the run (argv[1..argc-1]); main calls
// it once at start-up. Without it the words are read from the process itself.
void OSSetForeign(int argc, const char* const* argv);
void OSSetForeign(std::vector<std::string> words);
// cLine = the command-line words joined by single blanks; nLen = its length.
// Returns 1 when there are any words, 0 otherwise.
int iOSGetForeign(int& nLen, std::string& cLine);

// When cCmd is non-blank, writes it as one line to "OSExitCmd.tmp" in the
// directory $TEMP; then ends the run with exit status iStatus (throws RunEnd).
[[noreturn]] void OSExitCmd(std::string_view cCmd, int iStatus);

// cOut = cIn without any blank, tab or NUL; returns the length of cOut.
int iCompress(std::string_view cIn, std::string& cOut);

// Opens an existing file for reading: a descriptor (close-on-exec), or -1
// with cWhy saying in words why not. Only a regular file is opened: a
// directory, a device such as /dev/zero or a FIFO is refused without waiting
// on it.
int iOSOpenInput(std::string_view cFile, std::string& cWhy);

// The system's reason for an error number in words, e.g. "error status 13
// (Permission denied)".
std::string OSErrorText(int iErr);

// The directory for temporary copies: the translation of $TEMP, or the
// system's temporary directory when $TEMP is undefined. Ends with "/".
std::string TempDirectory();

}  // namespace scintomo
