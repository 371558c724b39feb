// vtxprint: the label print program.
#include "kit/app/app.h"
#include "print/engine/shell/shell.h"
#include "print/engine/shell/startup.h"

int main(int argc, char** argv) {
  InitializeProgram();
  return ProgramEntry(BuildCommandLine(argc, argv), win::SW_SHOWNORMAL);
}
