// vtxprint: the label print program.
#include "kit/app/app.h"
#include "print/engine/shell/shell.h"

int main(int argc, char** argv) { return ProgramEntry(BuildCommandLine(argc, argv), win::SW_SHOWNORMAL); }
