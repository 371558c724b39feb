// The outermost shell of the print program: the entry, the main frame with
// the settings, and the main pane with its Print/Cancel button and status line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "kit/app/window.h"
#include "kit/string/zstring.h"
#include "print/engine/shell/bitmapbutton.h"

class MainPane;
class Settings;

// Command identifiers of the main pane.
inline constexpr int kCommandPrint = 1001;
inline constexpr int kCommandCancel = 1002;
inline constexpr int kCommandRunCommandLine = 1003;

class MainFrame : public zFrame {
 public:
  MainFrame();
  ~MainFrame() override;

  MainPane& Pane() { return *pane_; }

  // Closing while a job runs cancels the job instead: the job still uses
  // the pane, and a quit taken inside the job's pump would be lost.
  void OnClose() override;
  // Activation goes to the pane.
  void OnActivate(bool active) override;

 private:
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<MainPane> pane_;
};

class MainPane : public zPane {
 public:
  explicit MainPane(MainFrame& frame);
  ~MainPane() override;

  // 1001 starts an interactive print, 1002 cancels the running job, 1003
  // runs the command line the parameter points to. Always handled.
  bool OnCommand(int id, std::int64_t param) override;

  // The cancel word := 1; the running job notices it at its next test.
  void RequestCancel() { cancel_ = 1; }
  // Bracket every job, nested ones too. BeginPrint answers the count before
  // the call, EndPrint the new count; only the outermost pair swaps the
  // Print and Cancel buttons, and only BeginPrint clears the cancel word.
  std::int16_t BeginPrint();
  std::int16_t EndPrint();

  // Replaces the status text (null empties it) and repaints later.
  void SetStatus(const char* text);
  void SetStatus(std::string_view text);
  const zString& Status() const { return status_; }

  void Paint(zPaintContext& pc) override;
  // When the main window is activated the button takes the focus.
  void OnActivate(bool active) override;

  std::int16_t NestingCount() const { return nesting_; }
  // The word every print job polls.
  std::int16_t* CancelWord() { return &cancel_; }
  // The Print (1001) or, during a job, the Cancel (1002) button.
  BitmapCycleButton& Button() { return *button_; }

  // What command 1003 calls (RunCommandLine); tests watch it.
  using CommandLineRunner = void (*)(MainPane&, const char*);
  void SetCommandLineRunner(CommandLineRunner runner) { runCommandLine_ = runner; }

 private:
  void MakeButton(int id);

  std::unique_ptr<BitmapCycleButton> button_;
  zString status_;
  std::int16_t nesting_ = 0;
  std::int16_t cancel_ = 0;
  CommandLineRunner runCommandLine_;
};

// Steps of the program's main before the loop: the main frame is created
// and shown with the show command, and command 1003 with the raw command
// line is posted to its pane, so that it runs inside the loop.
std::unique_ptr<MainFrame> StartMainFrame(zApp& app);
// The program's main: StartMainFrame, the loop until WM_QUIT, then the frame
// is deleted. Answers the exit code.
int ProgramMain(zApp& app);
// The entry: the application object from the command line and show
// command, ProgramMain, the exit code that WM_QUIT carried.
int ProgramEntry(std::string commandLine, int showCommand);

// The Windows-style command line from the program's arguments (see
// CommandLineFromArguments: Linux paths become DOS paths).
std::string BuildCommandLine(int argc, const char* const* argv);

// The application's main frame (null when there is none).
zWindow* AppMainWindow();
// The program title: the caption of the main window and of its questions.
zString ProgramTitle();
