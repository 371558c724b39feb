// The program's options and configured printers from VTX.INI, and the paths
// of its working files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "kit/list/zlist.h"
#include "kit/string/zstring.h"

// One configured printer of [Printers]: "name,driver file,port".
struct PrinterEntry {
  zString name;
  zString driverFile;
  zString port;
};

class Settings {
 public:
  // Layout mode words.
  static constexpr int16_t kScreenLayout = 1;
  static constexpr int16_t kPrinterLayout = 2;

  Settings();  // defaults, then Load()
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  void Load();
  void Save();

  int16_t Mode() const { return mode; }
  void SetMode(int16_t m) { mode = m; }

  // [Options], in the order they are read.
  int16_t userLevel = 1;
  int8_t relativePositioning = 0;
  int16_t displayHorizDpi = 65;
  int16_t displayVertDpi = 61;
  int16_t detailedGraphics = 1;
  int32_t snapValue = 100;
  int32_t cursorMovement = 100;
  int16_t unitType = 0;
  int16_t rulerIncrement = 0;
  int16_t cursorPositionVerification = 1;
  int8_t cursorLines = 0;
  int8_t defaultSaveIncrements = 0;
  int8_t defaultLabelDirection = 0;
  int16_t backupTime = 5;
  int8_t graphicsInLbx = 0;
  uint8_t nullCharacter = 0;
  uint8_t delimiter = 44;
  int16_t toolBarsOn = 1;
  int16_t dateFormat = 0;
  int16_t inclusiveSelectionBox = 1;
  int16_t minimumDuplicateCount = 0;
  int16_t maximumDuplicateCount = 9999;

  // [Printers]
  zString defaultPrinterName;
  zString defaultPort;
  zOwnerList<PrinterEntry> printers;
  int16_t printerCount = 0;

  int16_t mode = kScreenLayout;
  // A write of VTX.INI failed and was reported: later failures are not.
  bool writeFailureTold = false;
};

// The program's one Settings object (created by the main frame); null
// before it exists.
Settings* GetSettings();
// Makes s the program's Settings object (the main frame and tests call it).
void SetProgramSettings(Settings* s);

// One [Options] integer into a field of the given width; the field's value
// is the default.
void ReadOptionChar(std::string_view key, int8_t& field);
void ReadOptionByte(std::string_view key, uint8_t& field);
void ReadOptionInt(std::string_view key, int16_t& field);
void ReadOptionLong(std::string_view key, int32_t& field);
zString ReadOptionString(std::string_view key);  // 80 characters at most
void WriteOptionString(std::string_view key, const zString& value);
void WriteOptionInt(std::string_view key, int16_t value);
// Writes key = value (null: removes the key) into a section of VTX.INI.
// The first write that fails is reported, once for the program's Settings
// object; answers whether the file was written.
bool WriteSetting(std::string_view section, std::string_view key, const char* value);
// The message of that report.
inline constexpr std::string_view kSettingsNotWrittenText = "The settings could not be written to ";

// The folder of the program file, with its final backslash (a DOS path).
zString ProgramDirectory();
// [Options] "NetPath", default ProgramDirectory(); used unchanged.
zString NetPathDirectory();
// The DOS path of working file k (1 to 9) into path; answers 1 when the
// NetPath folder was used, 0 for the program folder, -1 for a k out of range.
int WorkingFilePath(zString& path, int k);
// path with its extension replaced by extension; answers 1 and leaves out
// untouched when path is empty, else 0.
int ReplaceExtension(zString& out, std::string_view path, std::string_view extension);

// The "<No Data>" text answered by data-source fields without a source.
const zString& NoDataText();
