// Drives the setup wizard headless through the kit: each modal step is
// answered by the next entry of a script (its template and what to do:
// type into a control, press a button), input lines answer the engine's
// boxes and folder dialog, and a backend notes what the screen would show
// (the installing dialog, the gauges, the file-name label).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "install/setup/wizard/templates.h"
#include "install/setup/wizard/wizard.h"
#include "kit/backend/headless.h"
#include "testing/install/install_fixtures.h"

namespace wizard_testing {

class WizardBackend : public kit::HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;

  void WindowChanged(zWindow& w) override {
    if (auto* d = dynamic_cast<zDialog*>(&w); d && d->TemplateId() == setup::InstallingTemplate().id) installing = d;
    if (auto* g = dynamic_cast<ProgressGauge*>(&w)) {
      if (!fileGauge) fileGauge = g;
      if (std::find(gauges.begin(), gauges.end(), g) == gauges.end()) gauges.push_back(g);
    }
  }
  void ControlChanged(kit::Control& c) override {
    if (c.Id() == setup::kFileNameLabel && !c.Text().empty()) names.push_back(c.Text());
  }
  // A gauge's last paint is kept when it goes (a window going is no
  // longer the gauge it was).
  void WindowDestroyed(zWindow& w) override {
    if (std::erase(gauges, &w) != 0) gaugePaints.push_back(LastPaint(w));
    if (&w == installing) installing = nullptr;
    if (&w == fileGauge) fileGauge = nullptr;
    HeadlessBackend::WindowDestroyed(w);
  }
  // Where the installing dialog's Exit can arrive while the engine pumps.
  void Poll() override {
    if (onPoll) onPoll(*this);
  }

  zDialog* installing = nullptr;
  ProgressGauge* fileGauge = nullptr;
  std::vector<const zWindow*> gauges;
  std::vector<std::string> names;  // the file-name label, as it changed
  std::vector<std::vector<kit::PaintOp>> gaugePaints;
  std::function<void(WizardBackend&)> onPoll;
};

// One modal step answered: the template it must be and what to do there.
struct Answer {
  int templateId;
  std::function<void(zDialog&)> act;
};

inline std::function<void(zDialog&)> Press(int id) {
  return [id](zDialog& d) { d.Press(id); };
}

inline std::function<void(zDialog&)> TypeAndPress(int control, const std::string& text, int id) {
  return [=](zDialog& d) {
    d.Item(control).Type(text);
    d.Press(id);
  };
}

// A scratch user: drive C: in a folder of its own, XDG folders, and an
// xdg-open that records the file it was asked to open.
class WizardTest : public ::testing::Test {
 protected:
  WizardTest()
      : xdg_(root_.path()),
        windir_("VTX_WINDIR", (root_ / "windir").string()),
        path_("PATH", (root_ / "bin").string() + ":" + std::getenv("PATH")) {
    std::filesystem::create_directories(root_ / "windir/dosdevices");
    std::filesystem::create_directories(root_ / "drive c");
    std::filesystem::create_directories(root_ / "bin");
    std::filesystem::create_symlink(root_ / "drive c", root_ / "windir/dosdevices/c:");
    testing_support::WriteArgvStub(root_ / "bin/xdg-open", root_ / "xdg-open.rec");
    for (const kit::DialogTemplate* t :
         {&setup::WelcomeTemplate(), &setup::DirectoryTemplate(), &setup::SuccessTemplate(), &setup::AbortTemplate()})
      kit::RegisterHeadlessFill(t->id, [this](zDialog& d, kit::HeadlessInput&) {
        steps.push_back(d.TemplateId());
        rects.push_back(d.WindowRect());
        if (script.empty()) return;  // left open: the kit gives up
        Answer next = script.front();
        script.pop_front();
        EXPECT_EQ(next.templateId, d.TemplateId());
        next.act(d);
      });
  }
  ~WizardTest() override {
    for (int id : {102, 118, 119, 120}) kit::RegisterHeadlessFill(id, {});
  }

  std::filesystem::path Installed() const { return root_ / "drive c/vtx"; }

  // The setup program's main on the source directory, lines answering
  // the engine's questions.
  void Run(const std::string& sourceDirectory, const std::string& lines = "") {
    input_.str(lines);
    zApp app(sourceDirectory, win::SW_SHOWNORMAL);
    SetupMain(app);
  }
  std::string Shown() const { return shown_.str(); }

  testing_support::TempFolder root_{"vtxwizard"};
  testing_support::ScratchXdg xdg_;
  testing_support::ScopedEnv windir_, path_;
  std::istringstream input_;
  std::ostringstream shown_;
  WizardBackend backend{input_, shown_};
  kit::ScopedBackend use{backend};
  std::deque<Answer> script;
  std::vector<int> steps;  // the templates of the modal steps, in order
  std::vector<zRect> rects;
};

}  // namespace wizard_testing
