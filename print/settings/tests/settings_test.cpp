/*
 * Tests loading, saving, failure reporting and the path helpers of the settings code against a
 * temporary Windows folder. Each test creates that folder before any Settings, because the
 * constructor reads VTX.INI at once. Two tests also change program-wide state, the registered
 * Settings object and the program file, and put it back before they end.
 */
#include "print/settings/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "kit/backend/headless.h"

#include "platform/paths/paths.h"
#include "platform/profile/profile.h"
#include "testing/windir/temp_windir.h"

namespace {

using testing_support::TempWindowsDir;

// Plain strings with a defaulted comparison let whole lists be compared in one expectation.
struct Printer {
  std::string name, driverFile, port;
  bool operator==(const Printer&) const = default;
};

// Copies the list's entries in order, so the result doesn't depend on the Settings object staying
// alive.
std::vector<Printer> PrintersOf(const Settings& s) {
  std::vector<Printer> out;
  for (const PrinterEntry* e : s.printers) out.push_back({e->name.str(), e->driverFile.str(), e->port.str()});
  return out;
}

TEST(Settings, DefaultsWithoutFile) {
  // The folder is empty, so the values below are the member initialisers passing through Load
  // unchanged.
  TempWindowsDir win;
  Settings s;
  EXPECT_EQ(s.userLevel, 1);
  EXPECT_EQ(s.displayHorizDpi, 65);
  EXPECT_EQ(s.displayVertDpi, 61);
  EXPECT_EQ(s.snapValue, 100);
  EXPECT_EQ(s.cursorMovement, 100);
  EXPECT_EQ(s.backupTime, 5);
  EXPECT_EQ(s.delimiter, 44);
  EXPECT_EQ(s.maximumDuplicateCount, 9999);
  EXPECT_EQ(s.toolBarsOn, 1);
  EXPECT_EQ(s.inclusiveSelectionBox, 1);
  EXPECT_EQ(s.Mode(), Settings::kScreenLayout);
  EXPECT_EQ(s.printerCount, 0);
  EXPECT_TRUE(s.printers.empty());
  EXPECT_TRUE(s.defaultPrinterName.empty());
  EXPECT_TRUE(s.defaultPort.empty());
}

TEST(Settings, OptionsKeepTheirWidths) {
  TempWindowsDir win;
  win.Write("VTX.INI",
            "[Options]\n"
            "Delimeter=59\n"
            "Delimiter=9\n"               // not the key the program reads
            "Null Character=300\n"        // an unsigned byte keeps the low 8 bits
            "Relative Positioning=255\n"  // a signed byte reads back as -1
            "Backup Time=40000\n"         // an int16 from a 16-bit unsigned result
            "Snap Value=65535\n"          // int32 fields keep 0 to 65535 without sign
            "Cursor Movement=12zz\n"
            "Maximum Duplicate Count=\n");
  Settings s;
  EXPECT_EQ(s.delimiter, 59);
  EXPECT_EQ(s.nullCharacter, 300 - 256);
  EXPECT_EQ(s.relativePositioning, -1);
  // 40000 doesn't fit a signed 16-bit field and comes out as -25536.
  EXPECT_EQ(s.backupTime, static_cast<int16_t>(40000 - 65536));
  EXPECT_EQ(s.snapValue, 65535);
  // Digits are read up to the first other character, so "12zz" counts as 12.
  EXPECT_EQ(s.cursorMovement, 12);
  // An empty value acts like a missing key and leaves the default.
  EXPECT_EQ(s.maximumDuplicateCount, 9999);
}

TEST(Settings, PrinterListAndDefault) {
  // The count and the entries are given separately because they differ when the last value read is
  // malformed: it is counted but not listed.
  const struct {
    const char* printers;
    int count;
    std::vector<Printer> entries;
    const char* defaultName;
    const char* defaultPort;
  } cases[] = {
      {"Printer 1=Thermal A,CARET2LBL.DLL,LPT1:\nPrinter 2=Thermal A,CARET2LBL.DLL,COM2:\n",
       2,
       {{"Thermal A", "CARET2LBL.DLL", "LPT1:"}, {"Thermal A", "CARET2LBL.DLL", "COM2:"}},
       "Thermal A",
       "LPT1:"},
      // "Default" wins, whether or not it names a configured printer.
      {"Printer 1=Thermal A,CARET2LBL.DLL,LPT1:\nDefault=Office,FILE:\n",
       1,
       {{"Thermal A", "CARET2LBL.DLL", "LPT1:"}},
       "Office",
       "FILE:"},
      // A value without its commas ends the list; the count still includes it.
      {"Printer 1=Broken\nPrinter 2=Thermal A,CARET2LBL.DLL,LPT1:\n", 1, {}, "", ""},
      {"Printer 1=A,X.DLL\nPrinter 2=B,Y.DLL,LPT2:\n", 1, {}, "", ""},
      // The list ends at the first empty or missing number.
      {"Printer 1=A,X.DLL,LPT1:\nPrinter 2=\nPrinter 3=C,Z.DLL,COM1:\n", 1, {{"A", "X.DLL", "LPT1:"}}, "A", "LPT1:"},
      {"Printer 1=A,X.DLL,LPT1:\nPrinter 3=C,Z.DLL,COM1:\n", 1, {{"A", "X.DLL", "LPT1:"}}, "A", "LPT1:"},
      // The port is everything after the second comma.
      {"Printer 1=A,X.DLL,COM1:,extra\n", 1, {{"A", "X.DLL", "COM1:,extra"}}, "A", "COM1:,extra"},
      // A "Default" without a comma changes nothing.
      {"Printer 1=A,X.DLL,LPT1:\nDefault=Office\n", 1, {{"A", "X.DLL", "LPT1:"}}, "A", "LPT1:"},
  };
  for (const auto& c : cases) {
    // A new folder for each case keeps one case's printers out of the next.
    TempWindowsDir win;
    win.Write("VTX.INI", std::string("[Printers]\n") + c.printers);
    Settings s;
    EXPECT_EQ(s.printerCount, c.count) << c.printers;
    EXPECT_EQ(PrintersOf(s), c.entries) << c.printers;
    EXPECT_EQ(s.defaultPrinterName, c.defaultName) << c.printers;
    EXPECT_EQ(s.defaultPort, c.defaultPort) << c.printers;
  }
}

TEST(Settings, SaveWritesBackAndEmptiesDroppedPrinters) {
  TempWindowsDir win;
  win.Write("VTX.INI", "[Printers]\nPrinter 1=A,X.DLL,LPT1:\nPrinter 2=B,Y.DLL,COM1:\n");
  {
    Settings s;
    s.delimiter = 59;
    // At counts from zero, so this removes printer B and leaves A as the sole entry.
    s.printers.Delete(s.printers.At(1));
    s.Save();
  }
  // A second object loads the file from the start, which shows that the values reached it.
  Settings again;
  EXPECT_EQ(again.delimiter, 59);
  EXPECT_EQ(PrintersOf(again), (std::vector<Printer>{{"A", "X.DLL", "LPT1:"}}));
  // An empty answer instead of "missing" shows that the key is still in the file, with its value
  // emptied.
  EXPECT_EQ(win::GetPrivateProfileString("Printers", "Printer 2", "missing", 80, "VTX.INI"), "");
}

TEST(Settings, AFileThatCannotBeWrittenIsReportedOnce) {
  TempWindowsDir win;
  // A folder with the file's name makes the writes fail.
  std::filesystem::create_directory(win.path() / "VTX.INI");  // no file can take its place
  std::istringstream in;
  std::ostringstream err;
  // The headless backend sends message boxes to err as text, where they can be counted.
  kit::HeadlessBackend backend(in, err);
  kit::ScopedBackend use(backend);
  Settings s;
  // Registration matters here: the once-only flag is kept in the registered object, and without
  // one each failure would be reported.
  SetProgramSettings(&s);
  // This first failure produces the message; the two calls after it, including the many writes
  // within Save, must add nothing.
  WriteOptionInt("Snap Value", 5);
  EXPECT_FALSE(WriteSetting("Thermal,FILE:", "Stock Type:", "Labels"));
  s.Save();
  SetProgramSettings(nullptr);
  // Comparing the whole stream proves both the wording and that there was a single report.
  EXPECT_EQ(err.str(), "Error: " + std::string(kSettingsNotWrittenText) + (win.path() / "VTX.INI").string() + "\n");
}

TEST(Settings, WorkingFilePaths) {
  TempWindowsDir win;
  // Must come before the path checks, since both folders derive from the program file while
  // NetPath is not set.
  win::SetProgramFile(win.path() / "prog" / "vtxprint");
  std::string program = win::DosPath(win.path() / "prog") + "\\";
  zString path;
  EXPECT_EQ(ProgramDirectory(), program);
  EXPECT_EQ(WorkingFilePath(path, 5), 0);
  EXPECT_EQ(path, program + "DRIVERS\\");
  EXPECT_EQ(WorkingFilePath(path, 9), 0);
  // Entry 9 has an empty file name, so the path is the folder with its backslash.
  EXPECT_EQ(path, program);
  EXPECT_EQ(WorkingFilePath(path, 1), 1);  // NetPath defaults to the program folder
  EXPECT_EQ(path, program + "VTX.CNF");
  win.Write("VTX.INI", "[Options]\nNetPath=N:\\SHARED\\\n");
  // The same k now gives another folder within the same run, because NetPath is read at each call.
  EXPECT_EQ(WorkingFilePath(path, 1), 1);
  EXPECT_EQ(path, "N:\\SHARED\\VTX.CNF");
  EXPECT_EQ(WorkingFilePath(path, 0), -1);
  EXPECT_EQ(WorkingFilePath(path, 10), -1);

  // No 59-character limit: a deep install folder still names its drivers.
  std::string deep = "Z:\\" + std::string(120, 'd') + "\\";
  win.Write("VTX.INI", "[Options]\nNetPath=" + deep + "\n");
  EXPECT_EQ(WorkingFilePath(path, 4), 1);
  EXPECT_EQ(path, deep + "VTX.FRM");
  // The program file is shared by the whole process, so it is reset for the tests that follow.
  win::SetProgramFile({});
}

TEST(Settings, ReplaceExtensionAndNoData) {
  zString out("untouched");
  EXPECT_EQ(ReplaceExtension(out, "", ".DBF"), 1);
  // An empty path returns 1 and must not touch the output.
  EXPECT_EQ(out, "untouched");
  EXPECT_EQ(ReplaceExtension(out, "C:\\LABELS\\SHIP.LBX", ".DBF"), 0);
  EXPECT_EQ(out, "C:\\LABELS\\SHIP.DBF");
  // The only dot lies in the folder name, and the new extension comes without a dot: nothing is
  // cut off and one dot is added.
  EXPECT_EQ(ReplaceExtension(out, "C:\\LA.BELS\\SHIP", "DBF"), 0);
  EXPECT_EQ(out, "C:\\LA.BELS\\SHIP.DBF");
  EXPECT_EQ(NoDataText(), "<No Data>");
}

}  // namespace
