/*
 * Treats an INI file as a list of lines that is read from disk again for each lookup or write, so
 * nothing is cached between calls. A name becomes a path in ProfilePath, Profile::Read loads the
 * lines, and FindSection followed by FindKey gives the index of the line to answer from or to
 * change. Writes edit that list in memory and pass it whole to ReplaceFile. Reads of WIN.INI's
 * [devices] section go to the printer layer instead; the private calls and the writes work on the
 * file whatever the section.
 */
#include "platform/profile/profile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/files/files.h"
#include "platform/printers/printers.h"

namespace win {
namespace {

namespace fs = std::filesystem;

// Folds the letters A to Z and compares other bytes exactly, so the result does not depend on the
// locale. The length check also keeps b[i] in range.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The result points into the caller's text and is valid no longer than that text is.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// One profile file as its lines, kept as they were so that a write changes
// only the line it means.
struct Profile {
  std::vector<std::string> lines;

  // A file that cannot be opened yields no lines, so a missing profile behaves like an empty one
  // and a write can build it from nothing.
  static Profile Read(const fs::path& path) {
    Profile p;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      // Files with either "\r\n" or "\n" endings load alike. ReplaceFile ends its lines with
      // "\r\n", so a rewritten file comes out uniform.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      p.lines.push_back(std::move(line));
    }
    return p;
  }

  // The section name when line i is a section header.
  std::optional<std::string_view> SectionAt(std::size_t i) const {
    // Text after the first ']' is ignored: "[ Options ] x" gives "Options". The view points into
    // lines and must not be kept across a change to them.
    std::string_view s = Trim(lines[i]);
    if (s.size() < 2 || s.front() != '[') return std::nullopt;
    std::size_t close = s.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    return Trim(s.substr(1, close - 1));
  }

  // The key and value of line i when it is a key line.
  std::optional<std::pair<std::string_view, std::string_view>> EntryAt(std::size_t i) const {
    std::string_view s = lines[i];
    std::size_t eq = s.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    std::string_view key = Trim(s.substr(0, eq));
    // A line such as ";A=1" is a comment although it has an '=', and "=1" has no key to find.
    if (key.empty() || key.front() == ';') return std::nullopt;
    return std::pair{key, Trim(s.substr(eq + 1))};
  }

  // Index of the section header, or npos.
  std::size_t FindSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      auto name = SectionAt(i);
      if (name && SameName(*name, Trim(section))) return i;
    }
    return std::string::npos;
  }

  // Index of the key line inside the section starting at header, or npos.
  std::size_t FindKey(std::size_t header, std::string_view key) const {
    // Stopping at the next header keeps a key of the same name in a later section from matching.
    // Of duplicates, the first one counts.
    for (std::size_t i = header + 1; i < lines.size() && !SectionAt(i); ++i) {
      auto entry = EntryAt(i);
      if (entry && SameName(entry->first, Trim(key))) return i;
    }
    return std::string::npos;
  }

  // One past the last non-blank line of the section starting at header.
  std::size_t SectionEnd(std::size_t header) const {
    // Trailing blank lines are left out so that a new key goes above the gap before the next
    // section. For "[Options]", "A=1", "", "[Other]" with header 0 the result is 2; for a section
    // without entries it is header + 1.
    std::size_t end = header + 1;
    for (std::size_t i = header + 1; i < lines.size() && !SectionAt(i); ++i)
      if (!Trim(lines[i]).empty()) end = i + 1;
    return end;
  }
};

// WIN.INI's [devices]: the installed printers, never the file's.
bool IsDevices(std::string_view section) { return SameName(Trim(section), "devices"); }

std::optional<std::string> Lookup(std::string_view section, std::string_view key, std::string_view file) {
  Profile p = Profile::Read(ProfilePath(file));
  std::size_t header = p.FindSection(section);
  if (header == std::string::npos) return std::nullopt;
  std::size_t line = p.FindKey(header, key);
  if (line == std::string::npos) return std::nullopt;
  // Copied because the view points into p, which ends with this function. An empty value is
  // returned as an empty string, distinct from the nullopt for a missing key.
  return std::string(p.EntryAt(line)->second);
}

// Writes the lines to a temporary file beside path and renames it over path
// only when every byte reached the disk; the file keeps its permissions.
bool ReplaceFile(const fs::path& path, const std::vector<std::string>& lines) {
  std::error_code ec;
  if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return WriteFileWhole(path, text, ReplacementMode(path));
}

}  // namespace

fs::path WindowsDirectory() {
  // A variable that is set but empty counts as unset, here and for the two below.
  if (const char* dir = std::getenv("VTX_WINDIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return fs::path(xdg) / "vtx";
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : ".") / ".config" / "vtx";
}

fs::path ProfilePath(std::string_view file) {
  if (file.find('/') != std::string_view::npos || file.find('\\') != std::string_view::npos) return fs::path(file);
  fs::path dir = WindowsDirectory();
  fs::path exact = dir / file;
  std::error_code ec;
  if (fs::exists(exact, ec)) return exact;
  // The exact spelling was tried first; this scan takes the first entry that differs in case
  // alone. If the directory cannot be read, ec stops the loop from throwing, and the exact path is
  // returned for a write to create.
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (SameName(entry.path().filename().string(), file)) return entry.path();
  return exact;
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key, std::string_view def,
                                    std::size_t bufferSize, std::string_view file) {
  // Handled first because bufferSize - 1 would wrap around to a huge number.
  if (bufferSize == 0) return {};
  std::string value = Lookup(section, key, file).value_or(std::string(def));
  if (value.size() > bufferSize - 1) value.resize(bufferSize - 1);
  return value;
}

unsigned GetPrivateProfileInt(std::string_view section, std::string_view key, int def, std::string_view file) {
  std::optional<std::string> value = Lookup(section, key, file);
  if (!value || value->empty()) return static_cast<unsigned>(def) & 0xFFFFu;
  // Leading decimal digits in 16-bit unsigned arithmetic; no digits give 0.
  unsigned result = 0;
  for (char c : *value) {
    if (c < '0' || c > '9') break;
    // Masking at each step keeps long digit strings from overflowing and gives the same low 16
    // bits: "70000" ends as 70000 & 0xFFFF, which is 4464.
    result = (result * 10 + static_cast<unsigned>(c - '0')) & 0xFFFFu;
  }
  return result;
}

bool WritePrivateProfileString(std::string_view section, std::string_view key, const char* value,
                               std::string_view file) {
  fs::path path = ProfilePath(file);
  Profile p = Profile::Read(path);
  std::size_t header = p.FindSection(section);
  if (header == std::string::npos) {
    if (!value) return true;
    // Puts one blank line before the new section unless the file is empty or already ends in one.
    if (!p.lines.empty() && !Trim(p.lines.back()).empty()) p.lines.emplace_back();
    p.lines.push_back("[" + std::string(section) + "]");
    header = p.lines.size() - 1;
  }
  std::size_t line = p.FindKey(header, key);
  if (line != std::string::npos) {
    // A write that changes nothing leaves the file alone.
    const std::string& text = p.lines[line];
    // Compares the raw text after '=', blanks included, so "1 2 " over "1 2" is a change although
    // both read back the same. A different spelling of the key alone is not.
    if (value && std::string_view(text).substr(text.find('=') + 1) == value) return true;
    if (value)
      p.lines[line] = std::string(Trim(key)) + "=" + value;
    else
      p.lines.erase(p.lines.begin() + static_cast<std::ptrdiff_t>(line));
  } else if (value) {
    p.lines.insert(p.lines.begin() + static_cast<std::ptrdiff_t>(p.SectionEnd(header)),
                   std::string(Trim(key)) + "=" + value);
  } else {
    // Removing a key that is not there succeeds without a write.
    return true;
  }
  return ReplaceFile(path, p.lines);
}

std::string GetProfileString(std::string_view section, std::string_view key, std::string_view def,
                             std::size_t bufferSize) {
  if (!IsDevices(section)) return GetPrivateProfileString(section, key, def, bufferSize, "WIN.INI");
  if (bufferSize == 0) return {};
  std::string value = DevicesEntry(Trim(key)).value_or(std::string(def));
  if (value.size() > bufferSize - 1) value.resize(bufferSize - 1);
  return value;
}

std::vector<std::string> GetProfileKeys(std::string_view section) {
  if (IsDevices(section)) return InstalledPrinterNames();
  std::vector<std::string> keys;
  Profile p = Profile::Read(ProfilePath("WIN.INI"));
  std::size_t header = p.FindSection(section);
  if (header == std::string::npos) return keys;
  // Keys come in file order, and a repeated key is listed as often as it occurs.
  for (std::size_t i = header + 1; i < p.lines.size() && !p.SectionAt(i); ++i)
    if (auto entry = p.EntryAt(i)) keys.emplace_back(entry->first);
  return keys;
}

bool WriteProfileString(std::string_view section, std::string_view key, const char* value) {
  return WritePrivateProfileString(section, key, value, "WIN.INI");
}

}  // namespace win
