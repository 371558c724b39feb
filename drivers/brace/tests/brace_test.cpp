// BRACELBL through its DISPATCH, loaded from DRIVERS/ the way the print
// program loads it. Positions go in as dots, so the framework's conversion to
// thousandths (truncating) takes part: at 203 dpi 1.000 inch is 203 dots and
// becomes 1000; 40 dots become 197 thousandths, 41 become 201.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "drivers/brace/brace.h"
#include "drivers/framework/framework.h"
#include "testing/driverhost/driver_fixture.h"
#include "testing/windir/temp_windir.h"

namespace {

using namespace std::string_literals;
using drivertest::BarcodeCase;
using drivertest::DriverHost;
using drivertest::List;
using drivertest::Readable;

// The static local loads the library once, on first use. Tests that need a second host next to the
// fixture's build it on this same handler.
RequestHandler Driver() {
  static RequestHandler d = drivertest::LoadDriver("bracelbl.so");
  return d;
}

// Font indices: "Standard", "Reduced OCR-B", the outline "FONT0", "FONT1
// Prop", the highlight fonts (sub-types 3 and 5).
constexpr std::int16_t kStandard = 0, kFont0 = 8, kFont1Prop = 10, kHighlight0 = 11, kHighlightProp = 13;

// Sends requests through the fixture's host and compares the bytes the driver writes. The tests
// also read the driver's State directly, so they depend on its layout as well as on the output.
class Brace : public drivertest::DriverTest {
 protected:
  Brace() : DriverTest("bracelbl.so") {}
  // The state belongs to the open driver, so this is to be used after Open and not after Close.
  brace::State& St() { return DriverTest::St<brace::State>(); }

  // Opens the model on the fixture's host, closing what it held.
  void Open(const char* model, std::map<std::string, std::string> options = {},
            PrintAreaArgs area = {0, 0, 4000, 3000}) {
    // Tests open several models in a row. Closing first keeps the state of the previous model from
    // being left behind on the host.
    if (host.state()) host.Close();
    DriverTest::Open(model, std::move(options), area);
  }

  // A job on the model with its first label (or the stored format) begun.
  void StartLabel(const char* model, std::map<std::string, std::string> options = {}, bool format = false) {
    // The label stage decides what a field writes: in the stored format it writes its definition,
    // in a label its data. The flag picks which of the two the test sees.
    Open(model, std::move(options));
    JobStart();
    if (format) {
      Format(DRV_FORMAT_BEGIN);
    } else {
      Label(1);
    }
    // Drops what the job start and the label or format begin wrote, so that the next output read
    // belongs to the field under test.
    host.TakeOutput();
  }
};

// --- Models, listings, fitting and measuring --------------------------------

struct ModelRow {
  const char* name;
  int subType;
  int maxWidth, maxLength;
  // Counts the nameless readable-text font too, so the named fonts are one fewer.
  int fonts;
  int modelParam;
};

// Written out by hand and not taken from tables.h, so a slip in the tables shows. The font counts
// are 8 + 1 for sub-type 0, 8 + 3 + 1 for 1, 2 and 4, and 8 + 3 + 3 + 1 for 3 and 5.
const ModelRow kModelRows[] = {
    {"TEC B-30", 0, 3150, 9800, 9, -1},           {"TEC B-65", 1, 10000, 40000, 12, -1},
    {"TEC B-400 Series", 2, 4570, 12900, 12, -1}, {"TEC B-600 Series", 3, 6690, 39360, 15, 2},
    {"Century 600D", 3, 6690, 39360, 15, 0},      {"Century 1000D", 1, 10000, 40000, 12, 0},
    {"C.Itoh CT-40", 4, 4570, 12900, 12, 1},      {"C.Itoh CT-60", 5, 6690, 39360, 15, 2},
    {"Century 300D", 0, 3150, 9800, 9, 0},        {"Intermec 8700", 1, 10000, 40000, 12, -1},
    {"Intermec 8710", 3, 6690, 39360, 15, 2},
};

TEST_F(Brace, EveryModelListsItsFontsSymbologiesAndLimits) {
  // The table spells it "TEC B-30"; the lower-case name is not found, and the open answers 0 where
  // a known model answers 1.
  EXPECT_EQ(host.Open("tec b-30"), 0) << "model names match exactly";
  for (const ModelRow& m : kModelRows) {
    SCOPED_TRACE(m.name);
    // A fresh host per model, so nothing set by one row can carry over to the next.
    DriverHost h(Driver());
    ASSERT_EQ(h.Open(m.name), 1);
    // Pins the size of the state block. Adding or resizing a field of State can change it, and
    // this number then has to follow.
    EXPECT_EQ(h.stateSize, 1744);
    const auto& s = *static_cast<brace::State*>(h.state());
    EXPECT_EQ(s.subType, m.subType);
    const auto fonts = List<FontSpec>(h, DRV_ENUM_FONTS);
    ASSERT_EQ(static_cast<int>(fonts.size()), m.fonts);
    EXPECT_EQ(fonts.back().FaceName(), "") << "the readable-text font has no name";
    EXPECT_EQ(s.readableFontIndex, m.fonts - 1);
    // The trailing blanks are part of the name in the font table. Trimming them there would change
    // the name that is listed.
    EXPECT_EQ(fonts[1].FaceName(), "Bold         ");
    const auto codes = List<BarcodeSpec>(h, DRV_ENUM_BARCODES);
    ASSERT_EQ(codes.size(), 14u);
    PageGeometry g;
    GeometryArgs ga{&g};
    h.Send(DRV_GET_GEOMETRY, &ga);
    EXPECT_EQ(g.maxWidth, m.maxWidth);
    EXPECT_EQ(g.maxLength, m.maxLength);
    // Before a page is fitted, the requested size is the one BraceInitModel put in: the full width
    // of the model and kDefaultLength.
    EXPECT_EQ(g.requestedWidth, m.maxWidth);
    EXPECT_EQ(g.requestedLength, 4000);
    // Most answers hold for all sub-types, as BraceInitModel sets them from constants; the model
    // parameter is the one that varies by row.
    const std::pair<std::uint16_t, int> answers[] = {
        {CAP_MODEL_PARAM, m.modelParam},
        {CAP_DPI_X, 203},
        {CAP_ORIGIN_MODE, 3},
        {CAP_FLIP_X, 0},
        {CAP_FLIP_Y, 0},
        {CAP_STATE_WORD5, 7},
        {CAP_MAX_GRAPHICS, 60},
        {CAP_RECALL_MODE, 0},
        {CAP_MAX_COPIES, 9999},
        {CAP_REPLICATES, 1},
        {CAP_GRAPHIC_DOWNLOAD, 1},
        {CAP_GRAPHIC_FILE, 0},
        {CAP_FEATURES, 0},
        {CAP_BARCODE_FEATURES, 0},
        {CAP_GRAPHICS_STORED, 0},
        {CAP_STORED_FORMAT, -1},
        {CAP_SEND_ALL_IMAGES, 1},
        {CAP_FONTS_USABLE, 1},
        {CAP_KEEPS_PORT_INPUT, 0},
    };
    for (auto [query, answer] : answers) {
      EXPECT_EQ(h.Send(query), answer) << query;
    }
    int usable = 0;
    // The loop takes a copy of each record because the request gets a pointer to it, and the
    // listed records should stay as they came.
    for (BarcodeSpec desc : codes) {
      SpecArgs sa{&desc, 0};
      usable += h.Send(CAP_BARCODE_USABLE, &sa);
    }
    EXPECT_EQ(usable, 13) << "all but Postnet";
  }
}

TEST_F(Brace, ListedFontsAndSymbologies) {
  Open("TEC B-600 Series");
  const auto fonts = List<FontSpec>(host, DRV_ENUM_FONTS);
  // A sample from each group: dot fonts with and without extra characters, outline, highlight and
  // the nameless last font. On this sub-type the outline fonts take kOutlineSizes, so 118 x 79 and
  // not the 248 x 165 of their own rows.
  const struct {
    int index;
    const char* name;
    int height, width, classes;
    const char* extra;
  } rows[] = {
      {0, "Standard", 118, 84, 31, ""},
      {4, "OCR-MA", 103, 98, 13, "$+-./<>"},
      {7, "Reduced OCR-B", 79, 54, 12, "HN"},
      {8, "FONT0", 118, 79, 13, "$^-,./"},
      {9, "FONT1", 118, 79, 63, ""},
      {13, "Highlight FONT1 Prop", 118, 79, 63, ""},
      {14, "", 79, 54, 12, "HN"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.index);
    EXPECT_EQ(fonts[r.index].FaceName(), r.name);
    EXPECT_EQ(int(fonts[r.index].height), r.height);
    EXPECT_EQ(int(fonts[r.index].averageWidth), r.width);
    // The listed classes are not simply the table's word: FONT1 has 0x5F (95) there and is listed
    // as 63, while "Standard" keeps 0x1F as 31.
    EXPECT_EQ(int(fonts[r.index].filter.classes), r.classes);
    EXPECT_EQ(std::string(fonts[r.index].filter.extraChars), r.extra);
    EXPECT_EQ(int(fonts[r.index].driverWord), 4);
    EXPECT_EQ(int(fonts[r.index].rotationCaps), 15);
  }
  // A second host stands beside the fixture's, so both models are open at once and neither may
  // disturb the other's font sizes.
  DriverHost b65(Driver());
  ASSERT_EQ(b65.Open("TEC B-65"), 1);
  const auto big = List<FontSpec>(b65, DRV_ENUM_FONTS);
  EXPECT_EQ(int(big[8].height), 248) << "sub-type 1's outline fonts";
  EXPECT_EQ(int(big[10].averageWidth), 165);

  const auto codes = List<BarcodeSpec>(host, DRV_ENUM_BARCODES);
  // The order of kSymbologies. The indices used below (0 for UPC-A, 4 for Interleaved 2 of 5, 13
  // for Postnet) rely on it.
  const sym::Symbology order[] = {sym::kUpcA,     sym::kUpcE0,    sym::kEan8,    sym::kEan13,       sym::kInterleaved25,
                                  sym::kCode39,   sym::kCode93,   sym::kMsi,     sym::kCode128Auto, sym::kCode128A,
                                  sym::kCode128B, sym::kCode128C, sym::kCodabar, sym::kPostnet};
  for (std::size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(int(codes[i].symbology), int(order[i])) << i;
  // UPC: ratios offered by their bit 3 alone, both add-ons; the printer
  // writes the text itself (placement bit 13, and the host's bits 12 and 14).
  EXPECT_EQ(int(codes[0].optionCaps), 0x3C);
  EXPECT_EQ(int(codes[0].rotationCaps), 0x700F);
  EXPECT_EQ(codes[0].textFont.FaceName(), "");
  EXPECT_EQ(int(codes[4].optionCaps), 0x0F);
  EXPECT_EQ(codes[4].textFont.FaceName(), "Standard");
  EXPECT_EQ(int(codes[13].flags), 8) << "Postnet is the host's";
  DriverHost b30(Driver());
  ASSERT_EQ(b30.Open("TEC B-30"), 1);
  // The same UPC-A record as above without bits 4 and 5: 0x3C becomes 0x0C, because AddSymbologies
  // swaps in kUpcCapsSubType0.
  EXPECT_EQ(int(List<BarcodeSpec>(b30, DRV_ENUM_BARCODES)[0].optionCaps), 0x0C) << "no add-ons on sub-type 0";
}

TEST_F(Brace, FontsSnapToCellsAndScalableFontsToTheirLimits) {
  Open("TEC B-600 Series");
  // Each row gives the request, then the fitted size and spacing, then the answer, which is 1 when
  // anything changed. At 200 high a "Standard" cell of 118 gives (200 + 59) / 118 = 2 cells, so
  // 236; 100 wide gives (100 + 42) / 84 = 1 cell, so 84.
  const struct {
    std::int16_t font;
    std::int32_t height, width;
    std::int16_t spacing;
    std::int32_t fitHeight, fitWidth;
    std::int16_t fitSpacing;
    int answer;
  } rows[] = {
      {kStandard, 200, 100, 2, 236, 84, 4, 1},       // two cells high, one wide
      {kStandard, 30, 10, 4, 118, 84, 4, 1},         // at least one cell
      {kStandard, 236, 84, 4, 236, 84, 4, 0},        // already whole cells
      {kStandard, 5000, 5000, 4, 1888, 1344, 4, 1},  // 16 cells at most
      {kFont0, 5000, 5000, 4, 3543, 3543, 4, 1},
      {kFont0, 30, 10, 4, 118, 79, 4, 1},
      {kFont0, 500, 300, 7, 500, 300, 4, 1},       // only the spacing
      {kHighlight0, 500, 300, 7, 500, 300, 7, 0},  // the highlight fonts keep their spacing
      {14, 100, 60, 4, 79, 54, 4, 1},              // the readable-text font is a dot font
      {-1, 100, 60, 2, 100, 60, 2, 0},
      {15, 100, 60, 2, 100, 60, 2, 0},  // not a font of the model
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.font);
    FontSpec desc;
    desc.kind = 2;
    desc.index = r.font;
    desc.height = r.height;
    desc.averageWidth = r.width;
    desc.driverWord = r.spacing;
    SpecArgs args{&desc, 0};
    // The record is fitted in place, so the checks below read the same record that was sent. For
    // the indices -1 and 15 it has to come back unchanged with the answer 0.
    EXPECT_EQ(host.Send(DRV_FIT_FONT, &args), r.answer);
    EXPECT_EQ(int(desc.height), r.fitHeight);
    EXPECT_EQ(int(desc.averageWidth), r.fitWidth);
    EXPECT_EQ(int(desc.driverWord), r.fitSpacing);
  }
  // A bar-code record comes back as it went.
  BarcodeSpec code;
  code.symbology = sym::kCode39;
  code.height = 500;
  code.moduleWidth = 3;
  // A copy of the whole record, so that the comparison covers the fields this test does not set as
  // well as the three it does.
  BarcodeSpec before = code;
  SpecArgs b{&code, 0};
  EXPECT_EQ(host.Send(DRV_FIT_BARCODE, &b), 0);
  EXPECT_EQ(std::memcmp(&code, &before, sizeof code), 0);
}

TEST_F(Brace, ProportionalFontsAreMeasuredFromTheWidthTable) {
  Open("TEC B-600 Series");
  // The rows cover the normal case, the extra spacing of the highlight fonts, both ends of the
  // upper table range, characters outside the table and an empty text.
  const struct {
    std::int16_t font;
    const char* text;
    std::int32_t width;
    std::int16_t spacing;
    int answer;
  } rows[] = {
      {kFont1Prop, "AB", 100, 4, 150},            // (84 + 75) / 10
      {kHighlightProp, "AB", 100, 4, 200},        // each character 24 wider: (108 + 99) / 10
      {kFont1Prop, "\xBF\xE0\xFF", 256, 4, 790},  // 286 + 222 + 286 (255 counts as 256)
      {kFont1Prop, "\x1F\xC0", 256, 4, 570},      // outside the table: 256 each
      {kFont1Prop, "", 100, 4, 0},
  };
  for (const auto& r : rows) {
    FontSpec desc;
    desc.index = r.font;
    desc.averageWidth = r.width;
    desc.driverWord = r.spacing;
    MeasureArgs m{r.text, &desc, 0};
    // The driver's hook divides the sum by 10 and the answer here is ten times that, so it ends in
    // 0: "AB" is 84 + 75 = 159, then 15, then 150. For the second row it is 108 + 99 = 207, then
    // 20, then 200.
    EXPECT_EQ(host.Send(DRV_MEASURE_TEXT, &m), r.answer) << r.font << " " << r.text;
  }
  FontSpec fixed;
  fixed.index = kStandard;
  fixed.averageWidth = 84;
  MeasureArgs f{"AB", &fixed, 0};
  EXPECT_EQ(host.Send(DRV_MEASURE_TEXT, &f), 0) << "the host measures fixed fonts";
  // BraceMeasureText gives 0 for a font that is not proportional. The width comes back in the
  // request instead: two characters of 84.
  EXPECT_EQ(int(f.width), 168);
}

// --- Options -------------------------------------------------------------------

TEST_F(Brace, OptionsAreCheckedAndStored) {
  // Pairs of a choice that the model offers and one it lacks. A text that is not in the model's
  // list leaves the default, as "Reflective 2" on sub-type 0 leaves sensor type 2.
  const struct {
    const char* model;
    std::map<std::string, std::string> options;
    // A pointer to member lets one loop check different fields; it fits the fields of type
    // int16_t, so the 32-bit measurements have a loop of their own below.
    std::int16_t brace::State::*field;
    int value;
  } rows[] = {
      {"C.Itoh CT-40", {{"Ribbon Used:", "Multi Pass"}}, &brace::State::ribbonCode, 4},
      {"TEC B-30", {{"Ribbon Used:", "Multi Pass"}}, &brace::State::ribbonCode, 1},  // no such choice
      {"TEC B-30", {{"Ribbon Used:", "No"}}, &brace::State::ribbonCode, 0},
      {"TEC B-600 Series", {{"Printer Speed:", "6\" Per Second"}}, &brace::State::printSpeed, 6},
      {"TEC B-30", {{"Printer Speed:", "6\" Per Second"}}, &brace::State::printSpeed, 2},
      {"TEC B-30", {{"Printer Speed:", "4\" Per Second"}}, &brace::State::printSpeed, 4},
      {"C.Itoh CT-60", {{"Sensor Type:", "Reflective 2"}}, &brace::State::sensorType, 5},
      {"TEC B-30", {{"Sensor Type:", "Reflective 2"}}, &brace::State::sensorType, 2},
      {"TEC B-30", {{"Sensor Type:", "Peel Off"}}, &brace::State::sensorType, 4},
      {"TEC B-30", {{"Paper Type:", "Tag (no initial feed)"}}, &brace::State::paperType, 3},
      {"TEC B-600 Series", {}, &brace::State::issueMode, 3},
      {"TEC B-30", {}, &brace::State::issueMode, 0},
      {"TEC B-600 Series", {{"Cut\\Issue Mode:", "Batch (H)"}}, &brace::State::issueMode, 6},
      {"TEC B-30", {{"Cut\\Issue Mode:", "Batch (H)"}}, &brace::State::issueMode, 0},
  };
  for (const auto& r : rows) {
    // Opened anew for each row, because the options are applied while the model opens and the
    // defaults must be back in place first.
    Open(r.model, r.options);
    EXPECT_EQ(St().*r.field, r.value) << r.model;
  }
  // Both ends of the range 0 to 40000 are accepted, one step outside is not. An empty text is not
  // read as 0 but leaves the default.
  const struct {
    const char* text;
    std::int32_t value;
  } heights[] = {{"40001", 1000}, {"-5", 1000}, {"40000", 40000}, {"0", 0}, {"", 1000}};
  for (const auto& r : heights) {
    Open("TEC B-30", {{"Min Hgt To Feed Extra:", r.text}, {"Feed Length Fine Adjust Amount:", r.text}});
    EXPECT_EQ(St().minFeedHeight, r.value) << r.text;
    // The two measurements share their range but not their default: 1000 for the first and 0 for
    // the second. No accepted row has the value 1000, so here it marks a refused text.
    EXPECT_EQ(St().feedAdjust, r.value == 1000 ? 0 : r.value) << r.text;
  }
  // The pitch goes with the resolution as 10000 / dpi, rounded: 10000 / 150 = 66.7 gives 67. "300
  // dpi" is no choice and leaves 203 with 49.
  const struct {
    const char* text;
    int dpi, pitch;
  } resolutions[] = {{"150 dpi", 150, 67}, {"192 dpi", 192, 52}, {"267 dpi", 267, 37}, {"300 dpi", 203, 49}};
  for (const auto& r : resolutions) {
    Open("TEC B-30", {{"Printer Resolution:", r.text}});
    EXPECT_EQ(host.Send(CAP_DPI_Y), r.dpi) << r.text;
    EXPECT_EQ(St().dotPitchX, r.pitch) << r.text;
    // The image resolution has to move with the text resolution, since SetResolution writes both.
    EXPECT_EQ(St().imageDpiX, r.dpi) << r.text;
  }
  Open("TEC B-600 Series", {{"Ribbon Save Module?", "Yes"}});
  // 0x17E8 with bit 13 (0x2000) added.
  EXPECT_EQ(St().featureWord, 0x37E8);
  // Option 9 has no row for sub-types 4 and 5, so the setter does not run and the feature word
  // stays as the model set it.
  Open("C.Itoh CT-60", {{"Ribbon Save Module?", "Yes"}});
  EXPECT_EQ(St().featureWord, 0x17E8) << "no ribbon-save module";
}

TEST_F(Brace, OptionsRoundTripThroughVtxIni) {
  // Stands in for the Windows directory, so the test reads and writes its own VTX.INI. It must be
  // in place before the open below.
  testing_support::TempWindowsDir windir;
  windir.Write("VTX.INI",
               "[C.Itoh CT-60,LPT1:]\r\n"
               "Sensor Type:=Reflective 2\r\n"
               "Ribbon Used:=Multi Pass\r\n"
               "Cut\\Issue Mode:=Batch (F)\r\n"
               "Communication Mode:=Standard\r\n"
               "Printer Speed:=5\" Per Second\r\n"
               "Min Hgt To Feed Extra:=2500\r\n");
  // Makes the host take the options from the file and not from the map that Open of the fixture
  // passes.
  host.useIni = true;
  ASSERT_EQ(host.Open("C.Itoh CT-60"), 1);
  // Positions in the lists of this sub-type: "Reflective 2" is 5 and "Batch (F)" is 4, while
  // "Multi Pass" goes through SetRibbon to 4 and the speed "5" is choice 3 plus 2.
  EXPECT_EQ(St().sensorType, 5);
  EXPECT_EQ(St().ribbonCode, 4);
  EXPECT_EQ(St().issueMode, 4);
  EXPECT_EQ(St().leadIn, '\x1B');
  EXPECT_EQ(St().printSpeed, 5);
  EXPECT_EQ(St().minFeedHeight, 2500);
  host.Close();
  // Read after closing, so whatever the driver writes is in the file by then. The input left out
  // "Paper Type:", the resolution and the fine adjustment; they must now stand there with their
  // defaults.
  const std::string ini = windir.Read("VTX.INI");
  const char* lines[] = {
      "Sensor Type:=Reflective 2",     "Ribbon Used:=Multi Pass",      "Paper Type:=Label",
      "Cut\\Issue Mode:=Batch (F)",    "Communication Mode:=Standard", "Min Hgt To Feed Extra:=2500",
      "Printer Speed:=5\" Per Second", "Printer Resolution:=203 dpi",  "Feed Length Fine Adjust Amount:=0"};
  for (const char* line : lines) EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
  // Nine keys on the C.Itoh printers: the section holds no tenth.
  const std::size_t section = ini.find("[C.Itoh CT-60,LPT1:]");
  // Without the section the substr below would start at npos and throw, so the test stops here
  // instead.
  ASSERT_NE(section, std::string::npos);
  // Cuts the section at the next opening bracket. If there is none, find gives npos, the length
  // becomes very large, and substr stops at the end of the file text.
  const std::string body = ini.substr(section, ini.find('[', section + 1) - section);
  // One equals sign per key, as none of the values holds one. Option 9 is not offered on this
  // sub-type, which leaves nine of the ten.
  EXPECT_EQ(std::count(body.begin(), body.end(), '='), 9) << body;

  // A new host has nothing but the file to go by, so this shows that the written values can be
  // read back to the same state.
  DriverHost again(Driver());
  again.useIni = true;
  ASSERT_EQ(again.Open("C.Itoh CT-60"), 1);
  const auto& s = *static_cast<brace::State*>(again.state());
  EXPECT_EQ(s.ribbonCode, 4);
  EXPECT_EQ(s.issueMode, 4);
  EXPECT_EQ(s.trailer, '\0');
}

TEST_F(Brace, EditedOptionsHoldEveryChoice) {
  Open("TEC B-600 Series");
  int count = 0;
  // Plays the user in the options dialog: it looks at the table and changes one value. The table
  // is reached through a pointer, so the change goes back to the driver.
  host.optionDialog = [&](void* table) {
    auto* t = static_cast<drv::OptionTable*>(table);
    // The count starts at 0 outside the callback, so the check after the request also proves that
    // the callback ran; its own expectations could not fail if it did not.
    count = t->count;
    const drv::OptionDescriptor& issue = t->options[3];
    EXPECT_EQ(std::string(issue.label), "Cut\\Issue Mode:");
    std::vector<std::string> choices;
    // The choices lie one after the other, each ended by a NUL, with an empty string closing the
    // list. The step is therefore the length plus 1.
    for (const char* p = issue.choices; *p; p += std::strlen(p) + 1) choices.emplace_back(p);
    EXPECT_EQ(choices, (std::vector<std::string>{"Demand (no feed)", "Batch (I)", "Demand (feed)", "Batch (C)",
                                                 "Batch (F)", "Batch (G)", "Batch (H)"}));
    // Option 5 is a measurement and carries range word 5; option 6 is a menu and has range 0.
    EXPECT_EQ(t->options[5].type, '3');
    EXPECT_EQ(int(t->options[5].range), 5);
    EXPECT_EQ(int(t->options[6].range), 0);
    // Choice 1 of "Communication Mode:" is "Standard", whose separator is checked below.
    t->options[4].value = 1;
  };
  OptionsDialogArgs dialog{0, "VTX.INI"};
  host.Send(DRV_EDIT_OPTIONS, &dialog);
  // Sub-type 3 has a row for each index from 0 to 9.
  EXPECT_EQ(count, 10);
  EXPECT_EQ(St().separator, '\n');
  EXPECT_EQ(host.saved["Communication Mode:"], "Standard");
  // An option the dialog left alone is saved too, with its default.
  EXPECT_EQ(host.saved["Ribbon Save Module?"], "No");
}

// --- Job, format and label commands ------------------------------------------

const std::string kEsc = "\x1B";
// The s suffix is needed: it makes a string of two characters, where a plain literal would end at
// its NUL and lose the trailer.
const std::string kEnd = "\n\0"s;  // Standard framing's separator and trailer

// Lengths go out in tenths of a millimetre, cut off: 4000 thousandths * 0.254 = 1016, 3150 gives
// 800.1 and so 0800, 6690 gives 1699.26 and so 1699. A fine adjustment of 100 gives 25.4, hence
// D0025.
TEST_F(Brace, JobStartBySubTypeAndFraming) {
  const struct {
    const char* model;
    std::map<std::string, std::string> options;
    std::string bytes;
  } rows[] = {
      {"TEC B-30", {}, "{XJ;1,PRINTING FILE |}{D1016|{E0032|}\n\n{C|}{XR;0000,0000,0800,1016,A|}\n\n"},
      {"TEC B-30",
       {{"Communication Mode:", "Standard"}},
       kEsc + "XJ;1,PRINTING FILE " + kEnd + kEsc + "D1016\n" + kEsc + "E0032" + kEnd + kEsc + "C" + kEnd + kEsc +
           "XR;0000,0000,0800,1016,A" + kEnd},
      {"TEC B-65", {}, "{D1016|{E0032|}\n\n{C|}{XR;0000,0000,2540,1016,A|}\n\n"},
      {"TEC B-400 Series", {}, "{D1016|{E0032|}\n{T20C21|}{LW;1160|}\n{C|}{XR;0000,0000,1160,1016,A|}\n\n"},
      {"TEC B-600 Series", {}, "{D1016|{E0032|}\n{LW;1699|}\n{C|}{XR;0000,0000,1699,1016,A|}\n\n"},
      {"C.Itoh CT-40",
       {{"Ribbon Used:", "Multi Pass"}, {"Paper Type:", "Tag"}},
       "{D1016|{E0000|}\n{T20C24|}{LW;1160|}\n{C|}{XR;0000,0000,1160,1016,A|}\n\n"},
      {"TEC B-30",
       {{"Paper Type:", "Tag (no initial feed)"}},
       "{XJ;1,PRINTING FILE |}{C|}{XR;0000,0000,0800,1016,A|}\n\n"},
      {"TEC B-600 Series",
       {{"Cut\\Issue Mode:", "Demand (feed)"}, {"Feed Length Fine Adjust Amount:", "100"}},
       "{D1016|{E0032|}\n{LW;1699|}\n{C|}{XR;0000,0000,1699,1016,A|}\n{AX;D0025|}\n"},
      {"TEC B-30",
       {{"Feed Length Fine Adjust Amount:", "100"}},
       "{XJ;1,PRINTING FILE |}{D1016|{E0032|}\n\n{C|}{XR;0000,0000,0800,1016,A|}\n\n"},  // feeds no adjustment
  };
  for (const auto& r : rows) {
    Open(r.model, r.options);
    // Clears whatever the open wrote, so the comparison starts with the first byte of the job.
    host.TakeOutput();
    JobStart();
    // Both sides pass through Readable so that ESC and NUL can be seen in a failure message.
    EXPECT_EQ(Readable(host.TakeOutput()), Readable(r.bytes)) << r.model;
  }
}

// Two reasons to feed are told apart. A label of at most 1000, the default of "Min Hgt To Feed
// Extra:", feeds on any of these models; on sub-types 2 and 4 a length that differs from the last
// one fed does too.
TEST_F(Brace, FeedCommandForShortLabelsAndChangedLengths) {
  const struct {
    const char* model;
    std::int32_t length;
    bool feed;
  } rows[] = {
      {"TEC B-30", 800, true},   {"TEC B-30", 1000, true},         {"TEC B-30", 1001, false},
      {"TEC B-65", 1001, false}, {"TEC B-400 Series", 1001, true}, {"C.Itoh CT-40", 1001, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.model + std::string(" ") + std::to_string(r.length));
    Open(r.model);
    PageGeometry g;
    GeometryArgs ga{&g};
    // The geometry is read first and sent back with one field changed, so the other fields keep
    // values the model accepts.
    host.Send(DRV_GET_GEOMETRY, &ga);
    g.requestedLength = r.length;
    host.Send(DRV_FIT_PAGE, &ga);
    host.TakeOutput();
    JobStart();
    const std::string first = host.TakeOutput();
    // BraceInitModel starts lastFeedLength at 0, so for the first job any length counts as
    // changed. That is why 1001 feeds on sub-types 2 and 4 and not on 0 and 1.
    EXPECT_EQ(first.find("{T20C21|}") != std::string::npos, r.feed) << Readable(first);
    // The same length again: only a short label feeds again.
    JobStart();
    const std::string second = host.TakeOutput();
    EXPECT_EQ(second.find("{T20C21|}") != std::string::npos, r.length <= 1000) << Readable(second);
  }
}

// Modes that cut, and the batch modes, put Q1 before the label and Q2 after the issue, and their
// last group starts with 001 where the others have 000. On sub-types 3 and 5 the letter is the one
// at the mode's position in "DIECFGH": "Batch (C)" is 3, so C.
TEST_F(Brace, LabelEndIssuesTheCopiesByIssueMode) {
  const struct {
    const char* model;
    const char* mode;
    std::uint16_t copies;
    // What the label begin and the label end write. The middle count has four digits on sub-type 3
    // and three on the other models here.
    std::string begin, end;
  } rows[] = {
      {"TEC B-600 Series", "Batch (C)", 5, "{Q1|}", "{XS;I,0005,0000,0012C2100|}{Q2|}"},
      {"TEC B-600 Series", "Demand (feed)", 5, "", "{XS;I,0005,0000,0002E2100|}"},
      {"TEC B-600 Series", "Batch (I)", 1, "{Q1|}", "{XS;I,0001,0000,0012I2100|}{Q2|}"},
      {"TEC B-600 Series", "Demand (no feed)", 1, "", "{XS;I,0001,0000,0002D2100|}"},
      {"TEC B-600 Series", "Batch (H)", 1, "{Q1|}", "{XS;I,0001,0000,0012H2100|}{Q2|}"},
      {"TEC B-30", "Cut, On Demand", 1, "{XJ;2,PAGE 1|}{Q1|}", "{XS;I,0001,000,0012D2100|}{Q2|}"},
      {"TEC B-30", "No Cut, Batch Dispensing", 9999, "{XJ;2,PAGE 1|}", "{XS;I,9999,000,0002C2100|}"},
      {"TEC B-400 Series", "Cut, Batch Dispensing", 3, "{Q1|}", "{XS;I,0003,000,0012C2100|}{Q2|}"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.model) + " " + r.mode);
    Open(r.model, {{"Cut\\Issue Mode:", r.mode}});
    JobStart();
    host.TakeOutput();
    Label(1, r.copies);
    // Read between begin and end, so a Q1 that came late, with the issue, would fail.
    EXPECT_EQ(host.TakeOutput(), r.begin);
    LabelEnd();
    EXPECT_EQ(host.TakeOutput(), r.end) << "the printer makes the copies: nothing repeats";
  }
}

// The cut bracket is opened by the stored format and closed by the first label's issue, so the
// driver has to remember across labels that a Q1 was sent. The second label shows that it then
// opens and closes its own.
TEST_F(Brace, StoredFormatEndsSilentlyAndCountingFieldsShowInTheIssue) {
  Open("TEC B-30", {{"Cut\\Issue Mode:", "Cut, On Demand"}});
  JobStart();
  host.TakeOutput();
  Format(DRV_FORMAT_BEGIN);
  EXPECT_EQ(host.TakeOutput(), "{XJ;2,FORMATTING LABEL|}{Q1|}");
  Format(DRV_FORMAT_END);
  EXPECT_EQ(host.TakeOutput(), "");
  Label(1);
  EXPECT_EQ(host.TakeOutput(), "{XJ;2,PAGE 1|}") << "the Q1 of the format still waits for its Q2";
  // The high bit of 0x8005 marks a field that counts down, by 5. The issue of this label therefore
  // has 001 in its middle count, and the next label, without such a field, is back at 000.
  Text("0001", kStandard, 203, 406, 40, 20, 0, 100, 0x8005);
  LabelEnd();
  EXPECT_EQ(host.TakeOutput(), "{XS;I,0001,001,0012D2100|}{Q2|}");
  Label(2);
  host.TakeOutput();
  LabelEnd();
  EXPECT_EQ(host.TakeOutput(), "{XS;I,0001,000,0012D2100|}{Q2|}");
  JobEnd();
  // The job end messages are for sub-type 0; the job on sub-type 3 below ends without a byte.
  EXPECT_EQ(host.TakeOutput(), "{XJ;1,PRINTING COMPLETE|}{XJ;2,FILE |}");

  Open("TEC B-600 Series");
  JobStart();
  host.TakeOutput();
  JobEnd();
  EXPECT_EQ(host.TakeOutput(), "");
}

// --- Text ------------------------------------------------------------------------

TEST_F(Brace, TextDefinitionsAndDataByRotationFontAndShade) {
  // Begun as a stored format, because the position, size and rotation of a text appear in its
  // definition and not in its data.
  StartLabel("TEC B-30", {}, true);
  const struct {
    std::int16_t font;
    // In dots: 40 become 197 thousandths, and (197 + 59) / 118 = 2 cells high; 20 become 98, and
    // (98 + 42) / 84 = 1 cell wide. The definition writes the width first: "1,2".
    std::int32_t height, width;  // dots
    // The quarter turn picks the code from kTextRotationCodes: 00, 33, 22, 11. Shade 10 gives W
    // and 100 gives B. A variation of 0xFFFF or 0 adds no counting step, 0x8005 adds D00005 and
    // 0x0003 adds I00003.
    std::uint16_t rotation, shade, variation;
    const char* bytes;
  } rows[] = {
      {kStandard, 40, 20, 0, 100, 0xFFFF, "{PC00;0233,0469,1,2,A,00,B|}\n"},
      {kStandard, 40, 20, 1, 100, 0xFFFF, "{PC00;0194,0483,1,2,A,33,B|}\n"},
      {kStandard, 40, 20, 2, 100, 0xFFFF, "{PC00;0208,0497,1,2,A,22,B|}\n"},
      {kStandard, 40, 20, 3, 100, 0xFFFF, "{PC00;0222,0508,1,2,A,11,B|}\n"},
      {kStandard, 40, 20, 0, 10, 0, "{PC00;0233,0469,1,2,A,00,W|}\n"},
      {kStandard, 40, 20, 0, 100, 0x8005, "{PC00;0233,0469,1,2,A,00,B,D00005|}\n"},
      {kStandard, 40, 20, 0, 100, 0x0003, "{PC00;0233,0469,1,2,A,00,B,I00003|}\n"},
      // The readable-text font a quarter of its ascent lower.
      {8, 41, 20, 0, 100, 0xFFFF, "{PC00;0233,0475,2,3,J,00,B|}\n"},
      {8, 41, 20, 1, 100, 0xFFFF, "{PC00;0200,0483,2,3,J,33,B|}\n"},
      // Magnifications 10 and 16 as letters ("Smallest": 54 x 30 cells).
      {6, 110, 61, 0, 100, 0xFFFF, "{PC00;0233,0420,A,A,I,00,B|}\n"},
      {6, 200, 97, 0, 100, 0xFFFF, "{PC00;0233,0348,G,G,I,00,B|}\n"},  // 18 cells high at most 16
  };
  for (const auto& r : rows) {
    // Across, 203 dots are 1000 thousandths, less the left offset of 80 from BraceInitModel: 920 *
    // 0.254 = 233.68, written 0233.
    EXPECT_EQ(Text("AB1", r.font, 203, 406, r.height, r.width, r.rotation, r.shade, r.variation), r.bytes);
    Format(DRV_FORMAT_BEGIN);  // numbers from 0 again
    host.TakeOutput();
  }
  // Close to the top the anchor minus the ascent is negative, and so written.
  EXPECT_EQ(Text("AB1", 1, 203, 20, 406, 20), "{PC00;0233,-418,1,8,C,00,B|}\n");
  Label(1);
  host.TakeOutput();
  // In a label the same call writes the data alone, under the number its definition had in the
  // format.
  EXPECT_EQ(Text("AB1", kStandard, 203, 406, 40, 20), "{rC00;AB1|}\n");
  // A dot font gets one blank for an empty text; the outline fonts in the next test do not.
  EXPECT_EQ(Text("", kStandard, 203, 406, 40, 20), "{rC01; |}\n") << "an empty text is one blank";
  // Sub-type 0 has the indices 0 to 8, and 8 is its readable-text font. An index outside them
  // writes nothing.
  EXPECT_EQ(Text("AB", 9, 203, 406, 40, 20), "") << "not a font of sub-type 0";
  EXPECT_EQ(Text("AB", -1, 203, 406, 40, 20), "");
}

// The outline fonts are defined with PV and a size, where the dot fonts use PC and magnifications.
// On the highlight fonts the last part is H with the spacing plus 1: spacing 2 gives H03 and 5
// gives H06, and the written width shrinks as the spacing grows.
TEST_F(Brace, OutlineAndHighlightFonts) {
  StartLabel("TEC B-600 Series", {}, true);
  const struct {
    std::int16_t font;
    std::uint16_t shade;
    std::int16_t spacing;
    const char* bytes;
  } rows[] = {
      {kFont0, 100, 4, "{PV00;0233,0463,0025,0045,A,00,B|}\n"},
      {kFont0, 10, 4, "{PV00;0233,0463,0025,0045,A,00,W|}\n"},
      {kHighlight0, 100, 2, "{PV00;0233,0463,0023,0045,A,00,H03|}\n"},
      {kHighlight0, 100, 5, "{PV00;0233,0463,0019,0045,A,00,H06|}\n"},
      {kFont1Prop, 100, 4, "{PV00;0233,0463,0025,0045,D,00,B|}\n"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(Text("AB1", r.font, 203, 406, 41, 20, 0, r.shade, 0xFFFF, r.spacing), r.bytes) << r.font;
    // Beginning the format again sets the field numbers back, so each row can expect PV00.
    Format(DRV_FORMAT_BEGIN);
    host.TakeOutput();
  }
  // A proportional font turned moves by its first character's width: 'W' of
  // "FONT1 Prop" at 98 thousandths wide is 98 x 284 / 256 = 108, 27 in 0.1 mm.
  EXPECT_EQ(Text("W", kFont1Prop, 203, 406, 41, 20, 1), "{PV00;0188,0481,0025,0045,D,33,B|}\n");
  Label(1);
  host.TakeOutput();
  EXPECT_EQ(Text("AB1", kFont0, 203, 406, 41, 20), "{rV00;AB1|}\n");
  EXPECT_EQ(Text("", kFont0, 203, 406, 41, 20), "{rV01;|}\n") << "an outline text stays empty";
  // Sub-type 1's outline fonts (cells 248 x 165) are never white.
  StartLabel("TEC B-65", {}, true);
  // The same shade of 10 that gave W on sub-type 3 gives B here.
  EXPECT_EQ(Text("A", kFont0, 203, 406, 51, 34, 0, 10), "{PV00;0233,0452,0042,0056,A,00,B|}\n");
}

// Centring shifts text and print area alike: (10000 - 3150) / 2 = 3425. The area's left edge is
// then (3425 - 80) * 0.254 = 849.6, written 849, and its right edge (3425 + 3150 - 80) * 0.254 =
// 1649.7, written 1649.
TEST_F(Brace, CentredLabelsAndClippingToThePrintArea) {
  // Century 1000D centres a 3.150-inch label on its 10-inch head.
  Open("Century 1000D", {}, {0, 0, 3150, 4000});
  // Set between the open and the job start: the open gives the full width of the head, and with
  // that there would be nothing to centre.
  geometry.requestedWidth = 3150;
  geometry.requestedLength = 4000;
  JobStart();
  Label(1);
  PrintAreaArgs area{0, 0, 3150, 4000};  // 849 to 1649 once centred
  host.Send(DRV_SET_PRINT_AREA, &area);
  host.TakeOutput();
  // The text is inside the shifted area and comes out whole. Compared with an unshifted area it
  // would be judged by the wrong edges.
  EXPECT_EQ(Text("AB1", kStandard, 203, 406, 40, 20), "{rC00;AB1|}\n");
  EXPECT_EQ(St().printArea.left, 849);
  EXPECT_EQ(St().printArea.right, 1649);
  Format(DRV_FORMAT_BEGIN);
  host.TakeOutput();
  // The definition carries the same shift: (1000 + 3425 - 80) * 0.254 = 1103.6, written 1103.
  EXPECT_EQ(Text("AB1", kStandard, 203, 406, 40, 20), "{PC00;1103,0469,1,2,A,00,B|}\n");

  // B-30 with an area that leaves out the left and right of the label.
  Open("TEC B-30", {}, {1500, 0, 2000, 4000});  // 360 to 487 across
  JobStart();
  Label(1);
  host.TakeOutput();
  // Text is cut along its run and dropped across it. At about 25 tenths of a millimetre per
  // character from 233, F starts at 358, before the edge at 360, and K would end at 508, past 487,
  // which leaves GHIJ. Turned half round from 605, E still starts at 505, and J would reach 355,
  // which leaves FGHI.
  const struct {
    const char* text;
    std::int32_t x, y;  // dots
    std::uint16_t rotation;
    const char* bytes;
  } rows[] = {
      {"ABCDEFGHIJKL", 203, 406, 0, "{rC00;GHIJ|}\n"},  // six before the area, two beyond it
      {"ABCDEFGHIJKL", 203, 900, 0, ""},                // below the area
      {"ABCDEFGHIJKL", 203, 406, 1, ""},                // left of it, upwards
      {"ABCDEFGHIJKL", 350, 406, 1, "{rC00;ABCDEFGHIJKL|}\n"},
      {"ABCDEFGHIJKL", 350, 406, 3, "{rC00;ABCDEFGHIJKL|}\n"},
      {"ABCDEFGHIJKL", 500, 406, 2, "{rC00;FGHI|}\n"},  // to the left from beyond the area
      {"AB", 203, 406, 0, "{rC00; |}\n"},               // wholly before it along the run: one blank
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.x);
    // Starts the label again so that the number is back at 00 although earlier rows may have used
    // one.
    Label(1);
    host.TakeOutput();
    EXPECT_EQ(Text(r.text, kStandard, r.x, r.y, 40, 20, r.rotation), r.bytes);
  }
}

// --- Bar codes -------------------------------------------------------------------

TEST_F(Brace, BarcodeDefinitionsBySymbologyAndModel) {
  // The two module numbers are the narrow and the wide bar: option 1 gives 2 and 4, option 2 gives
  // 2 and 5, option 4 gives 3 and 9. The values 16, 32 and 48 added to the options pick another
  // letter for UPC and EAN.
  const struct {
    const char* model;
    std::int16_t symbology;
    std::int32_t options;
    std::int16_t module, textMode;
    std::uint16_t rotation;
    const char* bytes;
  } rows[] = {
      {"TEC B-30", sym::kCode39, 1, 2, 1, 0, "{XNB00;0233,0381,3,1,002,004,0,0127,I00000,000,0,000|}\n"},
      {"TEC B-600 Series", sym::kCode39, 1, 2, 1, 0, "{XNB00;0233,0381,3,1,002,004,0,0127,I00000,000,0,|}\n"},
      {"TEC B-30", sym::kCode39, 1, 2, 1, 1, "{XNB00;0106,0508,3,1,002,004,3,0127,I00000,000,0,000|}\n"},
      {"TEC B-30", sym::kCode39, 1, 2, 1, 2, "{XNB00;0233,0508,3,1,002,004,2,0127,I00000,000,0,000|}\n"},
      {"TEC B-30", sym::kCode39, 1, 2, 1, 3, "{XNB00;0233,0508,3,1,002,004,1,0127,I00000,000,0,000|}\n"},
      {"TEC B-30", sym::kCode39, 2, 2, 1, 0, "{XNB00;0233,0381,3,1,002,005,0,0127,I00000,000,0,000|}\n"},
      {"TEC B-30", sym::kCode39, 4, 3, 1, 0, "{XNB00;0233,0381,3,1,003,009,0,0127,I00000,000,0,000|}\n"},
      {"TEC B-30", sym::kUpcA, 1, 3, 1, 0, "{XNB00;0233,0381,K,3,003,006,0,0127,I00000,020,1,000|}\n"},
      {"TEC B-30", sym::kUpcA, 1, 2, 1, 0, "{XNB00;0233,0381,K,3,002,004,0,0127,I00000,015,1,000|}\n"},
      {"TEC B-30", sym::kUpcA, 1, 3, 2, 0, "{XNB00;0233,0381,K,3,003,006,0,0127,I00000,000,0,000|}\n"},
      {"TEC B-30", sym::kUpcA, 1 | 16, 3, 0, 0, "{XNB00;0233,0381,L,3,003,006,0,0127,I00000,000,0,000|}\n"},
      {"TEC B-65", sym::kUpcA, 1, 3, 1, 0, "{XNB00;0233,0381,E,3,003,006,0,0127,I00000,020,1,000|}\n"},
      {"TEC B-65", sym::kUpcA, 1 | 32, 3, 1, 0, "{XNB00;0233,0381,8,3,003,006,0,0127,I00000,020,1,000|}\n"},
      {"TEC B-400 Series", sym::kUpcE0, 1 | 48, 3, 1, 0, "{XNB00;0233,0381,I,3,003,006,0,0127,I00000,020,1,000|}\n"},
      {"TEC B-400 Series", sym::kEan13, 1 | 16, 3, 1, 0, "{XNB00;0233,0381,7,3,003,006,0,0127,I00000,020,1,000|}\n"},
      {"TEC B-400 Series", sym::kEan8, 1, 3, 1, 0, "{XNB00;0233,0381,D,3,003,006,0,0127,I00000,020,1,000|}\n"},
      {"TEC B-400 Series", sym::kEan8, 1 | 32, 3, 1, 0, "{XNB00;0233,0381,J,3,003,006,0,0127,I00000,020,1,000|}\n"},
      {"TEC B-400 Series", sym::kCode128Auto, 1, 3, 1, 0, "{XNB00;0233,0381,9,3,003,006,0,0127,I00000,000,0,000|}\n"},
      {"TEC B-400 Series", sym::kCode128A, 1, 3, 1, 0, "{XNB00;0233,0381,A,3,003,006,0,0127,I00000,000,0,000|}\n"},
      {"TEC B-400 Series", sym::kCode128B, 1, 3, 1, 0, "{XNB00;0233,0381,A,3,003,006,0,0127,I00000,000,0,000|}\n"},
      {"TEC B-400 Series", sym::kCode128C, 1, 3, 1, 0, "{XNB00;0233,0381,9,3,003,006,0,0127,I00000,000,0,000|}\n"},
      {"TEC B-400 Series", sym::kCodabar, 1, 3, 1, 0, "{XNB00;0233,0381,4,1,003,006,0,0127,I00000,000,0,000|}\n"},
      {"TEC B-400 Series", sym::kInterleaved25, 1, 3, 1, 0, "{XNB00;0233,0381,2,1,003,006,0,0127,I00000,000,0,000|}\n"},
      {"TEC B-400 Series", sym::kCode93, 1, 3, 1, 0, "{XNB00;0233,0381,C,3,003,006,0,0127,I00000,000,0,000|}\n"},
      {"TEC B-400 Series", sym::kMsi, 1, 3, 1, 0, "{XNB00;0233,0381,1,1,003,006,0,0127,I00000,000,0,000|}\n"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.model) + " " + sym::kNames[r.symbology]);
    // A new model and format per row, so every row expects the number 00.
    StartLabel(r.model, {}, true);
    BarcodeCase c;
    c.symbology = r.symbology;
    c.data = "123456";
    // The anchor moves up by the height: 508 - 127 = 381. Turned a quarter, it moves across
    // instead: 233 - 127 = 106.
    c.height = 102;  // dots: 502 thousandths, 127 tenths of a millimetre
    c.moduleWidth = r.module;
    c.options = r.options;
    // Text mode 1 on UPC and EAN makes the printer write the text and lengthens the guard bars,
    // with 020 for a module of 3 and 015 for 2. Modes 0 and 2 give 000 and 0.
    c.textMode = r.textMode;
    c.rotation = r.rotation;
    // Starts at a value the driver does not give here, so the 0 below shows that an answer was
    // written.
    std::int32_t answer = -1;
    EXPECT_EQ(Barcode(c, &answer), r.bytes);
    EXPECT_EQ(answer, 0);
  }
}

TEST_F(Brace, BarcodeDataByLabel) {
  StartLabel("TEC B-400 Series");
  // Codes of 0x80 and up stand for control characters of the symbology and become pairs with '>'.
  // A '>' in the data must then be written as ">0", or the printer would read it as the start of
  // such a pair. Subsets A, B and C open with >7, >6 and >5; the automatic one has no prefix.
  const struct {
    std::int16_t symbology;
    const char* data;
    const char* bytes;
  } rows[] = {
      {sym::kCode128A, "A>B\x84", "{rB00;>7A>0B>6|}\n"},
      {sym::kCode128B, "A>B\x84", "{rB00;>6A>0B>6|}\n"},
      {sym::kCode128C,
       "\x81"
       "1234",
       "{rB00;>5>81234|}\n"},
      {sym::kCode128Auto, "\x80\x81\x82\x83", "{rB00;>4>8>3>2|}\n"},
      {sym::kCode39, "AB-12", "{rB00;AB-12|}\n"},
      {sym::kUpcA, "01234567890", "{rB00;01234567890|}\n"},
      {sym::kCode93, "Ab", "{rB00;Ab|}\n"},  // no marked pairs: as it comes
      // Marked full-ASCII pairs become the characters they stand for.
      {sym::kCode93,
       "\xAB"
       "A\xA5"
       "F\xAF"
       "A\xA5"
       "V\xA5"
       "W\xA5"
       "K\xA5"
       "T",
       "{rB00;a;!@`[\x7F|}\n"},
  };
  for (const auto& r : rows) {
    // Begins the label again, so the number is 00 for each row.
    Label(1);
    host.TakeOutput();
    EXPECT_EQ(Readable(Barcode(r.symbology, r.data)), Readable(r.bytes)) << sym::kNames[r.symbology];
  }
  StartLabel("TEC B-600 Series");
  // The literal is split because a hex escape takes in all the hex digits that follow it:
  // "\x811234" would be a single character out of range.
  EXPECT_EQ(Barcode(sym::kCode128C,
                    "\x81"
                    "1234"),
            "{rB00;>81234|}\n")
      << "no subset prefix on sub-types 3 and 5";
}

// Separates a refusal from a field that is left out. This matters for the numbering, since the
// fields after it must get the same numbers in the format and in the labels.
TEST_F(Brace, RefusedAndUnknownSymbologies) {
  StartLabel("TEC B-30", {}, true);
  std::int32_t answer = -1;
  EXPECT_EQ(Barcode(sym::kPostnet, "12345", 0, 12, 1, &answer), "");
  EXPECT_EQ(answer, 1) << "Postnet is refused and takes no number";
  EXPECT_EQ(Barcode(sym::kUpcE1, "123456", 0, 12, 1, &answer), "");
  EXPECT_EQ(answer, 0) << "not the model's: the number still goes";
  // An index that is no symbology writes nothing either, but it uses up a number like the one
  // before.
  EXPECT_EQ(Barcode(-1, "1", 0, 12, 1, &answer), "");
  // Number 02 is the sum of the lines above: Postnet took none, the two unknown symbologies took
  // 00 and 01.
  EXPECT_EQ(Barcode(sym::kCode39, "A", 0, 1).substr(0, 6), "{XNB02");
  // A counting word (never sent by the print program today) carries its step.
  BarcodeCase c;
  c.symbology = sym::kCode39;
  c.data = "1";
  c.options = 1;
  c.variation = 0x8003;
  // The high bit of 0x8003 makes the step count down, so D00003 and not I00003, as for text.
  EXPECT_EQ(Barcode(c), "{XNB03;0233,0254,3,1,003,006,0,0254,D00003,000,0,000|}\n");
  // The flag is what makes the issue command show a counting field, so a bar code has to set it as
  // a text does.
  EXPECT_EQ(St().incrementUsed, 1);
}

// --- Boxes and graphics ----------------------------------------------------------

TEST_F(Brace, BoxesAreClearedAndDrawnAndKeptAfterTheFirstPage) {
  // At 150 dpi the corners' inches are whole dots: 1.000, 2.000, 1.500, 2.100.
  Open("TEC B-30", {{"Printer Resolution:", "150 dpi"}});
  JobStart();
  Format(DRV_FORMAT_BEGIN);
  host.TakeOutput();
  ShapeArgs black{150, 300, 225, 315, 0, 0, 100, kConstantImage};
  // The first command clears the area (A) and the second fills it (C), both with the same corners.
  // The lower edge is 2100 * 0.254 = 533.4, written 0533.
  EXPECT_EQ(Bar(black), "{XR;0233,0508,0360,0533,A|}\n{XR;0233,0508,0360,0533,C|}\n");
  ShapeArgs white = black;
  // A shade of 49 counts as white here: the area is cleared and no fill follows.
  white.shade = 49;
  EXPECT_EQ(Bar(white), "{XR;0233,0508,0360,0533,A|}\n");
  Label(1);
  host.TakeOutput();
  // The first label still draws the constant box, although the format has drawn it already.
  EXPECT_EQ(Bar(black), "{XR;0233,0508,0360,0533,A|}\n{XR;0233,0508,0360,0533,C|}\n");
  Label(2);
  host.TakeOutput();
  // Page 2 on: a constant box stays out, after a variable text too; a
  // variable one is drawn after a constant text.
  Text("AB", kStandard, 150, 300, 30, 15, 0, 100, kVariableImage);
  EXPECT_EQ(Bar(black), "");
  Text("AB", kStandard, 150, 300, 30, 15, 0, 100, kConstantImage);
  ShapeArgs variable = black;
  variable.variation = kVariableImage;
  EXPECT_EQ(Bar(variable), "{XR;0233,0508,0360,0533,A|}\n{XR;0233,0508,0360,0533,C|}\n");
  // A line comes back from the host as a bar of its thickness.
  ShapeArgs line{150, 300, 300, 300, 15, 0, 100, kVariableImage};
  // Empties the output of anything written so far, since the line below is checked by the size of
  // its output.
  host.TakeOutput();
  host.Send(DRV_LINE, &line);
  const std::string bar = host.TakeOutput();
  // Two commands of 28 bytes each. The size has to be right before the output is cut at fixed
  // places below.
  ASSERT_EQ(bar.size(), 56u) << Readable(bar);
  // Compares the two commands with each other and not with fixed corners: the first 23 bytes hold
  // the name and the corners, which must agree, and the rest differs in A and C.
  EXPECT_EQ(bar.substr(0, 23) + ",C|}\n", bar.substr(28)) << Readable(bar);
}

TEST_F(Brace, GraphicRowsAsCharacterPairs) {
  Open("TEC B-400 Series");
  JobStart();
  host.TakeOutput();
  // The first two rows have bits and the other eight are zero. The fourth byte of a row is
  // padding: 20 dots need 3 bytes, and it must not appear in the output.
  std::uint8_t rows[10][4] = {{0xA5, 0x3C, 0xF0, 0}, {0x0F, 0x00, 0x80, 0}};
  GraphicRequest g;
  g.x0 = 203;
  g.y0 = 406;
  g.width = 20;
  g.height = 10;
  g.rowBytes = GraphicRequest::RowBytesFor(20);
  g.name = "1a";
  std::string blankRows;
  for (int i = 2; i < 10; ++i) blankRows += "{SG1;000000|}\n";
  // Each half byte becomes one character, 0x30 plus its value: 0xA5 is ':' and '5', 0x3C is '3'
  // and '<', 0xF0 is '?' and '0'. The header gives the height in groups of eight rows, 10 rows
  // making 02, then 003 bytes per row. The first row goes on the header's own command.
  const std::string graphic = "{SG0;0233,0508,02,003,:53<?0|}\n{SG1;0?0080|}\n" + blankRows;
  EXPECT_EQ(StoreGraphic(g, std::span(&rows[0][0], 40), 4), graphic);
  Label(1);
  host.TakeOutput();
  EXPECT_EQ(StoreGraphic(g, std::span(&rows[0][0], 40), 4), graphic) << "every page downloads its graphics";
  host.Send(DRV_GRAPHIC_DELETE, &g);
  // Deleting a graphic writes nothing.
  EXPECT_EQ(host.TakeOutput(), "");

  // Sub-type 0 tells the display which graphic; Standard framing has no
  // line breaks.
  Open("TEC B-30", {{"Communication Mode:", "Standard"}});
  JobStart();
  host.TakeOutput();
  g.height = 1;
  // The three requests are sent by hand to show what each writes: the begin gives the message and
  // the header, the row its data and the end of the command, and the end puts the "FORMATTING
  // LABEL" message back.
  host.Send(DRV_GRAPHIC_STORE_BEGIN, &g);
  g.bits = rows[0];
  host.Send(DRV_GRAPHIC_STORE_ROW, &g);
  host.Send(DRV_GRAPHIC_STORE_END, &g);
  // A second begin without a row: its header stays open at the comma, and the number in the
  // message has gone from 0 to 1.
  host.Send(DRV_GRAPHIC_STORE_BEGIN, &g);
  EXPECT_EQ(Readable(host.TakeOutput()),
            Readable(kEsc + "XJ;2,FORMATTING GRAPHIC 0" + kEnd + kEsc + "SG0;0233,0508,01,003,:53<?0" + kEnd + kEsc +
                     "XJ;2,FORMATTING LABEL" + kEnd + kEsc + "XJ;2,FORMATTING GRAPHIC 1" + kEnd + kEsc +
                     "SG0;0233,0508,01,003,"));
}

TEST_F(Brace, TallGraphicsGoInPartsOfAtMost792Rows) {
  StartLabel("TEC B-600 Series");
  // Two full parts of 792 rows and one of 116. In groups of eight rows these are 99, 99 and,
  // rounded up from 14.5, 15.
  const int height = 1700;
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(height) * 2, 0);
  // Each row carries the low byte of its own number, so the output shows which row stands where:
  // row 792 is 0x18 and row 793 is 0x19.
  for (int y = 0; y < height; ++y) bits[static_cast<std::size_t>(y) * 2] = static_cast<std::uint8_t>(y);
  GraphicRequest g;
  g.x0 = 203;
  g.y0 = 100;
  g.width = 8;
  g.height = height;
  g.rowBytes = 2;
  g.name = "2";
  const std::string out = StoreGraphic(g, bits, 2);
  // 100 dots are 492 thousandths; row 792 adds 3901 and row 1584 7802.
  const std::string parts[] = {"{SG0;0233,0124,99,001,", "{SG0;0233,1115,99,001,", "{SG0;0233,2106,15,001,"};
  std::size_t at = 0;
  for (const std::string& part : parts) {
    // Searching on from the last hit makes the order of the parts count, not just their presence.
    at = out.find(part, at);
    ASSERT_NE(at, std::string::npos) << part;
  }
  // One command per row and no more: the header of a part takes that part's first row along, so
  // splitting must not add a command. The data characters go from '0' to '?', so they add no brace
  // to the count.
  EXPECT_EQ(std::count(out.begin(), out.end(), '{'), height);
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), height);
  EXPECT_NE(out.find("{SG0;0233,1115,99,001,18|}\n{SG1;19|}"), std::string::npos) << "row 792 opens its part";
}

// --- Field numbers, data that must not become commands, long data -------------

TEST_F(Brace, FieldNumbersAgreeBetweenTheFormatAndEveryLabel) {
  Open("TEC B-600 Series", {}, {0, 0, 4000, 3000});
  JobStart();
  // The same calls serve the format and both labels, as in a real job, so any difference in the
  // numbers comes from the driver.
  auto fields = [&] {
    std::string out;
    out += Text("AB", kStandard, 203, 406, 40, 20);
    out += Text("CD", kFont0, 203, 406, 41, 20);
    out += Barcode(sym::kCode39, "12");
    out += Text("EF", kStandard, 203, 2000, 40, 20);  // below the print area: left out
    out += Barcode(sym::kUpcE1, "123456");            // not the model's
    out += Barcode(sym::kPostnet, "12345");           // refused, no number
    out += Text("GH", kStandard, 203, 406, 40, 20);
    out += Text("IJ", kFont0, 203, 406, 41, 20);
    out += Barcode(sym::kCode39, "34");
    return out;
  };
  Format(DRV_FORMAT_BEGIN);
  host.TakeOutput();
  const std::string format = fields();
  // Dot texts, outline texts and bar codes count separately. PC02 follows PC00 because the text
  // below the area took 01, and XNB02 follows XNB00 because the unknown symbology took 01.
  for (const char* number : {"PC00;", "PV00;", "XNB00;", "PC02;", "PV01;", "XNB02;"}) {
    EXPECT_NE(format.find(std::string("{") + number), std::string::npos) << number << " in " << format;
  }
  // Two pages, to show that the counters start again with each label and do not run on.
  for (int page = 1; page <= 2; ++page) {
    Label(static_cast<std::uint16_t>(page));
    host.TakeOutput();
    EXPECT_EQ(fields(), "{rC00;AB|}\n{rV00;CD|}\n{rB00;12|}\n{rC02;GH|}\n{rV01;IJ|}\n{rB02;34|}\n") << page;
  }
}

TEST_F(Brace, FieldDataNeverFramesACommand) {
  // The text spells out the end of its own command and a complete issue of 9999 copies. Sent as it
  // is, the printer would act on it.
  const std::string hostile = "X|}{XS;I,9999,0000,0002C2100|}";
  // The framing characters of both modes are taken out in either mode, so the expected data is the
  // same in the two runs and just the frame around it differs.
  const struct {
    const char* framing;
    std::string open, close;
  } framings[] = {{"Mainframe", "{", "|}\n"}, {"Standard", kEsc, kEnd}};
  for (const auto& f : framings) {
    SCOPED_TRACE(f.framing);
    StartLabel("TEC B-600 Series", {{"Communication Mode:", f.framing}});
    // The initialisers of a braced list run from left to right, so the fields are sent in the
    // order written. The expected numbers, such as rC01 for the third row, depend on it.
    const struct {
      std::string out;
      std::string data;
    } rows[] = {
        {Text(hostile.c_str(), kStandard, 203, 406, 40, 20), "rC00;XXS;I,9999,0000,0002C2100"},
        {Text(hostile.c_str(), kFont0, 203, 406, 41, 20), "rV00;XXS;I,9999,0000,0002C2100"},
        {Text("A\x1B"
              "B\nC",
              kStandard, 203, 406, 40, 20),
         "rC01;ABC"},
        {Barcode(sym::kCode39, hostile.c_str()), "rB00;XXS;I,9999,0000,0002C2100"},
        {Barcode(sym::kCode128B, "A|B{C}\x1B\n"), "rB01;>6ABC"},
        // Pairs that stand for ESC, LF, the braces and the bar; NUL ends the data.
        {Barcode(sym::kCode93,
                 "A\xA5"
                 "A\xA4"
                 "J\xA5"
                 "P\xA5"
                 "Q\xA5"
                 "R"
                 "B\xA5"
                 "UCD"),
         "rB02;AB"},
    };
    for (const auto& r : rows) EXPECT_EQ(Readable(r.out), Readable(f.open + r.data + f.close));
  }
}

TEST_F(Brace, LongDataIsCutAt94WithEscapePairsWhole) {
  StartLabel("TEC B-400 Series");
  // Longer than the limit of 94 characters by 26, so a missing cut is plain to see.
  const std::string text(120, 'A');
  EXPECT_EQ(Text(text.c_str(), kFont1Prop, 203, 406, 41, 20), "{rV00;" + std::string(94, 'A') + "|}\n");
  EXPECT_EQ(Barcode(sym::kCode39, text.c_str()), "{rB00;" + std::string(94, 'A') + "|}\n");
  const std::string exact(92, 'B');
  // The two characters of the prefix count towards the limit: 92 and 2 just fit, so nothing is
  // cut.
  EXPECT_EQ(Barcode(sym::kCode128B, exact.c_str()), "{rB01;>6" + exact + "|}\n") << "94 with the prefix";
  // ">6", 91 characters and the pair ">0" make 95: the pair goes whole.
  const std::string pair = std::string(91, 'C') + ">D";
  // The result has 93 characters. Filling it to 94 would leave a lone '>' at the end, which the
  // printer would take together with whatever came next.
  EXPECT_EQ(Barcode(sym::kCode128B, pair.c_str()), "{rB02;>6" + std::string(91, 'C') + "|}\n");
}

// --- Client runs -----------------------------------------------------------------

TEST_F(Brace, StoreFormatRunDefinesTheLabelsAndPrintsNone) {
  // Lets the host answer the calls the driver makes back to the print program and keeps a log of
  // them, which the checks below read.
  host.withClient = true;
  Open("TEC B-30");
  host.TakeOutput();
  ClientRunArgs run;
  run.labelCount = 2;
  // The one request stands for a job start and a format begin, as its output is that of both. No
  // issue follows, since the labels are just defined.
  EXPECT_EQ(host.Send(DRV_STORE_FORMAT, &run), 0);
  EXPECT_EQ(host.TakeOutput(),
            "{XJ;1,PRINTING FILE |}{D1016|{E0032|}\n\n{C|}{XR;0000,0000,0800,1016,A|}\n\n{XJ;2,FORMATTING LABEL|}");
  // Select and render come in pairs, one pair per label, with the label selected before it is
  // rendered.
  EXPECT_EQ(host.ClientNumbers(), (std::vector<std::uint16_t>{CLIENT_SELECT_LABEL, CLIENT_RENDER_LABEL,
                                                              CLIENT_SELECT_LABEL, CLIENT_RENDER_LABEL}));
  EXPECT_EQ(host.clientLog[2].arg, 2);
  // The entry has render arguments for a render call; without this check the reads below could
  // follow an empty one.
  ASSERT_TRUE(host.clientLog[3].render);
  EXPECT_EQ(host.clientLog[3].render->firstMask, 31);
  EXPECT_EQ(host.clientLog[3].render->secondMask, 31);
  EXPECT_EQ(host.clientLog[3].render->labelIndex, 2);
  run.labelCount = 0;
  host.Send(DRV_STORE_FORMAT, &run);
  // With no labels to define, the run must still not issue anything.
  EXPECT_EQ(host.TakeOutput().find("XS;"), std::string::npos) << "a format without labels prints nothing";
}

TEST_F(Brace, PrintCopiesRunInBatchesOfTheMostCopies) {
  host.withClient = true;
  Open("TEC B-30");
  // Sends the job start on its own and drops its bytes below, so that the output of the copies
  // starts with the first page.
  host.Send(DRV_JOB_START);
  host.TakeOutput();
  ClientRunArgs run;
  run.page = 1;
  // More than the 9999 copies one issue can carry: the run is split into 9999 and 2001, and the
  // second part starts at page 1 + 9999 = 10000.
  run.copies = 12000;
  run.labelCount = 1;
  EXPECT_EQ(host.Send(DRV_PRINT_COPIES, &run), 1);
  EXPECT_EQ(host.TakeOutput(), "{XJ;2,PAGE 1|}{XS;I,9999,000,0002C2100|}{XJ;2,PAGE 10000|}{XS;I,2001,000,0002C2100|}");
  // The label count is asked once for the whole run; the other four calls are repeated for both
  // parts. The renders are therefore the entries 4 and 8 of the log.
  EXPECT_EQ(host.ClientNumbers(),
            (std::vector<std::uint16_t>{CLIENT_LABEL_COUNT, CLIENT_SELECT_LABEL, CLIENT_PREPARE_FORMAT,
                                        CLIENT_PREPARE_LABEL, CLIENT_RENDER_LABEL, CLIENT_SELECT_LABEL,
                                        CLIENT_PREPARE_FORMAT, CLIENT_PREPARE_LABEL, CLIENT_RENDER_LABEL}));
  ASSERT_TRUE(host.clientLog[4].render && host.clientLog[8].render);
  EXPECT_EQ(host.clientLog[4].render->secondMask, 31);
  // The first page renders with the full mask 31. Later pages render what the client prepared, and
  // its answer here was that it prepared nothing.
  EXPECT_EQ(host.clientLog[8].render->secondMask, 0) << "a later page with nothing prepared";

  // A run from page 3 with labels to count sends the stored format again,
  // and a prepared label renders whole.
  host.clientLog.clear();
  // Replaces the host's usual answers for two calls: a label count of 1 makes the driver send the
  // stored format again, and 1 for the prepared label brings the mask back to 31.
  host.clientAnswers = {{CLIENT_LABEL_COUNT, 1}, {CLIENT_PREPARE_LABEL, 1}};
  run.page = 3;
  // Two copies fit in one issue, so the page message comes once, with the page number the run was
  // given.
  run.copies = 2;
  host.Send(DRV_PRINT_COPIES, &run);
  EXPECT_EQ(host.TakeOutput(),
            "{XJ;1,PRINTING FILE |}{D1016|{E0032|}\n\n{C|}{XR;0000,0000,0800,1016,A|}\n\n"
            "{XJ;2,FORMATTING LABEL|}{XJ;2,PAGE 3|}{XS;I,0002,000,0002C2100|}");
  ASSERT_TRUE(host.clientLog.back().render);
  EXPECT_EQ(host.clientLog.back().render->secondMask, 31);

  host.clientLog.clear();
  // Ends the job with the same two messages as an ordinary job end on sub-type 0.
  EXPECT_EQ(host.Send(DRV_FINISH_RUN, &run), 0);
  EXPECT_EQ(host.TakeOutput(), "{XJ;1,PRINTING COMPLETE|}{XJ;2,FILE |}");
  EXPECT_TRUE(host.clientLog.empty()) << "no run-end call";
}

}  // namespace
