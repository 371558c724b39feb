/*
 * Replaces files by filling a temporary and renaming it over the target. WriteFileWhole runs the
 * whole path: Beside opens the temporary, WriteAll fills it and Commit puts it in place, while an
 * early return leaves the removal to the destructor. A path_ that is not empty means there is
 * still a file to unlink, so a commit or a move clears it to give up that duty.
 */
#include "platform/files/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace win {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  // Release leaves other at -1, so only one of the two objects closes the descriptor.
  if (this != &other) Reset(other.Release());
  return *this;
}

// Takes ownership of fd, which must not be the descriptor already held: that one is closed first.
void UniqueFd::Reset(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

std::size_t WriteAll(int fd, std::span<const std::uint8_t> data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes ends the loop too, as retrying it might never finish.
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

namespace {

// A bare name such as "a.ini" has an empty parent, which could be neither listed nor opened.
fs::path FolderOf(const fs::path& target) { return target.has_parent_path() ? target.parent_path() : fs::path("."); }

// A long name is cut, so that the temporary name stays within the file
// system's limit.
std::string Prefix(const fs::path& target) { return "." + target.filename().string().substr(0, 200) + ".save"; }

// A process whose id a temporary carries is gone (one of another user
// still counts as running).
bool Gone(long pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

}  // namespace

bool TempFile::IsTemporaryOf(const fs::path& target, const std::string& name, long* pid) {
  const std::string prefix = Prefix(target);
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  std::size_t i = prefix.size();
  const std::size_t digits = i;
  // The limit in the loop keeps id at 999999999 or below, so it cannot overflow; a longer run
  // leaves a digit where the '-' must stand and is refused.
  long id = 0;
  while (i < name.size() && name[i] >= '0' && name[i] <= '9' && id < 100000000) id = id * 10 + (name[i++] - '0');
  if (i == digits || i >= name.size() || name[i] != '-') return false;
  if (pid) *pid = id;
  return true;
}

TempFile TempFile::Beside(const fs::path& target) {
  TempFile file;
  const fs::path folder = FolderOf(target);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    long pid = 0;
    if (IsTemporaryOf(target, entry.path().filename().string(), &pid) && Gone(pid)) fs::remove(entry.path(), ec);
  }
  const std::string base = Prefix(target) + std::to_string(::getpid()) + "-";
  // Temporaries of one target in the same process take -0, -1 and so on. Only a taken name is
  // worth another try; any other error ends the search with an empty TempFile.
  for (int n = 0; n < 1000; ++n) {
    const fs::path candidate = folder / (base + std::to_string(n));
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      file.fd_.Reset(fd);
      file.path_ = candidate;
      file.target_ = target;
      return file;
    }
    if (errno != EEXIST) break;
  }
  return file;
}

TempFile::TempFile(TempFile&& other) noexcept
    : fd_(std::move(other.fd_)), path_(std::move(other.path_)), target_(std::move(other.target_)) {
  // A moved-from path has no promised value; left filled, it would make other's destructor unlink
  // the file now owned here.
  other.path_.clear();
}

TempFile& TempFile::operator=(TempFile&& other) noexcept {
  if (this != &other) {
    // The file held so far is removed while its path is still known.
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
  // The content is flushed before the rename, so that the target's name never leads to data not
  // yet on disk. The first failure skips the rest, and Release keeps Discard from closing the
  // descriptor twice.
  const bool ok = ::fchmod(fd_.Get(), mode) == 0 && ::fsync(fd_.Get()) == 0 && ::close(fd_.Release()) == 0 &&
                  std::rename(path_.c_str(), target_.c_str()) == 0;
  if (ok) {
    path_.clear();
    // The rename reaches the disk with the folder.
    UniqueFd dir(::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir) ::fsync(dir.Get());
  }
  Discard();
  return ok;
}

void TempFile::Discard() {
  // Both steps do nothing the second time, so the destructor may follow a Commit or an earlier
  // Discard.
  fd_.Reset();
  if (!path_.empty()) ::unlink(path_.c_str());
  path_.clear();
}

mode_t ReplacementMode(const fs::path& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  // The umask can only be read by setting it, hence the call that puts it back. With 022 a new
  // file gets 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool WriteFileWhole(const fs::path& target, std::string_view text, mode_t mode) {
  TempFile file = TempFile::Beside(target);
  if (!file) return false;
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  // Empty text passes, as 0 equals 0, and leaves an empty target.
  if (WriteAll(file.Fd(), bytes) != bytes.size()) return false;
  return file.Commit(mode);
}

}  // namespace win
