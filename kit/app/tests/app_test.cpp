#include "kit/app/app.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "kit/app/pump.h"
#include "kit/app/window.h"
#include "kit/backend/headless.h"

namespace {

// Records the commands and paints it gets; command 99 asks for a quit.
class Recorder : public zWindow {
 public:
  Recorder() : zWindow(nullptr) { Show(); }
  bool OnCommand(int id, std::int64_t param) override {
    commands.push_back(id);
    params.push_back(param);
    if (id == 99) win::PostQuitMessage(static_cast<int>(param));
    return true;
  }
  void Paint(zPaintContext&) override { ++paints; }
  std::vector<int> commands;
  std::vector<std::int64_t> params;
  int paints = 0;
};

struct Fixture : ::testing::Test {
  std::istringstream in;
  std::ostringstream err;
  kit::HeadlessBackend backend{in, err};
  kit::ScopedBackend use{backend};
  zApp app{"", win::SW_SHOWNORMAL};
};

using AppTest = Fixture;

TEST_F(AppTest, LoopEndsWithTheQuitCodeAfterQueuedMessages) {
  Recorder w;
  win::PostMessage(&w, win::WM_COMMAND, 1, 10);
  win::PostQuitMessage(42);
  win::PostMessage(&w, win::WM_COMMAND, 2, -1);  // queued messages come before the quit
  EXPECT_EQ(app.Run(), 42);
  EXPECT_EQ(app.ExitCode(), 42);
  EXPECT_EQ(w.commands, (std::vector<int>{1, 2}));
  EXPECT_EQ(w.params, (std::vector<std::int64_t>{10, -1}));
}

TEST_F(AppTest, QuitFromAHandlerCarriesItsCode) {
  Recorder w;
  win::PostMessage(&w, win::WM_COMMAND, 99, 3);
  EXPECT_EQ(app.Run(), 3);
}

TEST_F(AppTest, SentMessagesRunAtOncePostedOnesInTheLoop) {
  Recorder w;
  win::PostMessage(&w, win::WM_COMMAND, 1, 0);
  EXPECT_EQ(win::SendMessage(&w, win::WM_COMMAND, 2, 0), 1);
  EXPECT_EQ(w.commands, (std::vector<int>{2}));
  win::PostQuitMessage(0);
  app.Run();
  EXPECT_EQ(w.commands, (std::vector<int>{2, 1}));
}

TEST_F(AppTest, MessagesToADestroyedWindowAreDropped) {
  auto w = std::make_unique<Recorder>();
  zWindow* gone = w.get();
  win::PostMessage(gone, win::WM_COMMAND, 1, 0);
  w.reset();
  EXPECT_FALSE(win::IsWindow(gone));
  EXPECT_EQ(win::SendMessage(gone, win::WM_COMMAND, 1, 0), 0);
  win::PostQuitMessage(0);
  EXPECT_EQ(app.Run(), 0);
}

TEST_F(AppTest, ClosingTheMainFrameEndsTheLoop) {
  zFrame frame("Main", win::WS_CAPTION);
  zFrame other("Other", win::WS_CAPTION);
  EXPECT_EQ(app.MainWindow(), &frame);
  frame.Show();
  other.Show();
  win::PostMessage(&other, win::WM_CLOSE, 0, 0);  // not the main window: only hides
  win::PostMessage(&frame, win::WM_CLOSE, 0, 0);
  win::PostMessage(&other, win::WM_COMMAND, 5, 0);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_FALSE(frame.IsVisible());
  EXPECT_FALSE(other.IsVisible());
}

TEST_F(AppTest, IdleAtTheEndOfInputClosesTheMainFrame) {
  in.str("stray line\n");
  zFrame frame("Main", win::WS_CAPTION);
  frame.Show();
  EXPECT_EQ(app.Run(), 0);
  EXPECT_FALSE(frame.IsVisible());
  EXPECT_TRUE(in.eof());
}

TEST_F(AppTest, IdleWithoutAMainWindowStillEnds) { EXPECT_EQ(app.Run(), 0); }

TEST_F(AppTest, PumpServesPendingMessagesAndKeepsAQuitForTheLoop) {
  Recorder w;
  win::PostMessage(&w, win::WM_COMMAND, 1, 0);
  win::PostQuitMessage(5);
  EXPECT_EQ(PumpMessages(&w), 1);
  EXPECT_EQ(w.commands, (std::vector<int>{1}));
  win::PostMessage(&w, win::WM_COMMAND, 2, 0);
  EXPECT_EQ(app.Run(), 5);
  EXPECT_EQ(w.commands, (std::vector<int>{1, 2}));
}

TEST_F(AppTest, InvalidatingPaintsOnceWhenThePumpRuns) {
  Recorder w;
  EXPECT_EQ(PumpMessages(nullptr), 0);
  const int before = w.paints;
  w.Invalidate();
  w.Invalidate();
  EXPECT_EQ(w.paints, before);  // only marks
  EXPECT_EQ(PumpMessages(nullptr), 0);
  EXPECT_EQ(w.paints, before + 1);
  w.Hide();
  w.Invalidate();
  PumpMessages(nullptr);
  EXPECT_EQ(w.paints, before + 1);  // hidden windows do not paint
}

// A backend whose dialog keyboard handling takes every message.
class GreedyDialogs : public kit::HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  bool IsDialogMessage(zWindow&, const zMessage&) override { return true; }
};

TEST_F(AppTest, PumpSkipsDialogHandlingForAWindowThatIsGone) {
  GreedyDialogs greedy(in, err);
  kit::ScopedBackend useGreedy(greedy);
  Recorder target;
  auto owner = std::make_unique<Recorder>();
  win::PostMessage(&target, win::WM_COMMAND, 1, 0);
  PumpMessages(owner.get());
  EXPECT_TRUE(target.commands.empty());  // the owner's dialog handling took it
  zWindow* gone = owner.get();
  owner.reset();
  win::PostMessage(&target, win::WM_COMMAND, 2, 0);
  PumpMessages(gone);
  EXPECT_EQ(target.commands, (std::vector<int>{2}));
}

TEST_F(AppTest, ButtonSendsItsCommandOnlyWhenItCanBePressed) {
  Recorder parent;
  zButton button(&parent, 1001, "Print", {10, 10, 60, 24});
  EXPECT_FALSE(button.Press());  // not shown yet
  button.Show();
  EXPECT_TRUE(button.Press());
  button.Enable(false);
  EXPECT_FALSE(button.Press());
  EXPECT_EQ(parent.commands, (std::vector<int>{1001}));
}

}  // namespace
