/*
 * Moves options and the printer list between a Settings object and VTX.INI, and builds the paths
 * of working files. Constructing a Settings loads it: the member initialisers serve as defaults,
 * and each read replaces a field with what the profile holds. Save writes the options back and
 * renumbers the printers. All writes pass through WriteSetting, which uses the registered program
 * object to remember that a failure was reported. The path functions need no Settings object and
 * look NetPath up afresh when they use it.
 */
#include "print/settings/settings.h"

#include <array>
#include <string>

#include "kit/app/app.h"
#include "kit/dialog/msgbox.h"
#include "platform/paths/paths.h"
#include "platform/profile/profile.h"

namespace {

constexpr const char* kProfile = "VTX.INI";
constexpr const char* kOptions = "Options";
constexpr const char* kPrinters = "Printers";

// Does not own the object; whoever registers it keeps it alive.
Settings* programSettings = nullptr;

// Working files: the file of entry k and whether it lies in the NetPath
// folder (else the program folder). Entry 0 is not a valid k.
struct WorkingFile {
  const char* file;
  bool inNetPath;
};
// The index is k itself, so the order of entries is part of the interface. Entry 5 names a folder,
// and the empty name of entry 9 yields the program folder alone.
constexpr std::array<WorkingFile, 10> kWorkingFiles = {{
    {"ERROR", false},
    {"VTX.CNF", true},
    {"CLIPIMAG.$$$", true},
    {"JOBVAR.$$$", true},
    {"VTX.FRM", true},
    {"DRIVERS\\", false},
    {"DATAB.MEM", true},
    {"DATAB.CNF", true},
    {"VTXDATAB.EXE", true},
    {"", false},
}};

// Splits text at its first comma; false when there is none.
bool SplitAtComma(std::string_view text, std::string_view& before, std::string_view& after) {
  // Both results are views into text and last no longer than it does. Later commas stay in the
  // second part: "A,X.DLL,COM1:" gives "A" and "X.DLL,COM1:", ready for another split.
  std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  before = text.substr(0, comma);
  after = text.substr(comma + 1);
  return true;
}

}  // namespace

Settings::Settings() { Load(); }

Settings::~Settings() {
  // Clears the registration only if it is this object's, so destroying a second Settings leaves
  // the program's own in place.
  if (programSettings == this) programSettings = nullptr;
}

void Settings::Load() {
  // Each field goes in holding its default and comes out unchanged when the key is missing, so the
  // member initialisers must already have run.
  ReadOptionInt("User Level", userLevel);
  ReadOptionChar("Relative Positioning", relativePositioning);
  ReadOptionInt("Display Horiz dpi", displayHorizDpi);
  ReadOptionInt("Display Vert dpi", displayVertDpi);
  ReadOptionInt("Detailed Graphics", detailedGraphics);
  ReadOptionLong("Snap Value", snapValue);
  ReadOptionLong("Cursor Movement", cursorMovement);
  ReadOptionInt("Unit Type", unitType);
  ReadOptionInt("Ruler Increment", rulerIncrement);
  ReadOptionInt("Cursor Position Verification", cursorPositionVerification);
  ReadOptionChar("Cursor Lines", cursorLines);
  ReadOptionChar("Default Save Increments", defaultSaveIncrements);
  ReadOptionChar("Default Label Direction", defaultLabelDirection);
  ReadOptionInt("Backup Time", backupTime);
  ReadOptionChar("Graphics In LBX", graphicsInLbx);
  ReadOptionByte("Null Character", nullCharacter);
  ReadOptionByte("Delimeter", delimiter);  // spelled so in every VTX.INI
  ReadOptionInt("Tool Bars On", toolBarsOn);
  ReadOptionInt("Date Format", dateFormat);
  ReadOptionInt("Inclusive Selection Box", inclusiveSelectionBox);
  ReadOptionInt("Minimum Duplicate Count", minimumDuplicateCount);
  ReadOptionInt("Maximum Duplicate Count", maximumDuplicateCount);

  printerCount = 0;
  for (;;) {
    std::string key = "Printer " + std::to_string(printerCount + 1);
    std::string value = win::GetPrivateProfileString(kPrinters, key, "", 120, kProfile);
    // Numbering must have no gaps: a missing or empty "Printer 2" hides "Printer 3".
    if (value.empty()) break;
    // Counts the key before its value is checked. With "Printer 1=Broken" the count is 1 and the
    // list is empty, and Save then uses the count to empty that key.
    ++printerCount;
    std::string_view name, rest, driverFile, port;
    if (!SplitAtComma(value, name, rest) || !SplitAtComma(rest, driverFile, port)) break;
    printers.Append(std::make_unique<PrinterEntry>(PrinterEntry{zString(name), zString(driverFile), zString(port)}));
    // The first printer is the default until the "Default" key below has been read.
    if (printerCount == 1) {
      defaultPrinterName = zString(name);
      defaultPort = zString(port);
    }
  }

  // Passing the current pair as the fallback leaves both values as they are when "Default" is
  // missing. With no printers it is a lone comma, which splits into two empty parts.
  std::string fallback = defaultPrinterName.str() + "," + defaultPort.str();
  std::string value = win::GetPrivateProfileString(kPrinters, "Default", fallback, 80, kProfile);
  std::string_view name, port;
  if (SplitAtComma(value, name, port)) {
    defaultPrinterName = zString(name);
    defaultPort = zString(port);
  }
}

void Settings::Save() {
  WriteOptionInt("User Level", userLevel);
  WriteOptionInt("Relative Positioning", relativePositioning);
  WriteOptionInt("Display Horiz dpi", displayHorizDpi);
  WriteOptionInt("Display Vert dpi", displayVertDpi);
  WriteOptionInt("Detailed Graphics", detailedGraphics);
  // The 32-bit field is narrowed to the 16 bits that WriteOptionInt takes, so 65535 is written as
  // -1. ReadOptionLong masks what it reads to 16 bits without sign.
  WriteOptionInt("Snap Value", static_cast<int16_t>(snapValue));
  WriteOptionInt("Cursor Movement", static_cast<int16_t>(cursorMovement));
  WriteOptionInt("Unit Type", unitType);
  WriteOptionInt("Ruler Increment", rulerIncrement);
  WriteOptionInt("Cursor Position Verification", cursorPositionVerification);
  WriteOptionInt("Cursor Lines", cursorLines);
  WriteOptionInt("Default Save Increments", defaultSaveIncrements);
  WriteOptionInt("Default Label Direction", defaultLabelDirection);
  WriteOptionInt("Backup Time", backupTime);
  WriteOptionInt("Graphics In LBX", graphicsInLbx);
  WriteOptionInt("Null Character", nullCharacter);
  WriteOptionInt("Delimeter", delimiter);
  WriteOptionInt("Tool Bars On", toolBarsOn);
  WriteOptionInt("Date Format", dateFormat);
  WriteOptionInt("Inclusive Selection Box", inclusiveSelectionBox);
  WriteOptionInt("Minimum Duplicate Count", minimumDuplicateCount);
  WriteOptionInt("Maximum Duplicate Count", maximumDuplicateCount);

  std::string def = defaultPrinterName.str() + "," + defaultPort.str();
  WriteSetting(kPrinters, "Default", def.c_str());
  int n = 0;
  for (const PrinterEntry* entry : printers) {
    std::string value = entry->name.str() + "," + entry->driverFile.str() + "," + entry->port.str();
    // Numbers run on from 1 whatever was removed, because Load stops at a gap. If the first of two
    // printers is deleted, the second is written as "Printer 1", and the loop below empties
    // "Printer 2".
    WriteSetting(kPrinters, "Printer " + std::to_string(++n), value.c_str());
  }
  // Entries no longer configured are emptied.
  for (int k = n + 1; k <= printerCount; ++k) WriteSetting(kPrinters, "Printer " + std::to_string(k), "");
}

Settings* GetSettings() { return programSettings; }
void SetProgramSettings(Settings* s) { programSettings = s; }

// Windows hands back a 16-bit unsigned result; each field keeps its own width.
void ReadOptionChar(std::string_view key, int8_t& field) {
  // Keeps the low 8 bits as a signed number: 255 becomes -1. A negative default survives the same
  // way.
  field = static_cast<int8_t>(win::GetPrivateProfileInt(kOptions, key, field, kProfile) & 0xFF);
}
void ReadOptionByte(std::string_view key, uint8_t& field) {
  // Keeps the low 8 bits without sign: 300 becomes 44.
  field = static_cast<uint8_t>(win::GetPrivateProfileInt(kOptions, key, field, kProfile) & 0xFF);
}
void ReadOptionInt(std::string_view key, int16_t& field) {
  // Values from 32768 up turn negative: 40000 becomes -25536.
  field = static_cast<int16_t>(win::GetPrivateProfileInt(kOptions, key, field, kProfile));
}
void ReadOptionLong(std::string_view key, int32_t& field) {
  field = static_cast<int32_t>(win::GetPrivateProfileInt(kOptions, key, field, kProfile) & 0xFFFF);
}

zString ReadOptionString(std::string_view key) {
  // The default is empty, so a missing key and an empty value look alike to the caller.
  return zString(win::GetPrivateProfileString(kOptions, key, "", 80, kProfile));
}
void WriteOptionString(std::string_view key, const zString& value) { WriteSetting(kOptions, key, value.c_str()); }
void WriteOptionInt(std::string_view key, int16_t value) { WriteSetting(kOptions, key, std::to_string(value).c_str()); }

bool WriteSetting(std::string_view section, std::string_view key, const char* value) {
  if (win::WritePrivateProfileString(section, key, value, kProfile)) return true;
  Settings* settings = GetSettings();
  // The flag lives in the registered object. While none is registered, each failed write opens the
  // message.
  if (settings && settings->writeFailureTold) return false;
  // Set before the box opens, so a write that fails while the box is up stays quiet.
  if (settings) settings->writeFailureTold = true;
  zApp* app = zApp::Current();
  std::string text(kSettingsNotWrittenText);
  text += win::ProfilePath(kProfile).string();
  win::MessageBox(app ? app->MainWindow() : nullptr, text, "Error", win::MB_OK | win::MB_ICONSTOP);
  return false;
}

zString ProgramDirectory() {
  std::string file = win::GetModuleFileName();
  std::size_t slash = file.rfind('\\');
  // Keeps the backslash so that a file name can be appended directly. A name without one gives an
  // empty folder.
  return slash == std::string::npos ? zString() : zString(file.substr(0, slash + 1));
}

zString NetPathDirectory() {
  // No length limit: a longer install path must not break the working files.
  return zString(win::GetPrivateProfileString(kOptions, "NetPath", ProgramDirectory().view(),
                                              static_cast<std::size_t>(-1), kProfile));
}

int WorkingFilePath(zString& path, int k) {
  // path is left untouched for a k out of range.
  if (k < 1 || k >= static_cast<int>(kWorkingFiles.size())) return -1;
  const WorkingFile& entry = kWorkingFiles[static_cast<std::size_t>(k)];
  // No separator is added between the parts, so NetPath has to bring its own final backslash:
  // "N:\SHARED\" with k = 1 gives "N:\SHARED\VTX.CNF".
  path = (entry.inNetPath ? NetPathDirectory() : ProgramDirectory()) + entry.file;
  return entry.inNetPath ? 1 : 0;
}

int ReplaceExtension(zString& out, std::string_view path, std::string_view extension) {
  if (path.empty()) return 1;
  std::size_t sep = path.find_last_of("\\/:");
  std::size_t dot = path.rfind('.');
  // A dot counts only after the last separator. In "C:\LA.BELS\SHIP" it belongs to the folder, so
  // the whole path is kept and the extension appended.
  std::string_view base =
      (dot != std::string_view::npos && (sep == std::string_view::npos || dot > sep)) ? path.substr(0, dot) : path;
  std::string text(base);
  // The extension may come with or without its dot; an empty one just removes the old extension.
  if (!extension.empty() && extension.front() != '.') text += '.';
  text += extension;
  // The new text is complete before out changes, so path may be a view of out's own characters.
  out = zString(std::move(text));
  return 0;
}

const zString& NoDataText() {
  static const zString text("<No Data>");
  return text;
}
