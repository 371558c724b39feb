// qfinst: the setup program. Its whole command line is the source directory
// (the first disk's folder, ending in "/"). On a display it shows the
// wizard over a full-screen background; without one the wizard's steps
// answer from lines of standard input.
#include <string>

#include "install/setup/wizard/wizard.h"
#include "kit/app/app.h"
#include "kit/screen/screen.h"

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
  kit::Screen screen("qfinst");
  zApp app(commandLine, win::SW_SHOWNORMAL);
  RegisterWizardFills();
  SetupMain(app);
  return 0;
}
