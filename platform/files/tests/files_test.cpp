#include "platform/files/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "testing/files/files.h"
#include "testing/install/install_fixtures.h"

namespace fs = std::filesystem;

namespace {

class TempFileTest : public ::testing::Test {
 protected:
  std::size_t Entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }
  testing_support::TempFolder temp_{"vtxfiles"};
  const fs::path dir_ = temp_.path();
};

TEST_F(TempFileTest, CommitReplacesTheTargetWholeWithTheMode) {
  const fs::path target = dir_ / "prog";
  std::ofstream(target) << "old content";
  win::TempFile file = win::TempFile::Beside(target);
  ASSERT_TRUE(file);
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
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(TempFileTest, AFileNotCommittedLeavesNothingAndTheTargetAsItWas) {
  const fs::path target = dir_ / "data";
  std::ofstream(target) << "kept";
  {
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
  EXPECT_FALSE(fs::is_symlink(dir_ / "link"));
  EXPECT_EQ(testing_support::ReadFileText(dir_ / "link"), "text");
  EXPECT_EQ(testing_support::ReadFileText(victim), "untouched");
}

TEST_F(TempFileTest, AMissingFolderGivesNoFile) {
  EXPECT_FALSE(win::TempFile::Beside(dir_ / "none" / "file"));
  EXPECT_FALSE(win::WriteFileWhole(dir_ / "none" / "file", "x", 0644));
}

}  // namespace
