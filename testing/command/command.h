// Runs a shell command for tests that check output with other programs.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testing_support {

struct CommandResult {
  int status = -1;     // the exit status; -1 when the command did not run or end
  std::string output;  // its standard output
};

inline CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  std::FILE* p = ::popen(command.c_str(), "r");
  if (!p) return result;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) result.output.append(buf, n);
  const int status = ::pclose(p);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// A shell command's exit status; its standard output in output when given.
inline int Shell(const std::string& command, std::string* output = nullptr) {
  CommandResult r = RunCommand(command);
  if (output) *output = r.output;
  return r.status;
}

// Whether a program is on PATH (a checker a test needs fails the test when
// it is missing).
inline bool HaveTool(const std::string& tool) { return Shell("command -v '" + tool + "' >/dev/null 2>&1") == 0; }

}  // namespace testing_support

#include <spawn.h>
#include <unistd.h>

#include <array>
#include <vector>

extern char** environ;

namespace testing_support {

struct ToolRun {
  bool started = false;  // the program was found and started
  int exitCode = -1;
  std::string output;  // standard output, and standard error when kept
};

// Runs a program with its arguments, no shell between (args[0] is found on
// PATH).
inline ToolRun RunTool(std::vector<std::string> args, bool keepErrors) {
  ToolRun result;
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  if (keepErrors)
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  else
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0, 0);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return result;
  }
  result.started = true;
  std::array<char, 4096> buf;
  for (ssize_t n; (n = read(out[0], buf.data(), buf.size())) > 0;)
    result.output.append(buf.data(), static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace testing_support
