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
// it is committed. Removed unless committed. Its name carries this
// process's id ("." + the target's name + ".save" + id + "-" + n), so that a
// temporary left by a process that was killed can be told from one that a
// running program is still writing.
class TempFile {
 public:
  // First removes the temporaries of target that processes no longer
  // running left behind. An empty TempFile when the folder does not take a
  // new file.
  static TempFile Beside(const std::filesystem::path& target);
  // Whether name is one of target's temporaries, and the id in it.
  static bool IsTemporaryOf(const std::filesystem::path& target, const std::string& name, long* pid = nullptr);

  TempFile(TempFile&& other) noexcept;
  TempFile& operator=(TempFile&& other) noexcept;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() { Discard(); }

  explicit operator bool() const { return static_cast<bool>(fd_); }
  int Fd() const { return fd_.Get(); }
  const std::filesystem::path& Path() const { return path_; }
  const std::filesystem::path& Target() const { return target_; }

  // Gives the file its mode, flushes it to disk, renames it over the target
  // and syncs the folder, so that the rename itself lasts; false (and the
  // file removed) when any of that failed.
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

// The mode a file that replaces target keeps: target's permissions, or for a
// new file those of a file the program creates (what the umask allows).
mode_t ReplacementMode(const std::filesystem::path& target);

}  // namespace win
