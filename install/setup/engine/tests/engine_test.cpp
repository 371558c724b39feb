#include "install/setup/engine/engine.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "kit/backend/headless.h"
#include "kit/dialog/msgbox.h"
#include "testing/files/files.h"
#include "testing/install/install_fixtures.h"

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::ReadFileText;

namespace {

const fs::path kLzFixtures = fs::path(VTX_SOURCE_DIR) / "platform/lzexpand/tests/fixtures";

void Write(const fs::path& path, std::string_view text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

struct Box {
  std::string caption, text;
  unsigned flags;
};

struct Gauges {
  std::int64_t fileMaximum, fileValue, allMaximum, allValue;
};

// The installing step as the engine sees it: it records what is shown,
// answers the boxes and the folder choice from scripts, and runs a hook on
// every pump (where the user's Exit would arrive).
class RecordingView : public InstallingView {
 public:
  void Pump() override {
    ++pumps;
    if (onPump) onPump(pumps);
  }
  int MessageBox(std::string_view text, std::string_view caption, unsigned flags) override {
    boxes.push_back({std::string(caption), std::string(text), flags});
    if (answers.empty()) return (flags & win::MB_TYPEMASK) == win::MB_OKCANCEL ? win::IDCANCEL : win::IDOK;
    const int a = answers.front();
    answers.pop_front();
    return a;
  }
  void SetFileName(std::string_view name) override { names.emplace_back(name); }
  void SetGauges(std::int64_t fm, std::int64_t fv, std::int64_t am, std::int64_t av) override {
    gauges.push_back({fm, fv, am, av});
  }
  bool ChooseSourceFolder(int disk, std::string& folder) override {
    asked.push_back(disk);
    if (folders.empty()) return false;
    folder = folders.front();
    folders.pop_front();
    return true;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> out;
    for (const Box& b : boxes) out.push_back(b.caption + ": " + b.text);
    return out;
  }

  int pumps = 0;
  std::function<void(int)> onPump;
  std::deque<int> answers;
  std::deque<std::string> folders;
  std::vector<Box> boxes;
  std::vector<std::string> names;
  std::vector<Gauges> gauges;
  std::vector<int> asked;
};

// Two disk folders and a drive C: of its own (dosdevices/c: in a Windows
// directory), so that "c:\vtx\" lies in the scratch folder.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : windir_("VTX_WINDIR", (root_ / "windir").string()) {
    fs::create_directories(root_ / "windir/dosdevices");
    fs::create_directories(root_ / "drive_c");
    fs::create_symlink(root_ / "drive_c", root_ / "windir/dosdevices/c:");
    fs::create_directories(disk1());
    fs::create_directories(disk2());
  }
  fs::path disk1() const { return root_ / "disk 1"; }
  fs::path disk2() const { return root_ / "disk 2"; }
  fs::path installed() const { return root_ / "drive_c/vtx"; }

  WizardState Run(const std::string& installDirectory = "c:\\vtx\\") {
    fs::create_directories(installed());
    WizardState state = WizardState::Installing;
    SetupEngine engine(state, disk1().string() + "/", installDirectory, view_);
    engine.RunInstall();
    total_ = engine.TotalBytes();
    done_ = engine.DoneBytes();
    return state;
  }

  testing_support::TempFolder root_{"vtxengine"};
  testing_support::ScopedEnv windir_;
  RecordingView view_;
  std::int64_t total_ = 0, done_ = 0;
};

TEST_F(EngineTest, AListOfCommentsInstallsNothingAndSucceeds) {
  Write(disk1() / "INSTALL.DAT", "Veltrascribe\n\n  ; nothing to install\n");
  EXPECT_EQ(Run(), WizardState::Installing);
  EXPECT_TRUE(view_.boxes.empty());
  EXPECT_TRUE(fs::is_empty(installed()));
}

// Files on two disks, disk 1 in the drive: the first pass copies its files
// (a compressed one expanded, a plain one as it is, one into a folder of
// its own whose compressed file lies beside the others); the prompt asks
// for disk #2, its folder is chosen, and the second pass copies the rest.
TEST_F(EngineTest, TwoDisksAreCopiedInTwoPassesWithTheSecondFolderChosen) {
  Write(disk1() / "INSTALL.DAT", "-1 BIG.BIN 100000\n-1 SAMPLES\\A.DAT 5\n-2 README 6\n-1 TOOL 3\n");
  fs::copy_file(kLzFixtures / "L100000.BI_", disk1() / "BIG.BI_");
  Write(disk1() / "A.DA_", "aaaaa");
  Write(disk1() / "tool._", "#!x");  // found without regard to case
  Write(disk2() / "README._", "readme");
  view_.answers = {win::IDOK};
  view_.folders = {disk2().string()};
  EXPECT_EQ(Run(), WizardState::Installing);
  EXPECT_EQ(view_.BoxTexts(), (std::vector<std::string>{"Install: Please insert disk #2"}));
  EXPECT_EQ(view_.boxes[0].flags, win::MB_OKCANCEL);
  EXPECT_EQ(view_.asked, (std::vector<int>{2}));
  EXPECT_EQ(ReadFileBytes(installed() / "BIG.BIN"), ReadFileBytes(kLzFixtures / "L100000.BIN"));
  EXPECT_EQ(ReadFileText(installed() / "SAMPLES/A.DAT"), "aaaaa");
  EXPECT_EQ(ReadFileText(installed() / "README"), "readme");
  EXPECT_EQ(fs::status(installed() / "TOOL").permissions(), fs::perms(0755));
  EXPECT_EQ(fs::status(installed() / "README").permissions(), fs::perms(0644));
  EXPECT_EQ(view_.names, (std::vector<std::string>{"BIG.BIN", "A.DAT", "TOOL", "README"}));
  EXPECT_EQ(total_, 100000 + 5 + 6 + 3);
  EXPECT_EQ(done_, total_);
  // The gauges move 4 KB at a time and never pass their maximum.
  int bigSteps = 0;
  for (const Gauges& g : view_.gauges) {
    EXPECT_LE(g.fileValue, g.fileMaximum);
    EXPECT_LE(g.allValue, g.allMaximum);
    if (g.fileMaximum == 100000 && g.fileValue > 0) ++bigSteps;
  }
  EXPECT_EQ(bigSteps, 25);
  EXPECT_GE(view_.pumps, 2 * 25);
  // Nothing but the installed files is left behind.
  EXPECT_EQ(std::distance(fs::recursive_directory_iterator(installed()), {}), 5);
}

TEST_F(EngineTest, CancelAtTheDiskPromptAbortsWithoutJoins) {
  Write(disk1() / "INSTALL.DAT", "-1 A 1\n-2 B 1\n-J A+B=C\n");
  Write(disk1() / "A._", "a");
  EXPECT_EQ(Run(), WizardState::Abort);
  EXPECT_EQ(view_.BoxTexts(), (std::vector<std::string>{"Install: Please insert disk #2"}));
  EXPECT_TRUE(fs::exists(installed() / "A"));
  EXPECT_FALSE(fs::exists(installed() / "C"));
}

// An existing ".FRM" file is neither copied nor asked for, and counts in
// neither gauge; a missing one is copied like any other.
TEST_F(EngineTest, AnExistingFormIsKeptAndCountsNowhere) {
  Write(disk1() / "INSTALL.DAT", "-1 SHIP.FRM 500\n-1 STOCK.FRM 4\n-1 cart.frm 5\n");
  Write(installed() / "SHIP.FRM", "mine");
  Write(disk1() / "STOCK.FR_", "new!");
  Write(disk1() / "cart.fr_", "lower");  // ".frm" is not ".FRM": replaced
  Write(installed() / "cart.frm", "old");
  EXPECT_EQ(Run(), WizardState::Installing);
  EXPECT_TRUE(view_.boxes.empty());
  EXPECT_EQ(ReadFileText(installed() / "SHIP.FRM"), "mine");
  EXPECT_EQ(ReadFileText(installed() / "STOCK.FRM"), "new!");
  EXPECT_EQ(ReadFileText(installed() / "cart.frm"), "lower");
  EXPECT_EQ(total_, 4 + 5);
}

TEST_F(EngineTest, PartsAreJoinedIntoTheTargetAndRemoved) {
  Write(disk1() / "INSTALL.DAT", "-1 PROG.1 3\n-1 PROG.2 3\n-J PROG.1 + PROG.2 = BIN\\PROG\n-1 BIN\\X 1\n");
  Write(disk1() / "PROG.1_", "#!a");
  Write(disk1() / "PROG.2_", "bcd");
  Write(disk1() / "X._", "x");
  Write(installed() / "BIN/PROG", "old version");
  EXPECT_EQ(Run(), WizardState::Installing);
  EXPECT_TRUE(view_.boxes.empty());
  EXPECT_EQ(ReadFileText(installed() / "BIN/PROG"), "#!abcd");
  EXPECT_EQ(fs::status(installed() / "BIN/PROG").permissions(), fs::perms(0755));
  EXPECT_FALSE(fs::exists(installed() / "PROG.1"));
  EXPECT_FALSE(fs::exists(installed() / "PROG.2"));
}

TEST_F(EngineTest, AJoinWithAMissingPartIsReportedAndDeletesNothing) {
  Write(disk1() / "INSTALL.DAT", "-1 A 1\n-J A+B=T\n-J A+A=U\n");
  Write(disk1() / "A._", "a");
  Write(installed() / "T", "old");
  EXPECT_EQ(Run(), WizardState::Abort);
  ASSERT_EQ(view_.boxes.size(), 1u);
  EXPECT_EQ(view_.boxes[0].caption, "Install Error");
  EXPECT_EQ(view_.boxes[0].text,
            "Error Joining " + (installed() / "T").string() + ": " + (installed() / "B").string() + " is missing");
  EXPECT_EQ(ReadFileText(installed() / "T"), "old");
  // The other joins still run.
  EXPECT_EQ(ReadFileText(installed() / "U"), "aa");
  EXPECT_FALSE(fs::exists(installed() / "A"));
}

struct ListError {
  const char* list;  // nullptr: no INSTALL.DAT
  const char* message;
};

const ListError kListErrors[] = {
    {nullptr, "INSTALL.DAT is missing or damaged: line 1"},
    {"-1 A 1\n\n-08 Y.DAT 100\n", "INSTALL.DAT is missing or damaged: line 3"},
    {"-1 A 1\n-1 B", "INSTALL.DAT is missing or damaged: line 2"},
    {"-1 ..\\A 1\n", "INSTALL.DAT is missing or damaged: line 1"},
    {"-1 SAMPLES\\A.DAT 1\n-2 DATA\\A.DAT 1\n", "Two files in INSTALL.DAT have the compressed name A.DA_"},
};

TEST_F(EngineTest, AListThatCannotBeReadWholeAbortsBeforeAnythingIsCopied) {
  Write(disk1() / "A._", "a");
  for (const ListError& c : kListErrors) {
    fs::remove(disk1() / "INSTALL.DAT");
    if (c.list) Write(disk1() / "INSTALL.DAT", c.list);
    view_.boxes.clear();
    EXPECT_EQ(Run(), WizardState::Abort) << c.message;
    EXPECT_EQ(view_.BoxTexts(), (std::vector<std::string>{std::string("Install Error: ") + c.message}));
    EXPECT_TRUE(fs::is_empty(installed())) << c.message;
  }
}

TEST_F(EngineTest, ADirectoryTwoLevelsDownCannotBeMade) {
  Write(disk1() / "INSTALL.DAT", "-1 A 1\n-1 SUB\\DEEP\\B 1\n");
  Write(disk1() / "A._", "a");
  EXPECT_EQ(Run(), WizardState::Abort);
  EXPECT_EQ(view_.BoxTexts(),
            (std::vector<std::string>{"Install Error: Error with path" + (installed() / "SUB/DEEP").string()}));
  EXPECT_FALSE(fs::exists(installed() / "A"));
}

// A destination that cannot be written is reported as such and ends the
// install; no disk prompt follows and nothing half-written stays.
TEST_F(EngineTest, ADestinationThatCannotBeCreatedAborts) {
  Write(disk1() / "INSTALL.DAT", "-1 A 1\n-1 B 1\n");
  Write(disk1() / "A._", "a");
  Write(disk1() / "B._", "b");
  fs::create_directories(installed() / "A/in the way");
  EXPECT_EQ(Run(), WizardState::Abort);
  EXPECT_EQ(view_.BoxTexts(),
            (std::vector<std::string>{"Install Error: Error Creating " + (installed() / "A").string()}));
  EXPECT_FALSE(fs::exists(installed() / "B"));
  EXPECT_EQ(std::distance(fs::directory_iterator(installed()), {}), 1);
}

TEST_F(EngineTest, AFullDestinationAbortsAndLeavesNoPartialFile) {
  Write(disk1() / "INSTALL.DAT", "-1 BIG.BIN 100000\n");
  fs::copy_file(kLzFixtures / "L100000.BI_", disk1() / "BIG.BI_");
  fs::create_directories(installed());
  // A file-size limit stands for a full disk: writes past it fail.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  const auto previous = signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old;
  limit.rlim_cur = 10000;
  setrlimit(RLIMIT_FSIZE, &limit);
  const WizardState state = Run();
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(state, WizardState::Abort);
  EXPECT_EQ(view_.BoxTexts(),
            (std::vector<std::string>{"Install Error: Error Writing " + (installed() / "BIG.BIN").string()}));
  EXPECT_TRUE(fs::is_empty(installed()));
}

// Exit during the copy: the current file stops before its next block and is
// not left behind; no further file is opened and nothing is joined.
TEST_F(EngineTest, ExitDuringTheCopyStopsBeforeTheNextBlock) {
  Write(disk1() / "INSTALL.DAT", "-1 BIG.BIN 100000\n-1 A 1\n-J A+A=C\n");
  fs::copy_file(kLzFixtures / "L100000.BI_", disk1() / "BIG.BI_");
  Write(disk1() / "A._", "a");
  WizardState state = WizardState::Installing;
  int blocksAtExit = 0;
  view_.onPump = [&](int) {
    if (view_.gauges.size() == 6) {
      blocksAtExit = static_cast<int>(view_.gauges.back().fileValue / 4096);
      state = WizardState::Abort;
    }
  };
  fs::create_directories(installed());
  SetupEngine engine(state, disk1().string() + "/", "c:\\vtx\\", view_);
  engine.RunInstall();
  EXPECT_EQ(state, WizardState::Abort);
  EXPECT_EQ(blocksAtExit, 5);
  EXPECT_EQ(view_.gauges.size(), 6u);  // no block after the Exit
  EXPECT_EQ(view_.names, (std::vector<std::string>{"BIG.BIN"}));
  EXPECT_TRUE(fs::is_empty(installed()));
  EXPECT_TRUE(view_.boxes.empty());
}

TEST_F(EngineTest, ADamagedCompressedFileIsReportedAndStaysPending) {
  Write(disk1() / "INSTALL.DAT", "-1 BIG.BIN 100000\n");
  const auto whole = ReadFileBytes(kLzFixtures / "L100000.BI_");
  Write(disk1() / "BIG.BI_", std::string(whole.begin(), whole.begin() + 20000));
  EXPECT_EQ(Run(), WizardState::Abort);
  EXPECT_EQ(view_.BoxTexts(),
            (std::vector<std::string>{"Install Error: Error Expanding " + (disk1() / "BIG.BI_").string(),
                                      "Install: Please insert disk #1"}));
  EXPECT_TRUE(fs::is_empty(installed()));
  EXPECT_EQ(done_, 0);
}

// The gauge sums are 64 bits: sizes of two files of nearly 2 GB add up.
TEST_F(EngineTest, GaugeSumsPassTwoGigabytes) {
  Write(disk1() / "INSTALL.DAT", "-3 A 2147483647\n-2 B 2147483647\n-4 C 1\n");
  EXPECT_EQ(Run(), WizardState::Abort);  // Cancel at the prompt
  EXPECT_EQ(total_, 2LL * 2147483647 + 1);
  EXPECT_EQ(view_.BoxTexts(), (std::vector<std::string>{"Install: Please insert disk #2"}));
}

// A list that gives a size below the expanded one: the file gauge's maximum
// grows with the bytes written.
TEST_F(EngineTest, ASizeBelowTheExpandedOneRaisesTheMaximum) {
  Write(disk1() / "INSTALL.DAT", "-1 BIG.BIN 10\n");
  fs::copy_file(kLzFixtures / "L100000.BI_", disk1() / "BIG.BI_");
  EXPECT_EQ(Run(), WizardState::Installing);
  ASSERT_FALSE(view_.gauges.empty());
  for (const Gauges& g : view_.gauges) EXPECT_LE(g.fileValue, g.fileMaximum);
  EXPECT_EQ(view_.gauges.back().fileMaximum, 100000);
  EXPECT_EQ(total_, 100000);
}

class InstallPathTest : public EngineTest {
 protected:
  // CheckInstallPath with its message shown headless; answers the result,
  // the directory after it and what was shown.
  std::tuple<int, std::string, std::string> Check(std::string directory) {
    std::istringstream in;
    std::ostringstream err;
    kit::HeadlessBackend backend(in, err);
    kit::ScopedBackend use(backend);
    const int result = CheckInstallPath(nullptr, directory);
    return {result, directory, err.str()};
  }
};

struct PathCase {
  const char* entered;
  int result;
  const char* after;
  const char* shown;
};

const PathCase kPaths[] = {
    {"c:\\vtx", 0, "c:\\vtx\\", ""},
    {"C:\\VTX\\", 0, "C:\\VTX\\", ""},  // found without regard to case
    {"c:\\new", 0, "c:\\new\\", ""},
    {"", 1, "\\", "Install Warning: \\ is not a valid path\n"},
    {"vtx", 1, "vtx\\", "Install Warning: vtx\\ is not a valid path\n"},
    {"c:\\a\\b\\", 1, "c:\\a\\b\\", "Install Warning: c:\\a\\b\\ is not a valid path\n"},
    {"c:\\file", 1, "c:\\file\\", "Install Warning: c:\\file\\ is not a valid path\n"},
};

TEST_F(InstallPathTest, TheInstallDirectoryMustBeAbsoluteAndOneLevelFromAnExistingOne) {
  fs::create_directories(installed());
  Write(root_ / "drive_c/file", "x");
  for (const PathCase& c : kPaths) {
    const auto [result, after, shown] = Check(c.entered);
    EXPECT_EQ(result, c.result) << c.entered;
    EXPECT_EQ(after, c.after) << c.entered;
    EXPECT_EQ(shown, c.shown) << c.entered;
  }
  EXPECT_TRUE(fs::is_directory(root_ / "drive_c/new"));
  EXPECT_EQ(std::get<0>(Check((root_ / "linux").string() + "/")), 0);
  EXPECT_TRUE(fs::is_directory(root_ / "linux"));
}

TEST(InstalledFileModeTest, ProgramsAreExecutable) {
  const auto mode = [](std::string_view s) {
    return InstalledFileMode({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()});
  };
  EXPECT_EQ(mode("\x7f"
                 "ELF\x02\x01"),
            0755u);
  EXPECT_EQ(mode("#!/bin/sh"), 0755u);
  EXPECT_EQ(mode("#"), 0644u);
  EXPECT_EQ(mode("\x7f"
                 "EL"),
            0644u);
  EXPECT_EQ(mode(""), 0644u);
  EXPECT_EQ(mode("[Printers]"), 0644u);
}

}  // namespace
