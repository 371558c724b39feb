#include "platform/paths/paths.h"

#include <algorithm>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/profile/profile.h"

namespace fs = std::filesystem;

namespace win {
namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// The name of the entry of folder that is called name: the exact name when it
// exists (a dangling link counts), else the first entry in name order that
// matches without regard to case.
std::optional<std::string> FindEntry(const fs::path& folder, std::string_view name) {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(folder / name, ec))) return std::string(name);
  std::optional<std::string> found;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (EqualNoCase(entry, name) && (!found || entry < *found)) found = std::move(entry);
  }
  return found;
}

// Absolute, so that drive folders map to absolute paths even when the
// Windows directory was given relative to the working folder.
fs::path DosDevices() {
  std::error_code ec;
  const fs::path devices = WindowsDirectory() / "dosdevices";
  const fs::path absolute = fs::absolute(devices, ec);
  return ec ? devices : absolute;
}

// Where the dosdevices entry points: the link's target (relative targets are
// relative to the dosdevices folder), or the entry itself when it is a plain
// folder.
fs::path EntryTarget(const fs::path& entry) {
  std::error_code ec;
  fs::path target = fs::read_symlink(entry, ec);
  if (ec) return entry.lexically_normal();
  if (target.is_relative()) target = entry.parent_path() / target;
  return target.lexically_normal();
}

// The folder a drive letter stands for; "/" for a drive without a link.
fs::path DriveRoot(char letter) {
  const fs::path devices = DosDevices();
  if (auto name = FindEntry(devices, std::string{letter, ':'})) return EntryTarget(devices / *name);
  return "/";
}

// Lexical text of an absolute path without a trailing separator ("/" stays).
std::string Trimmed(const fs::path& p) {
  std::string s = p.lexically_normal().generic_string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// The part of path below root ("" for root itself), or nothing when root
// does not hold path.
std::optional<std::string> Below(const std::string& path, const std::string& root) {
  if (path == root) return std::string();
  if (root == "/") return path.substr(1);
  if (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/')
    return path.substr(root.size() + 1);
  return std::nullopt;
}

std::size_t Depth(const std::string& root) {
  return root == "/" ? 0 : static_cast<std::size_t>(std::count(root.begin(), root.end(), '/'));
}

std::string Backslashed(std::string s) {
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}

fs::path& ProgramFileOverride() {
  static fs::path file;
  return file;
}

// The components of rest below base, each with the name found on disk;
// the folder looked in is the path so far (the working folder for relative
// paths). Once a component is missing, later ones cannot exist and are
// kept as written. Below a drive, "." and ".." are resolved by name as
// Windows does, and ".." never leaves the drive's folder; a relative path
// keeps them.
struct PathPart {
  std::string name;
  bool found;
};

std::vector<PathPart> WalkComponents(const fs::path& base, bool absolute, std::string_view rest) {
  std::vector<PathPart> parts;
  auto folderSoFar = [&] {
    fs::path folder = base.empty() ? fs::path(".") : base;
    for (const PathPart& part : parts) folder /= part.name;
    return folder;
  };
  std::size_t pos = 0;
  while (pos < rest.size()) {
    std::size_t end = rest.find('/', pos);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view component = rest.substr(pos, end - pos);
    pos = end + 1;
    if (component.empty()) continue;
    if (component == "." || component == "..") {
      if (!absolute)
        parts.push_back({std::string(component), parts.empty() || parts.back().found});
      else if (component == ".." && !parts.empty())
        parts.pop_back();
      continue;
    }
    const bool searching = parts.empty() || parts.back().found;
    std::optional<std::string> found;
    if (searching) found = FindEntry(folderSoFar(), component);
    parts.push_back({found.value_or(std::string(component)), found.has_value()});
  }
  return parts;
}

}  // namespace

fs::path LinuxPath(std::string_view dosPath) {
  // A DOS path is a C string: it ends at the first NUL.
  std::string text(dosPath.substr(0, dosPath.find('\0')));
  std::replace(text.begin(), text.end(), '\\', '/');
  std::string_view rest = text;

  fs::path base;
  bool absolute = false;
  if (rest.size() >= 2 && IsAsciiLetter(rest[0]) && rest[1] == ':') {
    // "C:NAME" (relative to the drive's current folder in DOS) is taken from
    // the drive's root as well: there is no current folder per drive here.
    base = DriveRoot(rest[0]);
    rest.remove_prefix(2);
    absolute = true;
  } else if (!rest.empty() && rest.front() == '/') {
    base = "/";
    absolute = true;
  }

  const std::vector<PathPart> parts = WalkComponents(base, absolute, rest);
  fs::path result = base;
  for (const PathPart& part : parts) result /= part.name;
  if (!parts.empty() && rest.back() == '/') result /= "";
  if (result.empty() && !text.empty()) result = ".";
  return result;
}

std::string DosPath(const fs::path& linuxPath) {
  if (linuxPath.empty()) return {};
  if (linuxPath.is_relative()) return Backslashed(linuxPath.generic_string());

  const std::string path = Trimmed(linuxPath);
  std::error_code ec;
  const fs::path canonicalPath = fs::weakly_canonical(linuxPath, ec);

  struct Match {
    char letter;
    std::size_t depth;
    std::string below;
  };
  std::optional<Match> best;
  auto consider = [&](char letter, const std::string& root, const std::string& p) {
    auto below = Below(p, root);
    if (!below) return;
    const std::size_t depth = Depth(root);
    if (!best || depth > best->depth || (depth == best->depth && letter < best->letter))
      best = Match{letter, depth, std::move(*below)};
  };

  bool haveZ = false;
  const fs::path devices = DosDevices();
  for (fs::directory_iterator it(devices, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != 2 || !IsAsciiLetter(name[0]) || name[1] != ':') continue;
    const char letter = AsciiUpper(name[0]);
    if (letter == 'Z') haveZ = true;
    const fs::path target = EntryTarget(it->path());
    consider(letter, Trimmed(target), path);
    // The link may name the folder through other links than the path does.
    std::error_code cec;
    const fs::path canonicalTarget = fs::weakly_canonical(target, cec);
    if (!cec && !canonicalPath.empty()) consider(letter, Trimmed(canonicalTarget), Trimmed(canonicalPath));
  }
  if (!haveZ) consider('Z', "/", path);
  if (!best) return {};
  return std::string{best->letter, ':', '\\'} + Backslashed(best->below);
}

std::string GetModuleFileName() { return DosPath(ProgramFile()); }

fs::path ProgramFile() {
  if (!ProgramFileOverride().empty()) return ProgramFileOverride();
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe;
}

void SetProgramFile(const fs::path& file) { ProgramFileOverride() = file; }

}  // namespace win
