// The pool of unit numbers 30..40 through which every file of a run is read
// or written. A unit number is the handle a reader or writer keeps: it gives
// the open stream (text lines, or fixed-length binary records when a record
// length is known), the name the unit was taken for and its scratch flag. A
// scratch file is deleted when its unit is freed. At most 11 files are open
// at once. Single-threaded: the pool has no locking.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace scintomo {

class LunPool {
 public:
  static constexpr int kFirst = 30;
  static constexpr int kLast = 40;

  struct Unit {
    bool in_use = false;
    bool scratch = false;
    std::string name;             // the name given when the unit was taken
    std::string source;           // for a decompressed copy: the compressed file
    std::FILE* file = nullptr;    // open stream, owned by the pool
    std::int64_t recl = 0;        // fixed record length in bytes, 0 when none
    bool formatted = true;
    bool in_memory = false;       // reads a buffer: no file behind the name
  };

  static LunPool& Instance();
  // Closes every unit and deletes scratch files (as iFreeAllLun).
  void Reset();

  static bool Valid(int iU) { return iU >= kFirst && iU <= kLast; }
  Unit* Find(int iU);  // nullptr outside 30..40
  int Take(std::string_view cFile);
  void Free(int iU, bool remove);

  ~LunPool();

 private:
  Unit units_[kLast - kFirst + 1];
};

// First free unit in 30..40, marked in use with its scratch flag cleared and
// cFile remembered; 0 when all are taken.
int iGetLun(std::string_view cFile);
// iU = iGetLun(cFile); true when a unit was free.
bool bGetLun(int& iU, std::string_view cFile);
// Closes unit |iU| if it is in use and marks it free; the file is deleted
// when iU < 0 or the unit is scratch. Units outside 30..40 are ignored.
// Returns 0, so that callers write iU = iFreeLun(iU).
int iFreeLun(int iU);
// Takes a unit whose text stream reads the bytes of a buffer, remembered
// under cName for messages: a reader driven from memory instead of a file
// (the fuzz targets). The bytes must stay in place while the unit is open;
// freeing the unit deletes nothing. 0 when no unit is free.
int iOpenMemory(std::string_view cName, std::string_view bytes);
// Marks an open unit as scratch; returns iU.
int iScratchLun(int iU);
// Frees every unit 30..40, deleting scratch files.
void iFreeAllLun();

// Access to an open unit for readers and writers.
std::FILE* LunFile(int iU);          // nullptr when the unit has no open file
std::string LunName(int iU);         // the name the unit was taken for
// The file a unit reads as its user named it, for messages: the compressed
// file for a decompressed copy, else LunName.
std::string LunFileName(int iU);
// Next line of a text unit, without its end of line ("\n" or "\r\n");
// false at end of file or on a read error. The line is read as bytes: a NUL
// or any other byte is kept as it is, and only a newline ends a line.
bool bReadLine(int iU, std::string& line);
// Writes line and an end of line; false on a write error.
bool bWriteLine(int iU, std::string_view line);
// Record iRec (1-based) of a unit opened with a fixed record length; the
// buffer must hold the record length in bytes. False on error or end.
bool bReadRecord(int iU, std::int64_t iRec, std::span<std::byte> record);
bool bWriteRecord(int iU, std::int64_t iRec, std::span<const std::byte> record);

}  // namespace scintomo
