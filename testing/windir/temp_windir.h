// A fresh Windows directory for one test: a temporary folder that
// VTX_WINDIR points to while the object lives.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "testing/files/files.h"

namespace testing_support {

class TempWindowsDir {
 public:
  TempWindowsDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vtx-windir-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir_ = pattern;
    if (const char* old = std::getenv("VTX_WINDIR")) old_ = old, hadOld_ = true;
    setenv("VTX_WINDIR", dir_.c_str(), 1);
  }
  ~TempWindowsDir() {
    if (hadOld_)
      setenv("VTX_WINDIR", old_.c_str(), 1);
    else
      unsetenv("VTX_WINDIR");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  TempWindowsDir(const TempWindowsDir&) = delete;
  TempWindowsDir& operator=(const TempWindowsDir&) = delete;

  const std::filesystem::path& path() const { return dir_; }

  // Writes a file of the Windows directory with the given text.
  void Write(std::string_view name, std::string_view text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }
  std::string Read(std::string_view name) const { return ReadFileText(dir_ / name); }

 private:
  std::filesystem::path dir_;
  std::string old_;
  bool hadOld_ = false;
};

}  // namespace testing_support
