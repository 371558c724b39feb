// Owned file descriptors and files written whole: a temporary file in the
// target's folder, renamed over the target only once every byte is in it,
// so that a reader never meets half a file and a failure leaves the old one.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <utility>

namespace win {

// Closes its descriptor when it goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  int Get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int Release() { return std::exchange(fd_, -1); }
  void Reset(int fd = -1);

 private:
  int fd_ = -1;
};

// Writes all of data to fd, retrying after interruptions and short writes
// that made progress; answers the bytes written (less than data.size() when
// the file system refused the rest).
std::size_t WriteAll(int fd, std::span<const std::uint8_t> data);

// A new file beside target, created exclusively (O_EXCL: never an existing
// file, never through a symbolic link) and readable only by its owner until
// it is committed. Removed unless committed.
class TempFile {
 public:
  // An empty TempFile when the folder does not take a new file.
  static TempFile Beside(const std::filesystem::path& target);

  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&& other) noexcept;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() { Discard(); }

  explicit operator bool() const { return static_cast<bool>(fd_); }
  int Fd() const { return fd_.Get(); }
  const std::filesystem::path& Path() const { return path_; }
  const std::filesystem::path& Target() const { return target_; }

  // Gives the file its mode, flushes it to disk and renames it over the
  // target; false (and the file removed) when any of that failed.
  bool Commit(mode_t mode);
  // Removes the file unless it was committed.
  void Discard();

 private:
  TempFile() = default;
  UniqueFd fd_;
  std::filesystem::path path_;
  std::filesystem::path target_;
};

// Writes text as the whole new content of target (through a TempFile).
bool WriteFileWhole(const std::filesystem::path& target, std::string_view text, mode_t mode);

}  // namespace win
