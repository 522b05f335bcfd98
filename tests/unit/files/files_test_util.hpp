// Helpers of the file-routine tests: a scratch directory and environment
// variables set for the length of a test.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string>
#include <vector>

#include "files/file_fragments.hpp"
#include "files/logical.hpp"
#include "files/lun.hpp"
#include "files/os.hpp"
#include "files/search.hpp"

namespace scintomo::test {

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end of the test. path() ends with "/".
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "scintomo_files_XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
    path_ += '/';
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string Touch(const std::string& name, const std::string& content = "x\n") const {
    std::ofstream(path_ + name) << content;
    return path_ + name;
  }
  std::string MakeDir(const std::string& name) const {
    std::filesystem::create_directories(path_ + name);
    return path_ + name + "/";
  }

 private:
  std::string path_;
};

// Sets (or, with nullopt, unsets) an environment variable and restores it.
class EnvGuard {
 public:
  EnvGuard(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~EnvGuard() {
    if (old_)
      ::setenv(name_.c_str(), old_->c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Changes the working directory for the length of a test.
class CwdGuard {
 public:
  explicit CwdGuard(const std::string& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~CwdGuard() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

// Say output with its 80-column records joined again.
inline std::string Joined(std::string said) {
  std::erase(said, '\n');
  return said;
}

// Process-wide state of the file routines back at its start.
inline void ResetFiles() {
  iFreeAllLun();
  ResetSearch();
  FileSpec::Instance().Reset();
  ResetLogicalEnumeration();
  OSSetForeign(std::vector<std::string>{});
}

}  // namespace scintomo::test
