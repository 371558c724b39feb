// The product's program group and its readme. The group is built as the
// Program Manager command it was made with and, from the same data, carried
// out as a desktop menu: desktop entries under the user's XDG folders.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/desktop.h"

class zWindow;

struct ProgramItem {
  std::string program;                 // "c:\vtx\VTX.EXE", "WINHELP.EXE"
  std::vector<std::string> arguments;  // paths
  std::string title;
};

struct ProgramGroup {
  std::string name;
  std::vector<ProgramItem> items;
  int showCommand;
  // "[CreateGroup(Quillforge)][AddItem(c:\vtx\VTX.EXE, Veltrascribe)]..."
  std::string command;
};

// The group for an install directory (ending in "\"), of any length.
ProgramGroup BuildProgramGroup(std::string_view installDirectory);

// The group as a desktop menu: DOS paths mapped to Linux paths and ".EXE"
// dropped from the programs ("c:\vtx\VTXPRINT.EXE" names the installed
// vtxprint, found without regard to case); a bare program name is looked
// for along PATH. The show command has no counterpart.
win::DesktopMenu DesktopMenuOf(const ProgramGroup& group);

// Creates the group; 1 when it stands, else shows "Could not create program
// group" in front of owner and answers 0.
int CreateProgramGroup(zWindow* owner, std::string_view installDirectory);

// Opens the install directory's "read.me" with the desktop's viewer
// (xdg-open), in that directory; the result is not examined.
void OpenReadme(std::string_view installDirectory);
