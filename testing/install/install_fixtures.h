// Helpers of the installation tests: scratch folders, environment variables
// set for a scope, scratch XDG folders, and stub programs that record the
// argument vector they were started with.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// A fresh folder, removed with everything in it when the object goes.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "vtxtest") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    // Folders a test made read-only are opened again first.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      if (it->is_directory(ec)) chmod(it->path().c_str(), 0700);
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& p) const { return path_ / p; }

 private:
  std::filesystem::path path_;
};

// Sets (or, with nullopt, removes) an environment variable for its lifetime.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    if (value)
      setenv(name_.c_str(), value->c_str(), 1);
    else
      unsetenv(name_.c_str());
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_.c_str(), old_->c_str(), 1);
    else
      unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// HOME, XDG_DATA_HOME and XDG_CONFIG_HOME in a scratch folder.
class ScratchXdg {
 public:
  explicit ScratchXdg(const std::filesystem::path& root)
      : home_("HOME", (root / "home").string()),
        data_("XDG_DATA_HOME", (root / "data").string()),
        config_("XDG_CONFIG_HOME", (root / "config").string()) {}

 private:
  ScopedEnv home_, data_, config_;
};

// A shell script at path that writes its argument vector ($0 first), one
// "[argument]" a line, to record, whole once written.
inline void WriteArgvStub(const std::filesystem::path& path, const std::filesystem::path& record) {
  std::ofstream(path) << "#!/bin/sh\n"
                         "r='"
                      << record.string()
                      << "'\n"
                         "for a in \"$0\" \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$r.part\"\n"
                         "mv \"$r.part\" \"$r\"\n";
  chmod(path.c_str(), 0755);
}

// The lines of a record that WriteArgvStub's script wrote.
inline std::vector<std::string> ReadArgvRecord(const std::filesystem::path& record) {
  std::vector<std::string> args;
  std::ifstream in(record);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  // Arguments may hold line ends: split at "]\n[".
  if (all.size() < 3) return args;
  all = all.substr(1, all.size() - 3);
  for (std::size_t at = 0;;) {
    const std::size_t end = all.find("]\n[", at);
    args.push_back(all.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 3;
  }
  return args;
}

// Waits (for a program started elsewhere) until path exists, at most about
// twenty seconds; answers whether it does.
inline bool WaitForFile(const std::filesystem::path& path) {
  for (int i = 0; i < 2000; ++i) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace testing_support
