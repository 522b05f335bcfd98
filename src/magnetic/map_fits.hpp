// A FITS map file opened read-only for the magnetic-map listers and readers.
// A ".gz" file is first decompressed in-process into a copy that has no
// name (opened through /proc/self/fd), so that no copy outlives the run
// however it ends; it is gone when the file is closed. The name is opened as a plain disk
// file: no part of it is read as CFITSIO's extended file-name syntax.
#pragma once

#include <fitsio.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace scintomo {

// The type of a map file without a trailing ".gz" (".fts" for "a.fts.gz").
std::string MapFileType(std::string_view cFile);
// True for the FITS map types ".fts" and ".fit".
bool IsFitsMap(std::string_view cFile);

class FitsMapFile {
 public:
  // Opens cFile; on failure status is non-zero (reported by the caller).
  explicit FitsMapFile(std::string_view cFile);
  ~FitsMapFile();
  FitsMapFile(const FitsMapFile&) = delete;
  FitsMapFile& operator=(const FitsMapFile&) = delete;

  fitsfile* fptr = nullptr;
  int status = 0;

 private:
  std::FILE* copy_ = nullptr;
};

}  // namespace scintomo
