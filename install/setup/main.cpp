// qfinst: the setup program. Its whole command line is the source directory
// (the first disk's folder, ending in "/"). Without the wizard's windows the
// steps run as boxes and prompts: the install directory, the install, then
// the program group and the readme, or the abort notice.
#include <string>

#include "install/setup/engine/engine.h"
#include "install/setup/group/group.h"
#include "kit/app/app.h"
#include "kit/dialog/msgbox.h"

namespace {

WizardState AskInstallDirectory(std::string& installDirectory) {
  for (;;) {
    win::BrowseFolder bf{nullptr, "Install Directory", installDirectory};
    const bool chosen = win::GetFolderName(bf);
    if (chosen) installDirectory = bf.folder;
    if (CheckInstallPath(nullptr, installDirectory) == 0) return WizardState::Installing;
    if (!chosen) return WizardState::Abort;  // no other directory is given
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
  zApp app(commandLine, win::SW_SHOWNORMAL);

  std::string installDirectory = "c:\\vtx\\";
  WizardState state = AskInstallDirectory(installDirectory);
  if (state == WizardState::Installing) {
    KitInstallingView view(nullptr);
    SetupEngine engine(state, app.CommandLine(), installDirectory, view);
    engine.RunInstall();
    if (state == WizardState::Installing) state = WizardState::Success;
  }
  if (state == WizardState::Success) {
    CreateProgramGroup(nullptr, installDirectory);
    if (win::MessageBox(nullptr, "Veltrascribe Installed Successfully", "Success", win::MB_OKCANCEL) == win::IDOK)
      OpenReadme(installDirectory);
  } else {
    win::MessageBox(nullptr,
                    "Veltrascribe failed to install.  You must run install again before you may run Veltrascribe.",
                    "Abort Install", win::MB_OK);
  }
  return 0;
}
