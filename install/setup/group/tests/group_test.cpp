/*
 * Checks the group's command text and then the desktop entries it leads to, by launching them for
 * real. The fixture sets up a scratch drive C:, a PATH folder and XDG folders. Stub programs
 * placed there write their arguments to record files, which the tests wait for and compare with
 * the expected Linux paths. The failure message and the readme are tested in the same
 * surroundings.
 */
#include "install/setup/group/group.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <sstream>
#include <string>

#include "kit/backend/headless.h"
#include "testing/command/command.h"
#include "testing/files/files.h"
#include "testing/install/install_fixtures.h"

namespace fs = std::filesystem;
using testing_support::ReadArgvRecord;
using testing_support::RunTool;

namespace {

// The command's format, with its three places for the install directory.
std::string Command(const std::string& d) {
  return "[CreateGroup(Quillforge)][AddItem(" + d + "VTX.EXE, Veltrascribe)][AddItem(WINHELP.EXE " + d +
         "VTX.HLP, Veltrascribe Help)][AddItem(" + d + "VTXPRINT.EXE, Veltrascribe Print)][ShowGroup(Quillforge, 7)]";
}

TEST(ProgramGroupTest, TheCommandIsTheFormatFilledWithTheInstallDirectory) {
  const ProgramGroup g = BuildProgramGroup("c:\\vtx\\");
  EXPECT_EQ(g.command, Command("c:\\vtx\\"));
  EXPECT_NE(g.command.find("AddItem(c:\\vtx\\VTX.EXE, Veltrascribe)"), std::string::npos);
  EXPECT_NE(g.command.find("AddItem(WINHELP.EXE c:\\vtx\\VTX.HLP, Veltrascribe Help)"), std::string::npos);
  // With an empty directory only the fixed text is left, 175 characters. The directory occurs
  // three times, so "c:\vtx\" with its 7 characters makes 175 + 21 = 196.
  EXPECT_EQ(Command("").size(), 175u);
  // 25 characters fitted the old buffer; any length is built now.
  for (const std::string& d :
       {std::string("c:\\") + std::string(21, 'd') + "\\", "c:\\" + std::string(300, 'L') + "\\"})
    EXPECT_EQ(BuildProgramGroup(d).command, Command(d));
  ASSERT_EQ(g.items.size(), 3u);
  EXPECT_EQ(g.items[1].program, "WINHELP.EXE");
  EXPECT_EQ(g.items[1].arguments, (std::vector<std::string>{"c:\\vtx\\VTX.HLP"}));
  EXPECT_EQ(g.showCommand, 7);
}

// Drive C: in a folder of blanks, quotes and '%'; the group's programs are
// stubs that record how they were started.
class GroupOnDesktopTest : public ::testing::Test {
 protected:
  GroupOnDesktopTest()
      : xdg_(root_.path()),
        windir_("VTX_WINDIR", (root_ / "windir").string()),
        path_("PATH", (root_ / "bin").string() + ":" + std::getenv("PATH")) {
    // Blanks, quotes and '%' have meanings of their own in the Exec line of a desktop entry, so
    // this path reaches a program intact only when it has been escaped correctly.
    drive_ = root_ / "drive \"C\" at 100% 'full'";
    fs::create_directories(drive_ / "labels and 50%");
    fs::create_directories(root_ / "windir/dosdevices");
    fs::create_directories(root_ / "bin");
    // The link called "c:" is what ties the drive letter to drive_, so that "c:\labels and 50%\"
    // lies in the folder created above.
    fs::create_symlink(drive_, root_ / "windir/dosdevices/c:");
  }
  fs::path Entry(const char* name) const { return win::DesktopFolder(win::DesktopFile::Kind::Application) / name; }
  const std::string dir_ = "c:\\labels and 50%\\";

  // Members are initialised in the order of declaration, and the three below take their paths from
  // root_, so root_ has to stay ahead of them.
  testing_support::TempFolder root_{"vtxgroup"};
  testing_support::ScratchXdg xdg_;
  testing_support::ScopedEnv windir_, path_;
  fs::path drive_;
};

TEST_F(GroupOnDesktopTest, EachEntryStartsItsProgramWithTheInstalledPaths) {
  const fs::path installed = drive_ / "labels and 50%";
  // The stub is in lower case while the group names VTXPRINT.EXE, which makes this entry depend on
  // the search without regard to case.
  testing_support::WriteArgvStub(installed / "vtxprint", root_ / "print.rec");
  testing_support::WriteArgvStub(installed / "VTX", root_ / "design.rec");
  // The help viewer goes in the PATH folder and not the install directory, because its item
  // carries a bare program name.
  testing_support::WriteArgvStub(root_ / "bin/WINHELP", root_ / "help.rec");
  ASSERT_EQ(CreateProgramGroup(nullptr, dir_), 1);

  struct Launch {
    const char* entry;
    fs::path record;
    std::vector<std::string> argv;
  };
  // Each argv starts with the program's resolved path. VTX.HLP is expected as an argument although
  // no such file is created: the path is passed on without the file being needed.
  const Launch launches[] = {
      {"quillforge-veltrascribe-print.desktop", root_ / "print.rec", {(installed / "vtxprint").string()}},
      {"quillforge-veltrascribe.desktop", root_ / "design.rec", {(installed / "VTX").string()}},
      {"quillforge-veltrascribe-help.desktop",
       root_ / "help.rec",
       {(root_ / "bin/WINHELP").string(), (installed / "VTX.HLP").string()}},
  };
  for (const Launch& l : launches) {
    const auto check = RunTool({"desktop-file-validate", Entry(l.entry).string()}, true);
    ASSERT_TRUE(check.started) << "desktop-file-validate (Debian package desktop-file-utils) is missing";
    EXPECT_EQ(check.exitCode, 0) << check.output;
    const auto run = RunTool({"gio", "launch", Entry(l.entry).string()}, true);
    ASSERT_TRUE(run.started) << "gio (Debian package libglib2.0-bin) is missing";
    EXPECT_EQ(run.exitCode, 0) << l.entry << ": " << run.output;
    // The launched program runs apart from gio, so its record may appear only after gio has
    // returned.
    ASSERT_TRUE(testing_support::WaitForFile(l.record)) << l.entry;
    EXPECT_EQ(ReadArgvRecord(l.record), l.argv) << l.entry;
  }
}

// Without the design program and the help viewer their entries stay hidden:
// gio will not load them.
TEST_F(GroupOnDesktopTest, AnEntryWhoseProgramIsMissingIsHidden) {
  testing_support::WriteArgvStub(drive_ / "labels and 50%/vtxprint", root_ / "print.rec");
  ASSERT_EQ(CreateProgramGroup(nullptr, dir_), 1);
  EXPECT_EQ(RunTool({"gio", "launch", Entry("quillforge-veltrascribe.desktop").string()}, true).exitCode, 1);
  EXPECT_EQ(RunTool({"gio", "launch", Entry("quillforge-veltrascribe-help.desktop").string()}, true).exitCode, 1);
  // The print entry has its stub and must still launch, which shows that the two failures above
  // come from the missing programs and not from the surroundings.
  EXPECT_EQ(RunTool({"gio", "launch", Entry("quillforge-veltrascribe-print.desktop").string()}, true).exitCode, 0);
  EXPECT_TRUE(testing_support::WaitForFile(root_ / "print.rec"));
}

TEST_F(GroupOnDesktopTest, AGroupThatCannotBeWrittenIsReported) {
  std::ofstream(root_ / "not a folder") << "x";
  // A plain file stands where the data folder should be, so no folder for entries can be made
  // beneath it.
  testing_support::ScopedEnv data("XDG_DATA_HOME", (root_ / "not a folder").string());
  std::istringstream in;
  std::ostringstream err;
  kit::HeadlessBackend backend(in, err);
  kit::ScopedBackend use(backend);
  EXPECT_EQ(CreateProgramGroup(nullptr, dir_), 0);
  // With the headless backend the message box comes out as one line on err, the title first and
  // then the text.
  EXPECT_EQ(err.str(), "DDE Error: Could not create program group\n");
}

TEST_F(GroupOnDesktopTest, TheReadmeOpensWithXdgOpenInTheInstallDirectory) {
  // The stub writes its working directory and arguments to open.part and renames it only when
  // complete, so waiting for open.rec cannot catch a half-written record.
  std::ofstream(root_ / "bin/xdg-open") << "#!/bin/sh\n{ pwd; printf '%s\\n' \"$@\"; } > '"
                                        << (root_ / "open.part").string() << "'\nmv '" << (root_ / "open.part").string()
                                        << "' '" << (root_ / "open.rec").string() << "'\n";
  // A file made by ofstream has no execute permission, and without it the stub could not be
  // started.
  fs::permissions(root_ / "bin/xdg-open", fs::perms(0755));
  OpenReadme(dir_);
  ASSERT_TRUE(testing_support::WaitForFile(root_ / "open.rec"));
  const fs::path installed = drive_ / "labels and 50%";
  EXPECT_EQ(testing_support::ReadFileText(root_ / "open.rec"),
            installed.string() + "\n" + (installed / "read.me").string() + "\n");
  // Collects the children that have already ended. WNOHANG keeps the loop from blocking: waitpid
  // gives 0 while the remaining ones still run and -1 when there are none.
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

}  // namespace
