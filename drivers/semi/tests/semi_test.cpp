// SEMILBL through its DISPATCH, loaded from DRIVERS/ the way the print
// program loads it. Positions go in as dots (200 dpi), so the framework's
// conversion to thousandths and the driver's own back to dots (x) and
// hundredths of an inch (y) take part; the expected bytes are worked out by
// hand from the printer's command rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/semi/semi.h"
#include "testing/driverhost/driver_fixture.h"
#include "testing/windir/temp_windir.h"

namespace {

using drivertest::BarcodeCase;
using drivertest::DriverHost;
using drivertest::List;

// Sends requests to the loaded driver and compares the exact bytes that come back. The fixture's
// helpers open the driver with given options, begin and end labels and send one field each, taking
// dots and answering the output. The usual order is open, job start, page, fields, label end,
// because a box or a text outside a label writes nothing. Page number, field memory and segment
// fill live in the driver state and carry over between these calls, so a test's later expectations
// rest on its earlier steps. Some tests read or set that state directly.
constexpr const char* kModel = "RJS Thermabar - 5 mil head";

// Font indexes.
constexpr std::int16_t kMonospace = 0, kProportional = 2, kRotatable = 4, kSmall = 7, kSwissSmooth = 12;

// The library is loaded on the first call and its handler kept. Hosts built on it have a state of
// their own, so one test can open the driver several times with different options.
RequestHandler Driver() {
  static RequestHandler d = drivertest::LoadDriver("semilbl.so");
  return d;
}

// Counts how often part occurs in text.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  // The search goes on behind the whole match, so overlapping occurrences are not counted.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// The job start of the defaults (model "260", a 4-inch label).
const std::string kJobStart = "~^\"000\";1;0;400;0;\r\nAPOF;\r\nSPB;AQL;0;\r\nCTOF;\r\n";
// The C++ escapes stand for one backslash followed by CR LF, the same ending as that of the BRK
// line.
const std::string kEnd = "TRM;\\\r\n";

// The fixed-pitch "Tipton Gothic Monospace" command of a 1000 x 500 text.
const std::string kMono = "DHR;49154;DCH;86;DCW;174;ICS;10;";

class Semi : public drivertest::DriverTest {
 protected:
  // A label as wide as the head ("260": 6 inches), so x needs no centring
  // and a dot in is a dot out; 4 inches long.
  Semi() : DriverTest("semilbl.so") {
    geometry.requestedWidth = 6000;
    geometry.requestedLength = 4000;
  }
  semi::State& St() { return DriverTest::St<semi::State>(); }

  void OpenRjs(std::map<std::string, std::string> options = {}) {
    Open(kModel, std::move(options), {0, 0, geometry.requestedWidth, geometry.requestedLength});
  }
  // A label begun as the host begins it: the label, then the print area
  // again (in the label's own place); answers the bytes.
  std::string Page(std::uint16_t page, std::uint16_t copies = 1) {
    // Earlier output is thrown away first, so the answer holds just the bytes of the label begin
    // and the print area. The same goes for End.
    host.TakeOutput();
    Label(page, copies);
    // The area is given in thousandths, while the field helpers take dots: 6000 here is dot 1200.
    PrintAreaArgs area{0, 0, geometry.requestedWidth, geometry.requestedLength};
    host.Send(DRV_SET_PRINT_AREA, &area);
    return host.TakeOutput();
  }
  std::string End() {
    host.TakeOutput();
    LabelEnd();
    return host.TakeOutput();
  }
  // A text of 1000 x 500 thousandths (200 x 100 dots).
  std::string Text1000(const char* text, std::int16_t font, std::int32_t x, std::int32_t y,
                       std::uint16_t variation = kVariableImage, std::uint16_t rotation = 0,
                       std::uint16_t shade = 100) {
    // Height comes before width, and 5 thousandths make a dot: 200 x 100 dots are 1000 x 500. The
    // closing 4 is the font spacing, the value the driver lists for its fonts.
    return Text(text, font, x, y, 200, 100, rotation, shade, variation, 4);
  }
  // A bar code 1000 thousandths high (200 dots), 3-dot modules, ratio 3:1,
  // 1000 thousandths wide (200 dots).
  std::string Code(std::int16_t symbology, const char* data, std::int32_t x = 100, std::int32_t y = 200,
                   std::uint16_t variation = kVariableImage, std::uint16_t rotation = 0, std::int32_t options = 12,
                   std::int16_t module = 3, std::int32_t* answer = nullptr) {
    // The height is given in dots but the extent in thousandths, so 200 and 1000 are the same
    // length. Upright, that height comes back as BCSH;100 in hundredths of an inch; on a quarter
    // turn it lies along x and comes back as BCSH;200 in dots.
    BarcodeCase c;
    c.symbology = symbology;
    c.data = data;
    c.x = x;
    c.y = y;
    c.height = 200;
    c.moduleWidth = module;
    c.extent = 1000;
    c.options = options;
    c.rotation = rotation;
    c.variation = variation;
    return Barcode(c, answer);
  }
  // A graphic of two 16-dot rows at (x, y) dots, downloaded as the host
  // downloads every graphic of a page.
  std::string Graphic(std::int16_t x = 0, std::int16_t y = 0) {
    // These rows come out as "255;0;" and "15;240;", which the test of re-used pages expects word
    // for word.
    static const std::uint8_t rows[] = {0xFF, 0x00, 0x0F, 0xF0};
    GraphicRequest g;
    g.x0 = g.rowX = x;
    g.y0 = y;
    g.width = 16;
    g.height = 2;
    g.rowBytes = GraphicRequest::RowBytesFor(16);
    g.name = "1";
    return StoreGraphic(g, rows, 2);
  }
};

// --- Model, listings and capabilities -----------------------------------------

TEST_F(Semi, ListsItsFontsSymbologiesAndAnswersItsQueries) {
  // The size is asked before the driver is opened, since the host needs it to make room for the
  // state.
  EXPECT_EQ(host.Send(DRV_STATE_SIZE), 3393);
  EXPECT_EQ(host.Open("RJS Thermabar - 5 Mil head"), 0) << "the model name is matched exactly";
  DriverHost h(Driver());
  ASSERT_EQ(h.Open(kModel), 1);
  const auto fonts = List<FontSpec>(h, DRV_ENUM_FONTS);
  ASSERT_EQ(fonts.size(), 13u);
  struct FontRow {
    int index;
    const char* name;
    int height, width, rotations, classes;
  } fontRows[] = {{0, "Tipton Gothic Monospace", 100, 50, 1, 31},
                  {3, "Tipton Gothic Prop. Italic", 100, 50, 1, 31},
                  {4, "Rotatable", 50, 25, 15, 63},
                  {5, "Extra Small", 55, 30, 15, 31},
                  {11, "OCR-A", 172, 80, 15, 31},
                  {12, "Swiss Smooth", 172, 80, 15, 63}};
  for (const FontRow& r : fontRows) {
    SCOPED_TRACE(r.name);
    const FontSpec& f = fonts[static_cast<std::size_t>(r.index)];
    EXPECT_EQ(f.FaceName(), r.name);
    EXPECT_EQ(int(f.height), r.height);
    EXPECT_EQ(int(f.averageWidth), r.width);
    // The rotations are bits 9-12 of the attribute word in the font table: 0x2280 gives 1, upright
    // alone, and 0x3EC0 gives 15, all four turns.
    EXPECT_EQ(int(f.rotationCaps), r.rotations);
    EXPECT_EQ(int(f.filter.classes), r.classes);
    EXPECT_EQ(int(f.driverWord), 4);
  }
  const auto codes = List<BarcodeSpec>(h, DRV_ENUM_BARCODES);
  ASSERT_EQ(codes.size(), 13u);
  const std::int16_t order[] = {sym::kUpcA,     sym::kUpcE,    sym::kEan8,   sym::kEan13,    sym::kInterleaved25,
                                sym::kMsi,      sym::kCode39,  sym::kCode93, sym::kCode128A, sym::kCode128B,
                                sym::kCode128C, sym::kCodabar, sym::kPostnet};
  int usable = 0;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(int(codes[i].symbology), order[i]) << i;
    EXPECT_EQ(int(codes[i].moduleWidth), 3);
    // Row 12 is Postnet, whose table entry names font 0 for the readable text; the other rows name
    // font 4.
    EXPECT_EQ(codes[i].textFont.FaceName(), i == 12 ? "Tipton Gothic Monospace" : "Rotatable");
    BarcodeSpec desc = codes[i];
    SpecArgs sa{&desc, 0};
    // The query answers 1 or 0, so the sum counts the symbologies with bit 12 in their option
    // word. 0x1021 and 0x1503 have it, Postnet's 0x0000 does not.
    usable += h.Send(CAP_BARCODE_USABLE, &sa);
  }
  EXPECT_EQ(usable, 12) << "the printer counts every symbology but Postnet";
  EXPECT_EQ(int(codes[12].flags), 8) << "Postnet comes as lines";
  for (auto [query, answer] : std::vector<std::pair<std::uint16_t, int>>{
           {CAP_DPI_X, 200},          {CAP_DPI_Y, 200},       {CAP_MAX_GRAPHICS, 60},    {CAP_ORIGIN_MODE, 3},
           {CAP_FLIP_X, 0},           {CAP_FLIP_Y, 0},        {CAP_RECALL_MODE, 0},      {CAP_MODEL_PARAM, 1},
           {CAP_STATE_WORD5, 7},      {CAP_FEATURES, 0},      {CAP_BARCODE_FEATURES, 0}, {CAP_GRAPHIC_DOWNLOAD, 1},
           {CAP_GRAPHIC_FILE, 0},     {CAP_STORED_FORMAT, 0}, {CAP_GRAPHICS_STORED, 0},  {CAP_SEND_ALL_IMAGES, 0},
           {CAP_KEEPS_PORT_INPUT, 0}, {CAP_MAX_COPIES, 255},  {CAP_REPLICATES, 1},       {CAP_FONTS_USABLE, 1}}) {
    EXPECT_EQ(h.Send(query), answer) << query;
  }
  PageGeometry g;
  GeometryArgs ga{&g};
  h.Send(DRV_GET_GEOMETRY, &ga);
  // The width is that of the default model "260"; another model would change it.
  EXPECT_EQ(g.maxWidth, 6000);
  EXPECT_EQ(g.maxLength, 20000);
  EXPECT_EQ(g.requestedLength, 4000);
}

// --- Fitting and measuring ---------------------------------------------------

TEST_F(Semi, FitsFontsByIndexAndMeasuresProportionalOnes) {
  OpenRjs();
  // Dot fonts fit to whole cells. "Small" has a cell of 86 x 40, so a height of 200 becomes 2 * 86
  // = 172, a height of 10 is raised to one cell, and 16 cells give the limit of 1376 x 640.
  // "Rotatable" rounds its width to tens: 123 to 120, 125 to 130. The answer is 1 when a value was
  // changed and 0 when the request already fitted or the font is unknown.
  struct Row {
    std::int16_t font;
    std::int32_t height, width;
    std::int16_t spacing;
    std::int32_t fittedHeight, fittedWidth;
    std::int16_t fittedSpacing;
    int answer;
  } rows[] = {
      {kMonospace, 1000, 500, 1, 1000, 500, 1, 0},  // spacing below 2 stays 1
      {kMonospace, 1000, 500, 2, 1000, 500, 4, 1}, {kMonospace, 50, 3000, 4, 118, 2906, 4, 1},
      {kMonospace, 5000, 10, 4, 3880, 50, 4, 1},   {kRotatable, 700, 123, 4, 700, 120, 4, 1},
      {kRotatable, 700, 125, 4, 700, 130, 4, 1},   {kSwissSmooth, 20000, 10, 1, 11337, 30, 4, 1},
      {kSmall, 200, 80, 4, 172, 80, 4, 1},         {kSmall, 10, 40, 4, 86, 40, 4, 1},
      {kSmall, 2000, 1000, 4, 1376, 640, 4, 1},                                      // 16 cells at most
      {kSmall, 172, 80, 4, 172, 80, 4, 0},         {13, 200, 80, 4, 200, 80, 4, 0},  // not a font of the model
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.font << " " << r.height << "x" << r.width);
    // The request changes the spec in place, so each row starts from a new one.
    FontSpec desc;
    desc.kind = FontSpec::kDevice;
    desc.index = r.font;
    desc.height = r.height;
    desc.averageWidth = r.width;
    desc.driverWord = r.spacing;
    SpecArgs args{&desc, 0};
    EXPECT_EQ(host.Send(DRV_FIT_FONT, &args), r.answer);
    EXPECT_EQ(int(desc.height), r.fittedHeight);
    EXPECT_EQ(int(desc.averageWidth), r.fittedWidth);
    EXPECT_EQ(int(desc.driverWord), r.fittedSpacing);
  }

  // Proportional fonts are measured from the width table, in tens; the
  // host measures the others (characters times the average width).
  struct Measure {
    std::int16_t font;
    std::int32_t averageWidth;
    const char* text;
    int answer, width;
  } measures[] = {
      {kProportional, 50, "AB", 60, 60},             // 34 + 35 = 69
      {kSwissSmooth, 4320, "\xE9\xFF", 3410, 3410},  // codes from 128 on have widths of their own
      {kMonospace, 50, "AB", 0, 100},
  };
  // An average width of 4320 equals the table's unit, so code 0xE9 measures its own entry, 3410,
  // and 0xFF, whose entry is 0, adds nothing. At 50 the letters are 2966 * 50 / 4320 = 34 and 3040
  // * 50 / 4320 = 35; their sum 69 falls to 60. For the fixed-pitch font the driver answers 0 and
  // the width becomes 2 * 50 = 100.
  for (const Measure& r : measures) {
    FontSpec font;
    font.index = r.font;
    font.averageWidth = r.averageWidth;
    MeasureArgs args{r.text, &font, 0};
    EXPECT_EQ(host.Send(DRV_MEASURE_TEXT, &args), r.answer) << r.font;
    EXPECT_EQ(args.width, r.width) << r.font;
  }
}

TEST_F(Semi, FitsBarcodeHeights) {
  OpenRjs();
  struct Row {
    std::int16_t symbology;
    std::int16_t height, fitted;
  } rows[] = {{sym::kCode39, 12000, 9000}, {sym::kPostnet, 12000, 9000}, {sym::kUpcA, 3000, 3000}};
  for (const Row& r : rows) {
    BarcodeSpec desc;
    desc.symbology = r.symbology;
    desc.height = r.height;
    desc.moduleWidth = 3;
    SpecArgs args{&desc, 0};
    // The answer stays 0 even where the height was cut from 12000 to 9000, unlike the font
    // request, which answers 1 for a change. Postnet is cut at 9000 too, although its table row
    // has 120 as the bar height.
    EXPECT_EQ(host.Send(DRV_FIT_BARCODE, &args), 0);
    EXPECT_EQ(int(desc.height), r.fitted) << r.symbology;
    EXPECT_EQ(int(desc.moduleWidth), 3);
  }
}

// --- Options through VTX.INI ---------------------------------------------------

TEST_F(Semi, OptionsRoundTripThroughVtxIni) {
  testing_support::TempWindowsDir windir;
  // The file has to be in place before the open, which reads it. What the driver writes back is
  // read after Close.
  windir.Write("VTX.INI",
               "[RJS Thermabar - 5 mil head,LPT1:]\r\n"
               "Printing Medium:=Thermal Paper\r\n"
               "Verification:=Enabled\r\n"
               "Assured Quality Level:=9\r\n"
               "Printer Model:=TR1\r\n"
               "Cutter Enabled:=Yes\r\n"
               "Character Set:=French\r\n"
               "Wait For Page Done:=Yes\r\n");
  host.useIni = true;
  ASSERT_EQ(host.Open(kModel), 1);
  const semi::State& s = St();
  EXPECT_EQ(s.printingMedium, 0);
  EXPECT_EQ(s.verification, 1);
  // The refused 9 leaves the field at its default, but the raw value stays in optionValues. That
  // is why the file below still says 9 after the close.
  EXPECT_EQ(s.qualityLevel, 0) << "9 lies outside 0-7";
  EXPECT_EQ(s.optionValues[2], 9) << "kept as it came";
  EXPECT_EQ(s.printerModel, semi::kTr1);
  EXPECT_EQ(s.maxWidth, 8500);
  EXPECT_EQ(s.cutterEnabled, 1);
  EXPECT_EQ(s.characterSet, 4) << "\"French\" is stored one higher";
  EXPECT_EQ(s.waitForPageDone, 1);
  // Waiting for each page turns off three answers together: copies, repeats and usable fonts. With
  // the default "No" they are 255, 1 and 1.
  EXPECT_EQ(host.Send(CAP_MAX_COPIES), 0);
  EXPECT_EQ(host.Send(CAP_REPLICATES), 0);
  EXPECT_EQ(host.Send(CAP_FONTS_USABLE), 0);
  host.Close();
  const std::string ini = windir.Read("VTX.INI");
  for (const char* line :
       {"Printing Medium:=Thermal Paper", "Verification:=Enabled", "Assured Quality Level:=9", "Printer Model:=TR1",
        "Cutter Enabled:=Yes", "Character Set:=French", "Wait For Page Done:=Yes"}) {
    EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
  }

  DriverHost fresh(Driver());
  fresh.useIni = true;
  // An empty file gives each option its default, and after the close the file lists them all,
  // though none was set.
  windir.Write("VTX.INI", "");
  ASSERT_EQ(fresh.Open(kModel), 1);
  fresh.Close();
  const std::string defaults = windir.Read("VTX.INI");
  for (const char* line :
       {"Printing Medium:=Ribbon", "Verification:=Disabled", "Assured Quality Level:=0", "Printer Model:=260",
        "Cutter Enabled:=No", "Character Set:=Default", "Wait For Page Done:=No"}) {
    EXPECT_NE(defaults.find(line), std::string::npos) << line << " in\n" << defaults;
  }
}

TEST_F(Semi, OptionEffects) {
  // The model columns follow from one setter. On the TX240/340 bits 5-6 go away, so 0x03FF becomes
  // 0x039F and Postnet's 0x80F0 becomes 0x8090; "2001" alone clears bit 4 of the flag word.
  // Choices must match in case, so "tr1" falls back to the default "260". "Spanish" is choice 8
  // and is stored as 9.
  struct Row {
    std::map<std::string, std::string> options;
    int printerModel, maxWidth, graphicsBit4, upcCaps, postnetCaps, characterSet, qualityLevel;
  } rows[] = {
      {{}, 1, 6000, 0x10, 0x03FF, 0x80F0, 0, 0},
      {{{"Printer Model:", "TR1"}}, 4, 8500, 0x10, 0x03FF, 0x80F0, 0, 0},
      {{{"Printer Model:", "2001"}}, 3, 8500, 0, 0x03FF, 0x80F0, 0, 0},
      {{{"Printer Model:", "TR285"}}, 2, 8500, 0x10, 0x03FF, 0x80F0, 0, 0},
      {{{"Printer Model:", "TX240/340"}}, 0, 4000, 0x10, 0x039F, 0x8090, 0, 0},
      {{{"Printer Model:", "tr1"}}, 1, 6000, 0x10, 0x03FF, 0x80F0, 0, 0},  // not a choice: the default
      {{{"Character Set:", "U.S."}}, 1, 6000, 0x10, 0x03FF, 0x80F0, 1, 0},
      {{{"Character Set:", "Spanish"}}, 1, 6000, 0x10, 0x03FF, 0x80F0, 9, 0},
      {{{"Assured Quality Level:", "-1"}}, 1, 6000, 0x10, 0x03FF, 0x80F0, 0, 0},
      {{{"Assured Quality Level:", "7"}}, 1, 6000, 0x10, 0x03FF, 0x80F0, 0, 7},
  };
  for (const Row& r : rows) {
    // Options are taken in at the open, so each row needs a new host.
    DriverHost h(Driver());
    h.options = r.options;
    ASSERT_EQ(h.Open(kModel), 1);
    const auto& s = *static_cast<const semi::State*>(h.state());
    SCOPED_TRACE(r.options.empty() ? "defaults" : r.options.begin()->second);
    EXPECT_EQ(s.printerModel, r.printerModel);
    EXPECT_EQ(s.maxWidth, r.maxWidth);
    EXPECT_EQ(s.flagWord & 0x10, r.graphicsBit4);
    // The loop checks just bits 5-6 of the first twelve symbologies, because their capability
    // words differ in the other bits. The whole word is compared for UPC-A and Postnet below.
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(s.barcodes[i].flagsA & 0x60, r.upcCaps & 0x60) << i;
    }
    EXPECT_EQ(s.barcodes[0].flagsA, r.upcCaps);
    EXPECT_EQ(s.barcodes[12].flagsA, r.postnetCaps);
    EXPECT_EQ(s.characterSet, r.characterSet);
    EXPECT_EQ(s.qualityLevel, r.qualityLevel);
    EXPECT_EQ(h.Send(CAP_GRAPHIC_DOWNLOAD), 1) << "bit 4 is no part of the graphics path";
  }
}

TEST_F(Semi, OptionListAndNotes) {
  OpenRjs();
  int count = 0;
  // The callback stands in for the user: it looks at the table the driver hands out and changes
  // one entry. When it returns, the driver applies the values and saves them.
  host.optionDialog = [&](void* table) {
    auto* t = static_cast<drv::OptionTable*>(table);
    count = t->count;
    EXPECT_EQ(std::string(t->options[2].label), "Assured Quality Level:");
    EXPECT_EQ(char(t->options[2].type), 'I');
    // The number option has range 1, an option with choices 0.
    EXPECT_EQ(int(t->options[2].range), 1);
    EXPECT_EQ(int(t->options[3].range), 0);
    // The choices lie one after another, each with its own terminator. "Default" takes 8 bytes and
    // "U.S." takes 5, so the third choice starts at 13.
    EXPECT_EQ(std::string(t->options[5].choices + 8 + 5), "U.K.") << "Default, U.S., then U.K.";
    EXPECT_EQ(int(t->options[7].type), 0) << "the end of the list";
    t->options[3].value = 0;
  };
  OptionsDialogArgs dialog{0, "VTX.INI"};
  host.Send(DRV_EDIT_OPTIONS, &dialog);
  // Seven options and the closing entry, whose type is 0.
  EXPECT_EQ(count, 8);
  // Choice 0 is the TX240/340. The head width shows that the edit ran the model's setter and did
  // not merely store a number.
  EXPECT_EQ(St().maxWidth, 4000);
  EXPECT_EQ(host.saved["Printer Model:"], "TX240/340");
  // The notes have no request of their own: the hook is read from the table.
  RequestBlock block;
  block.state = host.state();
  std::string text;
  const std::vector<std::string> expected = {"Variable Text And Bar Codes Can Wipe Out Other",
                                             "Images When Using Graphics Images.  The Images",
                                             "Are Cleared With A White Box For Each Label.", ""};
  for (int line = 0; line < 4; ++line) {
    ASSERT_EQ(St().hooks->NotesText(block, static_cast<std::int16_t>(line), text), 0);
    EXPECT_EQ(text, expected[static_cast<std::size_t>(line)]);
  }
}

// --- Whole jobs ----------------------------------------------------------------

TEST_F(Semi, OneLabelJobWithThreeCopies) {
  OpenRjs();
  host.TakeOutput();
  JobStart();
  EXPECT_EQ(host.TakeOutput(), kJobStart);
  PrintAreaArgs area{0, 0, 6000, 4000};
  host.Send(DRV_SET_PRINT_AREA, &area);
  EXPECT_EQ(host.TakeOutput(), "");
  // The job start has left a segment open, so the label first breaks it and goes on as number 001.
  // The 3 in the new header is the copy count.
  EXPECT_EQ(Page(1, 3), "BRK;\\\r\n~^\"001\";3;0;400;0;\r\nRSPB;\r\nAPOF;\r\n");
  EXPECT_EQ(Text1000("AB", kSwissSmooth, 100, 200), "DSF;0;1;1;DCH;86;DCW;100;SFO;1;1;HBR;100;VBR;100;\"AB\";\r\n");
  // Both ends of a box count. Across, 400 - 100 + 1 = 301 dots; down, dots 300 and 310 are
  // hundredths 150 and 155, which gives 6.
  EXPECT_EQ(Bar({100, 300, 400, 310, 0, 0, 100}), "HBR;100;VBR;150;DBBX;0;0;301;6;\r\n");
  EXPECT_EQ(End(), kEnd) << "the printer makes the copies: the count is in the header";
  JobEnd();
  EXPECT_EQ(host.TakeOutput(), "");
}

TEST_F(Semi, LaterPagesStartAnewOrReuseThePage) {
  OpenRjs();
  JobStart();
  Page(1);
  End();
  // The label end before this closed the segment, so no break comes first and the number is 000
  // again.
  EXPECT_EQ(Page(2), "~^\"000\";1;0;400;0;\r\nSPB;\r\nAPOF;\r\n") << "no graphic: a new page";
  End();

  JobStart();
  // The graphic is sent before the label begins, the order in which the host downloads the
  // graphics of a page.
  Graphic();
  Page(1);
  End();
  // SPB has become RSPB, the one difference from the page without a graphic above.
  EXPECT_EQ(Page(2), "~^\"000\";1;0;400;0;\r\nRSPB;\r\nAPOF;\r\n") << "a graphic: the page is re-used";
  End();
  JobEnd();
  // The next job starts on a page of its own.
  host.TakeOutput();
  JobStart();
  EXPECT_EQ(host.TakeOutput(), kJobStart);
  EXPECT_EQ(St().pageNumber, 1);
}

TEST_F(Semi, JobStartByPrinterModel) {
  // The job start has several shapes. The TX240/340 and the 2001 stop after SPB without a line
  // end, so the next command follows on the same line. The TR1 adds verification and cutter but no
  // quality level; the TR285 sends all three, as the default "260" does.
  struct Row {
    std::map<std::string, std::string> options;
    std::string bytes;
  } rows[] = {
      {{{"Printer Model:", "TX240/340"}}, "~^\"000\";1;0;400;0;\r\nSPB;"},
      {{{"Printer Model:", "2001"}}, "~^\"000\";1;0;400;0;\r\nSPB;"},
      {{{"Printer Model:", "TR1"}, {"Verification:", "Enabled"}}, "~^\"000\";1;0;400;0;\r\nAPON;\r\nSPB;CTOF;\r\n"},
      {{{"Printer Model:", "TR285"}, {"Assured Quality Level:", "5"}, {"Cutter Enabled:", "Yes"}},
       "~^\"000\";1;0;400;0;\r\nAPOF;\r\nSPB;AQL;5;\r\nCTON;\r\n"},
  };
  for (const Row& r : rows) {
    DriverHost h(Driver());
    h.options = r.options;
    ASSERT_EQ(h.Open(kModel), 1);
    h.TakeOutput();
    h.Send(DRV_JOB_START);
    EXPECT_EQ(h.TakeOutput(), r.bytes) << r.options.begin()->second;
  }
}

TEST_F(Semi, TheLabelSitsInTheMiddleOrAtTheRightEndOfTheHead) {
  // The label is 3000 wide. The "260" has a head of 6000 and centres it: (6000 - 3000) / 2 = 1500
  // thousandths, 300 dots. The TX240/340 has 4000 and puts the label at the right end: 1000
  // thousandths, 200 dots.
  geometry.requestedWidth = 3000;
  struct Row {
    const char* model;
    const char* box;
  } rows[] = {{"260", "HBR;300;VBR;0;DBBX;0;0;11;6;\r\n"}, {"TX240/340", "HBR;200;VBR;0;DBBX;0;0;11;6;\r\n"}};
  for (const Row& r : rows) {
    DriverHost h(Driver());
    h.options = {{"Printer Model:", r.model}};
    ASSERT_EQ(h.Open(kModel), 1);
    h.Send(DRV_JOB_START);
    LabelArgs l{1, 1, 1, &geometry};
    h.Send(DRV_LABEL_BEGIN, &l);
    h.TakeOutput();
    ShapeArgs box{0, 0, 10, 10, 0, 0, 100};
    h.Send(DRV_BAR, &box);
    EXPECT_EQ(h.TakeOutput(), r.box) << r.model;
  }
  // Each edge of the print area left of or above the head starts at 0.
  OpenRjs();
  PrintAreaArgs area{-9000, -100, 3000, 2000};
  host.Send(DRV_SET_PRINT_AREA, &area);
  EXPECT_EQ(St().printArea.left, 0);
  EXPECT_EQ(St().printArea.top, 0);
  // 3000 thousandths are 600 dots across and 2000 are 200 hundredths down; the centring shift of
  // 300 dots seen above is not part of it here.
  EXPECT_EQ(St().printArea.right, 600);
  EXPECT_EQ(St().printArea.bottom, 200);
  // An area wholly left of and above the head shrinks to nothing at 0 and keeps no negative edge.
  PrintAreaArgs all{-9000, -100, -8000, -50};
  host.Send(DRV_SET_PRINT_AREA, &all);
  EXPECT_EQ(St().printArea.right, 0);
  EXPECT_EQ(St().printArea.bottom, 0);
}

TEST_F(Semi, SegmentsBreakAboveTheirCountedBytes) {
  OpenRjs();
  JobStart();
  Page(1);
  // The fields count 17, 21 and 42 bytes. A box after 2983 fills the segment to exactly 3000 and
  // stays in it; after 2984 it would reach 3001, so the break comes first and the count starts
  // again at 0.
  struct Row {
    const char* what;
    std::int16_t before;
    bool breaks;
    std::int16_t after;
  } rows[] = {
      // The field that opens a segment is not counted into it.
      {"box", 2983, false, 3000}, {"box", 2984, true, 0},      {"text", 2979, false, 3000},
      {"text", 2980, true, 0},    {"code", 2958, false, 3000}, {"code", 2959, true, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.what << " after " << r.before);
    // The fill is set by hand to reach the limit without sending thousands of bytes. The sequence
    // number 5 then shows in the new header as "005".
    St().segmentBytes = r.before;
    St().segmentSeq = 5;
    host.TakeOutput();
    std::string bytes;
    if (std::string(r.what) == "box") bytes = Bar({100, 300, 400, 310, 0, 0, 100});
    if (std::string(r.what) == "text") bytes = Text1000("ABC", kSwissSmooth, 100, 200);
    if (std::string(r.what) == "code") bytes = Code(sym::kCode39, "AB");
    const std::string broken = "BRK;\\\r\n~^\"005\";1;0;400;0;\r\nRSPB;\r\nAPOF;\r\n";
    // Searching backwards from position 0 can match nowhere but at the start, so this asks whether
    // the output begins with the break.
    EXPECT_EQ(bytes.rfind(broken, 0) == 0, r.breaks) << bytes;
    EXPECT_EQ(Count(bytes, "BRK;"), r.breaks ? 1 : 0);
    EXPECT_EQ(St().segmentBytes, r.after);
  }
}

// --- Copies and the client runs -----------------------------------------------

TEST_F(Semi, WaitingForEachPageEndsEveryCopyItself) {
  OpenRjs({{"Wait For Page Done:", "Yes"}});
  JobStart();
  // Unlike the label begin without waiting, this one writes no break and no header of its own.
  EXPECT_EQ(Page(1, 3), "") << "page 1 adds to the job's segment";
  EXPECT_EQ(St().copyCount, 1) << "the copy count is not stored";
  // A repeated copy has APOF before RSPB, the reverse of a label's own header, so the two strings
  // must not be merged.
  const std::string copy = "~^\"000\";1;0;400;0;\r\nAPOF;\r\nRSPB;\r\n" + kEnd;
  // The first end closes the label itself. The label end then writes the two copies still owed,
  // each with its own header and end.
  EXPECT_EQ(End(), kEnd + copy + copy) << "three copies, three labels";

  // Without waiting, repeats write nothing: the printer repeats the label.
  DriverHost plain(Driver());
  ASSERT_EQ(plain.Open(kModel), 1);
  plain.Send(DRV_JOB_START);
  LabelArgs l{1, 1, 3, &geometry};
  plain.Send(DRV_LABEL_BEGIN, &l);
  plain.TakeOutput();
  plain.Send(DRV_LABEL_END, &l);
  EXPECT_EQ(plain.TakeOutput(), kEnd);
}

TEST_F(Semi, PrintCopiesRunsBatchesOfMaxCopies) {
  host.withClient = true;
  OpenRjs();
  JobStart();
  host.TakeOutput();
  ClientRunArgs run;
  run.page = 7;
  // The printer takes at most 255 copies at a time, so 600 are split into 255 + 255 + 90, three
  // batches.
  run.copies = 600;
  run.labelCount = 1;
  EXPECT_EQ(host.Send(DRV_PRINT_COPIES, &run), 1);
  const std::string out = host.TakeOutput();
  // The first batch breaks off the job's segment.
  EXPECT_EQ(out, "BRK;\\\r\n~^\"001\";255;0;400;0;\r\nRSPB;\r\nSPB;\r\nAPOF;\r\n" + kEnd +
                     "~^\"000\";255;0;400;0;\r\nSPB;\r\nAPOF;\r\n" + kEnd +
                     "~^\"000\";90;0;400;0;\r\nSPB;\r\nAPOF;\r\n" + kEnd);
  // The page number moves on by the copies already printed: 7, then 7 + 255 = 262, then 262 + 255
  // = 517.
  EXPECT_EQ(St().pageNumber, 7 + 510) << "pages 7, 262 and 517";
  // The client gets these four calls in this order for each label of a batch, so three batches of
  // one label make twelve.
  const std::vector<std::uint16_t> batch = {CLIENT_SELECT_LABEL, CLIENT_PREPARE_FORMAT, CLIENT_PREPARE_LABEL,
                                            CLIENT_RENDER_LABEL};
  std::vector<std::uint16_t> expected;
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), batch.begin(), batch.end());
  EXPECT_EQ(host.ClientNumbers(), expected);
  EXPECT_EQ(host.clientLog[1].arg, 1) << "the label index is left in place";
  ASSERT_TRUE(host.clientLog[3].render.has_value());
  EXPECT_EQ(host.clientLog[3].render->firstMask, 31);
  EXPECT_EQ(host.clientLog[3].render->secondMask, 31);
  EXPECT_EQ(host.clientLog[3].render->labelIndex, 1);

  // Two labels a page: both in each batch.
  host.clientLog.clear();
  run.copies = 2;
  // Two copies fit one batch, and two labels of four calls each make eight. Entry 4 opens the
  // second label and entry 7 renders it.
  run.labelCount = 2;
  host.Send(DRV_PRINT_COPIES, &run);
  EXPECT_EQ(host.ClientNumbers().size(), 8u);
  EXPECT_EQ(host.clientLog[4].arg, 2);
  EXPECT_EQ(host.clientLog[7].render->labelIndex, 2);
}

TEST_F(Semi, ClientRunsWithoutRepeatsEndAndMakeNoOtherCalls) {
  host.withClient = true;
  OpenRjs({{"Wait For Page Done:", "Yes"}});
  ClientRunArgs run;
  run.page = 1;
  run.copies = 3;
  run.labelCount = 1;
  // No job was started here; this request starts it, which is why the usual job start comes out.
  EXPECT_EQ(host.Send(DRV_STORE_FORMAT, &run), 0);
  EXPECT_EQ(host.TakeOutput(), kJobStart);
  EXPECT_TRUE(host.clientLog.empty()) << "the stored format makes no client call";
  EXPECT_EQ(host.Send(DRV_PRINT_COPIES, &run), 1);
  // Waiting for each page sets the largest copy count to 0. The run then goes one copy at a time:
  // 3 batches * 4 calls = 12.
  EXPECT_EQ(host.ClientNumbers().size(), 12u) << "three batches of one copy";
  EXPECT_EQ(Count(host.TakeOutput(), "TRM;"), 3);
  host.clientLog.clear();
  host.Send(DRV_FINISH_RUN, &run);
  EXPECT_TRUE(host.clientLog.empty()) << "no run-end call";
  EXPECT_EQ(host.TakeOutput(), "");
}

// --- Boxes ------------------------------------------------------------------------

TEST_F(Semi, BoxesBlackAndWhite) {
  OpenRjs();
  JobStart();
  Page(1);
  // Ends are inclusive, so 100 to 300 gives 201. A side with no extent is drawn 2 thick: 100 to
  // 100 gives 2, and so do dots 100 and 101, which are the same hundredth. A shade of 50 is still
  // black (DBBX) and 49 is white (DWBX). Corners in reverse order are not swapped: 100 - 300 + 1 =
  // -199.
  struct Row {
    ShapeArgs shape;
    const char* bytes;
  } rows[] = {
      {{100, 100, 300, 200, 0, 0, 100}, "HBR;100;VBR;50;DBBX;0;0;201;51;\r\n"},
      {{100, 100, 100, 200, 0, 0, 100}, "HBR;100;VBR;50;DBBX;0;0;2;51;\r\n"},
      {{100, 100, 300, 101, 0, 0, 50}, "HBR;100;VBR;50;DBBX;0;0;201;2;\r\n"},
      {{100, 100, 300, 200, 0, 0, 49}, "HBR;100;VBR;50;DWBX;0;0;201;51;\r\n"},
      {{300, 200, 100, 100, 0, 0, 100}, "HBR;300;VBR;100;DBBX;0;0;-199;-49;\r\n"},  // corners as they come
  };
  for (const Row& r : rows) EXPECT_EQ(Bar(r.shape), r.bytes);
  Format(DRV_FORMAT_BEGIN);
  EXPECT_EQ(Bar({100, 100, 300, 200, 0, 0, 100}), "") << "nothing outside a label";
}

// --- Text ---------------------------------------------------------------------------

TEST_F(Semi, TextOfEachFontKind) {
  OpenRjs();
  JobStart();
  Page(1);
  // DHR packs several settings into one number. For the two fixed-pitch Tipton fonts, 49154 is
  // 0xC002: bit 15 is there for the upright font and missing for the italic one, and bit 14 is
  // there at spacing 4 and missing at 1 or 0. For "Rotatable" the turn sits in bits 9-10, so 1,
  // 513, 1025 and 1537 are turns 0 to 3. SFO and DFO give the turn as a number from 1 up.
  struct Row {
    std::int16_t font;
    // The shift of a dot font comes from its ascent in the font table. "Small" has 11 dots,
    // doubled 22, which is 11 hundredths down or 22 dots across: 100 - 11 = 89 upright, 100 - 22 =
    // 78 after one quarter turn. "Extra Small" has 7 dots, cut to 3 hundredths, so 97.
    std::int32_t heightDots, widthDots;
    std::uint16_t rotation;
    std::int16_t spacing;
    const char* bytes;
  } rows[] = {
      {kSwissSmooth, 200, 100, 0, 4, "DSF;0;1;1;DCH;86;DCW;100;SFO;1;1;HBR;100;VBR;100;\"AB\";\r\n"},
      {kProportional, 200, 100, 2, 4, "DSF;;1;1;DCH;86;DCW;100;SFO;3;3;HBR;100;VBR;100;\"AB\";\r\n"},
      {kMonospace, 200, 100, 0, 4, "DHR;49154;DCH;86;DCW;174;ICS;10;HBR;100;VBR;100;\"AB\";\r\n"},
      {kMonospace, 200, 100, 0, 1, "DHR;32770;DCH;86;DCW;174;ICS;10;HBR;100;VBR;100;\"AB\";\r\n"},
      {1, 200, 100, 0, 4, "DHR;16386;DCH;86;DCW;174;ICS;10;HBR;100;VBR;100;\"AB\";\r\n"},
      {1, 200, 100, 0, 0, "DHR;2;DCH;86;DCW;174;ICS;10;HBR;100;VBR;100;\"AB\";\r\n"},
      // "Rotatable" 700 high: its anchor moves by 80 dots and 40 hundredths.
      {kRotatable, 140, 50, 0, 4, "DHR;1;DCH;60;DCW;86;ICS;5;HBR;100;VBR;100;\"AB\";\r\n"},
      {kRotatable, 140, 50, 1, 4, "DHR;513;DCH;60;DCW;86;ICS;5;HBR;20;VBR;140;\"AB\";\r\n"},
      {kRotatable, 140, 50, 2, 4, "DHR;1025;DCH;60;DCW;86;ICS;5;HBR;100;VBR;180;\"AB\";\r\n"},
      {kRotatable, 140, 50, 3, 4, "DHR;1537;DCH;60;DCW;86;ICS;5;HBR;180;VBR;140;\"AB\";\r\n"},
      // "Small" at two cells each way: the anchor moves by d = 11 against the rotation.
      {kSmall, 34, 16, 0, 4, "DDF;2;1;DFM;2;2;DFS;2;DFO;1;1;HBR;100;VBR;89;\"AB\";\r\n"},
      {kSmall, 34, 16, 1, 4, "DDF;2;1;DFM;2;2;DFS;2;DFO;2;1;HBR;78;VBR;100;\"AB\";\r\n"},
      {kSmall, 34, 16, 2, 4, "DDF;2;1;DFM;2;2;DFS;2;DFO;3;1;HBR;100;VBR;111;\"AB\";\r\n"},
      {kSmall, 34, 16, 3, 4, "DDF;2;1;DFM;2;2;DFS;2;DFO;4;1;HBR;122;VBR;100;\"AB\";\r\n"},
      {5, 11, 6, 0, 4, "DDF;1;1;DFM;1;1;DFS;1;DFO;1;1;HBR;100;VBR;97;\"AB\";\r\n"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Text("AB", r.font, 100, 200, r.heightDots, r.widthDots, r.rotation, 100, kVariableImage, r.spacing),
              r.bytes)
        << r.font << " turned " << r.rotation;
  }
  // The last font has index 12, so 13 and -1 lie just outside either end of the list. Nothing is
  // written for them, not even a position.
  EXPECT_EQ(Text1000("AB", 13, 100, 200), "") << "a font index outside the model's list";
  EXPECT_EQ(Text1000("AB", -1, 100, 200), "");
  Format(DRV_FORMAT_BEGIN);
  EXPECT_EQ(Text1000("AB", kMonospace, 100, 200), "") << "nothing outside a label";
}

TEST_F(Semi, WhiteTextLiesBetweenAWhiteAndAClearBox) {
  OpenRjs();
  JobStart();
  Page(1);
  // The box is as large as the text: two characters of 100 dots plus 1 make 201, and a height of
  // 100 hundredths plus 1 makes 101. It starts 6 dots left of the text and 78 hundredths above it.
  // In the last case below, the text at (2, 20) would put the box at -4 and 10 - 78 = -68; it
  // starts at 0 both ways and loses that much, leaving 197 x 33.
  EXPECT_EQ(
      Text1000("AB", kMonospace, 100, 200, kVariableImage, 0, 30),
      "HBR;94;VBR;22;DWBX;0;0;201;101;\r\n" + kMono + "HBR;100;VBR;100;\"AB\";\r\nHBR;94;VBR;22;DCBX;0;0;201;101;\r\n");
  // Proportional: twice the measured width ((34 + 35) / 10, doubled).
  EXPECT_EQ(Text("AB", kSwissSmooth, 100, 200, 200, 10, 0, 30),
            "HBR;100;VBR;22;DWBX;0;0;13;101;\r\nDSF;0;1;1;DCH;86;DCW;10;SFO;1;1;HBR;100;VBR;100;\"AB\";\r\n"
            "HBR;100;VBR;22;DCBX;0;0;13;101;\r\n");
  // A box reaching past the label's top and left edges is cut there.
  EXPECT_EQ(Text1000("AB", kMonospace, 2, 20, kVariableImage, 0, 30),
            "HBR;0;VBR;0;DWBX;0;0;197;33;\r\n" + kMono + "HBR;2;VBR;10;\"AB\";\r\nHBR;0;VBR;0;DCBX;0;0;197;33;\r\n");
}

TEST_F(Semi, FixedPitchTextIsClippedToThePrintArea) {
  OpenRjs();
  JobStart();
  Page(1);
  PrintAreaArgs area{1000, 0, 5000, 3000};  // 200..1000 dots across, 0..300 down
  host.Send(DRV_SET_PRINT_AREA, &area);
  // Characters are 100 dots apart. A would start at 150, left of the area, so it goes and the text
  // starts with B at 250. In the next case C would run from 950 to 1050, past the edge at 1000, so
  // AB is left. Just whole characters are kept.
  EXPECT_EQ(Text1000("ABCDEF", kMonospace, 150, 200), kMono + "HBR;250;VBR;100;\"BCDEF\";\r\n");
  EXPECT_EQ(Text1000("ABCDEF", kMonospace, 750, 200), kMono + "HBR;750;VBR;100;\"AB\";\r\n");
  // 700 dots are 350 hundredths, below the area's end at 300.
  EXPECT_EQ(Text1000("ABCDEF", kMonospace, 300, 700), "") << "below the area: dropped";
  EXPECT_EQ(Text1000("ABCDEF", kSwissSmooth, 150, 200),
            "DSF;0;1;1;DCH;86;DCW;100;SFO;1;1;HBR;150;VBR;100;\"ABCDEF\";\r\n")
      << "a proportional text is never shortened";
}

TEST_F(Semi, PrinterCountsTextAndBarcodesOfCopiedLabels) {
  OpenRjs();
  JobStart();
  Page(1, 5);
  // The first counted field marks the label; a white box covers its place.
  EXPECT_EQ(Text1000("0001", kMonospace, 300, 200, 0x0002),
            "MRK;HBR;294;VBR;22;DWBX;0;0;401;101;\r\n" + kMono + "HBR;300;VBR;100;IDF;2;\"0001\";SAL;4;\r\n");
  // Bit 15 of the variable word makes the step negative: 0x8003 counts down by 3. MRK does not
  // come again, because the label is already marked. The white box is as wide as the four
  // characters, 4 * 100 + 1.
  EXPECT_EQ(Text1000("0099", kMonospace, 300, 400, 0x8003),
            "HBR;294;VBR;122;DWBX;0;0;401;101;\r\n" + kMono + "HBR;300;VBR;200;IDF;-3;\"0099\";SAL;4;\r\n");
  // A variable field the host counts itself carries no step.
  EXPECT_EQ(Text1000("AB", kMonospace, 300, 600, kVariableImage), kMono + "HBR;300;VBR;300;IDF;0;\"AB\";SAL;2;\r\n");
  // BSAL gives the three data characters without the asterisks; the closing one follows in a
  // string of its own. The white box starts at 0 because the bars are 100 hundredths high and
  // their anchor lies at 100.
  EXPECT_EQ(Code(sym::kCode39, "123", 300, 200, 0x0001),
            "HBR;300;VBR;0;DWBX;0;0;201;101;\r\n"
            "HBR;300;VBR;100;BSYM;1;1;BCSH;100;BNEW;3;BWEW;9;BCID;1;BCST;\"*123\";BSAL;3;\"*\";BSTP;\r\n");
  // The leading B chooses the code set and is not part of the length, so BSAL is 2.
  EXPECT_EQ(Code(sym::kCode128B, "12", 300, 200, 0x0001),
            "HBR;300;VBR;0;DWBX;0;0;201;101;\r\n"
            "HBR;300;VBR;100;BSYM;25;1;BCSH;100;BCPI;2;BCID;1;BCST;\"B12\";BSAL;2;BSTP;\r\n");
  // The three texts and two bar codes above took one entry each, the text without a step included.
  EXPECT_EQ(St().fieldIndex, 5);
  // RET closes the counting that MRK opened. The mark must be gone afterwards, or the next label's
  // first counted field would go out without its MRK.
  EXPECT_EQ(End(), "RET;" + kEnd);
  EXPECT_EQ(St().counterMarked, 0);

  // One copy: the host counts, the printer is not asked to.
  Page(2, 1);
  EXPECT_EQ(Text1000("0002", kMonospace, 300, 200, 0x0002), kMono + "HBR;300;VBR;100;\"0002\";\r\n");
}

// --- Bar codes ------------------------------------------------------------------------

TEST_F(Semi, BarcodeCommandsBySymbology) {
  OpenRjs();
  JobStart();
  Page(1);
  // The second number of BSYM is the turn plus 1. UMAG is twice what the module has beyond 2 dots,
  // so 3 gives 2 and 4 gives 4. BWEW is the narrow bar times the ratio: at 3 dots, options 4, 2
  // and 1 give 9, 7 (7.5 cut) and 6. Code 128 data starts with its set letter; codes from 0x80 on
  // become an @ and a letter, and @ itself is doubled.
  struct Row {
    std::int16_t symbology;
    const char* data;
    std::uint16_t rotation;
    std::int32_t options;
    std::int16_t module;
    const char* command;  // after "HBR;100;VBR;100;"
  } rows[] = {
      {sym::kUpcA, "12345678901", 0, 12, 3, "BSYM;10;1;BCSH;100;UMAG;2;BCST;\"12345678901\";BSTP;\r\n"},
      {sym::kUpcA, "1234567890112", 0, 12 | 16, 3, "BSYM;11;1;BCSH;100;UMAG;2;BCST;\"1234567890112\";BSTP;\r\n"},
      {sym::kUpcE, "01234000005", 1, 12 | 32, 4, "BSYM;15;2;BCSH;200;UMAG;4;BCST;\"01234000005\";BSTP;\r\n"},
      {sym::kEan13, "123456789012", 0, 12, 3, "BSYM;16;1;BCSH;100;UMAG;2;BCST;\"123456789012\";BSTP;\r\n"},
      {sym::kEan13, "12345678901212", 0, 12 | 16, 3, "BSYM;18;1;BCSH;100;UMAG;2;BCST;\"12345678901212\";BSTP;\r\n"},
      {sym::kEan8, "1234567", 0, 12, 3, "BSYM;17;1;BCSH;100;UMAG;2;BCST;\"1234567\";BSTP;\r\n"},
      {sym::kEan8, "123456712345", 2, 12 | 32, 3, "BSYM;21;3;BCSH;100;UMAG;2;BCST;\"123456712345\";BSTP;\r\n"},
      // A module below 2 dots is taken as 2: UMAG is never negative.
      {sym::kEan8, "1234567", 0, 12, 1, "BSYM;17;1;BCSH;100;UMAG;0;BCST;\"1234567\";BSTP;\r\n"},
      {sym::kCode128A, "A\x84", 0, 12, 3, "BSYM;25;1;BCSH;100;BCPI;2;BCST;\"AA@F\";BSTP;\r\n"},
      {sym::kCode128B, "A@B\x81", 0, 12, 3, "BSYM;25;1;BCSH;100;BCPI;2;BCST;\"BA@@B@G\";BSTP;\r\n"},
      {sym::kCode128C, "\x80\x81\x82\x83\x84", 1, 12, 3, "BSYM;25;2;BCSH;200;BCPI;1;BCST;\"C@C@G@B@A@E\";BSTP;\r\n"},
      {sym::kCode128B, "1", 0, 12, 1, "BSYM;25;1;BCSH;100;BCPI;0;BCST;\"B1\";BSTP;\r\n"},
      {sym::kCode128B, "1", 1, 12, 1, "BSYM;25;2;BCSH;200;BCST;\"B1\";BSTP;\r\n"},  // -1: unset
      {sym::kCode128B, "1", 1, 12, 0, "BSYM;25;2;BCSH;200;BCPI;-2;BCST;\"B1\";BSTP;\r\n"},
      {sym::kCodabar, "A123B", 0, 12, 3, "BSYM;3;1;BCSH;100;BCPI;3;BCST;\"A123B\";BSTP;\r\n"},
      {sym::kCodabar, "A123B", 0, 12, 1, "BSYM;3;1;BCSH;100;BCST;\"A123B\";BSTP;\r\n"},
      {sym::kInterleaved25, "1234", 0, 2 | 8, 3, "BSYM;8;1;BCSH;100;BNEW;3;BWEW;7;BCST;\"1234\";BSTP;\r\n"},
      {sym::kInterleaved25, "1234", 0, 1 | 8, 3, "BSYM;8;1;BCSH;100;BNEW;3;BWEW;6;BCST;\"1234\";BSTP;\r\n"},
      {sym::kInterleaved25, "1234", 1, 12, 3, "BSYM;8;2;BCSH;200;BCPI;3;BCST;\"1234\";BSTP;\r\n"},
      {sym::kInterleaved25, "1234", 3, 12, 5, "BSYM;8;4;BCSH;200;BCPI;4;BCST;\"1234\";BSTP;\r\n"},
      {sym::kInterleaved25, "1234", 1, 1 | 8, 1, "BSYM;8;2;BCSH;200;BCPI;0;BCST;\"1234\";BSTP;\r\n"},
      {sym::kCode39, "ABC", 0, 12, 3, "BSYM;1;1;BCSH;100;BNEW;3;BWEW;9;BCST;\"*ABC*\";BSTP;\r\n"},
      {sym::kCode93, "AB", 0, 12, 3, "BSYM;30;1;BCSH;100;BCPI;2;BCST;\"AB\";BSTP;\r\n"},
      {sym::kCode93, "AB", 1, 12, 3, "BSYM;30;2;BCSH;200;BCPI;1;BCST;\"AB\";BSTP;\r\n"},
      {sym::kMsi, "1234", 0, 12, 2, "BSYM;32;1;BCSH;100;BNEW;2;BWEW;6;BCST;\"1234\";BSTP;\r\n"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Code(r.symbology, r.data, 100, 200, kVariableImage, r.rotation, r.options, r.module),
              std::string("HBR;100;VBR;100;") + r.command)
        << sym::kNames[r.symbology] << " turned " << r.rotation;
  }
  End();
  // The same bar codes counted by the printer, on a label of two copies:
  // each erased where it lay, its step before the data and its length
  // after it (inside the data for Code 39).
  Page(2, 2);
  // The expected bytes are made from the uncounted ones, so both passes share one table. The
  // length is that of the data as the host sent it: "A\x84" counts 2 although four characters
  // stand between the quotes.
  for (const Row& r : rows) {
    std::string counted = r.command;
    const std::size_t data = counted.find("BCST;");
    const std::size_t end = counted.find("\";BSTP;");
    ASSERT_NE(end, std::string::npos);
    const std::string length = "BSAL;" + std::to_string(std::string(r.data).size()) + ";";
    if (r.symbology == sym::kCode39) {
      // For Code 39 the string is closed before the final asterisk, the length goes in, and the
      // asterisk is quoted again by itself.
      counted.insert(end - 1, "\";" + length + "\"");
    } else {
      counted.insert(end + 2, length);
    }
    // This goes in last. It lies before the position in end, so inserting it earlier would move
    // the place where the length belongs.
    counted.insert(data, "BCID;-4;");
    const std::string out = Code(r.symbology, r.data, 100, 200, 0x8004, r.rotation, r.options, r.module);
    EXPECT_EQ(Count(out, "DWBX;"), 1) << out;
    // The output also holds the white box and, for the first field, MRK, so the command is
    // searched for and not compared whole.
    EXPECT_NE(out.find("HBR;100;VBR;100;" + counted), std::string::npos)
        << sym::kNames[r.symbology] << " turned " << r.rotation << ": " << out;
  }
  EXPECT_EQ(End(), "RET;" + kEnd);
  // A refused symbology answers 1 and writes nothing, which leaves the drawing to the host.
  // Postnet is refused although the driver lists it.
  for (std::int16_t refused : {sym::kPostnet, sym::kUpcE0, sym::kExtended39}) {
    std::int32_t answer = 0;
    EXPECT_EQ(Code(refused, "12345", 100, 200, kVariableImage, 0, 12, 3, &answer), "");
    EXPECT_EQ(answer, 1) << sym::kNames[refused];
  }
}

TEST_F(Semi, UpcCodesOnTheTx240) {
  OpenRjs({{"Printer Model:", "TX240/340"}});
  JobStart();
  Page(1);
  // The 6-inch label on a 4-inch head: x moves 2000 thousandths left.
  EXPECT_EQ(Code(sym::kUpcA, "1234567890112", 500, 200, kVariableImage, 0, 12 | 16),
            "HBR;100;VBR;100;BDEF;11;BCSH;100;UMAG;2;BCST;\"1234567890112\";BSTP;\r\n");
  // BDEF has no place for the turn, so the number itself changes, from 11 upright to 41 on a
  // quarter turn. The bar height is then in dots, 200 for the same inch.
  EXPECT_EQ(Code(sym::kUpcA, "1234567890112", 500, 200, kVariableImage, 1, 12 | 16),
            "HBR;100;VBR;100;BDEF;41;BCSH;200;UMAG;2;BCST;\"1234567890112\";BSTP;\r\n");
  EXPECT_EQ(Code(sym::kCode39, "A", 500, 200, kVariableImage, 1),
            "HBR;100;VBR;100;BDEF;2;BCSH;200;BCPI;3;BCST;\"*A*\";BSTP;\r\n");
}

// --- Pages re-used and the field memory --------------------------------------------

// A label with a graphic, a constant text, a variable bar code, a variable
// text that always lies below the print area, and a variable text; each
// page sent whole, as the host sends it.
struct PageData {
  const char* code;
  const char* text;
};

TEST_F(Semi, ReusedPagesEraseAndRewriteOnlyTheVariableFields) {
  OpenRjs();
  JobStart();
  const std::string graphic = "HBR;0;VBR;0;LOGO;2;2;\r\n255;0;\r\n15;240;\r\n";
  const PageData pages[] = {{"A1", "V1"}, {"B22", "V22"}, {"C333", "V333"}};
  std::vector<std::string> out;
  for (std::uint16_t p = 1; p <= 3; ++p) {
    const PageData& d = pages[p - 1];
    // The graphic goes out before each page, as it marks the page as one to re-use. It also opens
    // a segment, so the label header after it starts with a break.
    std::string bytes = Graphic();
    bytes += Page(p);
    bytes += Text1000("HELLO", kMonospace, 100, 200, 0);
    bytes += Code(sym::kCode39, d.code, 100, 400, kVariableImage);
    // 900 dots are 450 hundredths, below the 400 of the label, so this text is clipped away on
    // every page. It still has to take its entry, or the text after it would be matched with the
    // wrong one.
    bytes += Text1000("X", kMonospace, 100, 900, kVariableImage);
    bytes += Text1000(d.text, kMonospace, 100, 600, kVariableImage);
    bytes += End();
    out.push_back(bytes);
  }
  EXPECT_EQ(out[0], graphic + "BRK;\\\r\n~^\"001\";1;0;400;0;\r\nRSPB;\r\nAPOF;\r\n" + kMono +
                        "HBR;100;VBR;100;\"HELLO\";\r\n"
                        "HBR;100;VBR;200;BSYM;1;1;BCSH;100;BNEW;3;BWEW;9;BCST;\"*A1*\";BSTP;\r\n" +
                        kMono + "HBR;100;VBR;300;\"V1\";\r\n" + kEnd);
  // Later pages: the graphic again, the page re-used, each variable field
  // erased where its previous value lay (the text clipped away has nothing
  // to erase but keeps its place in the memory), no constant field.
  EXPECT_EQ(out[1], graphic +
                        "BRK;\\\r\n~^\"000\";1;0;400;0;\r\nRSPB;\r\nAPOF;\r\n"
                        "HBR;100;VBR;100;DWBX;0;0;201;101;\r\n"
                        "HBR;100;VBR;200;BSYM;1;1;BCSH;100;BNEW;3;BWEW;9;BCST;\"*B22*\";BSTP;\r\n"
                        "HBR;94;VBR;222;DWBX;0;0;201;101;\r\n" +
                        kMono + "HBR;100;VBR;300;\"V22\";\r\n" + kEnd);
  // The erasing box has the length remembered from the page before, not that of the new data: page
  // 2 clears the two characters of "V1" with 201 dots, page 3 the three of "V22" with 301. The bar
  // code's box stays at 201, from its extent of 1000 thousandths.
  EXPECT_EQ(out[2], graphic +
                        "BRK;\\\r\n~^\"000\";1;0;400;0;\r\nRSPB;\r\nAPOF;\r\n"
                        "HBR;100;VBR;100;DWBX;0;0;201;101;\r\n"
                        "HBR;100;VBR;200;BSYM;1;1;BCSH;100;BNEW;3;BWEW;9;BCST;\"*C333*\";BSTP;\r\n"
                        "HBR;94;VBR;222;DWBX;0;0;301;101;\r\n" +
                        kMono + "HBR;100;VBR;300;\"V333\";\r\n" + kEnd);
  // The bar code, the clipped text and the last text have entries; the constant text takes none.
  EXPECT_EQ(St().fieldIndex, 3);
  EXPECT_EQ(St().fieldLength[1], 0) << "the clipped text";
  EXPECT_EQ(St().fieldLength[2], 4);
}

TEST_F(Semi, ConstantBarcodesAreNotResentOnReusedPages) {
  OpenRjs();
  JobStart();
  Graphic();
  Page(1);
  // On the first page the constant bar code is printed. The same call on page 2 writes nothing,
  // because the re-used page still shows it.
  EXPECT_NE(Code(sym::kCode39, "K", 100, 400, kConstantImage), "");
  End();
  Graphic();
  Page(2);
  EXPECT_EQ(Code(sym::kCode39, "K", 100, 400, kConstantImage), "");
  EXPECT_EQ(Bar({100, 100, 300, 200, 0, 0, 100}), "") << "boxes are on the re-used page";
}

TEST_F(Semi, TheFieldMemoryHoldsTwoHundredFields) {
  OpenRjs();
  JobStart();
  for (std::uint16_t p = 1; p <= 2; ++p) {
    Graphic();
    Page(p);
    std::string last, beforeLast;
    for (int i = 0; i < 201; ++i) {
      beforeLast = last;
      // Each text lies one dot lower than the one before, from 200 to 400, which is well inside
      // the label, so none is lost to clipping.
      last = Text1000("AB", kMonospace, 100, 200 + i % 300, kVariableImage);
    }
    // The index stops one past the last entry instead of running on with the 201st field.
    EXPECT_EQ(St().fieldIndex, 200);
    if (p == 2) {
      EXPECT_EQ(Count(beforeLast, "DWBX"), 1) << "the 200th field is erased";
      EXPECT_EQ(Count(last, "DWBX"), 0) << "the 201st was never remembered";
    }
    End();
  }
  // These two members come right after the remembered arrays in the state, so a write past the end
  // of the last array would show up here.
  EXPECT_EQ(St().pageNumber, 2) << "nothing after the memory was written";
  EXPECT_EQ(St().labelLengthUnits, 400);
}

// --- Graphics -----------------------------------------------------------------------------

TEST_F(Semi, GraphicRowsGoInBlocksWithinSegments) {
  OpenRjs();
  JobStart();
  Page(1);
  End();  // the segment is empty after a label end
  std::vector<std::uint8_t> rows(300 * 14);
  // Byte 12 of each row holds the last 4 of the 100 dots, so it is 0xF0. Byte 13 only pads the row
  // to a whole word and must not appear in the output.
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i % 14 == 12 ? 0xF0 : i);
  GraphicRequest g;
  g.x0 = g.rowX = 40;
  g.y0 = 20;
  g.width = 100;
  g.height = 300;
  g.rowBytes = GraphicRequest::RowBytesFor(100);
  g.name = "2";
  const std::string out = StoreGraphic(g, rows, 14);
  // 100 dots: 13 bytes a row, the last holding 4 dots; 3000 / 13 = 230 rows.
  ASSERT_EQ(out.rfind("HBR;40;VBR;10;LOGO;13;230;\r\n0;1;2;3;4;5;6;7;8;9;10;11;240;\r\n14;", 0), 0u)
      << out.substr(0, 80);
  // The second block starts where its first row lies: 20 dots are 10 hundredths and 230 rows are
  // 115 more, which gives 125. The rows left are 300 - 230 = 70.
  const std::string second = "BRK;\\\r\n~^\"000\";1;0;400;0;\r\nRSPB;\r\nAPOF;\r\nHBR;40;VBR;125;LOGO;13;70;\r\n";
  EXPECT_EQ(Count(out, second), 1);
  // Each row ends in one CR LF. Taking off the lines of the second header and the one first LOGO
  // line leaves the 300 rows.
  EXPECT_EQ(Count(out, "\r\n") - Count(second, "\r\n") - 1, 300);
  EXPECT_TRUE(St().labelHasGraphics);
  // A recall inside a label writes nothing.
  Page(2);
  host.Send(DRV_GRAPHIC_RECALL, &g);
  EXPECT_EQ(host.TakeOutput(), "");
}

TEST_F(Semi, ContinuationBlocksLineUpWithTheFirstOnTheTx240) {
  geometry.requestedWidth = 3000;  // right-aligned on the 4-inch head: 200 dots to the right
  OpenRjs({{"Printer Model:", "TX240/340"}});
  JobStart();
  Page(1);
  End();
  // At 2 bytes a row, 3000 bytes hold 1500 rows, so the second block has 100 and starts at 1500 /
  // 2 = 750. Both blocks must carry the same x, 100 + 200 = 300.
  const std::vector<std::uint8_t> rows(1600 * 2, 0xAA);
  GraphicRequest g;
  g.x0 = g.rowX = 100;
  g.y0 = 0;
  g.width = 16;
  g.height = 1600;
  g.rowBytes = 2;
  g.name = "3";
  const std::string out = StoreGraphic(g, rows, 2);
  EXPECT_EQ(out.rfind("HBR;300;VBR;0;LOGO;2;1500;\r\n", 0), 0u) << out.substr(0, 60);
  EXPECT_EQ(Count(out, "HBR;300;VBR;750;LOGO;2;100;\r\n"), 1) << "the rest starts where its row lies";
}

// --- Field data that must not become commands ------------------------------------------------

TEST_F(Semi, HostileFieldData) {
  OpenRjs();
  JobStart();
  Page(1);
  const std::string quote300(300, '"');
  const std::string a301(301, 'A');
  const std::string at299(299, '@');
  // Quotes are taken out before the data is cut at 300, so the Z after 300 quotes is still
  // printed. The limit includes what the driver adds: Code 39 keeps 298 characters between its two
  // asterisks. In Code 128 each @ takes two places after the leading B, so 149 pairs fit, 299
  // characters, and a half pair is not sent.
  struct Row {
    bool text;
    std::int16_t kind;  // font or symbology
    std::string data;
    std::string quoted;  // what goes between the quotes
  } rows[] = {
      {true, kMonospace, "A\";TRM;\\\r\n\"B", "A;TRM;\\\r\nB"},
      {true, kSwissSmooth, "\"\"", ""},
      {true, kSwissSmooth, a301, std::string(300, 'A')},
      {true, kSwissSmooth, quote300 + "Z", "Z"},
      {false, sym::kCode39, "A\"B", "*AB*"},
      {false, sym::kCode128B, "\"", "B"},
      {false, sym::kCode128B, at299, "B" + std::string(298, '@')},  // pairs kept whole
      {false, sym::kCode39, a301, "*" + std::string(298, 'A') + "*"},
      {false, sym::kCode93, a301, std::string(300, 'A')},
  };
  for (const Row& r : rows) {
    const std::string out =
        r.text ? Text1000(r.data.c_str(), r.kind, 100, 200) : Code(r.kind, r.data.c_str(), 100, 200);
    // Both offsets lead to the opening quote: 17 characters stand before it in the text's pattern
    // and 5 in the bar code's.
    const std::size_t open = r.text ? out.find(";HBR;100;VBR;100;\"") + 17 : out.find("BCST;\"") + 5;
    ASSERT_NE(open, std::string::npos) << out;
    // The 3 covers the two quotes and the semicolon, so the string must also end where expected.
    EXPECT_EQ(out.substr(open, r.quoted.size() + 3), "\"" + r.quoted + "\";") << r.data.substr(0, 20);
    // Exactly one quoted string may come out, so no quote from the data has closed it early.
    EXPECT_EQ(Count(out, "\""), 2) << r.data.substr(0, 20);
  }
}

}  // namespace
