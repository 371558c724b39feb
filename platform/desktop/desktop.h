// Desktop menus (the stand-in for a Program Manager group): a submenu with
// program items, written as desktop entries, a directory entry and a menu
// merge file under the user's XDG data and config folders, the files that
// xdg-desktop-menu writes for the same items. An item whose program is not
// there (TryExec) stays hidden.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace win {

struct DesktopItem {
  std::string name;  // the title shown in the menu
  // A path, or a bare name looked for along PATH, and the arguments; each
  // reaches the program as it is.
  std::string program;
  std::vector<std::string> arguments;
};

struct DesktopMenu {
  std::string vendor;  // prefix of the file names ("quillforge")
  std::string name;    // the submenu's title
  std::vector<DesktopItem> items;
};

// A value of the string type: backslash, line ends and tabs escaped, a
// leading blank as "\s".
std::string EscapeDesktopString(std::string_view value);
// An Exec key's value (before the string escapes): each word quoted when it
// holds a reserved character, '"', '`', '$' and '\' escaped inside the
// quotes, and every '%' doubled so that none is taken for a field code. A
// program whose path holds a '%' is started through env (see the source).
std::string DesktopExecLine(const std::string& program, const std::vector<std::string>& arguments);

struct DesktopFile {
  enum class Kind { Application, Directory, Menu };
  Kind kind;
  std::string name;  // file name
  std::string text;
};

// The files of the menu: one desktop entry an item, the directory entry and
// the merge file, named as xdg-desktop-menu names them for the user.
std::vector<DesktopFile> DesktopMenuFiles(const DesktopMenu& menu);

// Where a kind of file goes: $XDG_DATA_HOME/applications and
// $XDG_DATA_HOME/desktop-directories (default ~/.local/share), and
// $XDG_CONFIG_HOME/menus/applications-merged (default ~/.config).
std::filesystem::path DesktopFolder(DesktopFile::Kind kind);

// Writes the menu's files, each replaced whole; false when one could not be
// written.
bool InstallDesktopMenu(const DesktopMenu& menu);

}  // namespace win
