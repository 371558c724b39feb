/*
 * Runs the profile functions on real files in a temporary Windows directory and compares the
 * results with tables of cases or with the exact bytes left on disk. Reads go through one shared
 * sample text full of awkward names and values. Writes are judged both by the file's contents and
 * by whether the file was replaced at all. The last test puts a fake printer list beside a WIN.INI
 * that has its own [devices] section, to show which of the two is answered.
 */
#include "platform/profile/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testing/printers/fake_printers.h"
#include "testing/windir/temp_windir.h"

namespace {

using testing_support::TempWindowsDir;

// The odd shapes are deliberate: a key with a blank in it, names with commas and colons, a value
// with several '=' signs, trailing blanks, and numbers that are too large, negative or followed by
// letters.
constexpr const char* kIni =
    "[Options]\r\n"
    "Delimeter=59\r\n"
    "Snap Value = 55zz\r\n"
    "NetPath=N:\\SHARED\\\r\n"
    "Empty=\r\n"
    "Big=70000\r\n"
    "Negative=-5\r\n"
    "Words=a=b=c\r\n"
    "[Thermal A,LPT1:]\r\n"
    "Stock Type:=Gap\r\n"
    "Setup=1 2 3 \r\n"
    "[printers]\r\n"
    "printer 1=Office,CARET2LBL.DLL,FILE:\r\n";

// size is the whole buffer including the terminator, so 5 leaves room for four characters and 1
// for none.
struct StringCase {
  const char* section;
  const char* key;
  const char* def;
  std::size_t size;
  const char* expected;
};

TEST(Profile, ReadsStringsWithWindowsRules) {
  // The variable shares its name with the namespace; win:: still finds the namespace, because a
  // name before :: is not looked up among variables.
  TempWindowsDir win;
  win.Write("vtx.ini", kIni);  // found without regard to case
  const StringCase cases[] = {
      {"Options", "Delimeter", "x", 80, "59"},
      {"OPTIONS", "delimeter", "x", 80, "59"},    // names ignore case
      {"Options", "Delimiter", "x", 80, "x"},     // another spelling is another key
      {"Options", "Snap Value", "", 80, "55zz"},  // blanks around '=' dropped
      {"Options", "NetPath", "", 80, "N:\\SHARED\\"},
      {"Options", "NetPath", "", 5, "N:\\S"},  // cut to the buffer
      {"Options", "NetPath", "", 1, ""},
      {"Options", "Words", "", 80, "a=b=c"},  // split at the first '='
      {"Options", "Empty", "d", 80, ""},      // present but empty is not missing
      {"Options", "Missing", "dflt", 80, "dflt"},
      {"Options", "Missing", "dflt", 3, "df"},            // the default is cut too
      {"Thermal A,LPT1:", "Stock Type:", "", 80, "Gap"},  // commas and colons in names
      {"thermal a,lpt1:", "STOCK TYPE:", "", 80, "Gap"},
      {"Thermal A,LPT1:", "Setup", "", 120, "1 2 3"},
      {"Printers", "Printer 1", "", 120, "Office,CARET2LBL.DLL,FILE:"},
      {"No Such", "Setup", "-1", 120, "-1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(win::GetPrivateProfileString(c.section, c.key, c.def, c.size, "VTX.INI"), c.expected)
        << c.section << " / " << c.key << " / size " << c.size;
}

TEST(Profile, ReadsIntegersAsLeadingDigitsIn16Bits) {
  TempWindowsDir win;
  win.Write("VTX.INI", kIni);
  // An empty value gives the default, while a value without leading digits gives 0, so "Empty" and
  // "NetPath" differ with the same default of 7.
  const struct {
    const char* key;
    int def;
    unsigned expected;
  } cases[] = {
      {"Delimeter", 44, 59},     {"Snap Value", 100, 55},  // "55zz"
      {"NetPath", 7, 0},                                   // no leading digit
      {"Empty", 7, 7},                                     // empty value keeps the default
      {"Missing", 9999, 9999},   {"Missing", -1, 65535},   // the default comes back as 16-bit unsigned
      {"Big", 0, 70000 - 65536},                           // 16-bit arithmetic
      {"Negative", 3, 0},                                  // a sign is not a digit
  };
  for (const auto& c : cases)
    EXPECT_EQ(win::GetPrivateProfileInt("Options", c.key, c.def, "VTX.INI"), c.expected) << c.key;
}

TEST(Profile, MissingFileGivesDefaults) {
  TempWindowsDir win;
  EXPECT_EQ(win::GetPrivateProfileString("Options", "NetPath", "D", 60, "VTX.INI"), "D");
  EXPECT_EQ(win::GetPrivateProfileInt("Options", "Delimeter", 44, "VTX.INI"), 44u);
  EXPECT_EQ(win::GetProfileString("ports", "COM1:", "9600,n,8,1,x", 200), "9600,n,8,1,x");
}

TEST(Profile, WritesReplaceOneLineAndKeepTheRest) {
  TempWindowsDir win;
  win.Write("VTX.INI", "; settings\r\n[Options]\r\nA=1\r\nB=2\r\n\r\n[Other]\r\nC=3\r\n");
  // The line is found in spite of the case and rewritten with the caller's spelling, so "A=1"
  // becomes "a=10".
  ASSERT_TRUE(win::WritePrivateProfileString("options", "a", "10", "VTX.INI"));
  // A new key goes after "B=2" and above the blank line that separates the next section.
  ASSERT_TRUE(win::WritePrivateProfileString("Options", "New Key:", "x", "VTX.INI"));
  ASSERT_TRUE(win::WritePrivateProfileString("Thermal A,COM2:", "Setup", "1 2 ", "VTX.INI"));
  // Removing the last key leaves the "[Other]" header in place.
  ASSERT_TRUE(win::WritePrivateProfileString("Other", "C", nullptr, "VTX.INI"));
  EXPECT_EQ(win.Read("VTX.INI"),
            "; settings\r\n[Options]\r\na=10\r\nB=2\r\nNew Key:=x\r\n\r\n[Other]\r\n\r\n"
            "[Thermal A,COM2:]\r\nSetup=1 2 \r\n");
  // The file keeps the trailing blank of "1 2 "; reading drops it.
  EXPECT_EQ(win::GetPrivateProfileString("Thermal A,COM2:", "Setup", "", 120, "VTX.INI"), "1 2");
}

TEST(Profile, AWriteThatChangesNothingLeavesTheFileAlone) {
  TempWindowsDir win;
  win.Write("VTX.INI", "[Printer,FILE:]\r\nStock Type:=Labels\r\nSetup=1 2 \r\n");
  // Replacing the file renames a new one over it, which changes the inode, so an equal inode means
  // that no write took place even if the bytes would have been the same.
  const auto inode = [&] {
    struct stat st {};
    stat((win.path() / "VTX.INI").c_str(), &st);
    return st.st_ino;
  };
  const auto before = inode();
  ASSERT_TRUE(win::WritePrivateProfileString("Printer,FILE:", "Stock Type:", "Labels", "VTX.INI"));
  ASSERT_TRUE(win::WritePrivateProfileString("printer,file:", "setup", "1 2 ", "VTX.INI"));
  ASSERT_TRUE(win::WritePrivateProfileString("Printer,FILE:", "Absent", nullptr, "VTX.INI"));
  EXPECT_EQ(inode(), before);  // not replaced
  // The value differs by its trailing blank alone, which is enough for a write.
  ASSERT_TRUE(win::WritePrivateProfileString("Printer,FILE:", "Setup", "1 2", "VTX.INI"));
  EXPECT_NE(inode(), before);
  EXPECT_EQ(win.Read("VTX.INI"), "[Printer,FILE:]\r\nStock Type:=Labels\r\nSetup=1 2\r\n");
}

TEST(Profile, WriteCreatesFileAndFolder) {
  TempWindowsDir win;
  // With the folder itself gone, the write has to make both it and WIN.INI.
  std::filesystem::remove_all(win.path());
  ASSERT_TRUE(win::WriteProfileString("ports", "COM2:", "19200,e,7,1,p"));
  EXPECT_EQ(win::GetProfileString("Ports", "com2:", "", 200), "19200,e,7,1,p");
}

TEST(Profile, WriteThatCannotReachTheDiskAnswersFalse) {
  // No temporary file can be made in /proc, so nothing is replaced.
  EXPECT_FALSE(win::WritePrivateProfileString("Options", "A", "2", "/proc/vtx-test.ini"));
}

TEST(Profile, DevicesAreTheInstalledPrinters) {
  TempWindowsDir win;
  // "Old Laser" is a decoy: it must appear neither in the key list nor as a value, even though the
  // file names it.
  win.Write("WIN.INI", "[devices]\r\nOld Laser=HPPCL,LPT1:\r\n[ports]\r\nCOM1:=9600,n,8,1,x\r\n");
  testing_support::FakePrinters printers(
      {testing_support::Destination("Zebra", {}, 203), testing_support::Destination("Office Laser/duplex", {}, 600)});
  EXPECT_EQ(win::GetProfileKeys("Devices"), (std::vector<std::string>{"Zebra", "Office Laser/duplex"}));
  EXPECT_EQ(win::GetProfileString("devices", "office laser/DUPLEX", ",", 200), "CUPS,CUPS:");
  EXPECT_EQ(win::GetProfileString("devices", "Old Laser", ",", 200), ",");  // the file's is ignored
  EXPECT_EQ(win::GetProfileString(" devices ", "Zebra", ",", 3), "CU");     // cut as any value
  // Every other section is the file's.
  EXPECT_EQ(win::GetProfileKeys("ports"), (std::vector<std::string>{"COM1:"}));
  EXPECT_TRUE(win::GetProfileKeys("windows").empty());
  // With no printers left the list is empty; it does not fall back to the file's [devices]
  // section.
  printers.printers().clear();
  EXPECT_TRUE(win::GetProfileKeys("devices").empty());
}

}  // namespace
