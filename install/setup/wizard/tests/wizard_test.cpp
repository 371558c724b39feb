// The wizard's steps headless, on sources made here: where Exit, Back and
// a refused directory lead, what ends the success step, and which dialogs
// close at all.
#include <fstream>

#include "install/setup/wizard/tests/wizard_script.h"
#include "kit/dialog/msgbox.h"
#include "testing/files/files.h"

namespace fs = std::filesystem;
using namespace wizard_testing;

namespace {

TEST_F(WizardTest, ExitAtTheWelcomeLeadsToTheAbortNotice) {
  script = {{102, Press(setup::kExit)}, {120, Press(win::IDOK)}};
  Run((root_ / "nowhere/").string());
  EXPECT_EQ(steps, (std::vector<int>{102, 120}));
  EXPECT_TRUE(script.empty());
  EXPECT_FALSE(fs::exists(Installed()));
  // Centred on the 640 x 480 screen: 266 x 155 and 131 x 58 dialog units.
  EXPECT_EQ(rects[0], (zRect{121, 115, 399, 251}));
  EXPECT_EQ(rects[1], (zRect{222, 193, 196, 94}));
}

TEST_F(WizardTest, BackReturnsToTheWelcomeAndARefusedDirectoryKeepsTheDialogOpen) {
  script = {
      {102, Press(setup::kContinue)},
      {119,
       [](zDialog& d) {
         EXPECT_EQ(d.Item(setup::kDirectoryEdit).Text(), "c:\\vtx\\");
         d.Press(setup::kBack);
       }},
      {102, Press(setup::kContinue)},
      {119,
       [this](zDialog& d) {
         d.Item(setup::kDirectoryEdit).Type("c:\\no\\such");
         d.Press(setup::kContinue);
         EXPECT_FALSE(d.Ended());
         EXPECT_EQ(Shown(), "Install Warning: c:\\no\\such\\ is not a valid path\n");
         d.Press(setup::kExit);
       }},
      {120, Press(win::IDOK)},
  };
  Run((root_ / "nowhere/").string());
  EXPECT_EQ(steps, (std::vector<int>{102, 119, 102, 119, 120}));
  EXPECT_TRUE(script.empty());
  EXPECT_FALSE(fs::exists(root_ / "drive c/no"));
}

TEST_F(WizardTest, AStepLeftOpenIsExit) {
  script = {};  // the kit gives up on every dialog
  Run((root_ / "nowhere/").string());
  EXPECT_EQ(steps, (std::vector<int>{102, 120}));
}

// Escape sends Cancel (2) and the close box WM_CLOSE: dialogs without a
// system menu and without a Cancel button stay open for both.
TEST_F(WizardTest, OnlyTheSuccessBoxCloses) {
  const auto stays = [](int then) {
    return [then](zDialog& d) {
      win::SendMessage(&d, win::WM_CLOSE, 0, 0);
      win::SendMessage(&d, win::WM_COMMAND, win::IDCANCEL, 0);
      EXPECT_FALSE(d.Ended()) << d.TemplateId();
      d.Press(then);
    };
  };
  script = {{102, stays(setup::kContinue)}, {119, stays(setup::kExit)}, {120, stays(win::IDOK)}};
  Run((root_ / "nowhere/").string());
  EXPECT_EQ(steps, (std::vector<int>{102, 119, 120}));
  EXPECT_TRUE(script.empty());
}

TEST_F(WizardTest, AMissingListEndsTheInstallingStepInAbort) {
  script = {{102, Press(setup::kContinue)}, {119, Press(setup::kContinue)}, {120, Press(win::IDOK)}};
  Run((root_ / "nowhere/").string());
  EXPECT_EQ(steps, (std::vector<int>{102, 119, 120}));
  EXPECT_EQ(Shown(), "Install Error: INSTALL.DAT is missing or damaged: line 1\n");
}

struct SuccessEnd {
  const char* how;
  std::function<void(zDialog&)> act;
  bool readme;
};

// A list of comments only installs nothing and succeeds. The group stands
// before the success box is seen; only View Readme opens the readme.
TEST_F(WizardTest, TheSuccessStepMakesTheGroupFirstAndOpensTheReadmeOnlyForViewReadme) {
  fs::create_directories(root_ / "disk");
  std::ofstream(root_ / "disk/INSTALL.DAT") << "Veltrascribe\n\n; nothing to install\n";
  const fs::path entry = root_ / "data/applications/quillforge-veltrascribe-print.desktop";
  const SuccessEnd ends[] = {
      {"View Readme", Press(win::IDOK), true},
      {"Exit", Press(win::IDCANCEL), false},
      {"the close box", [](zDialog& d) { win::SendMessage(&d, win::WM_CLOSE, 0, 0); }, false},
  };
  for (const SuccessEnd& end : ends) {
    fs::remove(entry);
    fs::remove(root_ / "xdg-open.rec");
    steps.clear();
    script = {{102, Press(setup::kContinue)}, {119, Press(setup::kContinue)}, {118, [&](zDialog& d) {
                                                                                 EXPECT_TRUE(fs::exists(entry))
                                                                                     << end.how;
                                                                                 EXPECT_TRUE(d.IsVisible());
                                                                                 end.act(d);
                                                                               }}};
    Run((root_ / "disk").string() + "/");
    EXPECT_EQ(steps, (std::vector<int>{102, 119, 118})) << end.how;
    if (end.readme) {
      ASSERT_TRUE(testing_support::WaitForFile(root_ / "xdg-open.rec"));
      EXPECT_EQ(testing_support::ReadArgvRecord(root_ / "xdg-open.rec"),
                (std::vector<std::string>{(root_ / "bin/xdg-open").string(), (Installed() / "read.me").string()}));
    } else {
      EXPECT_FALSE(fs::exists(root_ / "xdg-open.rec")) << end.how;
    }
  }
}

}  // namespace
