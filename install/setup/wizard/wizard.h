// The setup wizard: a full-screen frame without title bar showing the
// background, and in front of it one small centred dialog a step: welcome,
// install directory, installing (the engine copies while its dialog shows
// two gauges and pumps), success (which makes the program group and offers
// the readme) and abort. The wizard's state word says which step is next.
//
// Every dialog is application-modal: the frame takes no input while one is
// up. A dialog without a system menu has no close: its close box does
// nothing, and Escape only where it has a Cancel button (2).
#pragma once

#include <memory>

#include "install/setup/engine/engine.h"
#include "install/setup/wizard/background.h"
#include "install/setup/wizard/gauge.h"
#include "kit/dialog/dialog.h"

class zApp;

// The full-screen frame, with the background pane; the setup program's
// main window, which owns the program group's message.
class SetupFrame : public zFrame {
 public:
  // Scales globals' fonts to the screen, shows itself over the whole
  // screen and paints.
  explicit SetupFrame(SetupGlobals& globals);
  // Only the wizard ends the program.
  void OnClose() override {}

  SetupGlobals& Globals() const { return globals_; }

 private:
  SetupGlobals& globals_;
  BackgroundPane background_;
};

// The dialog base of every step: built from its template, owned by the
// frame, centred on the screen and shown; its buttons move the state word.
class SetupDialog : public zDialog {
 public:
  SetupDialog(SetupFrame& frame, const kit::DialogTemplate& t, WizardState& state, bool systemMenu = false);

  // Continue (1017) moves the state word to the next value, Exit (1031) to
  // Abort, Back (1032) to the previous one, and each closes the dialog;
  // everything else is the kit's (1 accepts, 2 cancels).
  bool OnCommand(int id, std::int64_t param) override;
  void OnClose() override;

  // Runs the step; the state word tells the next.
  virtual void Run();

 protected:
  SetupFrame& Frame() const { return frame_; }
  WizardState& State() const { return state_; }

 private:
  SetupFrame& frame_;
  WizardState& state_;
  bool systemMenu_;
};

class WelcomeDialog : public SetupDialog {
 public:
  WelcomeDialog(SetupFrame& frame, WizardState& state);
};

// The install directory in edit 1024; Continue only once CheckInstallPath
// takes it.
class DirectoryDialog : public SetupDialog {
 public:
  DirectoryDialog(SetupFrame& frame, WizardState& state, std::string& installDirectory);
  bool OnCommand(int id, std::int64_t param) override;

 private:
  std::string& installDirectory_;
};

// Runs the engine from the source directory into the install directory
// while its dialog shows the current file's name and the two gauges.
class InstallingDialog : public SetupDialog {
 public:
  InstallingDialog(SetupFrame& frame, WizardState& state, std::string sourceDirectory,
                   const std::string& installDirectory);
  void Run() override;

 private:
  std::string source_;
  const std::string& installDirectory_;
};

// Makes the program group before it shows; "View Readme" opens the readme.
class SuccessDialog : public SetupDialog {
 public:
  SuccessDialog(SetupFrame& frame, WizardState& state, const std::string& installDirectory);
  void Run() override;

 private:
  const std::string& installDirectory_;
};

class AbortDialog : public SetupDialog {
 public:
  AbortDialog(SetupFrame& frame, WizardState& state);
  void Run() override;
};

// The state machine: from Welcome, one step a state, until End.
void RunWizard(SetupFrame& frame, const std::string& sourceDirectory);

// The setup program's main: the frame, the wizard, then the frame goes.
// The source directory is the application's command line.
void SetupMain(zApp& app);

// How the steps answer from input lines without a screen: the welcome
// begins; the install directory is a line (an empty line keeps the one
// offered; at the end of input a directory refused is Exit); success views
// the readme for a line beginning "o" (or "y") and ends otherwise; abort
// only tells its text.
void RegisterWizardFills();
