#include "platform/spawn/spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>

#include <cerrno>

// glibc 2.36 declares these without C linkage for C++.
extern "C" {
#include <sys/pidfd.h>
}

extern char** environ;

namespace win {
namespace {

// Clears close-on-exec on the descriptors to pass while it lives; the
// program is one thread, so no other start sees them open.
class Inherited {
 public:
  explicit Inherited(const std::vector<int>& fds) {
    for (int fd : fds) {
      const int flags = ::fcntl(fd, F_GETFD);
      if (flags >= 0 && (flags & FD_CLOEXEC) && ::fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC) == 0) cleared_.push_back(fd);
    }
  }
  ~Inherited() {
    for (int fd : cleared_) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  Inherited(const Inherited&) = delete;
  Inherited& operator=(const Inherited&) = delete;

 private:
  std::vector<int> cleared_;
};

}  // namespace

Spawned SpawnProgram(const std::vector<std::string>& args, const SpawnOptions& options) {
  Spawned result;
  if (args.empty()) {
    result.error = EINVAL;
    return result;
  }
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!options.workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());
  Inherited inherited(options.inherit);
  pid_t pid = -1;
  const int rc = options.searchPath ? ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ)
                                    : ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0)
    result.error = rc;
  else
    result.pid = pid;
  return result;
}

UniqueFd OpenProcess(pid_t pid) { return UniqueFd(pid > 0 ? ::pidfd_open(pid, 0) : -1); }

bool IsProcessDescriptor(int fd) {
  // Signal 0 checks without sending; an ended process still answers ESRCH.
  return ::pidfd_send_signal(fd, 0, nullptr, 0) == 0 || errno == ESRCH;
}

void WaitForProcess(int pidfd) {
  pollfd p{pidfd, POLLIN, 0};
  while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

}  // namespace win
