/*
 * Drives the message loop, the pump and the window classes through a headless backend and checks
 * what reaches each window. A test posts or sends messages, lets app.Run() or PumpMessages serve
 * the queue, and then compares the records kept by small window subclasses. The fixture gives each
 * test its own backend and application, while the window table with focus, capture and active
 * window is shared by the whole process. Windows are locals of the test body, so they leave that
 * table before the fixture's application and backend go.
 */
#include "kit/app/app.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kit/app/pump.h"
#include "kit/app/window.h"
#include "kit/backend/headless.h"

namespace {

// Records the commands and paints it gets; command 99 asks for a quit.
class Recorder : public zWindow {
 public:
  // Showing a window without a parent activates it and marks it for painting, so a fresh Recorder
  // already has a paint pending.
  Recorder() : zWindow(nullptr) { Show(); }
  bool OnCommand(int id, std::int64_t param) override {
    commands.push_back(id);
    params.push_back(param);
    // The parameter becomes the exit code: command 99 with 3 ends the loop with 3.
    if (id == 99) win::PostQuitMessage(static_cast<int>(param));
    return true;
  }
  void Paint(zPaintContext&) override { ++paints; }
  std::vector<int> commands;
  std::vector<std::int64_t> params;
  int paints = 0;
};

// The member order matters: the backend holds the streams, and the application comes last so that
// it is destroyed while its backend is still in use.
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
  // The negative parameter also checks that the sign survives the way through the queue.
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
  // The answer 1 is OnCommand's true, returned straight through SendMessage; command 1 is still
  // queued at this point.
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
  // The stale pointer is only looked up by its address and not followed.
  EXPECT_FALSE(win::IsWindow(gone));
  EXPECT_EQ(win::SendMessage(gone, win::WM_COMMAND, 1, 0), 0);
  win::PostQuitMessage(0);
  EXPECT_EQ(app.Run(), 0);
}

TEST_F(AppTest, ClosingTheMainFrameEndsTheLoop) {
  zFrame frame("Main", win::WS_CAPTION);
  zFrame other("Other", win::WS_CAPTION);
  // The first frame claimed the main window in its constructor; the second found the place taken
  // and left it.
  EXPECT_EQ(app.MainWindow(), &frame);
  frame.Show();
  other.Show();
  win::PostMessage(&other, win::WM_CLOSE, 0, 0);  // not the main window: only hides
  win::PostMessage(&frame, win::WM_CLOSE, 0, 0);
  // This command is still queued when closing the main frame posts the quit, so the loop must get
  // past it before it ends with 0.
  win::PostMessage(&other, win::WM_COMMAND, 5, 0);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_FALSE(frame.IsVisible());
  EXPECT_FALSE(other.IsVisible());
}

// With nothing queued the loop goes idle and reads the input. Reaching its end must close the main
// frame, whose OnClose posts the quit with code 0.
TEST_F(AppTest, IdleAtTheEndOfInputClosesTheMainFrame) {
  in.str("stray line\n");
  zFrame frame("Main", win::WS_CAPTION);
  frame.Show();
  EXPECT_EQ(app.Run(), 0);
  EXPECT_FALSE(frame.IsVisible());
  EXPECT_TRUE(in.eof());
}

// No frame can post a quit here, so the end of input alone has to end the loop.
TEST_F(AppTest, IdleWithoutAMainWindowStillEnds) { EXPECT_EQ(app.Run(), 0); }

TEST_F(AppTest, PumpServesPendingMessagesAndKeepsAQuitForTheLoop) {
  Recorder w;
  win::PostMessage(&w, win::WM_COMMAND, 1, 0);
  win::PostQuitMessage(5);
  // The pump serves command 1, meets the quit, posts it again with its code 5 and answers 1.
  EXPECT_EQ(PumpMessages(&w), 1);
  EXPECT_EQ(w.commands, (std::vector<int>{1}));
  // Posted after the quit was put back, yet served before it: queued messages still go first.
  win::PostMessage(&w, win::WM_COMMAND, 2, 0);
  EXPECT_EQ(app.Run(), 5);
  EXPECT_EQ(w.commands, (std::vector<int>{1, 2}));
}

TEST_F(AppTest, InvalidatingPaintsOnceWhenThePumpRuns) {
  Recorder w;
  // Drains the paint left by the constructor's Show, so that the count taken next is a steady
  // starting point.
  EXPECT_EQ(PumpMessages(nullptr), 0);
  const int before = w.paints;
  w.Invalidate();
  w.Invalidate();
  EXPECT_EQ(w.paints, before);  // only marks
  EXPECT_EQ(PumpMessages(nullptr), 0);
  EXPECT_EQ(w.paints, before + 1);
  w.Hide();
  // Invalidate returns early for a hidden window, so this leaves no mark for the pump to serve.
  w.Invalidate();
  PumpMessages(nullptr);
  EXPECT_EQ(w.paints, before + 1);  // hidden windows do not paint
}

// A window that notes the order in which paints reach it.
class PaintOrder : public zWindow {
 public:
  // The log is shared by reference between several windows, so it shows the order across them.
  // Show only marks a paint, so nothing is logged during construction.
  PaintOrder(zWindow* parent, std::string name, std::string& log) : zWindow(parent), name_(std::move(name)), log_(log) {
    Show();
  }
  void Paint(zPaintContext&) override { log_ += name_ + " "; }

 private:
  std::string name_;
  std::string& log_;
};

TEST_F(AppTest, UpdatePaintsAWindowAndWhatLiesInItAtOnceOuterFirst) {
  std::string log;
  PaintOrder frame(nullptr, "frame", log);
  PaintOrder pane(&frame, "pane", log);
  PaintOrder inner(&pane, "inner", log);
  PaintOrder hidden(&pane, "hidden", log);
  // It was marked when its constructor showed it, but WM_PAINT draws nothing for a window that is
  // hidden when it is served.
  hidden.Hide();
  PaintOrder other(nullptr, "other", log);
  // Shown windows wait for the pump; Update serves its own at once.
  EXPECT_EQ(log, "");
  inner.Update();
  EXPECT_EQ(log, "inner ");
  // The inner window has used up its mark, so only the frame (depth 0) and the pane (depth 1)
  // paint. The other window is not inside the frame and waits for the pump.
  frame.Update();
  EXPECT_EQ(log, "inner frame pane ");
  EXPECT_EQ(PumpMessages(nullptr), 0);
  EXPECT_EQ(log, "inner frame pane other ");  // nothing twice
  frame.Update();                             // nothing pending
  EXPECT_EQ(log, "inner frame pane other ");
}

// A backend whose dialog keyboard handling takes every message.
class GreedyDialogs : public kit::HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  // Answering true makes the pump skip translation and dispatch, so the message reaches no window.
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
  // The pump must ask IsWindow before it dereferences the pointer. As the owner is gone, dialog
  // handling is skipped and command 2 is dispatched normally.
  PumpMessages(gone);
  EXPECT_EQ(target.commands, (std::vector<int>{2}));
}

TEST_F(AppTest, ButtonSendsItsCommandOnlyWhenItCanBePressed) {
  Recorder parent;
  // A button starts hidden, like any window that has not been shown, and Press refuses until it is
  // visible.
  zButton button(&parent, 1001, "Print", {10, 10, 60, 24});
  EXPECT_FALSE(button.Press());  // not shown yet
  button.Show();
  EXPECT_TRUE(button.Press());
  button.Enable(false);
  EXPECT_FALSE(button.Press());
  EXPECT_EQ(parent.commands, (std::vector<int>{1001}));
}

// Records the input it gets.
class InputRecorder : public zWindow {
 public:
  // A top-level recorder is activated by this Show, so its log starts with "A0,0,0 "; one with a
  // parent starts empty.
  InputRecorder(zWindow* parent, const zRect& r) : zWindow(parent) {
    Move(r);
    Show();
  }
  void OnMouseMove(const zMouseEvent& e) override { Log('M', e.x, e.y, e.button); }
  void OnMouseUp(const zMouseEvent& e) override { Log('U', e.x, e.y, e.button); }
  void OnMouseDown(const zMouseEvent& e) override { Log('D', e.x, e.y, e.button); }
  void OnFocus(bool gained) override { Log(gained ? 'F' : 'f', 0, 0, 0); }
  bool OnKeyDown(const zKeyEvent& e) override {
    // The second number packs the modifiers as bits: Shift 1, Ctrl 2, Alt 4, so Shift with Alt
    // logs 5. The base handler is still called, which keeps Alt+F4 working.
    Log('K', e.vk, (e.shift ? 1 : 0) | (e.ctrl ? 2 : 0) | (e.alt ? 4 : 0), 0);
    return zWindow::OnKeyDown(e);
  }
  void OnActivate(bool active) override { Log(active ? 'A' : 'a', 0, 0, 0); }
  // An entry is a letter, three numbers and a trailing space; entries without a point or key log
  // zeros.
  void Log(char what, int a, int b, int c) {
    log += what + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + " ";
  }
  std::string log;
};

// On the screen the frame's origin is (100,100), the left child's (110,110) and the right child's
// (210,110). The point (1,2) in the right child is (211,112) on the screen, hence (101,2) in the
// left one. The point (3,4) in the frame is (103,104), hence (-7,-6).
TEST_F(AppTest, MouseInputGoesToTheCaptureWithItsPointConverted) {
  InputRecorder frame(nullptr, {100, 100, 200, 80});
  InputRecorder left(&frame, {10, 10, 90, 30});
  InputRecorder right(&frame, {110, 10, 50, 30});
  kit::PostMouse(&left, win::WM_LBUTTONDOWN, 5, 6, win::MK_LBUTTON);
  PumpMessages(nullptr);
  win::SetCapture(&left);
  // Over the other child and over the frame: both reach the capture.
  kit::PostMouse(&right, win::WM_MOUSEMOVE, 1, 2);
  kit::PostMouse(&frame, win::WM_RBUTTONUP, 3, 4);
  PumpMessages(nullptr);
  win::ReleaseCapture();
  // With the capture released, the same move stays with the right child and keeps its own point.
  kit::PostMouse(&right, win::WM_MOUSEMOVE, 1, 2);
  PumpMessages(nullptr);
  EXPECT_EQ(left.log, "D5,6,1 M101,2,0 U-7,-6,2 ");
  EXPECT_EQ(right.log, "M1,2,0 ");
  EXPECT_EQ(frame.log, "A0,0,0 ");  // shown: activated
}

TEST_F(AppTest, FocusMovesWithItsMessagesAndKeysCarryTheirModifiers) {
  InputRecorder frame(nullptr, {0, 0, 200, 80});
  InputRecorder a(&frame, {0, 0, 10, 10});
  InputRecorder b(&frame, {20, 0, 10, 10});
  EXPECT_EQ(win::SetFocus(&a), nullptr);
  EXPECT_EQ(win::SetFocus(&b), &a);
  EXPECT_EQ(win::SetFocus(&b), &b);  // no change, no messages
  // Addressed to the frame, but PostKey prefers the window with the focus, so b receives it.
  kit::PostKey(&frame, win::WM_KEYDOWN, win::VK_UP, kit::kShift | kit::kAlt);
  kit::PostKey(&frame, win::WM_KEYDOWN, win::VK_DOWN);
  PumpMessages(nullptr);
  EXPECT_EQ(a.log, "F0,0,0 f0,0,0 ");
  EXPECT_EQ(b.log, "F0,0,0 K38,5,0 K40,0,0 ");
  // Modifiers travel with each key message; the last one served carried none.
  EXPECT_EQ(win::GetKeyState(win::VK_SHIFT), 0);  // as of the last key: none held
}

TEST_F(AppTest, AltF4ClosesTheTopLevelWindowFromAnyWindowInIt) {
  zFrame frame("Main", win::WS_CAPTION | win::WS_SYSMENU);
  frame.Show();
  InputRecorder child(&frame, {0, 0, 10, 10});
  win::SetFocus(&child);
  // The focused child gets this key and hands it to the default handler, which ignores F4 while
  // Ctrl is held.
  kit::PostKey(&frame, win::WM_KEYDOWN, win::VK_F4, kit::kCtrl | kit::kAlt);  // not Ctrl+Alt+F4
  PumpMessages(nullptr);
  EXPECT_TRUE(frame.IsVisible());
  kit::PostKey(&frame, win::WM_KEYDOWN, win::VK_F4, kit::kAlt);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_FALSE(frame.IsVisible());
}

TEST_F(AppTest, AWindowInADisabledWindowTakesNoInputAndRepaints) {
  InputRecorder frame(nullptr, {0, 0, 200, 80});
  InputRecorder child(&frame, {0, 0, 10, 10});
  // Clears the paints caused by showing, so that the two found later can only come from Enable.
  PumpMessages(nullptr);
  frame.Enable(false);
  // Disabling the frame leaves the child's own flag alone; TakesInput is what looks at the windows
  // around it.
  EXPECT_TRUE(child.IsEnabled());
  EXPECT_FALSE(child.TakesInput());
  kit::PostMouse(&child, win::WM_LBUTTONDOWN, 1, 1);
  zMessage m;
  ASSERT_TRUE(win::PeekMessage(m));
  EXPECT_EQ(m.window, &child);
  // A handled press would answer 0 as well. The proof that this one was refused is the log at the
  // end, which holds a single press.
  EXPECT_EQ(win::DispatchMessage(m), 0);
  EXPECT_TRUE(win::PeekMessage(m));  // both windows repaint
  EXPECT_EQ(m.message, win::WM_PAINT);
  EXPECT_TRUE(win::PeekMessage(m));
  EXPECT_EQ(m.message, win::WM_PAINT);
  frame.Enable(true);
  kit::PostMouse(&child, win::WM_LBUTTONDOWN, 1, 1);
  PumpMessages(nullptr);
  EXPECT_EQ(child.log, "D1,1,1 ");
}

TEST_F(AppTest, HidingTheActiveWindowActivatesTheMainWindowAgain) {
  zFrame main("Main", win::WS_CAPTION);
  main.Show();
  EXPECT_EQ(win::GetActiveWindow(), &main);
  InputRecorder box(&main, {0, 0, 10, 10});  // a child does not activate
  EXPECT_EQ(win::GetActiveWindow(), &main);
  InputRecorder other(nullptr, {0, 0, 10, 10});
  EXPECT_EQ(win::GetActiveWindow(), &other);
  other.Hide();
  EXPECT_EQ(win::GetActiveWindow(), &main);
  EXPECT_EQ(other.log, "A0,0,0 a0,0,0 ");
  // This command makes the window visible without activating it, so the main window stays active.
  other.Show(win::SW_SHOWMINNOACTIVE);
  EXPECT_EQ(win::GetActiveWindow(), &main);
}

TEST_F(AppTest, ModalScopeDisablesWhatItFoundEnabledAndNothingElse) {
  zFrame main("Main", win::WS_CAPTION);
  InputRecorder owner(nullptr, {0, 0, 10, 10});
  InputRecorder inside(&owner, {0, 0, 5, 5});
  owner.Enable(false);
  {
    // The owner given is a child; the scope works on its top-level window, which it finds disabled
    // already and so does not record.
    kit::ModalScope scope(&inside, true);
    EXPECT_FALSE(main.IsEnabled());
    EXPECT_FALSE(owner.IsEnabled());
  }
  EXPECT_TRUE(main.IsEnabled());
  EXPECT_FALSE(owner.IsEnabled());  // it was disabled before
  {
    kit::ModalScope box(nullptr);  // a box without an owner holds nothing
    EXPECT_TRUE(main.IsEnabled());
  }
}

TEST_F(AppTest, ModalScopeTakesTheFocusAndGivesItBack) {
  InputRecorder frame(nullptr, {0, 0, 200, 80});
  InputRecorder button(&frame, {0, 0, 10, 10});
  InputRecorder other(&frame, {20, 0, 10, 10});
  win::SetFocus(&button);
  {
    kit::ModalScope box(&button);
    EXPECT_EQ(win::GetFocus(), nullptr);
    // It finds no focus to remember, because the outer scope has already cleared it, and so
    // restores nothing when it ends.
    kit::ModalScope inner(nullptr);  // nested: the outer one gives it back
  }
  EXPECT_EQ(win::GetFocus(), &button);
  // Gained by SetFocus, lost when the scope began, gained again when it ended.
  EXPECT_EQ(button.log, "F0,0,0 f0,0,0 F0,0,0 ");
  {
    kit::ModalScope box(&button);
    win::SetFocus(&other);  // the focus moved meanwhile: it stays there
  }
  EXPECT_EQ(win::GetFocus(), &other);
}

TEST_F(AppTest, ScreenEntriesActivateFocusAndPressThroughTheQueue) {
  Recorder parent;
  zButton button(&parent, 1001, "Print", {10, 10, 60, 24});
  button.Show();
  // Showing a second top-level window takes the activation from the parent, so the posted request
  // has something to change.
  InputRecorder frame(nullptr, {0, 0, 10, 10});
  win::PostMessage(&parent, kit::WM_KIT_ACTIVATE, 0, 0);
  win::PostMessage(&button, kit::WM_KIT_SETFOCUS, 0, 0);
  win::PostMessage(&button, kit::WM_KIT_PRESS, 0, 0);
  // Posting alone changes nothing; the three requests take effect in order once the pump runs.
  EXPECT_EQ(win::GetActiveWindow(), &frame);
  PumpMessages(nullptr);
  EXPECT_EQ(win::GetActiveWindow(), &parent);
  EXPECT_EQ(win::GetFocus(), &button);
  EXPECT_EQ(parent.commands, (std::vector<int>{1001}));
}

}  // namespace
