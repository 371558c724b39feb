// INSTALL, the program the user starts from the first disk: it expands the
// setup program and the clean-up program from its own folder into a private
// folder of its own (the Windows directory of old), starts the setup
// program with its own folder as the command line, and starts the clean-up
// program with the setup copy's path and a process descriptor of the setup
// program, then ends.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

struct BootstrapPaths {
  std::string ownDirectory;                // the bootstrap's folder, ending in "/"
  std::filesystem::path windowsDirectory;  // the private folder of the copies
  std::filesystem::path setupSource;       // own directory + "QFINST.EX_"
  std::filesystem::path setupTarget;       // Windows directory + "QFINST.EXE"
  std::filesystem::path cleanupSource;     // own directory + "TIDY.EX_"
  std::filesystem::path cleanupTarget;     // Windows directory + "TIDY.EXE"
};

// The private folders are named so, with six letters and digits after it,
// and made (mode 0700) in $TMPDIR, else /tmp.
inline constexpr char kPrivateFolderPrefix[] = "vtxsetup";

// Fills the paths and makes the private folder; nothing when it cannot be
// made.
std::optional<BootstrapPaths> BuildBootstrapPaths();

enum class ExpandResult {
  Expanded,
  Missing,  // the source cannot be opened
  Failed,   // the target cannot be created (it exists), or a write fell short, or the source is damaged
};

// Expands the source into a new target (mode 0700), never into a file or a
// link that was there before; a target not expanded whole is removed.
ExpandResult ExpandFile(const std::filesystem::path& source, const std::filesystem::path& target);

// The whole run; the exit code: 0 once the setup program has started.
int BootstrapMain();
