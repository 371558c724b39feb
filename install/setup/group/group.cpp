/*
 * Builds the setup's program group from an install directory and carries it out as a Linux desktop
 * menu. BuildProgramGroup fills a fixed table with the directory, producing the item list and the
 * command text in one pass. DesktopMenuOf then works from the items alone, and CreateProgramGroup
 * chains the two and shows a message box on failure. The directory is joined to file names by
 * plain concatenation, so it must arrive with its trailing separator.
 */
#include "install/setup/group/group.h"

#include <algorithm>
#include <cctype>

#include "kit/dialog/msgbox.h"
#include "platform/paths/paths.h"
#include "platform/spawn/spawn.h"

namespace {

constexpr char kGroupName[] = "Quillforge";
constexpr int kShowMinimisedNoActivate = 7;

// The group's items: the program (in the install directory, or a bare name),
// a file of the install directory as its argument (none: nullptr), the title.
struct ItemTemplate {
  const char* program;
  bool programInDirectory;
  const char* argument;
  const char* title;
};

constexpr ItemTemplate kItems[] = {
    {"VTX.EXE", true, nullptr, "Veltrascribe"},
    {"WINHELP.EXE", false, "VTX.HLP", "Veltrascribe Help"},
    {"VTXPRINT.EXE", true, nullptr, "Veltrascribe Print"},
};

bool IsBareName(std::string_view s) { return s.find_first_of("\\/:") == std::string_view::npos; }

// A Windows program file stands for the Linux program without the suffix.
std::string WithoutExe(std::string s) {
  // A shorter name has to be skipped: size() - 4 would wrap round and substr would throw.
  if (s.size() >= 4) {
    std::string suffix = s.substr(s.size() - 4);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // Only the copied suffix was put in capitals, so the stem keeps its case: "Vtx.exe" gives
    // "Vtx".
    if (suffix == ".EXE") s.resize(s.size() - 4);
  }
  return s;
}

}  // namespace

ProgramGroup BuildProgramGroup(std::string_view installDirectory) {
  ProgramGroup group{kGroupName, {}, kShowMinimisedNoActivate, {}};
  const std::string dir(installDirectory);
  group.command = "[CreateGroup(" + group.name + ")]";
  for (const ItemTemplate& t : kItems) {
    ProgramItem item{t.programInDirectory ? dir + t.program : t.program, {}, t.title};
    if (t.argument) item.arguments.push_back(dir + t.argument);
    group.command += "[AddItem(" + item.program;
    // The command is written from the finished item, so arguments must be in place before this and
    // the item may be moved away only afterwards.
    for (const std::string& a : item.arguments) group.command += " " + a;
    group.command += ", " + item.title + ")]";
    group.items.push_back(std::move(item));
  }
  group.command += "[ShowGroup(" + group.name + ", " + std::to_string(group.showCommand) + ")]";
  return group;
}

win::DesktopMenu DesktopMenuOf(const ProgramGroup& group) {
  win::DesktopMenu menu{group.name, group.name, {}};
  for (const ProgramItem& item : group.items) {
    const std::string program = WithoutExe(item.program);
    // A bare name must not go through the path mapping, or it could no longer be looked up along
    // PATH.
    win::DesktopItem entry{item.title, IsBareName(program) ? program : win::LinuxPath(program).string(), {}};
    for (const std::string& a : item.arguments) entry.arguments.push_back(win::LinuxPath(a).string());
    menu.items.push_back(std::move(entry));
  }
  return menu;
}

int CreateProgramGroup(zWindow* owner, std::string_view installDirectory) {
  if (win::InstallDesktopMenu(DesktopMenuOf(BuildProgramGroup(installDirectory)))) return 1;
  win::MessageBox(owner, "Could not create program group", "DDE Error", win::MB_ICONINFORMATION);
  return 0;
}

void OpenReadme(std::string_view installDirectory) {
  const std::string dir(installDirectory);
  win::SpawnOptions options;
  options.workingFolder = win::LinuxPath(dir);
  // "xdg-open" is given without a folder, so it has to be searched for.
  options.searchPath = true;
  win::SpawnProgram({"xdg-open", win::LinuxPath(dir + "read.me").string()}, options);
}
