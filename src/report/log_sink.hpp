// The log file of Say: "say.txt" in the directory $TEMP, written with the
// operating system's own calls so that the reporter stands on nothing else.
#pragma once

#include <string>
#include <string_view>

namespace scintomo {

// Full name of the log file: "say.txt" in the directory named by the
// environment variable TEMP (the current directory when unset or blank).
std::string LogFileName();

// Opens name for appending, creating it when missing; false when it cannot be
// opened. A link planted at the name is never followed, and a directory is
// refused.
bool LogOpen(const std::string& name);

// True while a log file is open.
bool LogIsOpen();

// Appends text to the open log file.
void LogWrite(std::string_view text);

// Closes the log file, if open.
void LogClose();

}  // namespace scintomo
