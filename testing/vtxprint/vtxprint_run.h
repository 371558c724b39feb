// Runs the print program vtxprint as a separate process for end-to-end
// tests: headless, with a Windows directory, an input text for its
// standard input and its standard error kept. The program can be waited
// for, or signalled while it runs.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/paths/paths.h"
#include "testing/files/files.h"

extern char** environ;

namespace testing_support {

class VtxprintRun {
 public:
  // Starts vtxprint in folder with args; input is its whole standard input.
  // extraEnv entries are NAME=value.
  VtxprintRun(const std::filesystem::path& windir, const std::filesystem::path& folder,
              const std::vector<std::string>& args, const std::string& input = {},
              const std::vector<std::string>& extraEnv = {}) {
    static int serial = 0;
    const std::string tag = std::to_string(::getpid()) + "-" + std::to_string(++serial);
    inputPath_ = std::filesystem::temp_directory_path() / ("vtxprint-in-" + tag);
    errorPath_ = std::filesystem::temp_directory_path() / ("vtxprint-err-" + tag);
    std::ofstream(inputPath_, std::ios::binary) << input;

    std::vector<std::string> argv{(win::ProgramFile().parent_path() / "vtxprint").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (entry.rfind("VTX_WINDIR=", 0) == 0 || entry.rfind("VTX_HEADLESS=", 0) == 0) continue;
      env.push_back(entry);
    }
    env.push_back("VTX_WINDIR=" + windir.string());
    env.push_back("VTX_HEADLESS=1");
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());

    std::vector<char*> av, ev;
    for (auto& a : argv) av.push_back(a.data());
    av.push_back(nullptr);
    for (auto& e : env) ev.push_back(e.data());
    ev.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inputPath_.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The program starts in folder, as a user would run it there.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    if (posix_spawn(&pid_, av[0], &actions, nullptr, av.data(), ev.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~VtxprintRun() {
    if (pid_ > 0 && !done_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
    std::error_code ec;
    std::filesystem::remove(inputPath_, ec);
    std::filesystem::remove(errorPath_, ec);
  }
  VtxprintRun(const VtxprintRun&) = delete;
  VtxprintRun& operator=(const VtxprintRun&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  void Signal(int sig) const {
    if (pid_ > 0 && !done_) ::kill(pid_, sig);
  }
  // The exit status; -1 when it did not start, 128 + n when signal n ended it.
  int Wait() {
    if (pid_ <= 0) return -1;
    if (!done_) {
      int status = 0;
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
      done_ = true;
    }
    return status_;
  }
  // Whether it is still running (a check that does not wait).
  bool Running() {
    if (pid_ <= 0 || done_) return false;
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r != pid_) return true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    done_ = true;
    return false;
  }
  // What it wrote to its standard error so far.
  std::string Errors() const { return ReadFileText(errorPath_); }

 private:
  pid_t pid_ = -1;
  bool done_ = false;
  int status_ = -1;
  std::filesystem::path inputPath_;
  std::filesystem::path errorPath_;
};

}  // namespace testing_support
