// GDILBL through its DISPATCH, on a fixed set of installed printers: opening
// and closing, the capability answers, the page geometry, the models, the
// use counts, and the print document; every request it does not list goes
// on to the next handler untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "drivers/gdi/gdi.h"
#include "testing/driverhost/driver_fixture.h"
#include "testing/files/files.h"
#include "testing/printers/fake_printers.h"
#include "testing/printers/pdf_checks.h"
#include "testing/windir/temp_windir.h"

namespace {

namespace fs = std::filesystem;
using gdi::GdiDriverState;
using testing_support::A4;
using testing_support::Destination;
using testing_support::FakePrinters;
using testing_support::Label4x6;
using testing_support::Letter;

// The facts come in by value, so the caller's record stays portrait and the same destination can
// serve for both orientations.
win::PrinterFacts Turned(win::PrinterFacts f) {
  f.orientation = win::kOrientationLandscape;
  return f;
}

// Each test starts from the same three printers and a host that is not yet open, so a test opens
// the printer it needs itself. Tests change the printer list through printers_ while the driver is
// open, to see what it reads again and what it holds.
class Gdi : public drivertest::DriverTest {
 protected:
  Gdi() : DriverTest("gdilbl.so") {}

  // A reference into the host's live state, not a copy: it shows what the last request left there.
  GdiDriverState& State() { return St<GdiDriverState>(); }
  // The two use counts: the printer driver's and the information context's.
  std::pair<int, int> Counts() { return {State().driverUseCount, State().infoContextUseCount}; }

  // The answer of 1 is checked in here, so a caller also learns that the request succeeded, even
  // for a printer that has left the list.
  PageGeometry Geometry() {
    PageGeometry g;
    GeometryArgs args{&g};
    EXPECT_EQ(host.Send(DRV_GET_GEOMETRY, &args), 1);
    return g;
  }

  testing_support::TempWindowsDir windir_;
  // The order matters: the model list is expected in it, and a later test takes "Office" as index
  // 1. "Office" is the one colour destination, and "Empty" has no media at all yet must still
  // open.
  FakePrinters printers_{{Destination("Zebra 4x6", {Label4x6(), Letter()}, 203),
                          Destination("Office", {Letter(), A4()}, 300, true), Destination("Empty", {}, 600)}};
};

TEST_F(Gdi, OpenBindsAnInstalledPrinterByName) {
  // Asked before any open, because the size cannot depend on a printer. The casts to
  // GdiDriverState in these tests rely on the two agreeing.
  EXPECT_EQ(host.Send(DRV_STATE_SIZE), static_cast<std::int32_t>(sizeof(GdiDriverState)));
  struct Case {
    const char* model;
    const char* port;
    std::int32_t answer;
    std::int16_t dpi;
  };
  // A refused open must leave the resolution at 0 as well as answer 0, hence the last column.
  const Case cases[] = {
      {"Zebra 4x6", "LPT1:", 1, 203},
      {"office", "FILE:", 1, 300},  // [devices] keys compare without regard to case
      {"Empty", "COM1:", 1, 600},
      {"Kitchen", "LPT1:", 0, 0},  // not installed
      {"", "LPT1:", 0, 0},
  };
  for (const Case& c : cases) {
    // A fresh host for each case: with a shared one, the resolution of an earlier successful open
    // could hide what a refused one leaves behind.
    drivertest::DriverHost h(Dispatch());
    EXPECT_EQ(h.Open(c.model, c.port), c.answer) << c.model;
    auto& s = *static_cast<GdiDriverState*>(h.state());
    EXPECT_EQ(s.dpiX, c.dpi) << c.model;
    EXPECT_EQ(s.dpiY, c.dpi) << c.model;
    // The open holds the information context until the close; a failed
    // open (which the print program never closes) holds nothing.
    EXPECT_EQ(s.infoContextUseCount, c.answer) << c.model;
    // Opening takes only the information context; the printer driver's own count stays at 0.
    EXPECT_EQ(s.driverUseCount, 0) << c.model;
    EXPECT_EQ(s.printer != nullptr, c.answer == 1) << c.model;
    if (s.printer) {
      // The name is held as it was asked for: "office" finds the printer "Office" but stays in
      // lower case here.
      EXPECT_EQ(s.printer->deviceName, c.model);
    }
    // A close answers 1 after a refused open too, when there is no printer to let go of.
    EXPECT_EQ(h.Close(), 1) << c.model;
  }
}

TEST_F(Gdi, ASecondOpenLetsGoOfTheFirst) {
  ASSERT_EQ(host.Open("Zebra 4x6"), 1);
  OpenArgs second{"Office", "COM2:"};
  ASSERT_EQ(host.Send(DRV_OPEN, &second), 1);
  // A count of 1, not 2: the first printer's reference was given back when the second was bound.
  // Otherwise the single close below would leave one over.
  EXPECT_EQ(Counts(), std::make_pair(0, 1));
  EXPECT_EQ(State().dpiX, 300);
  EXPECT_EQ(State().printer->port, "COM2:");
  EXPECT_EQ(host.Send(DRV_CLOSE), 1);
  EXPECT_EQ(Counts(), std::make_pair(0, 0));
  EXPECT_EQ(State().printer, nullptr);
}

TEST_F(Gdi, NamesAreHeldWhole) {
  const std::string name = "A printer with a name well past thirty characters";
  // Added to the live list before the open, which looks the name up there. Both strings run past
  // thirty characters, so a copy cut at that length would fail the comparisons.
  printers_.printers().push_back(Destination(name, {Letter()}, 300));
  ASSERT_EQ(host.Open(name.c_str(), "a port name longer than thirty characters:"), 1);
  EXPECT_EQ(State().printer->deviceName, name);
  EXPECT_EQ(State().printer->port, "a port name longer than thirty characters:");
  EXPECT_EQ(State().printer->driverFile, "CUPS");
}

TEST_F(Gdi, CapabilityAnswers) {
  struct Case {
    std::uint16_t query;
    std::int32_t mono203, colour300;
  };
  // Each row is a query with its answer on "Zebra 4x6" and then on "Office". Where the two columns
  // differ, the answer comes from the opened printer; the other rows are the same for both.
  const Case cases[] = {
      {CAP_FEATURES, 0, 0},
      {CAP_COLOR, 0, 1},  // the destination's "color-supported"
      {CAP_LINES, 1, 1},
      {CAP_DIAGONALS, 1, 1},
      {CAP_BITMAPS, 1, 1},
      {CAP_DRAWS_BITMAPS, 1, 1},
      {CAP_OWN_PORT, 1, 1},
      {CAP_RASTER, 0, 0},
      {512, 0, 0},
      {CAP_SCALED_TEXT, 0, 0},
      {CAP_DPI_X, 203, 300},
      {CAP_DPI_Y, 203, 300},
      {520, 2, 2},
      {CAP_RECALL_MODE, 3, 3},
      // Left to the print program's defaults:
      {CAP_SCALE_X, 203, 300},       // asks CAP_DPI_X
      {CAP_BITMAP_DPI_Y, 203, 300},  // asks CAP_DPI_Y
      {CAP_BARS, 1, 1},              // asks CAP_LINES
      {CAP_RECTANGLES, 1, 1},        // asks CAP_LINES
      {CAP_GRAPHICS, 1, 1},          // CAP_RASTER, then CAP_VECTOR, which asks CAP_DIAGONALS
      {CAP_ORIGIN_MODE, 3, 3},
      {CAP_MAX_COPIES, 1, 1},
      {CAP_STORED_FORMAT, 0, 0},
      {CAP_GRAPHICS_STORED, 0, 0},
      {CAP_REPLICATES, 0, 0},
  };
  // A second driver stays open beside the fixture's, and the queries alternate between them. An
  // answer kept outside the per-host state would show up as the other printer's value, such as 300
  // where 203 is due.
  drivertest::DriverHost colour(Dispatch());
  ASSERT_EQ(host.Open("Zebra 4x6"), 1);
  ASSERT_EQ(colour.Open("Office"), 1);
  for (const Case& c : cases) {
    EXPECT_EQ(host.Send(c.query), c.mono203) << c.query;
    EXPECT_EQ(colour.Send(c.query), c.colour300) << c.query;
  }
}

TEST_F(Gdi, GeometryAndFitting) {
  struct Case {
    const char* what;
    win::PrinterFacts printer;
    std::int32_t width, length, widthDots, lengthDots, left, top;
  };
  // Sizes and margins are in thousandths of an inch, and the dots cover the printable part only.
  // Letter at 300 dpi: 2400 dots are 8000 thousandths, and with 250 on either side that makes
  // 8500. The label has no margins, so 4000 thousandths at 203 dpi are 812 dots. Landscape swaps
  // each pair, margins included.
  const Case cases[] = {
      {"letter", Destination("P", {Letter()}, 300), 8500, 11000, 2400, 3000, 250, 500},
      {"letter landscape", Turned(Destination("P", {Letter()}, 300)), 11000, 8500, 3000, 2400, 500, 250},
      {"A4", Destination("P", {A4()}, 300), 8268, 11693, 2362, 3389, 197, 198},
      {"A4 landscape", Turned(Destination("P", {A4()}, 300)), 11693, 8268, 3389, 2362, 198, 197},
      {"4 x 6 label", Destination("P", {Label4x6()}, 203), 4000, 6000, 812, 1218, 0, 0},
      {"4 x 6 label landscape", Turned(Destination("P", {Label4x6()}, 203)), 6000, 4000, 1218, 812, 0, 0},
  };
  for (const Case& c : cases) {
    // The whole list is replaced, so "P" means this case's printer both to the driver and to the
    // CreateDC call further down.
    printers_.printers() = {c.printer};
    drivertest::DriverHost h(Dispatch());
    ASSERT_EQ(h.Open("P"), 1) << c.what;
    PageGeometry g;
    GeometryArgs args{&g};
    EXPECT_EQ(h.Send(DRV_GET_GEOMETRY, &args), 1);
    EXPECT_EQ(g.maxWidth, c.width) << c.what;
    EXPECT_EQ(g.maxLength, c.length) << c.what;
    EXPECT_EQ(g.minWidth, 0) << c.what;
    EXPECT_EQ(g.minLength, 0) << c.what;
    EXPECT_EQ(g.defaultWidth, c.width) << c.what;
    EXPECT_EQ(g.defaultLength, c.length) << c.what;
    EXPECT_EQ(g.requestedWidth, c.width) << c.what;
    EXPECT_EQ(g.requestedLength, c.length) << c.what;
    EXPECT_EQ(g.extraWidth, 0) << c.what;
    EXPECT_EQ(g.extraLength, 0) << c.what;
    EXPECT_EQ(g.widthDots, c.widthDots) << c.what;
    EXPECT_EQ(g.lengthDots, c.lengthDots) << c.what;
    EXPECT_EQ(g.leftMargin, c.left) << c.what;
    EXPECT_EQ(g.topMargin, c.top) << c.what;
    // The printing context puts device dot 0 exactly there.
    const auto dc = win::CreateDC("CUPS", "P", "LPT1:", nullptr);
    EXPECT_EQ(dc->MarginLeft(), g.leftMargin) << c.what;
    EXPECT_EQ(dc->MarginTop(), g.topMargin) << c.what;
    // Fitting is the print program's: the requested size into the page.
    for (const auto& [asked, fitted] :
         std::vector<std::pair<std::int32_t, std::int32_t>>{{-5, 0}, {1000, 1000}, {c.width + 1, c.width}}) {
      // A copy for each request, because fitting writes its result into the record it is given and
      // g is needed again.
      PageGeometry fit = g;
      fit.requestedWidth = asked;
      fit.requestedLength = asked;
      GeometryArgs fitArgs{&fit};
      h.Send(DRV_FIT_PAGE, &fitArgs);
      EXPECT_EQ(fit.requestedWidth, std::min(fitted, c.width)) << c.what << " " << asked;
      // The same number is asked for both directions but limited separately. On portrait letter
      // 8501 becomes 8500 in width yet stays 8501 in length; on landscape letter 11001 becomes
      // 11000 and 8500.
      EXPECT_EQ(fit.requestedLength, std::min(std::max(asked, 0), c.length)) << c.what << " " << asked;
    }
  }
}

TEST_F(Gdi, GeometryFollowsTheSettingsAsTheyStand) {
  ASSERT_EQ(host.Open("Office"), 1);
  EXPECT_EQ(Geometry().maxWidth, 8500);
  // The user's default becomes A4: the next geometry reads it.
  win::PrinterFacts& office = printers_.printers()[1];
  // Changed behind the open driver's back: an answer remembered from the open would still say
  // 8500.
  office.defaultMedium = A4();
  EXPECT_EQ(Geometry().maxWidth, 8268);
  // A printer gone since the open has no settings: letter, portrait.
  office.orientation = win::kOrientationLandscape;
  // The erase ends the life of the reference "office", so the orientation had to be set before it.
  // Had that landscape A4 setting survived, the width below would be 11693 instead of 8500.
  printers_.printers().erase(printers_.printers().begin() + 1);
  const PageGeometry g = Geometry();
  EXPECT_EQ(g.maxWidth, 8500);
  EXPECT_EQ(g.maxLength, 11000);
  // The dots have another source than the sheet size: A4 would give 2362, and 2400 is letter as it
  // stood at the open.
  EXPECT_EQ(g.widthDots, 2400) << "the context of the open";
}

TEST_F(Gdi, UseCountsComeBackAsTheyWere) {
  ASSERT_EQ(host.Open("Zebra 4x6"), 1);
  EXPECT_EQ(Counts(), std::make_pair(0, 1));
  // The literal needs its explicit type because a braced list in a range loop must have one
  // element type.
  for (std::uint16_t query : {std::uint16_t{520}, CAP_COLOR, CAP_DPI_X}) {
    host.Send(query);
    EXPECT_EQ(Counts(), std::make_pair(0, 1)) << query;
  }
  Geometry();
  EXPECT_EQ(Counts(), std::make_pair(0, 1)) << "a geometry inside the open's reference";
  EXPECT_FALSE(State().printer->driver) << "the printer driver is loaded only for an operation";
  EXPECT_FALSE(State().printer->settings);
  OptionsDialogArgs options{0, "VTX.INI"};
  EXPECT_EQ(host.Send(DRV_EDIT_OPTIONS, &options), 1);
  // Whatever the dialog took for its work has been given back, while the open's own reference to
  // the information context remains.
  EXPECT_EQ(Counts(), std::make_pair(0, 1));
  EXPECT_TRUE(State().printer->infoContext);
}

TEST_F(Gdi, ModelsAreTheInstalledPrinters) {
  ASSERT_EQ(host.Open("Zebra 4x6"), 1);
  std::vector<std::string> models;
  EnumArgs args;
  // The callback is a plain function pointer and can capture nothing, so the vector travels
  // through the context field.
  args.context = &models;
  args.productCode = EnumArgs::ProductCode('Z', 'Q');  // not consulted
  // Called once per model, with the EnumArgs in the block's args and the name in item. It answers
  // 0 each time and all three names arrive, so 0 does not end the list.
  args.callback = [](RequestBlock* b) -> std::int32_t {
    auto* a = static_cast<EnumArgs*>(b->args);
    static_cast<std::vector<std::string>*>(a->context)->push_back(static_cast<const char*>(a->item));
    return 0;
  };
  EXPECT_EQ(host.Send(DRV_ENUM_MODELS, &args), 1);
  EXPECT_EQ(models, (std::vector<std::string>{"Zebra 4x6", "Office", "Empty"}));
  printers_.printers().clear();
  models.clear();
  // No printers is not a failure: the request still answers 1, without a single call back.
  EXPECT_EQ(host.Send(DRV_ENUM_MODELS, &args), 1);
  EXPECT_TRUE(models.empty());
}

// The next handler of a block that DISPATCH passes on: a copy of the block
// as it arrived, and a mark of an answer.
RequestBlock passed;
// Counts the calls of Next. Tests set it to 0 before each dispatch, so that 1 means passed on
// exactly once.
int passes = 0;
std::int32_t Next(RequestBlock* block) {
  passed = *block;
  ++passes;
  return 0x1234;
}

// Compared field by field, since a byte comparison would also take in padding, which has no
// defined value. A field added to RequestBlock has to be added here, or a change to it goes
// unnoticed.
bool Same(const RequestBlock& a, const RequestBlock& b) {
  return a.state == b.state && a.head == b.head && a.next == b.next && a.number == b.number && a.args == b.args &&
         a.host == b.host && a.second == b.second && a.client == b.client && a.reserved == b.reserved;
}

TEST_F(Gdi, EveryUnlistedRequestGoesOnUnchanged) {
  ASSERT_EQ(host.Open("Zebra 4x6"), 1);
  // These numbers are only skipped below, not tested. A request that DISPATCH starts to answer
  // itself must be entered here, or the loop stops at its number.
  const std::set<std::uint16_t> listed = {DRV_STATE_SIZE,
                                          DRV_OPEN,
                                          DRV_MEASURE_TEXT,
                                          DRV_FIT_FONT,
                                          DRV_CLOSE,
                                          DRV_JOB_START,
                                          DRV_JOB_END,
                                          DRV_LABEL_BEGIN,
                                          DRV_LABEL_END,
                                          DRV_LINE,
                                          DRV_BAR,
                                          DRV_TEXT,
                                          DRV_ENUM_FONTS,
                                          DRV_GET_GEOMETRY,
                                          DRV_DRAW_BITMAP,
                                          DRV_ENUM_MODELS,
                                          DRV_EDIT_OPTIONS,
                                          DRV_PRINT_COPIES,
                                          DRV_STORE_FORMAT,
                                          DRV_FINISH_RUN,
                                          CAP_FEATURES,
                                          CAP_COLOR,
                                          CAP_LINES,
                                          CAP_DIAGONALS,
                                          CAP_BITMAPS,
                                          CAP_DRAWS_BITMAPS,
                                          CAP_OWN_PORT,
                                          CAP_RASTER,
                                          512,
                                          CAP_SCALED_TEXT,
                                          CAP_DPI_X,
                                          CAP_DPI_Y,
                                          520,
                                          CAP_RECALL_MODE};
  int record = 0;
  for (std::uint32_t n = 0; n <= 1100; ++n) {
    const auto number = static_cast<std::uint16_t>(n);
    if (listed.count(number)) continue;
    RequestBlock block;
    // The pointer fields are filled with something other than null, so one that is cleared on the
    // way shows up. The host pointer is no real host, only an address to compare: passing on must
    // not follow it.
    block.state = host.state();
    block.head = Dispatch();
    block.next = &Next;
    block.number = number;
    block.args = &record;
    block.host = reinterpret_cast<sPrinterDriver*>(&record);
    block.second = &passes;
    block.client = &Next;
    const RequestBlock before = block;
    passes = 0;
    // 0x1234 is the mark of Next, so this also proves that its answer comes back unaltered.
    ASSERT_EQ(Dispatch()(&block), 0x1234) << number;
    ASSERT_EQ(passes, 1) << number;
    EXPECT_TRUE(Same(passed, before)) << number;
    EXPECT_TRUE(Same(block, before)) << number;
  }
  // Lines that are not slanted, and fonts of a fixed size, go on too.
  for (ShapeArgs line : {ShapeArgs{5, 1, 5, 9}, ShapeArgs{1, 5, 9, 5}, ShapeArgs{3, 3, 3, 3}}) {
    // DRV_LINE is a listed request, but the driver passes it on by its coordinates: in each of
    // these the first and third numbers agree, or the second and fourth, or both.
    RequestBlock block{host.state(), Dispatch(), &Next, DRV_LINE, &line};
    passes = 0;
    EXPECT_EQ(Dispatch()(&block), 0x1234);
    EXPECT_EQ(passes, 1);
  }
  FontSpec fixed;
  // DRV_FIT_FONT is likewise listed, and it is the kind in the record that sends it on.
  fixed.kind = FontSpec::kFixedSize;
  SpecArgs fitArgs{&fixed, 0};
  RequestBlock fit{host.state(), Dispatch(), &Next, DRV_FIT_FONT, &fitArgs};
  passes = 0;
  EXPECT_EQ(Dispatch()(&fit), 0x1234);
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(Counts(), std::make_pair(0, 1));
}

class GdiDocument : public Gdi {
 protected:
  // A job of two label pages; the answers of its requests in order.
  std::vector<std::int32_t> Job() {
    // Six answers: start, begin and end for each of two pages, then the end of the job. It carries
    // on after a 0, so a test sees how the later requests behave once an earlier one has failed.
    std::vector<std::int32_t> answers{host.Send(DRV_JOB_START)};
    for (std::uint16_t page = 1; page <= 2; ++page) {
      label = LabelArgs{page, 1, 1, &geometry};
      answers.push_back(host.Send(DRV_LABEL_BEGIN, &label));
      answers.push_back(host.Send(DRV_LABEL_END, &label));
    }
    answers.push_back(host.Send(DRV_JOB_END));
    return answers;
  }
};

TEST_F(GdiDocument, AJobIsOneDocumentForTheDestination) {
  ASSERT_EQ(host.Open("Zebra 4x6", "LPT1:"), 1);
  EXPECT_EQ(Job(), (std::vector<std::int32_t>{1, 1, 1, 1, 1, 1}));
  ASSERT_EQ(printers_.submitted().size(), 1u);
  EXPECT_EQ(printers_.submitted()[0].printer, "Zebra 4x6");
  EXPECT_EQ(printers_.submitted()[0].job.title, "Quillforge");
  EXPECT_EQ(printers_.submitted()[0].document.substr(0, 5), "%PDF-");
  EXPECT_EQ(State().printer->printingDC, nullptr);
  // Without a document there is no page to begin or end.
  EXPECT_EQ(host.Send(DRV_LABEL_BEGIN, &label), 0);
  // Ending the job again finds no document and must not submit a second one; the same label record
  // is still valid for the request above.
  EXPECT_EQ(host.Send(DRV_JOB_END), 0);
}

TEST_F(GdiDocument, OnFileTheDocumentGoesIntoTheChosenFile) {
  const fs::path file = windir_.path() / "labels.pdf";
  host.outputFile = file.string();
  ASSERT_EQ(host.Open("Zebra 4x6", "FILE:"), 1);
  EXPECT_EQ(Job(), (std::vector<std::int32_t>{1, 1, 1, 1, 1, 1}));
  // The file is asked for once per job, not once per page.
  EXPECT_EQ(std::count(host.services.begin(), host.services.end(), HOST_OUTPUT_FILE), 1);
  EXPECT_TRUE(printers_.submitted().empty());
  EXPECT_EQ(testing_support::ReadFileText(file).substr(0, 5), "%PDF-");
  // No file chosen: no document, nothing written.
  host.outputFile.clear();
  // Removed first, because the file of the job above would otherwise make the check for "nothing
  // written" fail.
  fs::remove(file);
  // The start is refused, and each later request then answers 0 because there is no document,
  // although the printer is still open.
  EXPECT_EQ(Job(), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(printers_.submitted().empty());
}

TEST_F(GdiDocument, FailuresAnswerZero) {
  ASSERT_EQ(host.Open("Zebra 4x6", "LPT1:"), 1);
  printers_.RefuseJobs();
  // The refusal only shows at the end of the job, when the document is handed over; the pages
  // before it still answer 1.
  EXPECT_EQ(Job(), (std::vector<std::int32_t>{1, 1, 1, 1, 1, 0})) << "a destination that refuses the job";
  // A destination gone since the open makes no document.
  printers_.printers().clear();
  EXPECT_EQ(host.Send(DRV_JOB_START), 0);
  EXPECT_EQ(State().printer->printingDC, nullptr);
}

// The client-driven run into a file: the document from DRV_STORE_FORMAT to
// DRV_FINISH_RUN, a page per copy, the client called for every label.
TEST_F(GdiDocument, AClientRunPrintsAPagePerCopy) {
  const fs::path file = windir_.path() / "run.pdf";
  host.outputFile = file.string();
  host.withClient = true;
  ASSERT_EQ(host.Open("Zebra 4x6", "FILE:"), 1);
  struct Case {
    std::uint16_t copies, labels;
    int pages;
  };
  // Copies, labels, pages. No labels still gives a page per copy, left without client calls.
  // 0xFFFF, which is -1 as a signed 16-bit number, prints nothing rather than 65535 pages.
  for (const Case& c : {Case{2, 3, 2}, Case{0, 3, 0}, Case{2, 0, 2}, Case{0xFFFF, 1, 0}}) {
    SCOPED_TRACE(std::to_string(c.copies) + " copies of " + std::to_string(c.labels));
    host.clientLog.clear();
    ClientRunArgs run;
    run.copies = c.copies;
    run.labelCount = c.labels;
    ASSERT_EQ(host.Send(DRV_STORE_FORMAT, &run), 1);
    EXPECT_EQ(host.Send(DRV_PRINT_COPIES, &run), 1);
    ASSERT_EQ(host.Send(DRV_FINISH_RUN, &run), 1);
    // Per label: prepare the format, prepare the label, render it.
    const std::size_t labels = c.pages > 0 ? c.labels : 0;
    // Two copies of three labels make 2 x 3 x 3 = 18 calls. A run of no pages must not call the
    // client at all, whatever its label count.
    ASSERT_EQ(host.clientLog.size(), static_cast<std::size_t>(c.pages) * labels * 3);
    for (std::size_t k = 0; k < host.clientLog.size(); ++k) {
      const drivertest::ClientCall& call = host.clientLog[k];
      // Labels count from 1 and start over on every page: with three labels, call 10 gives 10 / 3
      // = 3, 3 % 3 = 0, so label 1 of the second page. With no labels the log is empty, so the
      // remainder by 0 is never reached.
      const std::intptr_t label = static_cast<std::intptr_t>(k / 3 % labels + 1);
      const std::uint16_t numbers[] = {CLIENT_PREPARE_FORMAT, CLIENT_PREPARE_LABEL, CLIENT_RENDER_LABEL};
      EXPECT_EQ(call.number, numbers[k % 3]) << k;
      if (call.number != CLIENT_RENDER_LABEL) {
        EXPECT_EQ(call.arg, label) << k;
      } else {
        ASSERT_TRUE(call.render) << k;
        EXPECT_EQ(call.render->firstMask, 31);
        EXPECT_EQ(call.render->secondMask, 31);
        EXPECT_EQ(call.render->labelIndex, label);
      }
    }
    // pdfinfo counts the pages; a run of none is a document of none.
    if (c.pages > 0) {
      EXPECT_EQ(testing_support::ReadPdfInfo(file).pages, c.pages);
    }
  }
  // Copies without a document print nothing and call no one.
  host.clientLog.clear();
  ClientRunArgs run;
  run.copies = 1;
  run.labelCount = 1;
  // The last run was finished above, so no document is open. The answer is still 1, and only the
  // empty log shows that nothing was printed.
  EXPECT_EQ(host.Send(DRV_PRINT_COPIES, &run), 1);
  EXPECT_TRUE(host.clientLog.empty());
}

TEST_F(GdiDocument, ACloseAbandonsAnOpenDocument) {
  ASSERT_EQ(host.Open("Zebra 4x6", "LPT1:"), 1);
  ASSERT_EQ(host.Send(DRV_JOB_START), 1);
  ASSERT_EQ(host.Send(DRV_JOB_START), 1) << "a second start abandons the first document";
  host.Close();
  // Neither document reaches the destination: not the one dropped by the second start, nor the one
  // still open at the close.
  EXPECT_TRUE(printers_.submitted().empty());
}

}  // namespace
