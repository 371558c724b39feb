// The Print Job dialog driven through the kit as the user drives it: a
// design chosen in the open-file dialog, the controls set up for it, OK
// running the job on the ZPL II driver into a file, Cancel, Browse and a
// file that is no design.
#include "print/engine/interactive/interactive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "kit/app/app.h"
#include "print/design/document/designfile.h"
#include "print/design/elements/element.h"
#include "print/design/images/image.h"
#include "print/engine/host/driver.h"
#include "print/engine/job/keyboard.h"
#include "print/engine/shell/shell.h"
#include "print/settings/settings.h"
#include "testing/answerer/answerer.h"
#include "testing/designbuilder/designbuilder.h"
#include "testing/files/files.h"
#include "testing/windir/temp_windir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::DialogAction;

// The ZPL II printer on FILE: and on two serial ports, listed again in
// other case (the combo box takes it for the same port); a second printer
// on one port; a printer whose name differs only in case.
constexpr const char* kSettings =
    "[Options]\n"
    "Default Save Increments=0\n"
    "[Printers]\n"
    "Printer 1=Zebra 140,CARET2LBL.DLL,FILE:\n"
    "Printer 2=Zebra 140,CARET2LBL.DLL,COM10:\n"
    "Printer 3=Zebra 140,CARET2LBL.DLL,COM1:\n"
    "Printer 4=Zebra 140,CARET2LBL.DLL,com1:\n"
    "Printer 5=Zebra 90,CARET2LBL.DLL,LPT1:\n"
    "Printer 6=zebra 140,CARET2LBL.DLL,LPT2:\n"
    "Default=Zebra 140,FILE:\n";

// Answers for the dialogs are queued in user_ before the call that opens them, because a modal
// dialog does not return to the test until it has ended. Afterwards user_ tells which dialogs,
// message boxes and file dialogs were shown, and the tests check those records together with the
// printed file.
class PrintDialogTest : public ::testing::Test {
 protected:
  // The settings and the data file are written before the main frame is made, so they are in place
  // for whatever the frame starts. The three names are the records that Data() prints.
  void SetUp() override {
    win_.Write("VTX.INI", kSettings);
    win_.Write("NAMES.TXT", "\"Ada\"\n\"Bea\"\n\"Cy\"\n");
    frame_ = std::make_unique<MainFrame>();
  }
  // The frame goes first, so that the driver check sees only what outlived it. References to
  // designs held in a test body are gone by now as well, since its locals are destroyed before
  // TearDown runs.
  void TearDown() override {
    frame_.reset();
    EXPECT_TRUE(DriverList().empty()) << "a test left a driver loaded";
  }

  MainPane& pane() { return frame_->Pane(); }

  // One label of 2 x 1 inches for the default printer, Zebra 140 on FILE:.
  static Ref<sConfig> Design() {
    // Layout sizes are in thousandths of an inch, so 2000 by 1000 is the 2 by 1 inch label. Page
    // and label have the same size, which puts one label on a page and lets the tests read a page
    // count as a label count.
    Ref<sConfig> doc = designbuilder::NewDesign();
    designbuilder::Layout layout;
    layout.pageWidth = layout.labelWidth = 2000;
    layout.pageHeight = layout.labelHeight = 1000;
    designbuilder::SetLayout(*doc, layout);
    return doc;
  }
  // The returned image belongs to doc, so the reference is good only while the caller holds the
  // design. The box is 200 units high (300 to 500), the same as the font height.
  static TextImage& Text(sConfig& doc, std::string_view value) {
    TextImage& t = designbuilder::AddImage<TextImage>(doc, 100, 300, 1900, 500);
    t.font.height = 200;
    designbuilder::SetConstant(t, value);
    return t;
  }
  static Ref<sConfig> Constant() {
    Ref<sConfig> doc = Design();
    Text(*doc, "HELLO");
    return doc;
  }
  // Starts at 1 with a maximum of 9999, far above the six labels the longest job here asks for, so
  // no test reaches the limit. The second SetConstant is there to get at the element, which Text
  // does not return.
  static Ref<sConfig> Counter() {
    Ref<sConfig> doc = Design();
    sElement& e = designbuilder::SetConstant(Text(*doc, "1"), "1");
    e.isCounter = 1;
    e.maximumValue = std::string_view("9999");
    return doc;
  }
  // Not static like the other builders, because the source's path lies in this test's own
  // directory. The element finds its source through the key 1 given to both, and field 0 is the
  // single column NAME. Key and field are set before BindDataSource is called.
  Ref<sConfig> Data() {
    Ref<sConfig> doc = Design();
    sElement& e = *Text(*doc, "").elements.elements.At(0);
    designbuilder::AddDataSource(*doc, 1, (win_.path() / "NAMES.TXT").string(), 5, {"NAME"});
    e.fromDataFile = 1;
    e.dataSourceKey = 1;
    e.fieldNumber = 0;
    e.BindDataSource(doc.get());
    return doc;
  }
  // Prompt mode 2 depends on neither the first-label nor the new-label flag, so a job of two
  // labels opens the input dialog twice. KeepValuesReachesTheJob needs that second dialog.
  static Ref<sConfig> Keyboard() {
    Ref<sConfig> doc = Design();
    sElement& e = *Text(*doc, "").elements.elements.At(0);
    e.fromKeyboard = 1;
    e.promptMode = 2;  // every label
    e.prompt = std::string_view("Lot");
    return doc;
  }
  // Changes the design passed in and returns the same object, so calls can be nested around a
  // builder. The printer and port must match an entry of kSettings for the port list to be filled.
  static Ref<sConfig> OnPrinter(Ref<sConfig> doc, std::string_view printer, std::string_view port) {
    doc->printerName = printer;
    doc->port = port;
    return doc;
  }
  // Equal bounds leave nothing to choose, and the dialog then shows the count in a disabled edit.
  // With different bounds the edit stays enabled and the job brings the typed number into the
  // range.
  static Ref<sConfig> Duplicates(Ref<sConfig> doc, int16_t low, int16_t high) {
    doc->minDuplicates = low;
    doc->maxDuplicates = high;
    return doc;
  }

  // The design written to a file of its own.
  std::string Saved(const Ref<sConfig>& doc, const std::string& name) {
    // The check is an EXPECT because an ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    std::string path = (win_.path() / name).string();
    EXPECT_TRUE(designbuilder::Save(*doc, path)) << name;
    return path;
  }
  // One output path serves all jobs of a test, so a test that prints in a loop removes the file
  // before each run; otherwise a job that wrote nothing would be judged by the previous output.
  std::string OutputPath() const { return (win_.path() / "out.zpl").string(); }
  std::string Output() const { return testing_support::ReadFileText(OutputPath()); }

  // Prints design: the file dialog chooses it, script fills the Print Job
  // dialog, the save dialog of FILE: chooses out.zpl.
  void Print(const std::string& design, std::vector<DialogAction> script) {
    // The two file answers are taken in the order queued: the design first, the output file after
    // the Print Job dialog. A script that ends in Cancel would leave the second one unused, which
    // is why CancelPrintsNothing queues its own answers.
    user_.AnswerFile(design);
    user_.ScriptDialog(std::move(script));
    user_.AnswerFile(OutputPath());
    PrintInteractive(pane());
  }

  // Members are built in this order and destroyed in reverse, so the temporary directory exists
  // before the application object and outlives it. The frame is only an empty pointer until SetUp.
  testing_support::TempWindowsDir win_;
  testing_support::ScriptedAnswerer user_;
  zApp app_{"", win::SW_SHOWNORMAL};
  std::unique_ptr<MainFrame> frame_;
};

// The ^FD data and the ^PQ quantities of a ZPL job, in order.
std::vector<std::string> Matches(const std::string& zpl, const char* pattern) {
  // The pattern needs a capture group, since group 1 is what gets collected. The regex is a named
  // local because the iterators refer to it for the whole loop.
  std::vector<std::string> out;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(zpl.begin(), zpl.end(), re); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1]);
  return out;
}
// Field data ("FD" and the text) and serial fields ("SN" and the start).
std::vector<std::string> Fields(const std::string& zpl) { return Matches(zpl, R"(\^(FD[^^]*|SN[^^,]*))"); }
// Gives one entry per ^PQ command, not per label: three equal labels repeated by the printer are a
// single "3", while two labels sent separately are "1", "1".
std::vector<std::string> Quantities(const std::string& zpl) { return Matches(zpl, R"(\^PQ(\d+))"); }

// What the dialog shows for a design.
struct Shown {
  // Also stands for the skip label, which is shown and hidden together with its edit.
  bool skipShown;
  const char* pageCount;
  const char* duplicates;
  bool duplicatesEnabled;
  std::vector<std::string> ports;
  const char* port;  // selected
  bool portsEnabled;
};

// The texts are copied out, so the list can be compared whole, including its order.
std::vector<std::string> ComboItems(const kit::Control& combo) {
  std::vector<std::string> items;
  items.reserve(static_cast<std::size_t>(combo.Count()));
  for (int i = 0; i < combo.Count(); ++i) items.emplace_back(combo.Item(i));
  return items;
}

// The port label follows the combo box: both are disabled when there is a single port to print to.
void ExpectPorts(const zDialog& d, const Shown& want) {
  EXPECT_EQ(ComboItems(d.Item(kPortCombo)), want.ports);
  EXPECT_EQ(d.Item(kPortCombo).Text(), want.port);
  EXPECT_EQ(d.Item(kPortCombo).IsEnabled(), want.portsEnabled);
  EXPECT_EQ(d.Item(kPortLabel).IsEnabled(), want.portsEnabled);
}

// The skip edit's text is compared just where the field is shown, as its content means nothing for
// a design without a data file.
void ExpectSetUp(const zDialog& d, const Shown& want) {
  EXPECT_EQ(d.Item(kSkipEdit).IsVisible(), want.skipShown);
  EXPECT_EQ(d.Item(kSkipLabel).IsVisible(), want.skipShown);
  if (want.skipShown) {
    EXPECT_EQ(d.Item(kSkipEdit).Text(), "0");
  }
  EXPECT_EQ(d.Item(kPageCountEdit).Text(), want.pageCount);
  EXPECT_EQ(d.Item(kDuplicateEdit).Text(), want.duplicates);
  EXPECT_EQ(d.Item(kDuplicateEdit).IsEnabled(), want.duplicatesEnabled);
  ExpectPorts(d, want);
}

// The ports follow the order of the settings entries. "com1:" is missing because it repeats
// "COM1:", and LPT2: because "zebra 140" is taken for another printer: printer names are compared
// with case, ports without.
const std::vector<std::string> kZebra140Ports{"FILE:", "COM10:", "COM1:"};
// Uses the list above, which has to stay defined before it: objects at namespace scope in one
// source file are initialized in order of definition.
const Shown kConstantSetUp{false, "1", "1", true, kZebra140Ports, "FILE:", true};

TEST_F(PrintDialogTest, ControlsAreSetUpForTheDesign) {
  // The designs are given as functions so that each is built, saved and released within its own
  // row, instead of all being held through the whole test.
  const struct {
    const char* what;
    std::function<Ref<sConfig>()> design;
    Shown want;
  } rows[] = {
      {"constant", [] { return Constant(); }, kConstantSetUp},
      {"data file", [this] { return Data(); }, {true, "0", "1", true, kZebra140Ports, "FILE:", true}},
      {"keyboard input", [] { return Keyboard(); }, kConstantSetUp},
      {"fixed duplicate count",
       [] { return Duplicates(Constant(), 2, 2); },
       {false, "1", "2", false, kZebra140Ports, "FILE:", true}},
      {"duplicate bounds", [] { return Duplicates(Constant(), 2, 5); }, kConstantSetUp},
      // "COM10:" does not begin with "COM1:": the design's port is found.
      {"on COM1:",
       [] { return OnPrinter(Constant(), "Zebra 140", "COM1:"); },
       {false, "1", "1", true, kZebra140Ports, "COM1:", true}},
      {"on COM10:",
       [] { return OnPrinter(Constant(), "Zebra 140", "COM10:"); },
       {false, "1", "1", true, kZebra140Ports, "COM10:", true}},
      {"one port",
       [] { return OnPrinter(Constant(), "Zebra 90", "LPT1:"); },
       {false, "1", "1", true, {"LPT1:"}, "LPT1:", false}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string path = Saved(r.design(), "SETUP.LBX");
    // The record of dialogs grows over the rows, so each row checks for one more than before it.
    const std::size_t shown = user_.Dialogs().size();
    user_.AnswerFile(path);
    user_.ScriptDialog({});  // looked at, then cancelled
    // The constructor runs the whole dialog, file choice included. The object stays alive after
    // the cancel, and its controls can still be read below.
    PrintJobDialog d(&pane());
    ASSERT_EQ(user_.Dialogs().size(), shown + 1);
    EXPECT_EQ(user_.Dialogs().back().caption, "Print Job");
    EXPECT_FALSE(d.EndedWithOk());
    EXPECT_EQ(d.Item(kDesignNameStatic).Text(), path);
    ExpectSetUp(d, r.want);
    EXPECT_EQ(d.Item(kKeepValuesCheck).Check(), 0);
    // The first control that can hold the focus has it.
    EXPECT_EQ(d.FocusItem(), r.want.portsEnabled ? kPortCombo : kPageCountEdit);
  }
}

TEST_F(PrintDialogTest, APrinterWithoutAConfiguredEntryListsNoPort) {
  // The design's driver is loaded already when its printer leaves the
  // settings, so the design still loads.
  const std::string path = Saved(OnPrinter(Constant(), "Zebra 90", "LPT1:"), "LOST.LBX");
  // This reference keeps the driver in use across the removal below. Without it, loading the
  // design again would have to find the driver through a printer entry that no longer exists.
  Ref<sConfig> held(LoadDesign(zString(path), FindOrLoadDriver));
  ASSERT_TRUE(IsDesignUsable(held.get()));
  Settings& settings = *GetSettings();
  // The search starts afresh after each deletion, so no iterator is used on a list that has just
  // changed. It ends when no entry has the name; with kSettings that is after one deletion.
  while (const PrinterEntry* gone = [&]() -> const PrinterEntry* {
    for (const PrinterEntry* p : settings.printers)
      if (p->name == "Zebra 90") return p;
    return nullptr;
  }())
    settings.printers.Delete(gone);
  user_.AnswerFile(path);
  user_.ScriptDialog({DialogAction::Press(win::IDOK)});
  PrintJobDialog d(&pane());
  ASSERT_TRUE(d.EndedWithOk());
  // An empty list leaves the combo box enabled, unlike a list of one port. OK still ends the
  // dialog, with an empty port.
  EXPECT_EQ(d.Item(kPortCombo).Count(), 0);
  EXPECT_TRUE(d.Item(kPortCombo).IsEnabled());
  EXPECT_EQ(d.Port(), "");  // the job binds the design's own driver
}

// The script typed holds only the edits; the loop adds the OK. The fields and quantities expected
// are compared in the order in which the job sends them.
struct RunRow {
  const char* what;
  std::function<Ref<sConfig>()> design;
  std::vector<DialogAction> typed;
  std::vector<std::string> fields;
  std::vector<std::string> quantities;
};

TEST_F(PrintDialogTest, OkPrintsWithTheValuesTyped) {
  // A counter steps in the printer when each label is printed once
  // (a serial field), else the host sends each value with its duplicates.
  const RunRow rows[] = {
      {"a constant design prints one page", [] { return Constant(); }, {}, {"FDHELLO"}, {"1"}},
      {"a page count of 0 on a constant design is 1",
       [] { return Constant(); },
       {DialogAction::SetText(kPageCountEdit, "0")},
       {"FDHELLO"},
       {"1"}},
      {"the printer repeats a constant page",
       [] { return Constant(); },
       {DialogAction::SetText(kPageCountEdit, "3")},
       {"FDHELLO"},
       {"3"}},
      {"the records skipped",
       [this] { return Data(); },
       {DialogAction::SetText(kSkipEdit, "1")},
       {"FDBea", "FDCy"},
       {"1", "1"}},
      {"pages of a data file",
       [this] { return Data(); },
       {DialogAction::SetText(kPageCountEdit, "2")},
       {"FDAda", "FDBea"},
       {"1", "1"}},
      {"counter pages", [] { return Counter(); }, {DialogAction::SetText(kPageCountEdit, "3")}, {"SN1"}, {"3"}},
      {"duplicates",
       [] { return Counter(); },
       {DialogAction::SetText(kPageCountEdit, "6"), DialogAction::SetText(kDuplicateEdit, "2")},
       {"FD1", "FD2", "FD3"},
       {"2", "2", "2"}},
      {"duplicates down to the design's maximum",
       [] { return Duplicates(Counter(), 2, 3); },
       {DialogAction::SetText(kPageCountEdit, "6"), DialogAction::SetText(kDuplicateEdit, "9")},
       {"FD1", "FD2"},
       {"3", "3"}},
      {"duplicates up to the design's minimum",
       [] { return Duplicates(Counter(), 2, 3); },
       {DialogAction::SetText(kPageCountEdit, "6"), DialogAction::SetText(kDuplicateEdit, "0")},
       {"FD1", "FD2", "FD3"},
       {"2", "2", "2"}},
      {"no duplicate count typed is one",
       [] { return Counter(); },
       {DialogAction::SetText(kPageCountEdit, "6"), DialogAction::SetText(kDuplicateEdit, "")},
       {"SN1"},
       {"6"}},
  };
  // The page count is the total, duplicates included. Six pages with 2 duplicates take the three
  // values 1, 2 and 3. With bounds 2 to 3, a typed 9 becomes 3 and gives 6 / 3 = 2 values, and a
  // typed 0 becomes 2 and gives 6 / 2 = 3.
  for (const RunRow& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string path = Saved(r.design(), "RUN.LBX");
    std::vector<DialogAction> script = r.typed;
    script.push_back(DialogAction::Press(win::IDOK));
    // Unanswered, the question whether to save the counters answers No.
    fs::remove(OutputPath());
    Print(path, std::move(script));
    const std::string zpl = Output();
    EXPECT_EQ(Fields(zpl), r.fields) << zpl;
    EXPECT_EQ(Quantities(zpl), r.quantities);
    EXPECT_TRUE(user_.Refused().empty());
    // The nesting count back at 0 and the button back on Print show that EndPrint matched
    // BeginPrint in each row, so the next row starts from an idle pane.
    EXPECT_EQ(pane().NestingCount(), 0);
    EXPECT_EQ(pane().Button().CommandId(), kCommandPrint);
  }
}

TEST_F(PrintDialogTest, KeepValuesReachesTheJob) {
  for (int keep : {0, 1}) {
    SCOPED_TRACE(keep ? "kept" : "not kept");
    const std::string path = Saved(Keyboard(), "KEY.LBX");
    std::vector<DialogAction> script{DialogAction::SetText(kPageCountEdit, "2")};
    // The box starts unchecked, so one press turns it on.
    if (keep) script.push_back(DialogAction::Press(kKeepValuesCheck));
    script.push_back(DialogAction::Press(win::IDOK));
    fs::remove(OutputPath());
    user_.AnswerFile(path);
    user_.ScriptDialog(std::move(script));
    user_.AnswerFile(OutputPath());
    // First label's input dialog. It opens during the job, after the save dialog, so its script is
    // queued behind the one for the Print Job dialog.
    user_.ScriptDialog({DialogAction::Do([this](zDialog&) {
                          // The job runs between the pane's BeginPrint and EndPrint.
                          EXPECT_EQ(pane().NestingCount(), 1);
                          EXPECT_EQ(pane().Button().CommandId(), kCommandCancel);
                        }),
                        DialogAction::SetText(kFirstPromptEdit, "LOT7"), DialogAction::Press(win::IDOK)});
    // Differs from both expected texts, so the comparison also fails when the second input dialog
    // never opens.
    std::string offered = "?";
    user_.ScriptDialog({DialogAction::Do([&](zDialog& d) { offered = d.Item(kFirstPromptEdit).Text(); }),
                        DialogAction::Press(win::IDOK)});  // the second label: nothing typed
    PrintInteractive(pane());
    // Without keeping, the element's value is emptied before the second prompt copies it, so the
    // edit is blank and that label has no field. With keeping, "LOT7" is offered again and the
    // bare OK accepts it.
    EXPECT_EQ(offered, keep ? "LOT7" : "");
    // An empty text prints nothing.
    EXPECT_EQ(Fields(Output()),
              keep ? (std::vector<std::string>{"FDLOT7", "FDLOT7"}) : (std::vector<std::string>{"FDLOT7"}));
  }
}

TEST_F(PrintDialogTest, CountsTakeFiveDigitsAndOkRefusesOneAbove65535) {
  const std::string path = Saved(Data(), "BIG.LBX");
  user_.AnswerFile(path);
  // Filled in by the script and compared below with the owner of each message box. The dialog
  // object d is still alive then, so the address remains valid.
  zDialog* dialog = nullptr;
  // Page count and skip count are both too large at the first OK, yet one box appears per press:
  // checking stops at the first bad edit. After 40000 is typed, the second OK gets as far as the
  // skip count. In "7a0000" the letter is dropped with one beep, leaving the five digits 70000,
  // all selected after the refusal.
  user_.ScriptDialog({
      DialogAction::Do([&](zDialog& d) {
        dialog = &d;
        kit::Control& pages = d.Item(kPageCountEdit);
        const int beeps = user_.Beeps();
        pages.Type("7a0000");  // digits only, at most five
        EXPECT_EQ(pages.Text(), "70000");
        EXPECT_EQ(user_.Beeps(), beeps + 1);
      }),
      DialogAction::SetText(kSkipEdit, "99999"),
      DialogAction::Press(win::IDOK),
      DialogAction::Do([&](zDialog& d) {
        EXPECT_FALSE(d.Ended());
        EXPECT_EQ(d.FocusItem(), kPageCountEdit);
        EXPECT_EQ(d.Item(kPageCountEdit).SelectionStart(), 0);
        EXPECT_EQ(d.Item(kPageCountEdit).SelectionEnd(), 5);
      }),
      DialogAction::SetText(kPageCountEdit, "40000"),
      DialogAction::Press(win::IDOK),
      DialogAction::Do([&](zDialog& d) {
        EXPECT_FALSE(d.Ended());
        EXPECT_EQ(d.FocusItem(), kSkipEdit);
      }),
      DialogAction::SetText(kSkipEdit, "65535"),
      DialogAction::Press(win::IDOK),
  });
  PrintJobDialog d(&pane());
  ASSERT_TRUE(d.EndedWithOk());
  // Three presses of OK, of which the first two were refused. 65535 is the largest count accepted.
  ASSERT_EQ(user_.Boxes().size(), 2u);
  for (const testing_support::ShownBox& box : user_.Boxes()) {
    EXPECT_EQ(box.caption, "Print Job");
    EXPECT_EQ(box.flags, win::MB_OK | win::MB_ICONINFORMATION);
    EXPECT_EQ(box.owner, dialog);
  }
  EXPECT_EQ(user_.Boxes()[0].text, "70000 is too large (0 to 65535)");
  EXPECT_EQ(user_.Boxes()[1].text, "99999 is too large (0 to 65535)");
  // Widened without sign.
  EXPECT_EQ(d.MaxPages(), 40000);
  // The upper limit itself passes. Both this value and 40000 are above 32767 and would come out
  // negative from a signed 16-bit field.
  EXPECT_EQ(d.SkipRecords(), 65535);
}

TEST_F(PrintDialogTest, TheMainWindowAsksWhetherToSaveTheCounters) {
  const std::string path = Saved(Counter(), "COUNT.LBX");
  // Queued before printing, since the question comes up inside the PrintInteractive call.
  user_.AnswerBox(win::IDYES);
  Print(path, {DialogAction::SetText(kPageCountEdit, "4"), DialogAction::Press(win::IDOK)});
  ASSERT_EQ(user_.Boxes().size(), 1u);
  EXPECT_EQ(user_.Boxes()[0].text, " Do you want to save the current counter values? ");
  EXPECT_EQ(user_.Boxes()[0].caption, ProgramTitle());
  EXPECT_EQ(user_.Boxes()[0].owner, frame_.get());
  // Yes: the design file starts at the next value.
  Ref<sConfig> saved(LoadDesign(zString(path), FindOrLoadDriver));
  ASSERT_NE(saved, nullptr);
  // Four labels from 1 print 1 to 4, so the next value, 5, is written back as the start. The
  // design is loaded again from its file to see what was stored, not what was held in memory.
  EXPECT_EQ(saved->images.At(0)->elements.elements.At(0)->initialValue, "5");
}

TEST_F(PrintDialogTest, TheMainWindowsCancelStopsTheJob) {
  const std::string path = Saved(Data(), "STOP.LBX");
  // The Cancel button's command, served at the job's first pump.
  Print(path, {DialogAction::Do([this](zDialog&) { win::PostMessage(&pane(), win::WM_COMMAND, kCommandCancel, 0); }),
               DialogAction::Press(win::IDOK)});
  // The cancel arrives before the first record is sent, so none of the three names appears.
  EXPECT_TRUE(Fields(Output()).empty()) << Output();
  // The cancel word is still set after the job, while the nesting count, the button and the status
  // text are back to idle.
  EXPECT_EQ(*pane().CancelWord(), 1);
  EXPECT_EQ(pane().NestingCount(), 0);
  EXPECT_EQ(pane().Button().CommandId(), kCommandPrint);
  EXPECT_EQ(pane().Status(), "");
}

TEST_F(PrintDialogTest, CancelPrintsNothing) {
  const std::string path = Saved(Constant(), "CANCEL.LBX");
  user_.AnswerFile(path);
  user_.ScriptDialog({DialogAction::SetText(kPageCountEdit, "5"), DialogAction::Press(win::IDCANCEL)});
  PrintInteractive(pane());
  // The one file dialog is the choice of the design. A job would have opened a second for the
  // FILE: port.
  EXPECT_EQ(user_.FileDialogs().size(), 1u);  // no save dialog: no job
  EXPECT_FALSE(fs::exists(OutputPath()));
  EXPECT_EQ(pane().NestingCount(), 0);
  // Cancelling the file dialog shows no Print Job dialog.
  user_.CancelFile();
  PrintInteractive(pane());
  // Still the one dialog from the first half. With nothing pending, the cancelled file dialog was
  // really reached.
  EXPECT_EQ(user_.Dialogs().size(), 1u);
  EXPECT_EQ(user_.Pending(), 0u);
}

TEST_F(PrintDialogTest, AFileThatIsNoDesignIsReportedAndOfferedAgain) {
  const std::string bad = (win_.path() / "NOTES.LBX").string();
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // dialog tries to load it.
  std::ofstream(bad) << "not a design\n";
  const std::string good = Saved(Constant(), "GOOD.LBX");
  // One answer for each opening: a file with the wrong content, a path that does not exist, then a
  // usable design. The first two each cost a message box and open the file dialog again.
  user_.AnswerFile(bad);
  user_.AnswerFile((win_.path() / "MISSING.LBX").string());
  user_.AnswerFile(good);
  user_.ScriptDialog({});
  PrintJobDialog d(&pane());
  const auto& files = user_.FileDialogs();
  ASSERT_EQ(files.size(), 3u);
  EXPECT_FALSE(files[0].save);
  // The pane owns these dialogs because the Print Job dialog is not on screen until a design has
  // been chosen.
  EXPECT_EQ(files[0].owner, &pane());
  EXPECT_EQ(files[0].title, "Print File");
  EXPECT_EQ(files[0].initialFile, "*.lbx");
  ASSERT_EQ(files[0].filters.size(), 1u);
  EXPECT_EQ(files[0].filters[0].description, "Quillforge Files (*.lbx)");
  EXPECT_EQ(files[0].filters[0].pattern, "*.lbx");
  EXPECT_EQ(files[1].initialFile, bad);  // again, on the failed path
  EXPECT_EQ(files[2].initialFile, (win_.path() / "MISSING.LBX").string());
  ASSERT_EQ(user_.Boxes().size(), 2u);
  EXPECT_EQ(user_.Boxes()[0].text, bad + " is not a valid LBX file");
  EXPECT_EQ(user_.Boxes()[0].caption, "Warning");
  EXPECT_EQ(user_.Boxes()[0].flags, win::MB_OK | win::MB_ICONINFORMATION);
  EXPECT_EQ(user_.Boxes()[0].owner, &pane());
  EXPECT_EQ(d.Item(kDesignNameStatic).Text(), good);
}

TEST_F(PrintDialogTest, BrowseSetsTheDialogUpForTheNewDesign) {
  const std::string first = Saved(Constant(), "FIRST.LBX");
  // Differs from the first design in every control ExpectSetUp looks at: skip field, both presets,
  // the duplicate edit's state and the ports. A control left as it was after Browse would
  // therefore show up.
  const std::string second = Saved(Duplicates(OnPrinter(Data(), "Zebra 90", "LPT1:"), 2, 2), "SECOND.LBX");
  const std::string bad = (win_.path() / "BAD.LBX").string();
  std::ofstream(bad) << "x";
  user_.AnswerFile(first);
  user_.AnswerFile(second);  // the first Browse
  user_.CancelFile();        // the second Browse: nothing changes
  user_.AnswerFile(bad);     // the third Browse: a bad file, then the first design again
  user_.AnswerFile(first);
  zDialog* dialog = nullptr;
  // Follows the file answers queued above: the first Browse takes the second design, the next is
  // cancelled and must leave the dialog as it was, and the last meets the bad file before
  // returning to the first design.
  user_.ScriptDialog({
      DialogAction::Do([&](zDialog& d) { dialog = &d; }),
      DialogAction::SetText(kPageCountEdit, "7"),
      DialogAction::SetText(kDuplicateEdit, "3"),
      DialogAction::Press(kBrowseButton),
      DialogAction::Do([&](zDialog& d) {
        EXPECT_EQ(d.Item(kDesignNameStatic).Text(), second);
        // The presets replace what was typed.
        ExpectSetUp(d, {true, "0", "2", false, {"LPT1:"}, "LPT1:", false});
      }),
      DialogAction::Press(kBrowseButton),
      DialogAction::Do([&](zDialog& d) { EXPECT_EQ(d.Item(kDesignNameStatic).Text(), second); }),
      DialogAction::Press(kBrowseButton),
      DialogAction::Do([&](zDialog& d) {
        EXPECT_EQ(d.Item(kDesignNameStatic).Text(), first);
        ExpectSetUp(d, kConstantSetUp);
      }),
      DialogAction::Press(win::IDOK),
  });
  PrintJobDialog d(&pane());
  ASSERT_TRUE(d.EndedWithOk());
  EXPECT_TRUE(user_.Refused().empty());
  EXPECT_EQ(user_.Pending(), 0u);
  const auto& files = user_.FileDialogs();
  ASSERT_EQ(files.size(), 5u);
  // Starts at 1 because the pane owns the first file dialog; the later ones are opened by Browse
  // over the Print Job dialog.
  for (std::size_t i = 1; i < files.size(); ++i) EXPECT_EQ(files[i].owner, dialog);
  ASSERT_EQ(user_.Boxes().size(), 1u);
  EXPECT_EQ(user_.Boxes()[0].owner, dialog);
  EXPECT_EQ(d.Design()->FileName(), first);
  EXPECT_EQ(d.OriginFlags(), d.Design()->OriginFlags());
  EXPECT_EQ(d.Port(), "FILE:");
  // The 7 typed before the first Browse is lost: the preset 1 of the design chosen last is what OK
  // takes.
  EXPECT_EQ(d.MaxPages(), 1);
}

}  // namespace
