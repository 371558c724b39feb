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

}  // namespace testing_support
