// Opening and closing FITS map files, and the map file types.
#include "magnetic/map_fits.hpp"

#include "console/text.hpp"
#include "files/file_fragments.hpp"
#include "files/open_file.hpp"

namespace scintomo {

std::string MapFileType(std::string_view cFile) {
  std::string name(Trimmed(cFile));
  // Only a trailing ".gz" is dropped, so "a.fts.gz" gives ".fts"; a name that is just ".gz" is
  // kept as it is.
  if (name.size() > 3 && name.ends_with(".gz")) name.resize(name.size() - 3);
  return cLowerCase(FileSpec::Split(name)[4]);
}

bool IsFitsMap(std::string_view cFile) {
  const std::string type = MapFileType(cFile);
  return type == ".fts" || type == ".fit";
}

FitsMapFile::FitsMapFile(std::string_view cFile) {
  std::string name(Trimmed(cFile));
  if (name.ends_with(".gz")) {
    copy_ = OpenDecompressedCopy(name);
    if (copy_ == nullptr) {
      status = FILE_NOT_OPENED;
      return;
    }
    // The decompressed copy has no name, so CFITSIO opens it through its descriptor's path.
    name = "/proc/self/fd/" + std::to_string(::fileno(copy_));
  }
  fits_open_diskfile(&fptr, name.c_str(), READONLY, &status);
  // On a failed open fptr stays null, so the destructor does not close a file that was never
  // opened.
  if (status != 0) fptr = nullptr;
}

FitsMapFile::~FitsMapFile() {
  int closeStatus = 0;
  if (fptr != nullptr) fits_close_file(fptr, &closeStatus);
  // The decompressed copy is closed only after CFITSIO has closed the file that reads from it.
  if (copy_ != nullptr) std::fclose(copy_);
}

}  // namespace scintomo
