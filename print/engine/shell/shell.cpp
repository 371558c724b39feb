/*
 * Builds the main window and its pane, and routes commands from the message loop to the print
 * jobs. The frame owns the settings and the pane; the pane holds the button, the status text, the
 * nesting count and the cancel word. Button clicks and the posted start-up command both arrive in
 * OnCommand. Cancelling merely sets a word that a job has to poll, so nothing here stops a job
 * directly.
 */
#include "print/engine/shell/shell.h"

#include "print/engine/batch/commandline.h"

#include "kit/app/app.h"
#include "print/engine/batch/batch.h"
#include "print/engine/interactive/interactive.h"
#include "print/resources/art/art.h"
#include "print/resources/strings/strings.h"
#include "print/settings/settings.h"

namespace {

constexpr int kMainIcon = 102;
constexpr zRect kFramePlace{100, 100, 200, 80};
constexpr zPoint kButtonPlace{10, 10};
constexpr int kPrintBitmap = 101;
constexpr int kCancelBitmap = 102;
// One value, three rows (a press takes the focus) and the greyed row.
constexpr int kButtonCount = 1;
constexpr int kButtonFlags = 6;

}  // namespace

MainFrame::MainFrame() : zFrame(ProgramTitle(), win::WS_CAPTION | win::WS_SYSMENU | win::WS_MINIMIZEBOX) {
  settings_ = std::make_unique<Settings>();
  SetProgramSettings(settings_.get());
  pane_ = std::make_unique<MainPane>(*this);
  pane_->Show();
  Move(kFramePlace);
}

MainFrame::~MainFrame() {
  // The pane goes first, while the settings are still published; the program-wide pointer is
  // cleared before its object is deleted, so it never dangles.
  pane_.reset();
  SetProgramSettings(nullptr);
  settings_.reset();
}

void MainFrame::OnActivate(bool active) {
  if (pane_) pane_->OnActivate(active);
}

void MainFrame::OnClose() {
  if (pane_->NestingCount() > 0) {
    pane_->RequestCancel();
    return;
  }
  zFrame::OnClose();
}

MainPane::MainPane(MainFrame& frame) : zPane(&frame), runCommandLine_(&RunCommandLine) {
  MakeButton(kCommandPrint);
  SetBackground(kLightGrey);
  frame.SetIcon(kMainIcon, LoadIconResource(kMainIcon));
}

MainPane::~MainPane() = default;

void MainPane::MakeButton(int id) {
  // The new button keeps the focus the old one had.
  const bool focused = button_ && win::GetFocus() == button_.get();
  // The old window goes before its successor is made, so button_ is null in between, a state that
  // OnActivate tests for.
  button_.reset();
  button_ = std::make_unique<BitmapCycleButton>(this, kButtonPlace, id == kCommandPrint ? kPrintBitmap : kCancelBitmap,
                                                id, kButtonCount, kButtonFlags);
  button_->Show();
  if (focused) win::SetFocus(button_.get());
}

void MainPane::OnActivate(bool active) {
  if (active && button_) win::SetFocus(button_.get());
}

bool MainPane::OnCommand(int id, std::int64_t param) {
  switch (id) {
    case kCommandPrint: PrintInteractive(*this); break;
    case kCommandCancel: RequestCancel(); break;
    case kCommandRunCommandLine:
      // The message's parameter carries the command line's address.
      // NOLINTNEXTLINE(performance-no-int-to-ptr)
      runCommandLine_(*this, reinterpret_cast<const char*>(static_cast<std::intptr_t>(param)));
      break;
    default: break;
  }
  return true;
}

std::int16_t MainPane::BeginPrint() {
  const std::int16_t before = nesting_;
  nesting_ = static_cast<std::int16_t>(nesting_ + 1);
  // A nested call leaves the cancel word alone, so a request made during the outer job survives:
  // the first call answers 0 and clears the word, a second one answers 1 and stops here.
  if (before != 0) return before;
  MakeButton(kCommandCancel);
  cancel_ = 0;
  return before;
}

std::int16_t MainPane::EndPrint() {
  nesting_ = static_cast<std::int16_t>(nesting_ - 1);
  if (nesting_ != 0) return nesting_;
  MakeButton(kCommandPrint);
  return nesting_;
}

void MainPane::SetStatus(const char* text) { SetStatus(text ? std::string_view(text) : std::string_view()); }

void MainPane::SetStatus(std::string_view text) {
  status_ = text;
  Invalidate();
}

void MainPane::Paint(zPaintContext& pc) {
  // The fill precedes the empty test so that clearing the status also wipes the old text.
  pc.FillRect(pc.PaintArea(), Background());
  if (status_.empty()) return;
  const int h = pc.TextExtent(status_).height;
  // The product in floating point, truncated toward zero.
  const int y = ClientRect().height - static_cast<int>(1.1 * h);
  // With a text height of 16, 1.1 * 16 = 17.6 becomes 17, so a client height of 80 gives y = 63.
  pc.TextOut(5, y, status_, true);
}

std::unique_ptr<MainFrame> StartMainFrame(zApp& app) {
  auto frame = std::make_unique<MainFrame>();
  frame->Show(app.ShowCommand());
  // Only the address travels in the message, so the string must stay alive and unchanged until
  // OnCommand has handed it to the runner.
  win::PostMessage(&frame->Pane(), win::WM_COMMAND, kCommandRunCommandLine,
                   reinterpret_cast<std::intptr_t>(app.CommandLine().c_str()));
  return frame;
}

int ProgramMain(zApp& app) {
  std::unique_ptr<MainFrame> frame = StartMainFrame(app);
  app.Run();
  frame.reset();
  return app.ExitCode();
}

int ProgramEntry(std::string commandLine, int showCommand) {
  zApp app(std::move(commandLine), showCommand);
  ProgramMain(app);
  return app.ExitCode();
}

std::string BuildCommandLine(int argc, const char* const* argv) { return CommandLineFromArguments(argc, argv); }

zWindow* AppMainWindow() {
  zApp* app = zApp::Current();
  return app ? app->MainWindow() : nullptr;
}

zString ProgramTitle() { return LoadString(kProgramTitleString, 300); }
