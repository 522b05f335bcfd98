// The unit pool 30..40.
#include "files/lun.hpp"

#include <stdio.h>

#include <cstring>

#include "files/os.hpp"
#include "report/say.hpp"

namespace scintomo {

// The static flag runs AtRunEnd exactly once, on the first call, so the release of all units is
// registered a single time however often Instance is called.
LunPool& LunPool::Instance() {
  static LunPool instance;
  // A message that ends the run releases every unit first, deleting scratch
  // copies.
  static const bool released_at_run_end = (AtRunEnd(&iFreeAllLun), true);
  (void)released_at_run_end;
  return instance;
}

LunPool::~LunPool() { Reset(); }

void LunPool::Reset() {
  // Passing remove=false deletes only scratch files; other files are just closed.
  for (int iU = kFirst; iU <= kLast; ++iU) Free(iU, false);
}

LunPool::Unit* LunPool::Find(int iU) {
  // Units map to slots by iU - kFirst: unit 30 is slot 0 and unit 40 is slot 10.
  return Valid(iU) ? &units_[iU - kFirst] : nullptr;
}

int LunPool::Take(std::string_view cFile) {
  // Picks the lowest free unit, so a freed unit number is handed out again first.
  for (int iU = kFirst; iU <= kLast; ++iU) {
    Unit& u = units_[iU - kFirst];
    if (u.in_use) continue;
    // The whole unit is reset, so source, recl and in_memory from an earlier use do not carry
    // over.
    u = Unit{};
    u.in_use = true;
    u.name = std::string(cFile);
    return iU;
  }
  // 0 is never a valid unit, so it means "none free".
  return 0;
}

void LunPool::Free(int iU, bool remove) {
  Unit* u = Find(iU);
  // Freeing a unit that is out of range or not in use does nothing, so freeing twice is harmless.
  if (u == nullptr || !u->in_use) return;
  if (u->file != nullptr) std::fclose(u->file);
  // A decompressed copy has no name left to delete (its source is the
  // user's compressed file, never deleted here).
  if ((remove || u->scratch) && !u->name.empty() && u->source.empty() && !u->in_memory)
    iOSDeleteFile(u->name);
  *u = Unit{};
}

int iGetLun(std::string_view cFile) { return LunPool::Instance().Take(cFile); }

bool bGetLun(int& iU, std::string_view cFile) {
  iU = iGetLun(cFile);
  return iU != 0;
}

int iFreeLun(int iU) {
  // The sign chooses deletion: iFreeLun(-31) frees unit 31 and deletes its file.
  LunPool::Instance().Free(iU < 0 ? -iU : iU, iU < 0);
  return 0;
}

int iOpenMemory(std::string_view cName, std::string_view bytes) {
  LunPool& pool = LunPool::Instance();
  const int iU = pool.Take(cName);
  if (iU == 0) return 0;
  LunPool::Unit* u = pool.Find(iU);
  u->in_memory = true;
  // fmemopen reads the caller's bytes in place ("r" never writes to them).
  static char empty = 0;
  // An empty view may have a null data pointer, so the address of a static byte is used for it
  // instead.
  char* data = bytes.empty() ? &empty : const_cast<char*>(bytes.data());
  u->file = ::fmemopen(data, bytes.size(), "r");
  if (u->file == nullptr) {
    // in_memory is already set, so this Free deletes nothing under cName.
    pool.Free(iU, false);
    return 0;
  }
  return iU;
}

int iScratchLun(int iU) {
  LunPool::Unit* u = LunPool::Instance().Find(iU);
  // Marking a unit that is not in use is ignored, yet iU is returned either way.
  if (u != nullptr && u->in_use) u->scratch = true;
  return iU;
}

void iFreeAllLun() { LunPool::Instance().Reset(); }

std::FILE* LunFile(int iU) {
  LunPool::Unit* u = LunPool::Instance().Find(iU);
  return u != nullptr && u->in_use ? u->file : nullptr;
}

std::string LunName(int iU) {
  LunPool::Unit* u = LunPool::Instance().Find(iU);
  return u != nullptr && u->in_use ? u->name : std::string();
}

std::string LunFileName(int iU) {
  LunPool::Unit* u = LunPool::Instance().Find(iU);
  if (u == nullptr || !u->in_use) return {};
  return u->source.empty() ? u->name : u->source;
}

bool bReadLine(int iU, std::string& line) {
  line.clear();
  std::FILE* f = LunFile(iU);
  if (f == nullptr) return false;
  int c = 0;
  bool any = false;
  // A last line without a newline is still returned. A lone "\n" gives true with a blank line.
  while ((c = ::getc_unlocked(f)) != EOF) {  // the pool is single-threaded
    any = true;
    if (c == '\n') break;
    line += static_cast<char>(c);
  }
  if (!any) return false;
  // Only one "\r" directly before the newline is removed; any other "\r" stays in the line.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool bWriteLine(int iU, std::string_view line) {
  std::FILE* f = LunFile(iU);
  if (f == nullptr) return false;
  // An empty line skips fwrite and writes only the newline.
  if (!line.empty() && std::fwrite(line.data(), 1, line.size(), f) != line.size()) return false;
  return std::fputc('\n', f) != EOF;
}

namespace {

// Positions the stream of a record unit at record iRec; the record length in
// bytes, or 0 when the unit cannot be positioned.
std::int64_t SeekRecord(int iU, std::int64_t iRec, std::size_t size) {
  LunPool::Unit* u = LunPool::Instance().Find(iU);
  // Records are numbered from 1. A unit without a record length cannot be positioned.
  if (u == nullptr || u->file == nullptr || u->recl <= 0 || iRec < 1) return 0;
  // A buffer shorter than the record is refused; a longer one is accepted and only recl bytes of
  // it are used.
  if (size < static_cast<std::size_t>(u->recl)) return 0;
  // The byte offset is (iRec-1)*recl: with recl 400, record 3 starts at byte 800.
  if (std::fseek(u->file, static_cast<long>((iRec - 1) * u->recl), SEEK_SET) != 0) return 0;
  return u->recl;
}

}  // namespace

bool bReadRecord(int iU, std::int64_t iRec, std::span<std::byte> record) {
  std::int64_t recl = SeekRecord(iU, iRec, record.size());
  if (recl == 0) return false;
  std::size_t n = static_cast<std::size_t>(recl);
  // A short read at end of file gives false.
  return std::fread(record.data(), 1, n, LunFile(iU)) == n;
}

bool bWriteRecord(int iU, std::int64_t iRec, std::span<const std::byte> record) {
  std::int64_t recl = SeekRecord(iU, iRec, record.size());
  if (recl == 0) return false;
  std::size_t n = static_cast<std::size_t>(recl);
  return std::fwrite(record.data(), 1, n, LunFile(iU)) == n;
}

}  // namespace scintomo
