#include "platform/desktop/desktop.h"

#include <cstdlib>
#include <system_error>

#include "platform/files/files.h"

namespace fs = std::filesystem;

namespace win {
namespace {

// The characters that make a word of an Exec value need quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

std::string QuotedWord(std::string_view word) {
  const bool quote = word.empty() || word.find_first_of(kReserved) != std::string_view::npos;
  std::string out;
  if (quote) out += '"';
  for (char c : word) {
    if (c == '%') {
      out += "%%";
      continue;
    }
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    out += c;
  }
  if (quote) out += '"';
  return out;
}

// Lower-case letters and digits, every other run of characters one '-'.
std::string Slug(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (keep)
      out += c;
    else if (!out.empty() && out.back() != '-')
      out += '-';
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

// An XDG base folder: the variable when it holds an absolute path, else the
// default under the home folder.
fs::path BaseFolder(const char* variable, const char* underHome) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return value;
  const char* home = std::getenv("HOME");
  return fs::path(home != nullptr ? home : "/") / underHome;
}

std::string Key(std::string_view key, std::string_view escapedValue) {
  std::string line(key);
  line += '=';
  line += escapedValue;
  line += '\n';
  return line;
}

}  // namespace

std::string EscapeDesktopString(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case ' ': out += i == 0 ? "\\s" : " "; break;
      default: out += c; break;
    }
  }
  return out;
}

std::string DesktopExecLine(const std::string& program, const std::vector<std::string>& arguments) {
  // GLib checks that the first word names a program before it turns "%%"
  // back into '%', and so refuses a program whose path holds a '%': env,
  // which takes no '%', starts such a program (one whose path also holds an
  // '=' env would take for a variable; that one is left as it is).
  std::string line;
  if (program.find('%') != std::string::npos && program.find('=') == std::string::npos) line = "env ";
  line += QuotedWord(program);
  for (const std::string& a : arguments) line += ' ' + QuotedWord(a);
  return line;
}

std::vector<DesktopFile> DesktopMenuFiles(const DesktopMenu& menu) {
  const std::string prefix = Slug(menu.vendor) + "-";
  std::vector<DesktopFile> files;
  std::vector<std::string> entries;
  for (const DesktopItem& item : menu.items) {
    std::string text = "[Desktop Entry]\n";
    text += Key("Type", "Application");
    text += Key("Version", "1.0");
    text += Key("Name", EscapeDesktopString(item.name));
    text += Key("Exec", EscapeDesktopString(DesktopExecLine(item.program, item.arguments)));
    text += Key("TryExec", EscapeDesktopString(item.program));
    entries.push_back(prefix + Slug(item.name) + ".desktop");
    files.push_back({DesktopFile::Kind::Application, entries.back(), std::move(text)});
  }

  const std::string directory = prefix + Slug(menu.name);
  std::string text = "[Desktop Entry]\n";
  text += Key("Type", "Directory");
  text += Key("Version", "1.0");
  text += Key("Name", EscapeDesktopString(menu.name));
  files.push_back({DesktopFile::Kind::Directory, directory + ".directory", std::move(text)});

  // Laid out line for line as xdg-desktop-menu writes it, so that the tool
  // can take the menu over (uninstall it) later.
  std::string merge =
      "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
      "    \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
      "<!-- Do not edit manually - generated and managed by xdg-desktop-menu -->\n"
      "<Menu>\n"
      "    <Name>Applications</Name>\n"
      "<Menu>\n"
      "    <Name>" +
      directory +
      "</Name>\n"
      "    <Directory>" +
      directory +
      ".directory</Directory>\n"
      "    <Include>\n";
  for (const std::string& entry : entries) merge += "        <Filename>" + entry + "</Filename>\n";
  merge +=
      "    </Include>\n"
      "</Menu>\n"
      "</Menu>\n";
  files.push_back({DesktopFile::Kind::Menu, "user-" + directory + ".menu", std::move(merge)});
  return files;
}

fs::path DesktopFolder(DesktopFile::Kind kind) {
  switch (kind) {
    case DesktopFile::Kind::Application: return BaseFolder("XDG_DATA_HOME", ".local/share") / "applications";
    case DesktopFile::Kind::Directory: return BaseFolder("XDG_DATA_HOME", ".local/share") / "desktop-directories";
    case DesktopFile::Kind::Menu: return BaseFolder("XDG_CONFIG_HOME", ".config") / "menus" / "applications-merged";
  }
  return {};
}

bool InstallDesktopMenu(const DesktopMenu& menu) {
  bool ok = true;
  for (const DesktopFile& file : DesktopMenuFiles(menu)) {
    const fs::path folder = DesktopFolder(file.kind);
    std::error_code ec;
    fs::create_directories(folder, ec);
    ok = WriteFileWhole(folder / file.name, file.text, 0644) && ok;
  }
  return ok;
}

}  // namespace win
