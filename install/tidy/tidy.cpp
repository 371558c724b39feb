#include "install/tidy/tidy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>

#include "install/bootstrap/bootstrap.h"
#include "platform/paths/paths.h"
#include "platform/spawn/spawn.h"

namespace fs = std::filesystem;

namespace {

bool IsLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool IsPrivateFolderName(std::string_view name) {
  const std::string_view prefix = kPrivateFolderPrefix;
  return name.size() == prefix.size() + 6 && name.substr(0, prefix.size()) == prefix &&
         std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), IsLetterOrDigit);
}

// The folder is one the bootstrap made for us: a real folder (not a link),
// ours, closed to everyone else.
bool IsOurPrivateFolder(const fs::path& folder) {
  struct stat st {};
  return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 077) == 0;
}

}  // namespace

int ParseModulePath(std::string_view commandLine, ModulePath& out) {
  if (commandLine.empty() || commandLine.front() != '/') return 0;
  const std::size_t slash = commandLine.rfind('/');
  const std::size_t parentSlash = slash == 0 ? std::string_view::npos : commandLine.rfind('/', slash - 1);
  if (parentSlash == std::string_view::npos) return 0;
  if (!IsPrivateFolderName(commandLine.substr(parentSlash + 1, slash - parentSlash - 1))) return 0;

  // The file name: letters and digits make the module name up to the first
  // "."; a further "." changes nothing; anything else refuses the path.
  std::string module;
  bool open = true;
  for (char c : commandLine.substr(slash + 1)) {
    if (c == '.')
      open = false;
    else if (!IsLetterOrDigit(c))
      return 0;
    else if (open)
      module += c;
  }
  if (open || module.empty()) return 0;
  out.path = std::string(commandLine);
  out.moduleName = module;
  return 1;
}

int TidyMain(int argc, const char* const* argv) {
  ModulePath copy;
  if (argc < 3 || ParseModulePath(argv[1], copy) == 0) return 0;
  const fs::path folder = fs::path(copy.path).parent_path();
  if (!IsOurPrivateFolder(folder)) return 0;
  int pidfd = -1;
  const char* end = argv[2] + std::strlen(argv[2]);
  if (std::from_chars(argv[2], end, pidfd).ptr != end || pidfd < 3 || !win::IsProcessDescriptor(pidfd)) return 0;

  // No busy waiting: the descriptor becomes readable when the program ends.
  win::WaitForProcess(pidfd);
  ::unlink(copy.path.c_str());
  // Our own copy and the folder go too (a running program may be deleted).
  const fs::path self = win::ProgramFile();
  if (self.parent_path() == folder) ::unlink(self.c_str());
  ::rmdir(folder.c_str());
  return 0;
}
