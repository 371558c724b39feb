/*
 * Expands two compressed programs from the running program's folder into a new temporary folder
 * and starts them. BootstrapMain has the paths built, which also creates the folder, and expands
 * the setup program; the clean-up program is expanded only when that went well. If the setup
 * program does not start, the folder is removed and the exit code is 1. Once it has started,
 * trouble with the clean-up program no longer changes the exit code 0.
 */
#include "install/bootstrap/bootstrap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <system_error>

#include "platform/files/files.h"
#include "platform/lzexpand/lzexpand.h"
#include "platform/paths/paths.h"
#include "platform/spawn/spawn.h"

namespace fs = std::filesystem;

namespace {

// The bootstrap writes 8 KB at a time.
constexpr std::size_t kExpandBlock = 8192;

// Without a window, failures go to standard error.
void Report(const std::string& text) { std::cerr << "INSTALL: " << text << '\n' << std::flush; }

void ReportExpansion(ExpandResult result, const fs::path& source, const fs::path& target) {
  if (result == ExpandResult::Missing)
    Report(source.string() + " is missing");
  else if (result == ExpandResult::Failed)
    Report("Error Expanding " + source.string() + " to " + target.string());
}

}  // namespace

// Each successful call leaves a new folder on disk, which the caller has to see removed.
std::optional<BootstrapPaths> BuildBootstrapPaths() {
  BootstrapPaths p;
  p.ownDirectory = win::ProgramFile().parent_path().string();
  // File names are appended to this string directly, so it must end in a slash: "/media/disk1"
  // becomes "/media/disk1/". The test for empty comes first because back() needs a character.
  if (p.ownDirectory.empty() || p.ownDirectory.back() != '/') p.ownDirectory += '/';
  std::error_code ec;
  fs::path temp = fs::temp_directory_path(ec);
  if (ec) temp = "/tmp";
  std::string pattern = (temp / (std::string(kPrivateFolderPrefix) + "XXXXXX")).string();
  // mkdtemp replaces the six X in place, so pattern holds the real folder name only after this
  // call.
  if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  p.windowsDirectory = pattern;
  p.setupSource = p.ownDirectory + "QFINST.EX_";
  p.setupTarget = p.windowsDirectory / "QFINST.EXE";
  p.cleanupSource = p.ownDirectory + "TIDY.EX_";
  p.cleanupTarget = p.windowsDirectory / "TIDY.EXE";
  return p;
}

ExpandResult ExpandFile(const fs::path& source, const fs::path& target) {
  std::optional<win::LzFile> in = win::LZOpenFile(source);
  if (!in) return ExpandResult::Missing;
  // O_EXCL makes the open fail on an existing file or link, so the unlink below can only concern a
  // file created here.
  win::UniqueFd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700));
  if (!out) return ExpandResult::Failed;
  const win::LzStatus status = in->Expand(kExpandBlock, [&](std::span<const std::uint8_t> block) {
    return win::WriteAll(out.Get(), block) == block.size();
  });
  // fchmod sets the mode whatever the umask took away. The close counts too, since a write error
  // may show only there, and Linux does not execute a file still open for writing. Release gives
  // up the descriptor so that it is not closed twice.
  const bool whole = status == win::LzStatus::Done && ::fchmod(out.Get(), 0700) == 0 && ::close(out.Release()) == 0;
  if (whole) return ExpandResult::Expanded;
  ::unlink(target.c_str());
  return ExpandResult::Failed;
}

int BootstrapMain() {
  const std::optional<BootstrapPaths> paths = BuildBootstrapPaths();
  if (!paths) {
    Report("no private folder for the setup program could be made");
    return 1;
  }
  const BootstrapPaths& p = *paths;
  const ExpandResult setup = ExpandFile(p.setupSource, p.setupTarget);
  ReportExpansion(setup, p.setupSource, p.setupTarget);
  // Missing is only a filler when the setup program was not expanded; the condition on the next
  // report keeps it from being shown.
  const ExpandResult cleanup =
      setup == ExpandResult::Expanded ? ExpandFile(p.cleanupSource, p.cleanupTarget) : ExpandResult::Missing;
  if (setup == ExpandResult::Expanded) ReportExpansion(cleanup, p.cleanupSource, p.cleanupTarget);

  // The setup program starts only from a whole copy.
  win::Spawned started;
  if (setup == ExpandResult::Expanded) {
    started = win::SpawnProgram({p.setupTarget.string(), p.ownDirectory});
    if (!started)
      Report("cannot start " + p.setupTarget.string() + ": " + std::generic_category().message(started.error));
  }
  // Reached both when the expansion failed and when the start failed, as started is then still
  // unset.
  if (!started) {
    std::error_code ec;
    fs::remove_all(p.windowsDirectory, ec);
    return 1;
  }

  // The clean-up program waits for this very process, by its descriptor.
  win::UniqueFd process = win::OpenProcess(started.pid);
  if (cleanup == ExpandResult::Expanded && process) {
    win::SpawnOptions options;
    // The descriptor must be inherited under the same number, because the number itself is passed
    // as text: descriptor 5 arrives as "5".
    options.inherit = {process.Get()};
    const win::Spawned tidy =
        win::SpawnProgram({p.cleanupTarget.string(), p.setupTarget.string(), std::to_string(process.Get())}, options);
    if (!tidy) Report("cannot start " + p.cleanupTarget.string() + ": " + std::generic_category().message(tidy.error));
  }
  return 0;
}
