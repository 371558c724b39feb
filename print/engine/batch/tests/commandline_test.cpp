/*
 * Checks the two halves of the command line, the parse into CommandLineOptions and the making of a
 * Windows-style line from program arguments, first apart and then back to back. Most checks are
 * tables of rows run in a loop, where each row gets a fresh option record so that no switch seen
 * in one row counts as a repeat in the next. Rows use EXPECT, so one bad row does not hide the
 * others. The tests that turn arguments into a line set up a temporary Windows directory first,
 * because the DOS form of a Linux path depends on its drives.
 */
#include "print/engine/batch/commandline.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/windir/temp_windir.h"

namespace {

TEST(CommandLine, MessagesAndValues) {
  // Where message is set, design is only a filler and is not compared. The rows also fix the
  // limits of the rules: /C=65535 is the largest count taken, while 70000 would come out as 4464
  // if it were cut to 16 bits. A second /C= is accepted after /C=0 but refused after /C=3, whereas
  // /D=1 twice is refused although 1 is the default.
  const struct {
    const char* line;
    const char* message;  // nullptr: accepted
    const char* design;
  } cases[] = {
      {"   ", "lbx name /L= switch required", ""},
      {"SHIP", nullptr, "SHIP.lbx"},
      {"SHIP.TXT", nullptr, "SHIP.TXT"},
      {"C:\\DIR\\SHIP", nullptr, "C:\\DIR\\SHIP.lbx"},
      {"C:\\DIR.X\\SHIP", nullptr, "C:\\DIR.X\\SHIP.lbx"},  // only the last part decides
      {"/l=ship /c=5", nullptr, "ship.lbx"},
      {"/C=5/D=2 SHIP", nullptr, "SHIP.lbx"},
      {"MY_SHIP", nullptr, "MY_SHIP.lbx"},  // every character of a DOS file name
      {"ship-2~1", nullptr, "ship-2~1.lbx"},
      {"/K/W SHIP", "Invalid chars following /K switch", ""},
      {"/Mx SHIP", "Invalid chars following /M switch", ""},
      {"/I=y SHIP", nullptr, "SHIP.lbx"},
      {"/I=YES SHIP", "Invalid char following /I= switch", ""},
      {"/I=Q SHIP", "Invalid char following /I= switch", ""},
      {"/I SHIP", "Equal sign not present in /I= switch", ""},
      {"/I=N /I=Y SHIP", "Multiple /I= switches", ""},
      {"/C=0 /C=7 SHIP", nullptr, "SHIP.lbx"},
      {"/C=3 /C=7 SHIP", "Multiple /C= switches", ""},
      {"/D=1 /D=1 SHIP", "Multiple /D= switches", ""},
      {"/D= SHIP", "Invalid value following /D= switch", ""},
      {"/D SHIP", "Equal sign not present in /D= switch", ""},
      {"/C=70000 SHIP", "Invalid value following /C= switch", ""},  // no silent wrap
      {"/C=65535 SHIP", nullptr, "SHIP.lbx"},
      {"/P=5x SHIP", "Invalid value following /P= switch", ""},
      {"SHIP BOX", "Multiple LBXs and /L= switches", ""},
      {"/L=A SHIP", "Multiple LBXs and /L= switches", ""},
      {"SHIP /L=A", "Multiple LBXs and /L= switches", ""},
      {"/L= SHIP", "Invalid value following /L= switch", ""},
      {"/O=LPT1: /O=COM1: SHIP", "Multiple /O= switches", ""},
      {"/F=A /F=B SHIP", "Multiple /F= switches", ""},
      {"/S=2 /S=3 SHIP", "Multiple /S= switches", ""},
      {"/W /W SHIP", "Multiple /W switches", ""},
      {"/X", "Invalid switch", ""},
      {"SHIP /", "Invalid switch", ""},
      {"\tSHIP", "Invalid value for LBX name", ""},  // a tab is no blank
      {"SH*P", "Invalid value for LBX name", ""},
      {"SH,P", "Invalid value for LBX name", ""},
      {"/O=LPT1:,x SHIP", "Invalid value following /O= switch", ""},
  };
  for (const auto& c : cases) {
    CommandLineOptions o;
    std::optional<std::string> message = ParseCommandLine(o, c.line);
    // A line accepted by mistake shows up as "(accepted)" against the expected message, so the
    // failure explains itself.
    if (c.message) {
      EXPECT_EQ(message.value_or("(accepted)"), c.message) << c.line;
    } else {
      EXPECT_FALSE(message) << c.line << ": " << message.value_or("");
      EXPECT_EQ(o.designName, c.design) << c.line;
    }
  }
}

// Each value differs from the field's default, and the four numbers differ from one another, so a
// switch that is ignored or stored in the wrong field fails here. The switches are in lower case
// to show that case does not matter.
TEST(CommandLine, FillsEveryField) {
  CommandLineOptions o;
  // ASSERT, because the field checks below mean nothing after a refused line.
  ASSERT_FALSE(ParseCommandLine(o, "/c=12 /d=3 /i=n /k /l=C:\\L\\SHIP.LBX /m /o=COM2: /s=4 /p=5 /w /f=TEMP.DAT"));
  EXPECT_EQ(o.labelLimit, 12);
  EXPECT_EQ(o.duplicates, 3);
  EXPECT_EQ(o.saveCounters, 0);
  EXPECT_EQ(o.keepKeyboard, 1);
  EXPECT_EQ(o.designName, "C:\\L\\SHIP.LBX");
  EXPECT_EQ(o.minimised, 1);
  EXPECT_EQ(o.port, "COM2:");
  EXPECT_EQ(o.skipRecords, 4);
  EXPECT_EQ(o.pageLimit, 5);
  EXPECT_EQ(o.stayRunning, 1);
  EXPECT_EQ(o.deleteFile, "TEMP.DAT");

  // A separate record, since the one above no longer holds defaults. The value 2 in saveCounters
  // must survive the parse, as it tells a missing /I= from /I=N, which stores 0.
  CommandLineOptions defaults;
  ASSERT_FALSE(ParseCommandLine(defaults, "SHIP"));
  EXPECT_EQ(defaults.duplicates, 1);
  EXPECT_EQ(defaults.saveCounters, 2);
  EXPECT_EQ(defaults.labelLimit, 0);
}

TEST(CommandLine, ArgumentsBecomeAWindowsCommandLine) {
  testing_support::TempWindowsDir win;  // no dosdevices: absolute paths lie on Z:
  const struct {
    std::vector<const char*> args;
    const char* line;
  } cases[] = {
      {{"SHIP", "/C=5"}, "SHIP /C=5"},
      {{"/home/me/labels/ship_2", "/C=5"}, "Z:\\home\\me\\labels\\ship_2 /C=5"},
      {{"labels/ship", "/I=Y"}, "labels\\ship /I=Y"},
      {{"/L=/home/me/ship", "/O=FILE:"}, "/L=Z:\\home\\me\\ship /O=FILE:"},
      {{"/C=5/F=/tmp/x.dat"}, "/C=5/F=Z:\\tmp\\x.dat"},
      {{"/K/W", "SHIP"}, "/K/W SHIP"},  // switch-shaped: unchanged, so the parse reports it
      {{"/X"}, "/X"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    // The first entry stands for the program's name and must not reach the line, so the row
    // without arguments gives an empty one. The array has no closing null pointer, which means the
    // function has to stop at argc.
    std::vector<const char*> argv = {"vtxprint"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(CommandLineFromArguments(static_cast<int>(argv.size()), argv.data()), c.line) << c.line;
  }
  // Feeds the kind of line made above to the parser: the drive, the backslashes and the underscore
  // must all pass as parts of one name, which then gains its extension.
  CommandLineOptions o;
  ASSERT_FALSE(ParseCommandLine(o, "Z:\\home\\me\\labels\\ship_2 /C=5"));
  EXPECT_EQ(o.designName, "Z:\\home\\me\\labels\\ship_2.lbx");
}

// An argument is one design name, whatever characters it holds: the line
// quotes it and the parse gives it back whole.
TEST(CommandLine, AnArgumentIsOneNameWhateverItHolds) {
  testing_support::TempWindowsDir win;
  // Quotes appear only where a name needs them: a blank, a comma or a quote calls for them, while
  // plain and accented names stay bare. An inner quote is doubled on the line and single again
  // after the parse, so say "hi".lbx travels as "say ""hi"".lbx" and keeps its own extension.
  const struct {
    const char* arg;
    const char* line;
    const char* design;
  } cases[] = {
      {"my ship", "\"my ship\"", "my ship.lbx"},
      {"/home/me/my labels/SHIP", "\"Z:\\home\\me\\my labels\\SHIP\"", "Z:\\home\\me\\my labels\\SHIP.lbx"},
      {"a+b,c;d=e[f]g", "\"a+b,c;d=e[f]g\"", "a+b,c;d=e[f]g.lbx"},
      {"say \"hi\".lbx", "\"say \"\"hi\"\".lbx\"", "say \"hi\".lbx"},
      {"d\xC3\xA9j\xC3\xA0", "d\xC3\xA9j\xC3\xA0", "d\xC3\xA9j\xC3\xA0.lbx"},
      {"plain", "plain", "plain.lbx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    // The switch after the name proves where the name ends: if the quoting ran on or stopped
    // early, labelLimit would not be 2.
    const char* argv[] = {"vtxprint", c.arg, "/C=2"};
    const std::string line = CommandLineFromArguments(3, argv);
    EXPECT_EQ(line, std::string(c.line) + " /C=2");
    CommandLineOptions o;
    EXPECT_FALSE(ParseCommandLine(o, line));
    EXPECT_EQ(o.designName, c.design);
    EXPECT_EQ(o.labelLimit, 2);
  }
  // Quoted names on a typed line, and the ones refused.
  const struct {
    // A closing quote may be followed by a blank or directly by a switch, as in "a b"/C=1, but not
    // by more letters. Empty quotes are refused because they name nothing.
    const char* line;
    const char* message;  // nullptr: accepted
    const char* design;
  } typed[] = {
      {"/L=\"a b\" /C=1", nullptr, "a b.lbx"},      {"\"a b\"/C=1", nullptr, "a b.lbx"},
      {"\"\"", "Invalid value for LBX name", ""},   {"\"never closed", "Invalid value for LBX name", ""},
      {"\"a\"b", "Invalid value for LBX name", ""},
  };
  for (const auto& t : typed) {
    SCOPED_TRACE(t.line);
    CommandLineOptions o;
    const std::optional<std::string> message = ParseCommandLine(o, t.line);
    // One comparison serves both kinds of row, with "(accepted)" standing for no message on either
    // side.
    EXPECT_EQ(message.value_or("(accepted)"), t.message ? t.message : "(accepted)");
    if (!t.message) {
      EXPECT_EQ(o.designName, t.design);
    }
  }
}

}  // namespace
