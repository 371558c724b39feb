// The wizard driven headless through the kit on installation media made of
// the build (install/make-media.sh): from the welcome to the success box,
// and Exit in the middle of a copy.
#include <algorithm>
#include <fstream>
#include <memory>

#include "install/setup/list/installlist.h"
#include "install/setup/wizard/tests/wizard_script.h"
#include "kit/app/app.h"
#include "kit/dialog/msgbox.h"
#include "platform/paths/paths.h"
#include "testing/command/command.h"
#include "testing/files/files.h"

namespace fs = std::filesystem;
using namespace wizard_testing;
using testing_support::ReadFileBytes;
using testing_support::ReadFileText;

namespace {

fs::path BinDir() { return win::ProgramFile().parent_path(); }

class WizardMediaTest : public WizardTest {
 protected:
  // The media of the build: made once by the test run before these
  // ($VTX_TEST_MEDIA), else here.
  static void SetUpTestSuite() {
    if (const char* made = std::getenv("VTX_TEST_MEDIA")) {
      media_ = made;
      return;
    }
    built_ = std::make_unique<testing_support::TempFolder>("vtxwizardmedia");
    media_ = *built_ / "made";
    const auto run = testing_support::RunTool(
        {(fs::path(VTX_SOURCE_DIR) / "install/make-media.sh").string(), BinDir().string(), media_.string()}, true);
    ASSERT_EQ(run.exitCode, 0) << run.output;
  }
  static void TearDownTestSuite() { built_.reset(); }

  static fs::path Disk(int n) { return media_ / ("disk" + std::to_string(n)); }

  // The files of the list, disk by disk in list order: the order in which
  // the two passes copy them.
  static std::vector<std::string> CopyOrder() {
    const ListReading reading = ReadInstallList(ReadFileText(Disk(1) / "INSTALL.DAT"));
    std::vector<std::string> names;
    for (int disk : {1, 2})
      for (const FileEntry& e : reading.list.files)
        if (e.disk == disk) names.push_back(e.fileName);
    return names;
  }

  static std::unique_ptr<testing_support::TempFolder> built_;
  static fs::path media_;
};

std::unique_ptr<testing_support::TempFolder> WizardMediaTest::built_;
fs::path WizardMediaTest::media_;

// Whether a gauge's paint shows it full: bars and no white inside.
bool Full(const std::vector<kit::PaintOp>& paint) {
  bool bars = false;
  for (const kit::PaintOp& op : paint) {
    if (op.kind == kit::PaintOp::Kind::MonoBitmap) bars = op.rect.width > 0;
    if (op.kind == kit::PaintOp::Kind::Fill && op.colour == kWhite && op.rect.width > 0) return false;
  }
  return bars;
}

TEST_F(WizardMediaTest, FromTheWelcomeToTheSuccessBox) {
  script = {{102, Press(setup::kContinue)}, {119, Press(setup::kContinue)}, {118, Press(win::IDCANCEL)}};
  // OK at the prompt for disk 2, then its folder.
  Run(Disk(1).string() + "/", "o\n" + Disk(2).string() + "\n");
  EXPECT_EQ(steps, (std::vector<int>{102, 119, 118}));
  EXPECT_EQ(Shown(), "Install: Please insert disk #2\nFolder of disk #2: " + Disk(1).string() + "/\n");

  // The label named every file as its copy began, disk 1's first.
  EXPECT_EQ(backend.names, CopyOrder());
  // The two parts joined, every file as built.
  EXPECT_TRUE(ReadFileBytes(Installed() / "vtxprint") == ReadFileBytes(BinDir() / "vtxprint"));
  EXPECT_FALSE(fs::exists(Installed() / "vtxprint.1"));
  EXPECT_TRUE(ReadFileBytes(Installed() / "libvtxshared.so") == ReadFileBytes(BinDir() / "libvtxshared.so"));
  EXPECT_TRUE(ReadFileBytes(Installed() / "DRIVERS/caret2lbl.so") == ReadFileBytes(BinDir() / "DRIVERS/caret2lbl.so"));
  EXPECT_EQ(ReadFileText(Installed() / "read.me"), ReadFileText(fs::path(VTX_SOURCE_DIR) / "README.md"));
  // Both gauges were full when they went.
  ASSERT_EQ(backend.gaugePaints.size(), 2u);
  EXPECT_TRUE(Full(backend.gaugePaints[0]));
  EXPECT_TRUE(Full(backend.gaugePaints[1]));
  // The group stands; the readme was not opened.
  EXPECT_TRUE(fs::exists(root_ / "data/applications/quillforge-veltrascribe-print.desktop"));
  EXPECT_FALSE(fs::exists(root_ / "xdg-open.rec"));
}

// Exit in the middle of vtxprint's first part, with more than one block to
// go: the part is not kept, nothing is asked or joined, and the abort
// notice follows.
TEST_F(WizardMediaTest, ExitDuringACopyAbortsAndKeepsOnlyTheWholeFiles) {
  script = {{102, Press(setup::kContinue)}, {119, Press(setup::kContinue)}, {120, Press(win::IDOK)}};
  const std::vector<std::string> order = CopyOrder();
  ASSERT_EQ(order[2], "vtxprint.1");
  bool pressed = false;
  backend.onPoll = [&](WizardBackend& b) {
    const ProgressGauge* g = b.fileGauge;
    if (pressed || !b.installing || !g || b.names.size() != 3 || g->Value() <= 0 || g->Value() + 8192 > g->Maximum())
      return;
    pressed = true;
    win::PostMessage(b.installing, kit::WM_KIT_PRESS, setup::kExit, 0);
  };
  Run(Disk(1).string() + "/", "o\n" + Disk(2).string() + "\n");
  EXPECT_TRUE(pressed);
  EXPECT_EQ(steps, (std::vector<int>{102, 119, 120}));
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(backend.names, (std::vector<std::string>(order.begin(), order.begin() + 3)));
  std::vector<std::string> installed;
  for (const auto& e : fs::recursive_directory_iterator(Installed())) installed.push_back(e.path().filename().string());
  std::sort(installed.begin(), installed.end());
  EXPECT_EQ(installed, (std::vector<std::string>{"DRIVERS", "libvtxshared.so", "read.me"}));
}

}  // namespace
