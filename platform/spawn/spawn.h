// Starting programs (the stand-in for WinExec and ShellExecute): always an
// argument vector handed to the program as it is, never a command line read
// by a shell. And waiting for a program by its process descriptor (pidfd),
// which stands for that one process, never another that got its number.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/files.h"

namespace win {

struct SpawnOptions {
  // The program's working folder; empty: ours.
  std::filesystem::path workingFolder;
  // Descriptors the program keeps (standard input, output and error always
  // pass; every other descriptor of ours is closed on exec).
  std::vector<int> inherit;
  // args[0] without a "/" is looked for along PATH.
  bool searchPath = false;
};

struct Spawned {
  pid_t pid = -1;
  int error = 0;  // errno of a failed start
  explicit operator bool() const { return pid > 0; }
};

// Starts args[0] with args as its argument vector. The start fails (error
// set) when the program cannot be run.
Spawned SpawnProgram(const std::vector<std::string>& args, const SpawnOptions& options = {});

// A process descriptor for pid (closed on exec); empty when there is no such
// process.
UniqueFd OpenProcess(pid_t pid);
// Whether fd is a process descriptor (of a running or an ended process).
bool IsProcessDescriptor(int fd);
// Blocks until the process of a process descriptor has ended.
void WaitForProcess(int pidfd);

}  // namespace win
