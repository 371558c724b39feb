// vtxprint: the label print program.
#include "kit/app/app.h"
#include "kit/screen/screen.h"
#include "print/engine/shell/shell.h"
#include "print/engine/shell/startup.h"

int main(int argc, char** argv) {
  InitializeProgram();
  // Windows on the display when there is one (and VTX_HEADLESS is not 1).
  kit::Screen screen("vtxprint");
  return ProgramEntry(BuildCommandLine(argc, argv), win::SW_SHOWNORMAL);
}
