#include "platform/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace fs = std::filesystem;

namespace win {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) Reset(other.Release());
  return *this;
}

void UniqueFd::Reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

std::size_t WriteAll(int fd, std::span<const std::uint8_t> data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

TempFile TempFile::Beside(const fs::path& target) {
  TempFile file;
  // A long name is cut, so that the temporary name stays within the
  // file system's limit.
  std::string name = target.filename().string().substr(0, 200);
  std::string pattern = (target.parent_path() / ("." + name + ".XXXXXX")).string();
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return file;
  file.fd_.Reset(fd);
  file.path_ = pattern;
  file.target_ = target;
  return file;
}

TempFile::TempFile(TempFile&& other) noexcept
    : fd_(std::move(other.fd_)), path_(std::move(other.path_)), target_(std::move(other.target_)) {
  other.path_.clear();
}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
  if (this != &other) {
    Discard();
    fd_ = std::move(other.fd_);
    path_ = std::move(other.path_);
    target_ = std::move(other.target_);
    other.path_.clear();
  }
  return *this;
}

bool TempFile::Commit(mode_t mode) {
  if (!fd_) return false;
  const bool ok = ::fchmod(fd_.Get(), mode) == 0 && ::fsync(fd_.Get()) == 0 &&
                  ::close(fd_.Release()) == 0 &&
                  std::rename(path_.c_str(), target_.c_str()) == 0;
  if (ok) path_.clear();
  Discard();
  return ok;
}

void TempFile::Discard() {
  fd_.Reset();
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
}

bool WriteFileWhole(const fs::path& target, std::string_view text, mode_t mode) {
  TempFile file = TempFile::Beside(target);
  if (!file) return false;
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  if (WriteAll(file.Fd(), bytes) != bytes.size()) return false;
  return file.Commit(mode);
}

}  // namespace win
