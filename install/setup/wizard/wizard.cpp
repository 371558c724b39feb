/*
 * Runs setup as a state machine: SetupMain builds the globals and the full-screen frame, then
 * RunWizard asks MakeStep for the dialog of the current state, runs it and destroys it before
 * building the next. The dialogs share one state word by reference, and their buttons or their Run
 * decide what it holds when the step ends. The install directory lives in the frame's globals, so
 * what DirectoryDialog stores there is what the installing and success steps use.
 * RegisterWizardFills gives the modal steps key presses for a run without a screen.
 */
#include "install/setup/wizard/wizard.h"

#include "install/setup/group/group.h"
#include "install/setup/wizard/templates.h"
#include "kit/app/app.h"
#include "kit/backend/backend.h"
#include "kit/backend/headless.h"
#include "kit/dialog/msgbox.h"

namespace {

// The application frame's style, less the caption and its border.
constexpr std::uint32_t kFrameStyle =
    (win::WS_CAPTION | win::WS_SYSMENU | win::WS_THICKFRAME | win::WS_MINIMIZEBOX | win::WS_MAXIMIZEBOX) &
    ~win::WS_CAPTION;

// Continue and Back move along the first four states.
WizardState Next(WizardState s) {
  // Relies on the order of the enumerators; Success and the values above it come back unchanged.
  return s < WizardState::Success ? static_cast<WizardState>(static_cast<int>(s) + 1) : s;
}

WizardState Previous(WizardState s) {
  // Welcome has nothing before it, and the upper bound keeps values above Success from stepping
  // back into the wizard. A state left unchanged counts as Exit in SetupDialog::Run.
  return s > WizardState::Welcome && s <= WizardState::Success ? static_cast<WizardState>(static_cast<int>(s) - 1) : s;
}

// The installing step as the engine sees it: the kit's pump, boxes and
// folder dialog for the installing dialog, with its label and gauges.
class GaugeView : public KitInstallingView {
 public:
  GaugeView(zDialog& dialog, ProgressGauge& file, ProgressGauge& all)
      : KitInstallingView(&dialog), dialog_(dialog), file_(file), all_(all) {}
  void SetFileName(std::string_view name) override { dialog_.Item(setup::kFileNameLabel).SetText(name); }
  void SetGauges(std::int64_t fileMaximum, std::int64_t fileValue, std::int64_t allMaximum,
                 std::int64_t allValue) override {
    // The maximum goes along with each value, as the engine's totals replace the 100 the gauges
    // start with.
    file_.Set(fileMaximum, fileValue);
    all_.Set(allMaximum, allValue);
  }

 private:
  zDialog& dialog_;
  ProgressGauge& file_;
  ProgressGauge& all_;
};

// The state picks the dialog by value, while word is the reference that dialog changes; RunWizard
// passes the same variable for both.
std::unique_ptr<SetupDialog> MakeStep(WizardState state, SetupFrame& frame, WizardState& word,
                                      const std::string& sourceDirectory) {
  std::string& directory = frame.Globals().installDirectory;
  switch (state) {
    case WizardState::Welcome: return std::make_unique<WelcomeDialog>(frame, word);
    case WizardState::InstallDirectory: return std::make_unique<DirectoryDialog>(frame, word, directory);
    case WizardState::Installing: return std::make_unique<InstallingDialog>(frame, word, sourceDirectory, directory);
    case WizardState::Success: return std::make_unique<SuccessDialog>(frame, word, directory);
    // Abort lands here; End does not, because RunWizard's loop stops on it first.
    default: return std::make_unique<AbortDialog>(frame, word);
  }
}

// The text a dialog shows: its first static's.
std::string FirstText(const zDialog& d) {
  for (const auto& c : d.Controls())
    if (c->Kind() == kit::ControlKind::Static) return c->Text();
  return {};
}

std::string Trimmed(const std::string& line) {
  // A line of nothing but blanks and tabs becomes empty, which the fills treat like an empty line.
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  // For "  o " the first kept character is at 2 and the last at 2, so the length is 2 - 2 + 1 = 1
  // and "o" remains.
  return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

}  // namespace

SetupFrame::SetupFrame(SetupGlobals& globals)
    : zFrame("Veltrascribe Install", kFrameStyle), globals_(globals), background_(*this, globals) {
  background_.Show();
  // The size must be in the globals before any step is built, since SetupDialog centres itself
  // from it. The fonts are scaled before the frame is shown and painted.
  const zRect screen = kit::CurrentBackend().Desktop();
  globals.screenWidth = screen.width;
  globals.screenHeight = screen.height;
  Move({0, 0, screen.width, screen.height});
  globals.ScaleFonts(screen.height);
  Show();
  Update();
}

SetupDialog::SetupDialog(SetupFrame& frame, const kit::DialogTemplate& t, WizardState& state, bool systemMenu)
    : zDialog(&frame, t), frame_(frame), state_(state), systemMenu_(systemMenu) {
  const SetupGlobals& g = frame.Globals();
  zRect r = WindowRect();
  // Halves are taken separately and truncate toward zero: a dialog 301 wide on a screen of 1024
  // starts at 512 - 150 = 362.
  r.x = g.screenWidth / 2 + (-r.width) / 2;
  r.y = g.screenHeight / 2 + (-r.height) / 2;
  Move(r);
  Show();
}

bool SetupDialog::OnCommand(int id, std::int64_t param) {
  switch (id) {
    case setup::kContinue: state_ = Next(state_); break;
    case setup::kExit: state_ = WizardState::Abort; break;
    case setup::kBack: state_ = Previous(state_); break;
    case win::IDCANCEL:
      // Escape sends it: it closes only a dialog with a Cancel button.
      return Has(win::IDCANCEL) ? zDialog::OnCommand(id, param) : true;
    default: return zDialog::OnCommand(id, param);
  }
  // The false result matters to SuccessDialog, which opens the readme only on true;
  // SetupDialog::Run looks at the state word instead.
  EndDialog(false);
  return true;
}

void SetupDialog::OnClose() {
  // Only SuccessDialog passes true for the system menu; in the other steps a close request is
  // dropped here.
  if (systemMenu_) zDialog::OnClose();
}

void SetupDialog::Run() {
  // Copied by value, because state_ refers to the shared word that OnCommand changes while the
  // modal loop runs.
  const WizardState before = state_;
  RunModal();
  // A run the kit gave up (the program asked to quit, or no input decides
  // it) leaves the state as it was: it is Exit.
  if (state_ == before) state_ = WizardState::Abort;
}

WelcomeDialog::WelcomeDialog(SetupFrame& frame, WizardState& state)
    : SetupDialog(frame, setup::WelcomeTemplate(), state) {}

DirectoryDialog::DirectoryDialog(SetupFrame& frame, WizardState& state, std::string& installDirectory)
    : SetupDialog(frame, setup::DirectoryTemplate(), state), installDirectory_(installDirectory) {
  Item(setup::kDirectoryEdit).SetText(installDirectory_);
}

bool DirectoryDialog::OnCommand(int id, std::int64_t param) {
  if (id != setup::kContinue) return SetupDialog::OnCommand(id, param);
  // Stored before the check, so later steps see exactly the text that was accepted. Only a 0 from
  // CheckInstallPath lets the base class advance the state and close the dialog.
  installDirectory_ = Item(setup::kDirectoryEdit).Text();
  if (CheckInstallPath(this, installDirectory_) == 0) return SetupDialog::OnCommand(id, param);
  return true;  // the message was shown; the dialog stays open
}

InstallingDialog::InstallingDialog(SetupFrame& frame, WizardState& state, std::string sourceDirectory,
                                   const std::string& installDirectory)
    : SetupDialog(frame, setup::InstallingTemplate(), state),
      source_(std::move(sourceDirectory)),
      installDirectory_(installDirectory) {}

void InstallingDialog::Run() {
  // The gauges take the place of two template controls. They are declared before the view and the
  // engine, which refer to them, and so outlive both.
  ProgressGauge file(*this, Item(setup::kFileGaugePlace).Rect(), 100);
  ProgressGauge all(*this, Item(setup::kAllGaugePlace).Rect(), 100);
  GaugeView view(*this, file, all);
  // The engine gets the same state word the buttons change, which is how Exit reaches it.
  SetupEngine engine(State(), source_, installDirectory_, view);
  // Exit reaches the dialog while the engine pumps: the state word becomes
  // Abort, the dialog hides, and the engine stops at its next look.
  RunModeless([&engine] { engine.RunInstall(); });
  // Only an untouched word means the copying ran through; an Abort set meanwhile has to survive so
  // that the abort step follows.
  if (State() == WizardState::Installing) State() = WizardState::Success;
}

SuccessDialog::SuccessDialog(SetupFrame& frame, WizardState& state, const std::string& installDirectory)
    : SetupDialog(frame, setup::SuccessTemplate(), state, true), installDirectory_(installDirectory) {}

// The base constructor has already shown the dialog, hence the Hide before the group is made. End
// is set whatever button closed it, so even Exit's Abort does not bring up the abort step after a
// finished install.
void SuccessDialog::Run() {
  // The group is made before the box is seen.
  Hide();
  CreateProgramGroup(&Frame(), installDirectory_);
  if (RunModal()) OpenReadme(installDirectory_);
  State() = WizardState::End;
}

AbortDialog::AbortDialog(SetupFrame& frame, WizardState& state) : SetupDialog(frame, setup::AbortTemplate(), state) {}

// The base Run would leave the word at Abort and RunWizard would show this dialog again without
// end; setting End stops the loop.
void AbortDialog::Run() {
  RunModal();
  State() = WizardState::End;
}

void RunWizard(SetupFrame& frame, const std::string& sourceDirectory) {
  // Each dialog is a temporary that dies at the end of its loop statement, so two steps never
  // exist at once.
  WizardState state = WizardState::Welcome;
  while (state != WizardState::End) MakeStep(state, frame, state, sourceDirectory)->Run();
}

void SetupMain(zApp& app) {
  // Declared before the frame, which keeps a reference to it, and therefore destroyed after it.
  SetupGlobals globals;
  SetupFrame frame(globals);
  RunWizard(frame, app.CommandLine());
}

// Fills are keyed by template id. The installing step has none, as it runs modeless and asks
// nothing.
void RegisterWizardFills() {
  kit::RegisterHeadlessFill(setup::WelcomeTemplate().id,
                            [](zDialog& d, kit::HeadlessInput&) { d.Press(setup::kContinue); });
  kit::RegisterHeadlessFill(setup::DirectoryTemplate().id, [](zDialog& d, kit::HeadlessInput& input) {
    kit::Control& edit = d.Item(setup::kDirectoryEdit);
    // A refused directory leaves the dialog open, so the fill asks again until it has ended. When
    // input runs out, the directory in the edit is still tried once with Continue; only if that is
    // refused does the next round press Exit, which keeps the loop finite.
    for (bool atEnd = false; !d.Ended();) {
      if (atEnd) {
        d.Press(setup::kExit);
        break;
      }
      input.Tell(d.Text() + ": " + edit.Text());
      std::string line;
      atEnd = !input.ReadLine(line);
      if (const std::string typed = Trimmed(line); !typed.empty()) edit.Type(typed);
      d.Press(setup::kContinue);
    }
  });
  kit::RegisterHeadlessFill(setup::SuccessTemplate().id, [](zDialog& d, kit::HeadlessInput& input) {
    input.Tell(d.Text() + ": " + FirstText(d));
    std::string line;
    // Blank lines are skipped until a line with text or the end of input.
    while (input.ReadLine(line) && Trimmed(line).empty()) {
    }
    // With "  Open" the first character is 'O', so IDOK is pressed and the readme opens; at the
    // end of input it is '\0', which presses IDCANCEL.
    const char first = Trimmed(line).empty() ? '\0' : Trimmed(line)[0];
    d.Press(first == 'o' || first == 'O' || first == 'y' || first == 'Y' ? win::IDOK : win::IDCANCEL);
  });
  kit::RegisterHeadlessFill(setup::AbortTemplate().id, [](zDialog& d, kit::HeadlessInput& input) {
    input.Tell(d.Text() + ": " + FirstText(d));
    d.Press(win::IDOK);
  });
}
