/*
 * Checks the Exec quoting as plain strings, the written files against the desktop tools of the
 * system, and an install that cannot succeed. The tests that install redirect the XDG folders
 * first, because InstallDesktopMenu and DesktopFolder read the environment at each call and must
 * agree on the place. DesktopMenuFiles is called again to learn the names of what an install
 * wrote, which works because its result depends on the menu alone.
 */
#include "platform/desktop/desktop.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "testing/command/command.h"
#include "testing/files/files.h"
#include "testing/install/install_fixtures.h"

namespace fs = std::filesystem;
using testing_support::ReadFileText;
using testing_support::RunTool;

namespace {

struct ExecCase {
  int row;
  // The program first, then its arguments. A row needs at least the program, since the test reads
  // words[0] and takes the rest from begin() + 1.
  std::vector<std::string> words;
  const char* exec;  // before the string escapes
};

// From the Desktop Entry rules for Exec: quotes around a word with a
// reserved character, '"' '`' '$' '\' escaped inside, '%' doubled anywhere.
const ExecCase kExecCases[] = {
    {1, {"/opt/vtx/vtxprint"}, "/opt/vtx/vtxprint"},
    {2, {"/opt/my vtx/vtxprint", "a"}, "\"/opt/my vtx/vtxprint\" a"},
    {3, {"/opt/x", "%f", "100%"}, "/opt/x %%f 100%%"},
    {4, {"/opt/100%/x", "a"}, "env /opt/100%%/x a"},
    {5, {"/opt/a=100%/x"}, "/opt/a=100%%/x"},
    {6, {"p", "say \"hi\" $HOME `x` \\"}, "p \"say \\\"hi\\\" \\$HOME \\`x\\` \\\\\""},
    {7, {"p", ""}, "p \"\""},
    {8, {"p", "it's", "a~b", "(x)"}, "p \"it's\" \"a~b\" \"(x)\""},
};

TEST(DesktopTest, ExecWordsAreQuotedByTheDesktopEntryRules) {
  for (const ExecCase& c : kExecCases) {
    // Row 7 leaves one empty argument here, which has to come out as a pair of quotes or the
    // program would get one argument fewer.
    const std::vector<std::string> args(c.words.begin() + 1, c.words.end());
    EXPECT_EQ(win::DesktopExecLine(c.words[0], args), c.exec) << "row " << c.row;
  }
  // The blank becomes "\s" only because it stands at index 0; the backslash, line end and tab are
  // escaped wherever they stand.
  EXPECT_EQ(win::EscapeDesktopString(" a\\b\nc\t"), "\\sa\\\\b\\nc\\t");
}

// The second item names a program that is not expected to exist: its entry must be written and
// valid all the same.
win::DesktopMenu Menu(const fs::path& program, std::vector<std::string> arguments) {
  return {"Quillforge",
          "Quillforge",
          {{"Veltrascribe Print", program.string(), std::move(arguments)},
           {"Veltrascribe Help", "no-such-viewer-here", {"/x/VTX.HLP"}}}};
}

// Every file passes desktop-file-validate; gio (an independent Exec parser)
// starts the program with exactly the arguments of the item.
TEST(DesktopTest, EntriesAreValidAndGioStartsTheProgramWithItsArguments) {
  testing_support::TempFolder root("vtxdesk");
  testing_support::ScratchXdg xdg(root.path());
  // The '%' sends the Exec line through env, and the name holds no '=', which would turn that
  // route off. The quotes, '$', '`' and '\' need escapes inside the quoted word.
  const fs::path folder = root / "it's a \"folder\" with 100% $HOME `x` \\ ;&|<>*?#()~";
  fs::create_directories(folder);
  testing_support::WriteArgvStub(folder / "stub", root / "record");
  // "%f" must not be expanded as a field code, the tab passes through the string escapes, and "=x"
  // is no variable to env because it comes after the program.
  const std::vector<std::string> args{(folder / "data file").string(), "%f", "tab\there", "", "=x"};
  ASSERT_TRUE(win::InstallDesktopMenu(Menu(folder / "stub", args)));

  for (const auto& file : win::DesktopMenuFiles(Menu(folder / "stub", args))) {
    // The merge file is XML, not a desktop entry, so the validator has no say on it.
    if (file.kind == win::DesktopFile::Kind::Menu) continue;
    const fs::path path = win::DesktopFolder(file.kind) / file.name;
    const auto check = RunTool({"desktop-file-validate", path.string()}, true);
    ASSERT_TRUE(check.started) << "desktop-file-validate (Debian package desktop-file-utils) is missing";
    EXPECT_EQ(check.exitCode, 0) << path << "\n" << check.output;
    // A warning can leave the exit code at 0, so the output has to be empty as well.
    EXPECT_EQ(check.output, "") << path;
  }
  const fs::path entry =
      win::DesktopFolder(win::DesktopFile::Kind::Application) / "quillforge-veltrascribe-print.desktop";
  const auto launch = RunTool({"gio", "launch", entry.string()}, true);
  ASSERT_TRUE(launch.started) << "gio (Debian package libglib2.0-bin) is missing";
  EXPECT_EQ(launch.exitCode, 0) << launch.output;
  // The launcher does not wait for the program it starts, so the record may appear after it has
  // returned.
  ASSERT_TRUE(testing_support::WaitForFile(root / "record"));
  std::vector<std::string> expected{(folder / "stub").string()};
  expected.insert(expected.end(), args.begin(), args.end());
  EXPECT_EQ(testing_support::ReadArgvRecord(root / "record"), expected);
}

// The same items through xdg-desktop-menu in another scratch XDG folder
// give the same files in the same places.
TEST(DesktopTest, TheFilesAreThoseThatXdgDesktopMenuWrites) {
  testing_support::TempFolder root("vtxdesk");
  const win::DesktopMenu menu = Menu("/opt/vtx/vtxprint", {"a b"});
  std::map<std::string, std::string> ours, theirs;
  // Paths are stored relative to base, so that two trees under different roots can compare equal.
  auto collect = [](const fs::path& base, std::map<std::string, std::string>& into) {
    for (const char* sub : {"data", "config"}) {
      if (!fs::exists(base / sub)) continue;
      for (const auto& e : fs::recursive_directory_iterator(base / sub))
        if (e.is_regular_file()) into[fs::relative(e.path(), base).string()] = ReadFileText(e.path());
    }
  };
  {
    // Each guard has its own block, so the first redirection ends before the second begins.
    testing_support::ScratchXdg xdg(root / "ours");
    ASSERT_TRUE(win::InstallDesktopMenu(menu));
    collect(root / "ours", ours);
  }
  {
    testing_support::ScratchXdg xdg(root / "theirs");
    fs::create_directories(root / "staging");
    std::vector<std::string> command{"xdg-desktop-menu", "install", "--mode", "user", "--noupdate"};
    std::string directory;
    for (const auto& file : win::DesktopMenuFiles(menu)) {
      // The tool makes its own merge file, and that one is compared with ours.
      if (file.kind == win::DesktopFile::Kind::Menu) continue;
      // The unnamed stream closes at the end of the statement, so the text is in the file before
      // the tool runs.
      std::ofstream(root / "staging" / file.name) << file.text;
      if (file.kind == win::DesktopFile::Kind::Directory)
        directory = (root / "staging" / file.name).string();
      else
        command.push_back((root / "staging" / file.name).string());
    }
    // Index 5 is just behind "--noupdate". The directory file must precede the entries, but
    // DesktopMenuFiles lists it after them.
    command.insert(command.begin() + 5, directory);
    const auto run = RunTool(command, true);
    ASSERT_TRUE(run.started) << "xdg-desktop-menu (Debian package xdg-utils) is missing";
    ASSERT_EQ(run.exitCode, 0) << run.output;
    collect(root / "theirs", theirs);
  }
  // Two entries, the directory entry and the merge file; the count also keeps two empty maps from
  // passing as equal.
  EXPECT_EQ(ours.size(), 4u);
  EXPECT_EQ(ours, theirs);
}

TEST(DesktopTest, AFolderThatCannotBeMadeFailsTheInstall) {
  testing_support::TempFolder root("vtxdesk");
  // A plain file stands where the data folder should be, so nothing can be created below it. The
  // merge file can still be written under config, yet the earlier failures keep the result false.
  std::ofstream(root / "file") << "in the way";
  testing_support::ScopedEnv data("XDG_DATA_HOME", (root / "file").string());
  testing_support::ScopedEnv config("XDG_CONFIG_HOME", (root / "config").string());
  EXPECT_FALSE(win::InstallDesktopMenu(Menu("/opt/vtx/vtxprint", {})));
}

}  // namespace
