/*
 * Drives the main window, its pane and the button they share through a scripted user, and at the
 * end starts the built program as a child process. The window tests create a zApp, then a frame,
 * either directly or through StartMainFrame, and then change the pane or queue input for it.
 * Posted input and repaints take effect only once PumpMessages or the app's Run serves them, so
 * checks on them come after that call. The cancel word and the nesting count of BeginPrint and
 * EndPrint are the pane state that several tests follow.
 */
#include "print/engine/shell/shell.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "kit/app/pump.h"
#include "print/resources/art/art.h"
#include "print/settings/settings.h"
#include "testing/answerer/answerer.h"

// POSIX leaves it to the program to declare this; RunProgram copies it for the child.
extern char** environ;

namespace {

using testing_support::ScriptedAnswerer;

// Settings read from an empty Windows directory of the test's own.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test processes running side by side out of each
    // other's directory.
    dir_ = std::filesystem::temp_directory_path() / ("vtx-shell-" + std::to_string(::getpid()) + "-" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    ::setenv("VTX_WINDIR", dir_.c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
  // A fixture member, so it exists before the test body creates its zApp and outlives it.
  ScriptedAnswerer user;
};

// One operation and the pane's state expected after it. The steps run on the same pane, so each
// row builds on the ones before it.
struct NestingStep {
  int row;
  char op;  // B BeginPrint, E EndPrint, C RequestCancel
  // BeginPrint answers the nesting count before the call and EndPrint the count after it, so 0
  // marks the outermost level in both. For C nothing is returned and the loop's initial 0 is
  // compared.
  int answer;
  int count;
  int button;
  // Ending a print leaves the word alone: it is still 1 after row 6 and goes back to 0 only with
  // the BeginPrint of row 7.
  int cancelWord;
};

// Only the outermost BeginPrint/EndPrint swap the buttons; only the
// outermost BeginPrint clears the cancel word.
const NestingStep kNesting[] = {
    {1, 'C', 0, 0, kCommandPrint, 1},  {2, 'B', 0, 1, kCommandCancel, 0}, {3, 'C', 0, 1, kCommandCancel, 1},
    {4, 'B', 1, 2, kCommandCancel, 1}, {5, 'E', 1, 1, kCommandCancel, 1}, {6, 'E', 0, 0, kCommandPrint, 1},
    {7, 'B', 0, 1, kCommandCancel, 0}, {8, 'E', 0, 0, kCommandPrint, 0},
};

TEST_F(ShellTest, NestedPrintsSwapTheButtonOnlyAtTheOutermostLevel) {
  zApp app("", win::SW_SHOWNORMAL);
  MainFrame frame;
  MainPane& pane = frame.Pane();
  EXPECT_EQ(pane.Button().CommandId(), kCommandPrint);
  EXPECT_EQ(*pane.CancelWord(), 0);
  for (const NestingStep& s : kNesting) {
    int answer = 0;
    if (s.op == 'B') answer = pane.BeginPrint();
    if (s.op == 'E') answer = pane.EndPrint();
    if (s.op == 'C') pane.RequestCancel();
    EXPECT_EQ(answer, s.answer) << "row " << s.row;
    EXPECT_EQ(pane.NestingCount(), s.count) << "row " << s.row;
    EXPECT_EQ(pane.Button().CommandId(), s.button) << "row " << s.row;
    EXPECT_TRUE(pane.Button().IsVisible()) << "row " << s.row;
    EXPECT_EQ(*pane.CancelWord(), s.cancelWord) << "row " << s.row;
  }
}

// A left click on the pane's button, served by the pump.
void Click(MainPane& pane) {
  // Press and release are both queued before the pump runs; 5, 5 lies inside the 90 by 30 button.
  kit::PostMouse(&pane.Button(), win::WM_LBUTTONDOWN, 5, 5, win::MK_LBUTTON);
  kit::PostMouse(&pane.Button(), win::WM_LBUTTONUP, 5, 5);
  PumpMessages(nullptr);
}

TEST_F(ShellTest, ButtonsSendTheirCommandsToThePane) {
  zApp app("", win::SW_SHOWNORMAL);
  MainFrame frame;
  frame.Show();
  MainPane& pane = frame.Pane();
  EXPECT_EQ(pane.Button().WindowRect(), (zRect{10, 10, 90, 30}));
  EXPECT_EQ(pane.Button().Strip().Bitmap(), *LoadBitmapResource(101));
  pane.BeginPrint();
  // The Cancel button: bitmap 102's frames at the same place and size.
  EXPECT_EQ(pane.Button().WindowRect(), (zRect{10, 10, 90, 30}));
  EXPECT_EQ(pane.Button().Strip().Bitmap(), *LoadBitmapResource(102));
  // During a print the button is Cancel, so the click shows up in the cancel word.
  Click(pane);
  EXPECT_EQ(*pane.CancelWord(), 1);
  pane.EndPrint();
  Click(pane);                           // Print: 1001, the open-file dialog, cancelled
  EXPECT_TRUE(pane.OnCommand(4711, 0));  // unknown commands count as handled
}

TEST_F(ShellTest, ActivatedWindowFocusesItsButtonAndTheCancelButtonKeepsIt) {
  zApp app("", win::SW_SHOWNORMAL);
  std::unique_ptr<MainFrame> frame = StartMainFrame(app);
  MainPane& pane = frame->Pane();
  EXPECT_EQ(win::GetActiveWindow(), frame.get());
  EXPECT_EQ(win::GetFocus(), &pane.Button());
  // The strip stacks its frames 30 high, so y = 60 is the third one.
  EXPECT_EQ(pane.Button().ShownFrame(), (zRect{0, 60, 90, 30}));  // the focused frame
  pane.BeginPrint();
  // BeginPrint swaps the button, so Button() is asked again and the focus must have moved along
  // with the swap.
  EXPECT_EQ(win::GetFocus(), &pane.Button());
  EXPECT_EQ(pane.Button().CommandId(), kCommandCancel);
  // Up with the focus on the Cancel button cancels.
  kit::PostKey(frame.get(), win::WM_KEYDOWN, win::VK_UP);
  PumpMessages(nullptr);
  EXPECT_EQ(*pane.CancelWord(), 1);
  pane.EndPrint();
}

TEST_F(ShellTest, ButtonIsGreyedWhileAModalDialogOwnsTheMainWindow) {
  static constexpr std::array<kit::ControlTemplate, 1> kControls{{{1, kit::ControlKind::Button, "OK", 5, 5, 40, 14}}};
  static const kit::DialogTemplate kTemplate{7002, "Modal", 100, 50, "MS Sans Serif", 8, kControls};
  zApp app("", win::SW_SHOWNORMAL);
  std::unique_ptr<MainFrame> frame = StartMainFrame(app);
  MainPane& pane = frame->Pane();
  // No frame has this number, so the test also fails if the scripted dialog action never runs.
  int greyedRow = -1;
  bool clicked = false;
  // Runs inside RunModal, while the main window is disabled.
  user.ScriptDialog({testing_support::DialogAction::Do([&](zDialog&) {
    PumpMessages(nullptr);
    // Turns the strip offset into a frame number: y = 90 gives 3, the greyed frame, and y = 60
    // gives 2, the focused one.
    greyedRow = pane.Button().ShownFrame().y / 30;
    Click(pane);
    clicked = *pane.CancelWord() != 0;
  })});
  // With the Cancel button up, a click that got through would set the cancel word, which the
  // script can read.
  pane.BeginPrint();
  *pane.CancelWord() = 0;
  CentredDialog dialog(&pane, kTemplate);
  dialog.RunModal();
  EXPECT_EQ(greyedRow, 3);
  EXPECT_FALSE(clicked);  // the main window took no click meanwhile
  EXPECT_TRUE(frame->IsEnabled());
  PumpMessages(nullptr);
  EXPECT_EQ(pane.Button().ShownFrame().y / 30, 2);  // activated again: focused
  pane.EndPrint();
}

// Records what a paint draws, with a chosen text height.
class RecordingPaint : public zPaintContext {
 public:
  explicit RecordingPaint(int textHeight) : textHeight_(textHeight) {}
  zRect PaintArea() const override { return {0, 0, 200, 80}; }
  void FillRect(const zRect& r, zColour c) override {
    fills.push_back(r);
    // Keeps the colour of the last fill only, while fills collects each rectangle.
    fillColour = c;
  }
  // The width is a plain 6 per character; the tests here depend on the height alone.
  zSize TextExtent(std::string_view text) override { return {static_cast<int>(text.size()) * 6, textHeight_}; }
  void TextOut(int x, int y, std::string_view text, bool transparent) override {
    texts.push_back({x, y, std::string(text), transparent});
  }
  void DrawBitmap(const zBitmap&, const zRect&, const zRect&) override {}
  void DrawMonoBitmap(const win::Bitmap&, const zRect&, const zRect&) override {}
  struct Text {
    int x, y;
    std::string text;
    bool transparent;
  };
  std::vector<zRect> fills;
  zColour fillColour;
  std::vector<Text> texts;

 private:
  int textHeight_;
};

struct PaintCase {
  int row;
  int clientHeight;
  int textHeight;
  int y;  // clientHeight - trunc(1.1 * textHeight)
};

// In row 1, 1.1 times 13 is 14.3, cut to 14, and 80 - 14 = 66. In row 5, 7.7 is cut to 7, which
// gives 73. Row 7 has a client area lower than its text: 5 - 11 = -6, so the position is not
// clamped at zero.
const PaintCase kPaintCases[] = {
    {1, 80, 13, 66}, {2, 80, 16, 63}, {3, 80, 10, 69}, {4, 80, 30, 47}, {5, 80, 7, 73}, {6, 80, 0, 80}, {7, 5, 10, -6},
};

TEST_F(ShellTest, StatusIsDrawnNearTheBottomAtHeightLessOnePointOneTextHeights) {
  zApp app("", win::SW_SHOWNORMAL);
  MainFrame frame;
  MainPane& pane = frame.Pane();
  pane.SetStatus("Printing label 3");
  for (const PaintCase& c : kPaintCases) {
    frame.Move({100, 100, 200, c.clientHeight});
    // A fresh recorder for each row, so that one text is expected each time.
    RecordingPaint pc(c.textHeight);
    pane.Paint(pc);
    // ASSERT leaves the test here, because the next lines read texts[0].
    ASSERT_EQ(pc.texts.size(), 1u) << "row " << c.row;
    EXPECT_EQ(pc.texts[0].x, 5) << "row " << c.row;
    EXPECT_EQ(pc.texts[0].y, c.y) << "row " << c.row;
    EXPECT_EQ(pc.texts[0].text, "Printing label 3");
    EXPECT_TRUE(pc.texts[0].transparent);
    EXPECT_EQ(pc.fillColour, kLightGrey);
  }
}

TEST_F(ShellTest, NullStatusStillFillsTheArea) {
  zApp app("", win::SW_SHOWNORMAL);
  MainFrame frame;
  // A status is set first, so that the empty one afterwards shows that null cleared it.
  frame.Pane().SetStatus("x");
  frame.Pane().SetStatus(static_cast<const char*>(nullptr));
  EXPECT_EQ(frame.Pane().Status(), "");
  RecordingPaint pc(13);
  frame.Pane().Paint(pc);
  EXPECT_EQ(pc.fills.size(), 1u);
  EXPECT_TRUE(pc.texts.empty());
}

// Counts the pane's paints.
class PaintCounter : public ScriptedAnswerer {
 public:
  std::unique_ptr<zPaintContext> BeginPaint(zWindow& w) override {
    // The frame and the button are painted through here too; the cast picks out the pane.
    if (dynamic_cast<MainPane*>(&w)) ++panePaints;
    return ScriptedAnswerer::BeginPaint(w);
  }
  int panePaints = 0;
};

TEST_F(ShellTest, SetStatusRepaintsWhenMessagesArePumped) {
  PaintCounter counter;
  zApp app("", win::SW_SHOWNORMAL);
  MainFrame frame;
  frame.Show();
  // Serves the paints caused by showing the frame, so they do not count towards the result.
  PumpMessages(nullptr);
  const int before = counter.panePaints;
  frame.Pane().SetStatus("Label 1");
  frame.Pane().SetStatus("Label 2");
  EXPECT_EQ(counter.panePaints, before);
  // Two status changes before the pump lead to a single paint, since both only mark the pane as
  // needing one.
  PumpMessages(&frame.Pane());
  EXPECT_EQ(counter.panePaints, before + 1);
}

struct Seen {
  bool ran = false;
  bool frameShown = false;
  std::string commandLine;
};
// Global because the command line runner is a plain function pointer and cannot carry a capture.
Seen seen;

void WatchCommandLine(MainPane& pane, const char* commandLine) {
  seen.ran = true;
  seen.frameShown = pane.Parent()->IsVisible() && pane.IsVisible();
  // Keeps a null command line apart from an empty one in the comparison.
  seen.commandLine = commandLine ? commandLine : "(null)";
  // Ends the message loop, and its 0 is what app.Run() returns in the test.
  win::PostQuitMessage(0);
}

TEST_F(ShellTest, CommandLineRunsInsideTheLoopWithTheFrameShown) {
  seen = {};
  zApp app("SHIP /C=5", win::SW_SHOWNORMAL);
  std::unique_ptr<MainFrame> frame = StartMainFrame(app);
  // Setting the runner after StartMainFrame is early enough, as the command line waits in the
  // queue until Run.
  frame->Pane().SetCommandLineRunner(&WatchCommandLine);
  EXPECT_FALSE(seen.ran);  // posted, not sent
  EXPECT_EQ(AppMainWindow(), frame.get());
  EXPECT_EQ(frame->Text(), "Veltrascribe Print");
  EXPECT_EQ(ProgramTitle(), "Veltrascribe Print");
  EXPECT_EQ(frame->WindowRect(), (zRect{100, 100, 200, 80}));
  EXPECT_EQ(frame->Style() & (win::WS_MAXIMIZEBOX | win::WS_THICKFRAME), 0u);
  EXPECT_NE(frame->Style() & win::WS_MINIMIZEBOX, 0u);
  EXPECT_EQ(frame->Icon(), 102);
  EXPECT_EQ(frame->IconPicture(), LoadIconResource(102));
  EXPECT_EQ(frame->Pane().Background(), kLightGrey);
  EXPECT_EQ(GetSettings() != nullptr, true);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_TRUE(seen.ran);
  EXPECT_TRUE(seen.frameShown);
  EXPECT_EQ(seen.commandLine, "SHIP /C=5");
  // Destroying the frame must also release the settings and clear the main window pointer.
  frame.reset();
  EXPECT_EQ(GetSettings(), nullptr);
  EXPECT_EQ(AppMainWindow(), nullptr);
}

TEST_F(ShellTest, MinimisedStartIsHonouredWhenTheFrameIsFirstShown) {
  zApp app("", win::SW_SHOWMINNOACTIVE);
  std::unique_ptr<MainFrame> frame = StartMainFrame(app);
  EXPECT_TRUE(frame->IsMinimised());
}

TEST_F(ShellTest, ClosingTheFrameQuitsExceptDuringAJob) {
  zApp app("", win::SW_SHOWNORMAL);
  MainFrame frame;
  frame.Show();
  frame.Pane().BeginPrint();
  // Sent rather than posted, so the close has been handled when the call returns and the checks
  // can follow at once.
  win::SendMessage(&frame, win::WM_CLOSE, 0, 0);
  EXPECT_TRUE(frame.IsVisible());
  EXPECT_EQ(*frame.Pane().CancelWord(), 1);  // the job is cancelled instead
  zMessage m;
  // Passes when the queue is empty or when its first message is something other than WM_QUIT.
  EXPECT_FALSE(win::PeekMessage(m) && m.message == win::WM_QUIT);
  frame.Pane().EndPrint();
  win::PostMessage(&frame, win::WM_CLOSE, 0, 0);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_FALSE(frame.IsVisible());
}

TEST_F(ShellTest, EmptyCommandLineRunsUntilTheEndOfInputThenExitsZero) {
  // The answerer has no input: at idle the frame is closed.
  EXPECT_EQ(ProgramEntry("", win::SW_SHOWNORMAL), 0);
  EXPECT_TRUE(user.Boxes().empty());
}

TEST(CommandLineTest, ArgumentsAreJoinedWithSingleBlanks) {
  const char* none[] = {"vtxprint"};
  EXPECT_EQ(BuildCommandLine(1, none), "");
  // With a count of 0 the argument array must not be read at all.
  EXPECT_EQ(BuildCommandLine(0, nullptr), "");
  const char* some[] = {"vtxprint", "SHIP", "/C=5", "", "/W"};
  // The program name is left out. The empty argument still gets its separator, hence two blanks
  // before /W.
  EXPECT_EQ(BuildCommandLine(5, some), "SHIP /C=5  /W");
}

// Runs bin/vtxprint headless (through timeout, so a hang fails) and answers
// its exit code; stdin closed or from a file.
int RunProgram(const std::filesystem::path& winDir, const char* stdinFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdinFile)
    posix_spawn_file_actions_addopen(&actions, 0, stdinFile, O_RDONLY, 0);
  else
    posix_spawn_file_actions_addclose(&actions, 0);
  // The two settings go in first and inherited entries of the same names are skipped below, so the
  // child sees one value for each. The lengths 13 and 11 include the equals sign.
  std::vector<std::string> env{"VTX_HEADLESS=1", "VTX_WINDIR=" + winDir.string()};
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).substr(0, 13) != "VTX_HEADLESS=" && std::string_view(*e).substr(0, 11) != "VTX_WINDIR=")
      env.emplace_back(*e);
  std::vector<char*> envp;
  envp.reserve(env.size() + 1);
  // These pointers refer to the strings in env, which must not change from here until the spawn.
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  // Looked up in the current directory, so the test has to run from where the program lies.
  std::string program = (std::filesystem::current_path() / "vtxprint").string();
  std::string timeoutArg = "60";
  std::vector<char*> argv{const_cast<char*>("timeout"), timeoutArg.data(), program.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "timeout", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself; on failure there is no child to wait for.
  if (rc != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A child ended by a signal has no exit code and is reported as -1, which no normal exit can
  // give.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ShellTest, ProgramRunsHeadlessUntilStandardInputEnds) {
  // First with standard input closed, then with one that ends at the first read.
  EXPECT_EQ(RunProgram(dir_, nullptr), 0);
  EXPECT_EQ(RunProgram(dir_, "/dev/null"), 0);
}

}  // namespace
