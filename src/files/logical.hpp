// Logical names: directories named by environment variables ("$DAT",
// "$HOME", "$TEMP", ...). A name may be written with or without its leading
// "$"; its translation is the value of the environment variable of that name.
// Translations are read-only here: the routines that would define or delete a
// logical name or a symbol change nothing, and no symbol is ever defined.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace scintomo {

// cValue = translation of the logical name cName; returns its length, 0 when
// the name is blank or undefined. The special name "#next_name#" (cName an
// in/out string) enumerates, one per call, the variables whose values are
// absolute paths, in name order: cName becomes "$" + NAME and cValue its
// value. After the last one a call returns blank name and value and 0, and the
// next call starts afresh.
int iGetLogical(std::string& cName, std::string& cValue);
int iGetLogical(std::string_view cName, std::string& cValue);

// No effect; return 0.
int iSetLogical(std::string_view cName, std::string_view cValue, std::string_view cTable = {});
int iDeleteLogical(std::string_view cName, std::string_view cTable = {});
int iSetSymbol(std::string_view cName, std::string_view cValue, std::string_view cTable = {});
int iDeleteSymbol(std::string_view cName, std::string_view cTable = {});
// cValue becomes blank; returns 0 (no symbol is ever defined).
int iGetSymbol(std::string_view cName, std::string& cValue);

// cOut = cIn with its longest leading directory that equals the value of an
// environment variable (an absolute path) replaced by "$" + that variable's
// name; cOut = cIn when none matches. Returns the length of cOut.
int iHideLogical(std::string_view cIn, std::string& cOut);
std::string cHideLogical(std::string_view cIn);

// cPath = cDir "/" cSub(1) "/" ... "/" cSub(n) "/" cFile. cDir starting with
// "$" is translated (taken literally when undefined); a blank directory is
// "./". A subdirectory starting with "$" is translated, or used without its
// "$" when undefined. Returns the length of cPath.
int iFilePath(std::string_view cDir, std::span<const std::string> cSub, std::string_view cFile,
              std::string& cPath);

// Clears the enumeration state of "#next_name#" (for tests).
void ResetLogicalEnumeration();

}  // namespace scintomo
