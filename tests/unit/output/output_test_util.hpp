// Helpers of the product-writer tests: a scratch directory that is the
// working directory for the length of a test, file contents, and captured
// console output.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/lun.hpp"
#include "output/series_files.hpp"

namespace scintomo::test {

// A full disk, imitated: files of this process may not grow beyond the given
// size for the life of the guard (writes past it fail with EFBIG instead of
// raising SIGXFSZ); the old limit and signal handling are restored after.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &oldAction_);
    getrlimit(RLIMIT_FSIZE, &oldLimit_);
    rlimit small = oldLimit_;
    small.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &oldLimit_);
    sigaction(SIGXFSZ, &oldAction_, nullptr);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct sigaction oldAction_{};
  rlimit oldLimit_{};
};

// A fresh directory made the working directory; the old one is restored and
// the directory removed with everything in it at the end.
class ScratchCwd {
 public:
  ScratchCwd() : old_(std::filesystem::current_path()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "scintomo_series_XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
    std::filesystem::current_path(path_);
    ResetRefusedOutputs();
  }
  ~ScratchCwd() {
    iFreeAllLun();
    ResetRefusedOutputs();
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  // Names of the files in the directory, sorted.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path old_;
  std::string path_;
};

inline std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> ReadLines(const std::string& name) {
  std::ifstream in(name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Console output of f, with Say's 80-column records joined again.
inline std::string Captured(const std::function<void()>& f) {
  ::testing::internal::CaptureStdout();
  f();
  std::string out = ::testing::internal::GetCapturedStdout();
  std::erase(out, '\n');
  return out;
}

inline void WriteFile(const std::string& name, const std::string& content) {
  std::ofstream(name, std::ios::binary) << content;
}

}  // namespace scintomo::test
