// Opening files on units of the pool.
//
// Option bits of iOpenFile (added together):
//   16     sequential access (clear: direct access with fixed-length records,
//          only when a record length is known)
//   32     formatted (text) records (clear: unformatted)
//   128    reading an existing file
//   256    record length of an existing file taken from the file itself
//   1024   status "NEW" (the file must not exist; default "OLD")
//   2048   status "SCRATCH" (deleted when the unit is freed)
//   4096   "APPEND" position, for a file neither new, scratch nor read (128)
//   8192   status "UNKNOWN": created when missing, else overwritten (appended
//          to with 4096)
//   32768  the record length counts bytes (clear: 4-byte words)
//   65536  the record length is returned in iRecl after opening (words)
//   131072 no warning on failure (for Say's own log file)
// bOpenFile passes these on and adds:
//   1      the name is given (bAskOpenFile of the prompts asks for it when
//          clear; bOpenFile itself always takes the name as given)
//   131072 quiet: no "opened" message (open errors are still reported)
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace scintomo {

// Takes a unit and opens cFile; returns the unit, or 0 (with a warning for an
// open error, the unit freed and iRecl = 0).
int iOpenFile(int iAct, std::string_view cFile, int& iRecl);

// Resolves cFile (logical names, wildcards: the first match in listing order;
// a blank name ends the run), decompresses a ".gz" input into a copy, and
// opens it. True on success with iU the unit and cFile the resolved name of
// the file (the ".gz" name for a compressed input); false with iU = 0. The
// copy of a ".gz" input has no name in the temporary directory: LunName gives
// a path that opens it while the unit is open ("/proc/self/fd/N"), LunFileName
// the ".gz" name; freeing the unit deletes it.
bool bOpenFile(int iAct, int& iU, std::string& cFile, int& iRecl);

// The status of a file opened with iAct as a word: "SCRATCH", "NEW", "???"
// (unknown) or "OLD".
const char* OpenStatusWord(int iAct);

// Decompresses the gzip file cFile (name ending in ".gz") into a new file
// "_tmp_" + name without ".gz" in the temporary directory ($TEMP, else the
// system's), created exclusively. 1 with cOut that file; 0 when cFile is not
// compressed or decompression failed (nothing is left behind then, and the
// reason is reported). The caller deletes the copy; bOpenFile's copies have
// no name to leave behind and are to be preferred.
int iOSgunzip(std::string_view cFile, std::string& cOut);

// The decompressed copy of a ".gz" file as an open stream at its start, its
// name removed as soon as it was created, so that no copy outlives the run
// however it ends; nullptr after a warning naming the file and the reason.
std::FILE* OpenDecompressedCopy(std::string_view cFile);

// Largest decompressed copy in bytes: the environment variable
// SCINTOMO_GUNZIP_LIMIT_MIB in MiB, 2048 MiB when unset or not a positive
// whole number. A larger copy is refused with a warning. Trailing bytes after
// a complete compressed stream are ignored with a warning.
std::uint64_t GunzipLimit();

// The name of an input file the program builds itself (a daily map, a proxy
// map): cFile when it exists, else cFile + ".gz" when only that exists, so
// that such inputs may be kept compressed; cFile otherwise.
std::string InputOrCompressed(std::string_view cFile);

// Record length of a file of the binary photometer format; not used by this
// system's readers: always 0.
int HOSInquire(std::string_view cFile);

}  // namespace scintomo
