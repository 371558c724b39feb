#include "platform/paths/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

std::string Dos(const fs::path& p) {
  std::string s = p.generic_string();
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}

void Touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

// A Windows directory with drive links and two drive folders:
//   dosdevices/c: -> <tmp>/drive_c (absolute), dosdevices/D: -> ../../drive_d
//   (relative, upper-case letter), dosdevices/f: -> <tmp>/nowhere (dangling),
//   dosdevices/g: -> <tmp>/drive_d/sub (inside drive D).
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "vtxpathsXXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    tmp_ = fs::path(templ);
    fs::create_directories(tmp_ / "win/dosdevices");
    fs::create_directory_symlink(tmp_ / "drive_c", tmp_ / "win/dosdevices/c:");
    fs::create_directory_symlink("../../drive_d", tmp_ / "win/dosdevices/D:");
    fs::create_directory_symlink(tmp_ / "nowhere", tmp_ / "win/dosdevices/f:");
    fs::create_directory_symlink(tmp_ / "drive_d/sub", tmp_ / "win/dosdevices/g:");
    Touch(tmp_ / "drive_c/Labels/Ship.DBF");
    Touch(tmp_ / "drive_c/DUP");
    Touch(tmp_ / "drive_c/Dup");
    Touch(tmp_ / "drive_d/x.txt");
    Touch(tmp_ / "drive_d/sub/y.txt");
    fs::create_directory_symlink(tmp_ / "drive_c", tmp_ / "alias");
    setenv("VTX_WINDIR", (tmp_ / "win").c_str(), 1);
    oldCwd_ = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(oldCwd_);
    win::SetProgramFile({});
    unsetenv("VTX_WINDIR");
    fs::remove_all(tmp_);
  }
  fs::path tmp_;
  fs::path oldCwd_;
};

TEST_F(PathsTest, MapsDosPathsToFiles) {
  const fs::path c = tmp_ / "drive_c";
  const fs::path d = tmp_ / "drive_d";
  // The temporary folder written in upper case, reached through a drive
  // without a link (E:) and through the root.
  const std::string upperTmp = Upper(Dos(tmp_));
  struct Row {
    std::string dos;
    fs::path linux;
  };
  const std::vector<Row> rows = {
      {"C:\\LABELS\\SHIP.DBF", c / "Labels/Ship.DBF"},  // case-free names
      {"c:\\labels\\ship.dbf", c / "Labels/Ship.DBF"},  // lower-case letter, link c:
      {"C:/Labels/Ship.DBF", c / "Labels/Ship.DBF"},    // slashes as well
      {"d:\\X.TXT", d / "x.txt"},                       // link D:, relative target
      {"D:\\X.TXT", d / "x.txt"},
      {"G:\\Y.TXT", d / "sub/y.txt"},
      {"C:\\Labels\\Missing\\SHIP.DBF", c / "Labels/Missing/SHIP.DBF"},  // kept after a miss
      {"C:\\LABELS\\", c / "Labels/"},                                   // trailing separator kept
      {"C:\\LABELS\\\\SHIP.DBF", c / "Labels/Ship.DBF"},                 // doubled separator
      {"C:", c},
      {"C:\\", c},                                    // the drive itself
      {"C:LABELS\\SHIP.DBF", c / "Labels/Ship.DBF"},  // drive-relative: from the root
      {"C:\\Dup", c / "Dup"},                         // the exact name first
      {"C:\\DUP", c / "DUP"},
      {"C:\\dup", c / "DUP"},                                 // else the first in name order
      {"F:\\A\\B", tmp_ / "nowhere/A/B"},                     // dangling link: no fallback
      {"E:" + upperTmp + "\\DRIVE_C\\LABELS", c / "Labels"},  // no link: "/"
      {upperTmp + "\\DRIVE_C\\LABELS", c / "Labels"},         // rooted, no drive
      {"C:\\..\\DRIVE_D\\X.TXT", c / "DRIVE_D/X.TXT"},        // ".." stays on the drive
      {"C:\\LABELS\\..\\..\\..\\LABELS\\SHIP.DBF", c / "Labels/Ship.DBF"},
      {"C:\\MISSING\\..\\.\\LABELS\\SHIP.DBF", c / "Labels/Ship.DBF"},
      {"\\..\\..", "/"},
      {std::string("C:\\LABELS\\SHIP.DBF\0\\..\\..", 25), c / "Labels/Ship.DBF"},  // ends at NUL
      {"", fs::path()},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(win::LinuxPath(row.dos), row.linux) << row.dos;
  }
}

TEST_F(PathsTest, RelativePathsStayRelative) {
  fs::current_path(tmp_ / "drive_c");
  struct Row {
    std::string dos;
    fs::path linux;
  };
  const std::vector<Row> rows = {
      {"LABELS\\SHIP.DBF", "Labels/Ship.DBF"},    {"labels\\ship.dbf", "Labels/Ship.DBF"}, {".\\LABELS", "./Labels"},
      {"..\\DRIVE_D\\X.TXT", "../drive_d/x.txt"}, {"NEW\\FILE.TXT", "NEW/FILE.TXT"},       {".", "."},
  };
  for (const auto& row : rows) {
    const fs::path mapped = win::LinuxPath(row.dos);
    EXPECT_EQ(mapped, row.linux) << row.dos;
    EXPECT_TRUE(mapped.is_relative()) << row.dos;
  }
  EXPECT_EQ(win::DosPath("Labels/Ship.DBF"), "Labels\\Ship.DBF");
  EXPECT_EQ(win::DosPath("../x"), "..\\x");
}

TEST_F(PathsTest, MapsLinuxPathsBackToDrives) {
  struct Row {
    fs::path linux;
    std::string dos;
  };
  const std::vector<Row> rows = {
      {tmp_ / "drive_c/Labels/Ship.DBF", "C:\\Labels\\Ship.DBF"},
      {tmp_ / "drive_c", "C:\\"},
      {tmp_ / "drive_c/", "C:\\"},
      {tmp_ / "drive_d/x.txt", "D:\\x.txt"},
      {tmp_ / "drive_d/sub/y.txt", "G:\\y.txt"},  // the deepest drive holds it
      {tmp_ / "alias/Labels", "C:\\Labels"},      // through another link
      {tmp_ / "drive_c/./Labels/../Labels", "C:\\Labels"},
      {"/usr/bin", "Z:\\usr\\bin"},  // no drive: Z: is "/"
      {"/", "Z:\\"},
      {tmp_ / "drive_cc", "Z:" + Dos(tmp_ / "drive_cc")},  // not inside drive_c
  };
  for (const auto& row : rows) {
    EXPECT_EQ(win::DosPath(row.linux), row.dos) << row.linux;
  }
}

TEST_F(PathsTest, RoundTrips) {
  for (const fs::path& p : {tmp_ / "drive_c/Labels/Ship.DBF", tmp_ / "drive_c/Dup", tmp_ / "drive_c/DUP",
                            tmp_ / "drive_d/sub/y.txt", tmp_ / "drive_d"}) {
    EXPECT_EQ(win::LinuxPath(win::DosPath(p)), p) << p;
  }
  for (const std::string dos : {"C:\\Labels\\Ship.DBF", "D:\\x.txt", "Z:\\usr\\bin"}) {
    EXPECT_EQ(win::DosPath(win::LinuxPath(dos)), dos) << dos;
  }
  EXPECT_EQ(win::DosPath(win::LinuxPath("c:\\LABELS\\SHIP.DBF")), "C:\\Labels\\Ship.DBF");
}

TEST_F(PathsTest, DriveZCanLinkElsewhere) {
  fs::create_directory_symlink(tmp_ / "drive_d", tmp_ / "win/dosdevices/z:");
  EXPECT_EQ(win::LinuxPath("Z:\\X.TXT"), tmp_ / "drive_d/x.txt");
  EXPECT_EQ(win::DosPath(tmp_ / "drive_d/x.txt"), "D:\\x.txt");  // D: before Z:
  EXPECT_EQ(win::DosPath("/usr/bin"), "");                       // no drive holds it
}

TEST_F(PathsTest, WindowsDirectoryGivenRelative) {
  fs::current_path(tmp_);
  setenv("VTX_WINDIR", "win", 1);
  // D: links relative to the dosdevices folder.
  EXPECT_EQ(win::LinuxPath("D:\\X.TXT"), tmp_ / "drive_d/x.txt");
  EXPECT_EQ(win::DosPath(tmp_ / "drive_d/x.txt"), "D:\\x.txt");
}

TEST_F(PathsTest, ModuleFileName) {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  ASSERT_FALSE(ec);
  EXPECT_EQ(win::ProgramFile(), exe);
  EXPECT_EQ(win::GetModuleFileName(), "Z:" + Dos(exe));

  win::SetProgramFile(tmp_ / "drive_c/VTX/VTXPRINT");
  EXPECT_EQ(win::GetModuleFileName(), "C:\\VTX\\VTXPRINT");
  win::SetProgramFile({});
  EXPECT_EQ(win::ProgramFile(), exe);
}

}  // namespace
