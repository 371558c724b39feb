/*
 * Runs TempFile and its helpers on real files, with a fresh temporary folder for each fixture
 * test. The outcome is read back from the disk: the target's content and mode, and the entries
 * left in the folder, where a forgotten temporary would show up as one too many. One test works on
 * names alone and touches no file.
 */
#include "platform/files/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "testing/files/files.h"
#include "testing/install/install_fixtures.h"

namespace fs = std::filesystem;

namespace {

class TempFileTest : public ::testing::Test {
 protected:
  std::size_t Entries() const {
    // The iterator leaves out only "." and "..", so a temporary, whose name begins with a dot, is
    // counted.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  // Must stay above dir_, which is initialised from it in the order of declaration.
  testing_support::TempFolder temp_{"vtxfiles"};
  const fs::path dir_ = temp_.path();
};

TEST_F(TempFileTest, CommitReplacesTheTargetWholeWithTheMode) {
  const fs::path target = dir_ / "prog";
  std::ofstream(target) << "old content";
  win::TempFile file = win::TempFile::Beside(target);
  ASSERT_TRUE(file);
  // A rename replaces a file only within one file system, which the shared folder ensures.
  EXPECT_EQ(file.Path().parent_path(), dir_);
  const std::uint8_t bytes[] = {'n', 'e', 'w'};
  ASSERT_EQ(win::WriteAll(file.Fd(), bytes), 3u);
  // Until the commit the old content stands.
  EXPECT_EQ(testing_support::ReadFileText(target), "old content");
  ASSERT_TRUE(file.Commit(0755));
  EXPECT_EQ(testing_support::ReadFileText(target), "new");
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  // The temporary has become the target, so one entry remains.
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(TempFileTest, AFileNotCommittedLeavesNothingAndTheTargetAsItWas) {
  const fs::path target = dir_ / "data";
  std::ofstream(target) << "kept";
  {
    // The block ends the TempFile's life without a Commit; its destructor has to do the removal
    // before the checks below.
    win::TempFile file = win::TempFile::Beside(target);
    ASSERT_TRUE(file);
    const std::uint8_t bytes[] = {'x'};
    win::WriteAll(file.Fd(), bytes);
  }
  EXPECT_EQ(testing_support::ReadFileText(target), "kept");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(TempFileTest, ALinkAtTheTargetIsReplacedNeverWrittenThrough) {
  const fs::path victim = dir_ / "victim";
  std::ofstream(victim) << "untouched";
  fs::create_symlink(victim, dir_ / "link");
  ASSERT_TRUE(win::WriteFileWhole(dir_ / "link", "text", 0644));
  // The rename replaces the link itself. Opening the link for writing would have changed victim
  // instead.
  EXPECT_FALSE(fs::is_symlink(dir_ / "link"));
  EXPECT_EQ(testing_support::ReadFileText(dir_ / "link"), "text");
  EXPECT_EQ(testing_support::ReadFileText(victim), "untouched");
}

// The id of a process that has ended.
long EndedProcess() {
  const pid_t child = fork();
  // _exit skips the exit handlers and stream buffers that the child copied from the test program.
  if (child == 0) _exit(0);
  int status = 0;
  // Until it is waited for, an ended child still has its id, and the signal test in Beside would
  // count it as running.
  waitpid(child, &status, 0);
  return child;
}

// A set, because a folder is listed in no fixed order.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}

TEST_F(TempFileTest, AReplacementKeepsThePermissionsANewFileTakesTheUmasks) {
  const fs::path target = dir_ / "SHIP.LBX";
  std::ofstream(target) << "old";
  // 0640 differs from the 0600 a temporary starts with and from the 0644 checked below, so it can
  // only come from the target.
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  EXPECT_EQ(win::ReplacementMode(target), 0640u);
  ASSERT_TRUE(win::WriteFileWhole(target, "new", win::ReplacementMode(target)));
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // The umask belongs to the whole process: it is fixed here to make the result predictable, 0666
  // & ~022 = 0644, and restored for the tests that follow.
  const mode_t mask = umask(022);
  EXPECT_EQ(win::ReplacementMode(dir_ / "NEW.INI"), 0644u);
  umask(mask);
}

TEST_F(TempFileTest, StaleTemporariesOfTheTargetGoOthersStay) {
  const fs::path target = dir_ / "VTX.INI";
  const std::string ended = std::to_string(EndedProcess());
  // The parent is surely another running process. This process's own id with "-0" would collide
  // with the first name that Beside tries.
  const std::string running = std::to_string(getppid());
  const std::set<std::string> kept = {
      ".VTX.INI.save" + running + "-0",  // a running program's
      ".SHIP.LBX.save" + ended + "-0",   // another file's
      ".VTX.INI.saved",                  // not a temporary's name
      "VTX.INI.save" + ended + "-0",     // nor this
  };
  // ".VTX.INI.saved" does begin with the prefix ".VTX.INI.save", but a 'd' follows where a digit
  // must stand.
  for (const std::string& name : kept) std::ofstream(dir_ / name) << "x";
  std::ofstream(dir_ / (".VTX.INI.save" + ended + "-0")) << "x";
  // The gap between 0 and 3 shows that leftovers are found by listing the folder, not by counting
  // up.
  std::ofstream(dir_ / (".VTX.INI.save" + ended + "-3")) << "x";
  {
    win::TempFile file = win::TempFile::Beside(target);
    ASSERT_TRUE(file);
    long pid = 0;
    EXPECT_TRUE(win::TempFile::IsTemporaryOf(target, file.Path().filename().string(), &pid));
    EXPECT_EQ(pid, getpid());
    ASSERT_TRUE(file.Commit(0644));
  }
  // Both leftovers of the ended process are gone, and the new temporary now bears the target's
  // name.
  std::set<std::string> expected = kept;
  expected.insert("VTX.INI");
  EXPECT_EQ(Names(dir_), expected);
}

TEST(TempFileNames, ATemporaryCarriesTheTargetsNameAndAnId) {
  // Only the file name of the target counts, so the path need not exist.
  const fs::path target = "/x/SHIP.LBX";
  const struct {
    const char* name;
    bool is;
    long pid;
  } cases[] = {
      {".SHIP.LBX.save123-0", true, 123}, {".SHIP.LBX.save123-17", true, 123}, {".SHIP.LBX.save-1", false, 0},
      {".SHIP.LBX.save123", false, 0},    {".SHIP.LBX.saveabc-1", false, 0},   {".ship.lbx.save1-1", false, 0},
      {"SHIP.LBX.save1-1", false, 0},
  };
  for (const auto& c : cases) {
    long pid = 0;
    EXPECT_EQ(win::TempFile::IsTemporaryOf(target, c.name, &pid), c.is) << c.name;
    // IsTemporaryOf sets the id only when it answers true.
    if (c.is) {
      EXPECT_EQ(pid, c.pid) << c.name;
    }
  }
}

TEST_F(TempFileTest, AMissingFolderGivesNoFile) {
  // Listing the missing folder fails quietly, then the first open fails with an error other than
  // EEXIST and ends the search; the folder is not created.
  EXPECT_FALSE(win::TempFile::Beside(dir_ / "none" / "file"));
  EXPECT_FALSE(win::WriteFileWhole(dir_ / "none" / "file", "x", 0644));
}

}  // namespace
