/*
 * Checks the building of the paths and the expansion of one file by calling them directly, without
 * starting any program. Each test works in a temporary folder of its own, and the compressed
 * fixtures of the source tree serve as input. The expected results cover the returned value as
 * well as what is left on disk: contents, permissions and files that must not exist.
 */
#include "install/bootstrap/bootstrap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/paths/paths.h"
#include "testing/files/files.h"
#include "testing/install/install_fixtures.h"

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::ReadFileText;

namespace {

const fs::path kLzFixtures = fs::path(VTX_SOURCE_DIR) / "platform/lzexpand/tests/fixtures";

TEST(BootstrapTest, PathsLieInTheOwnFolderAndInANewPrivateFolder) {
  testing_support::TempFolder root("vtxboot");
  // Has to be set before the call below, which takes its temporary folder from the environment.
  testing_support::ScopedEnv tmp("TMPDIR", root.path().string());
  const auto p = BuildBootstrapPaths();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->ownDirectory, win::ProgramFile().parent_path().string() + "/");
  EXPECT_EQ(p->setupSource, p->ownDirectory + "QFINST.EX_");
  EXPECT_EQ(p->cleanupSource, p->ownDirectory + "TIDY.EX_");
  EXPECT_EQ(p->windowsDirectory.parent_path(), root.path());
  // Eight is the length of the prefix; the six characters behind it differ from run to run.
  EXPECT_EQ(p->windowsDirectory.filename().string().substr(0, 8), "vtxsetup");
  EXPECT_EQ(p->setupTarget, p->windowsDirectory / "QFINST.EXE");
  EXPECT_EQ(p->cleanupTarget, p->windowsDirectory / "TIDY.EXE");
  EXPECT_EQ(fs::status(p->windowsDirectory).permissions(), fs::perms(0700));
  // The first folder still exists, so a second call must come up with another name.
  EXPECT_NE(BuildBootstrapPaths()->windowsDirectory, p->windowsDirectory);
}

TEST(BootstrapTest, ExpandFileMakesANewPrivateCopy) {
  testing_support::TempFolder root("vtxboot");
  EXPECT_EQ(ExpandFile(kLzFixtures / "L100000.BI_", root / "COPY"), ExpandResult::Expanded);
  EXPECT_EQ(ReadFileBytes(root / "COPY"), ReadFileBytes(kLzFixtures / "L100000.BIN"));
  EXPECT_EQ(fs::status(root / "COPY").permissions(), fs::perms(0700));
  // The source is opened before the target is created, so a missing source leaves no empty file.
  EXPECT_EQ(ExpandFile(root / "NONE.EX_", root / "NONE"), ExpandResult::Missing);
  EXPECT_FALSE(fs::exists(root / "NONE"));
}

// A file or a link planted where the copy goes is never written, and a
// copy that is not whole is not left behind to be started.
TEST(BootstrapTest, ExpandFileRefusesWhatWasThereAndRemovesWhatIsNotWhole) {
  testing_support::TempFolder root("vtxboot");
  std::ofstream(root / "PLANTED") << "planted";
  std::ofstream(root / "VICTIM") << "victim";
  fs::create_symlink(root / "VICTIM", root / "LINK");
  EXPECT_EQ(ExpandFile(kLzFixtures / "L4096.BI_", root / "PLANTED"), ExpandResult::Failed);
  // The link leads to a file that exists; its unchanged text below shows that the link was not
  // followed.
  EXPECT_EQ(ExpandFile(kLzFixtures / "L4096.BI_", root / "LINK"), ExpandResult::Failed);
  EXPECT_EQ(ReadFileText(root / "PLANTED"), "planted");
  EXPECT_EQ(ReadFileText(root / "VICTIM"), "victim");

  const auto whole = ReadFileBytes(kLzFixtures / "L100000.BI_");
  // Only the first 9000 bytes are kept. The source can still be opened, so the result is Failed
  // and not Missing. The temporary stream closes at the end of this statement, before ExpandFile
  // reads the file.
  std::ofstream(root / "CUT.EX_", std::ios::binary).write(reinterpret_cast<const char*>(whole.data()), 9000);
  EXPECT_EQ(ExpandFile(root / "CUT.EX_", root / "CUT"), ExpandResult::Failed);
  EXPECT_FALSE(fs::exists(root / "CUT"));
}

}  // namespace
