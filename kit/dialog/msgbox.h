// Message boxes and the open and save file dialogs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class zWindow;

namespace win {

// Buttons.
inline constexpr unsigned MB_OK = 0x0000;
inline constexpr unsigned MB_OKCANCEL = 0x0001;
inline constexpr unsigned MB_YESNOCANCEL = 0x0003;
inline constexpr unsigned MB_YESNO = 0x0004;
inline constexpr unsigned MB_TYPEMASK = 0x000F;
// Icons.
inline constexpr unsigned MB_ICONSTOP = 0x0010;
inline constexpr unsigned MB_ICONQUESTION = 0x0020;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
inline constexpr unsigned MB_ICONINFORMATION = 0x0040;
inline constexpr unsigned MB_ICONMASK = 0x00F0;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows text under caption with the buttons and icon of flags; owner may be
// null. Answers the button chosen. While it is up, the main window and the
// owner's window take no input.
int MessageBox(zWindow* owner, std::string_view text, std::string_view caption, unsigned flags);

// The sound of a message box kind (MB_ICONASTERISK, ...); silent headless.
inline constexpr unsigned MB_ICONASTERISK = MB_ICONINFORMATION;
void MessageBeep(unsigned kind);

struct FileFilter {
  std::string description;  // "Quillforge Files (*.lbx)"
  std::string pattern;      // "*.lbx"
};

// One run of a file dialog: file holds the initial name and, after a choice,
// the path chosen.
struct OpenFileName {
  zWindow* owner = nullptr;
  std::string title;
  std::vector<FileFilter> filters;
  std::string file;
};

// Answer whether a file was chosen; false when cancelled.
bool GetOpenFileName(OpenFileName& ofn);
bool GetSaveFileName(OpenFileName& ofn);

// One run of the folder dialog: folder holds the folder offered and, after a
// choice, the folder chosen.
struct BrowseFolder {
  zWindow* owner = nullptr;
  std::string title;
  std::string folder;
};

// Answers whether a folder was chosen; false (the folder as it was) when the
// dialog was cancelled or kept the folder offered.
bool GetFolderName(BrowseFolder& bf);

}  // namespace win
