// ESCLBL through its DISPATCH: models, listings, fitting, options, whole
// jobs, copies and the client runs. The expected bytes are worked out by
// hand from the printer command rules (positions arrive in dots, become
// thousandths and go back to the printer's right-aligned dots, truncating).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "drivers/esc/tests/esc_fixture.h"
#include "testing/windir/temp_windir.h"

namespace {

using drivertest::DriverHost;
using drivertest::List;
using esctest::Driver;
using esctest::EscTest;
using esctest::Readable;
using namespace esctest;

// Readable bytes of 18 and 19 spaces with CR LF, and of a repeat.
const std::string kLabelTail = "                  <CR><LF>\n";
// Job end writes this tail before its closing group, while label end and format end write the
// shorter one above. The two differ by a single space, so neither can stand in for the other in an
// expected string.
const std::string kJobTail = "                   <CR><LF>\n";
// What a further copy costs when the driver waits for the page: a framed group holding <ESC>C,
// then a tail of its own with six spaces. Label end adds one for each copy after the first.
const std::string kRepeat = "<STX><ESC>A<ESC>C<ESC>Z<ETX>      <CR><LF>\n";

// --- Models, listings and capabilities -------------------------------------

struct ModelRow {
  const char* name;
  // Thousandths of an inch. defaultLength is the requested length a freshly opened driver reports,
  // before any page has been fitted; the requested width then equals maxWidth.
  int maxWidth, maxLength, defaultLength;
  int dpi;
  // The answer to CAP_MODEL_PARAM. It is 2 for the Sato 8400 and 8450 alone and tells them from
  // the Unimark models that otherwise share their tables.
  int modelParam;
  int ocrHeight, ocrWidth;  // "OCR-A" listed
};

// The listed OCR-A cell goes with the resolution: 166 by 83 thousandths on the 203 dpi rows, 163
// by 79 on the 300 dpi ones.
const ModelRow kModelRows[] = {
    {"Sato 4638 Mark II", 4090, 14000, 7000, 203, 0, 166, 83}, {"Sato 4760", 5980, 24000, 10200, 203, 0, 166, 83},
    {"Sato 8400", 5000, 14000, 7000, 203, 2, 166, 83},         {"Sato 8400S", 5000, 14000, 7000, 203, 0, 166, 83},
    {"Sato 8450", 5000, 14000, 7000, 300, 2, 163, 79},         {"Unimark U420", 5000, 14000, 7000, 203, 0, 166, 83},
    {"Unimark U522", 5000, 14000, 7000, 300, 0, 163, 79},
};

// Each model gets a host of its own, so no state carries over from one row to the next. The rows
// hold what differs between models; the literal numbers in the body must hold for all seven.
TEST_F(EscTest, EveryModelListsItsFontsSymbologiesAndLimits) {
  EXPECT_EQ(host.Open("sato 4760"), 0) << "names compare exactly";
  for (const ModelRow& m : kModelRows) {
    SCOPED_TRACE(m.name);
    DriverHost h(Driver());
    ASSERT_EQ(h.Open(m.name), 1);
    // The state has one size whatever the model, so a change to the layout of esc::State shows up
    // here first.
    EXPECT_EQ(h.stateSize, 1892);
    const auto fonts = List<FontSpec>(h, DRV_ENUM_FONTS);
    ASSERT_EQ(fonts.size(), 14u);
    EXPECT_EQ(fonts[0].FaceName(), "Small");
    EXPECT_EQ(fonts[13].FaceName(), "Italic Vector");
    EXPECT_EQ(int(fonts[kOcrA].height), m.ocrHeight);
    EXPECT_EQ(int(fonts[kOcrA].averageWidth), m.ocrWidth);
    // OCR-A lacks the classes 2 and 32 that the Small font has: 29 against 63.
    EXPECT_EQ(int(fonts[kOcrA].filter.classes), 1 + 4 + 8 + 16);
    EXPECT_EQ(int(fonts[kSmall].filter.classes), 1 + 2 + 4 + 8 + 16 + 32);
    EXPECT_EQ(int(fonts[kSmall].rotationCaps), 0xF);
    EXPECT_EQ(int(fonts[kSmall].driverWord), 4);
    EXPECT_EQ(int(fonts[kStandardVector].height), 0) << "a vector font has no cell";
    const auto codes = List<BarcodeSpec>(h, DRV_ENUM_BARCODES);
    ASSERT_EQ(codes.size(), 13u);
    // Copied by value because SpecArgs takes a pointer to a spec that may be written to, while the
    // list is const.
    for (BarcodeSpec desc : codes) {
      SpecArgs sa{&desc, 0};
      EXPECT_EQ(h.Send(CAP_BARCODE_USABLE, &sa), 0) << "no symbology counts in the printer";
      // Fifteen thousandths of an inch in whole dots, truncated: 203 * 15 / 1000 gives 3 and 300 *
      // 15 / 1000 gives 4.
      EXPECT_EQ(int(desc.moduleWidth), m.dpi * 15 / 1000);
    }
    PageGeometry g;
    GeometryArgs ga{&g};
    h.Send(DRV_GET_GEOMETRY, &ga);
    EXPECT_EQ(g.maxWidth, m.maxWidth);
    EXPECT_EQ(g.maxLength, m.maxLength);
    EXPECT_EQ(g.requestedWidth, m.maxWidth);
    EXPECT_EQ(g.requestedLength, m.defaultLength);
    // Apart from the resolution and the model parameter, these answers are the same for all models
    // with default options. Some move with options: the stored format 2 and recall mode 0 belong
    // to the overlay \"Before Images\", and 9999 copies to a driver that does not wait for the
    // page.
    for (auto [query, answer] : std::vector<std::pair<std::uint16_t, int>>{
             {CAP_DPI_X, m.dpi},         {CAP_DPI_Y, m.dpi},       {CAP_MODEL_PARAM, m.modelParam},
             {CAP_ORIGIN_MODE, 3},       {CAP_FLIP_X, 0},          {CAP_FLIP_Y, 0},
             {CAP_STATE_WORD5, 7},       {CAP_MAX_GRAPHICS, 60},   {CAP_GRAPHIC_DOWNLOAD, 1},
             {CAP_GRAPHIC_FILE, 0},      {CAP_FONTS_USABLE, 0},    {CAP_FEATURES, 0},
             {CAP_BARCODE_FEATURES, 29}, {CAP_STORED_FORMAT, 2},   {CAP_SEND_ALL_IMAGES, 0},
             {CAP_GRAPHICS_STORED, 0},   {CAP_RECALL_MODE, 0},     {CAP_MAX_COPIES, 9999},
             {CAP_REPLICATES, 1},        {CAP_KEEPS_PORT_INPUT, 0}}) {
      EXPECT_EQ(h.Send(query), answer) << query;
    }
  }
}

TEST_F(EscTest, ListedSymbologiesAndTheirCapabilities) {
  Open("Sato 4638 Mark II");
  const auto codes = List<BarcodeSpec>(host, DRV_ENUM_BARCODES);
  // The order is part of what is tested, since the checks below pick symbologies by their
  // position: 0 is UPC-A, 6 Code 39, 10 Code 128 C and 12 Postnet.
  const std::int16_t order[] = {sym::kUpcA,     sym::kUpcE0,   sym::kEan8,   sym::kEan13,    sym::kInterleaved25,
                                sym::kMsi,      sym::kCode39,  sym::kCode93, sym::kCode128A, sym::kCode128B,
                                sym::kCode128C, sym::kCodabar, sym::kPostnet};
  for (std::size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(int(codes[i].symbology), order[i]) << i;
  EXPECT_EQ(int(codes[0].rotationCaps), 0x780F);
  EXPECT_EQ(int(codes[0].optionCaps), 0x3C) << "3:1 with both add-ons";
  // Code 39 shares the bits 0x280F with UPC-A and lacks 0x5000.
  EXPECT_EQ(int(codes[6].rotationCaps), 0x280F);
  EXPECT_EQ(int(codes[6].optionCaps), 0x0F) << "Code 39 offers the three ratios";
  EXPECT_EQ(int(codes[10].filter.classes), 4) << "Code 128 C takes digits on the 4638";
  EXPECT_EQ(int(codes[12].flags), 8) << "Postnet";
  // A second host is opened because the class filter of Code 128 C depends on the model: 4 on the
  // 4638, 0 on the 8400.
  DriverHost family(Driver());
  ASSERT_EQ(family.Open("Sato 8400"), 1);
  EXPECT_EQ(int(List<BarcodeSpec>(family, DRV_ENUM_BARCODES)[10].filter.classes), 0);
}

// Collects the model names the driver lists for a two-letter product code. The callback captures
// nothing and finds the vector through args.context; here e->item is a plain C string, not a spec.
// It answers 0 after each name and the listing goes on, as the seven names for one code show.
std::vector<std::string> ModelsFor(DriverHost& h, char a, char b) {
  std::vector<std::string> names;
  EnumArgs args;
  args.context = &names;
  args.productCode = EnumArgs::ProductCode(a, b);
  args.callback = [](RequestBlock* block) -> std::int32_t {
    auto* e = static_cast<EnumArgs*>(block->args);
    static_cast<std::vector<std::string>*>(e->context)->push_back(static_cast<const char*>(e->item));
    return 0;
  };
  h.Send(DRV_ENUM_MODELS, &args);
  return names;
}

// A product code filters the listing: one code yields a single model, the other all seven in table
// order.
TEST_F(EscTest, ModelsByProductCode) {
  Open("Sato 8400");
  EXPECT_EQ(ModelsFor(host, 'Q', 'T'), std::vector<std::string>{"Sato 8400"});
  EXPECT_EQ(ModelsFor(host, 'V', 'X'),
            (std::vector<std::string>{"Sato 4638 Mark II", "Sato 4760", "Sato 8400", "Sato 8400S", "Sato 8450",
                                      "Unimark U420", "Unimark U522"}));
  EXPECT_EQ(host.Send(CAP_MODEL_PARAM), 2) << "the first row of that name opens";
}

// Checks that the twins agree in everything but the model parameter. The lists are compared byte
// by byte, which also covers the fields no other test looks at.
TEST_F(EscTest, UnimarkModelsAreTheirSatoTwins) {
  const std::pair<const char*, const char*> twins[] = {{"Unimark U522", "Sato 8450"}, {"Unimark U420", "Sato 8400"}};
  for (auto [unimark, sato] : twins) {
    SCOPED_TRACE(unimark);
    DriverHost a(Driver()), b(Driver());
    ASSERT_EQ(a.Open(unimark), 1);
    ASSERT_EQ(b.Open(sato), 1);
    const auto fa = List<FontSpec>(a, DRV_ENUM_FONTS), fb = List<FontSpec>(b, DRV_ENUM_FONTS);
    ASSERT_EQ(fa.size(), fb.size());
    // The size check above must be an ASSERT: with lists of different length this loop would index
    // past the end of fb.
    for (std::size_t i = 0; i < fa.size(); ++i) EXPECT_EQ(std::memcmp(&fa[i], &fb[i], sizeof(FontSpec)), 0) << i;
    const auto ca = List<BarcodeSpec>(a, DRV_ENUM_BARCODES), cb = List<BarcodeSpec>(b, DRV_ENUM_BARCODES);
    ASSERT_EQ(ca.size(), cb.size());
    for (std::size_t i = 0; i < ca.size(); ++i) EXPECT_EQ(std::memcmp(&ca[i], &cb[i], sizeof(BarcodeSpec)), 0) << i;
    // These fields are read from the state itself because they steer the output, such as the width
    // reserve in the right alignment, and are not all visible in a capability answer.
    const auto& sa = *static_cast<esc::State*>(a.state());
    const auto& sb = *static_cast<esc::State*>(b.state());
    EXPECT_EQ(sa.subType, sb.subType);
    EXPECT_EQ(sa.widthReserve, sb.widthReserve);
    EXPECT_EQ(sa.vectorMaxDots, sb.vectorMaxDots);
    EXPECT_EQ(sa.maxWidth, sb.maxWidth);
    EXPECT_EQ(sa.stateWord4, sb.stateWord4);
    EXPECT_EQ(a.Send(CAP_MODEL_PARAM), 0);
    EXPECT_EQ(b.Send(CAP_MODEL_PARAM), 2);
  }
}

// --- Fitting and measuring ---------------------------------------------------

struct FitRow {
  // One request to DRV_FIT_FONT. Sizes are in thousandths of an inch; answer is 1 when the driver
  // changed the spec and 0 when it already fitted or the font index does not exist.
  const char* model;
  std::int16_t font;
  std::int32_t height, width;
  std::int32_t fittedHeight, fittedWidth;
  int answer;
};

// Bitmap fonts go to the nearest whole number of cells, from 1 to 12, in height and width
// separately. With the 52 by 34 cell of Small, 100 / 52 is nearest to 2 and 100 / 34 to 3, so 100
// by 100 becomes 104 by 102. Vector fonts are only clamped: the height limit of 512 dots at 203
// dpi is 512 * 1000 / 203 = 2522, and the width limits in these rows equal the height limits times
// 10 / 22, so 2522 gives 1146.
TEST_F(EscTest, FontsFitToWholeCellsOrVectorLimits) {
  const FitRow rows[] = {
      {"Sato 4638 Mark II", kSmall, 100, 100, 104, 102, 1},
      {"Sato 4638 Mark II", kSmall, 1000, 1000, 624, 408, 1},  // twelve cells
      {"Sato 4638 Mark II", kSmall, 20, 10, 52, 34, 1},        // below half a cell: one cell
      {"Sato 4638 Mark II", kSmall, 104, 102, 104, 102, 0},
      {"Sato 4638 Mark II", kStandardVector, 10, 10, 80, 37, 1},
      {"Sato 4638 Mark II", kStandardVector, 3000, 3000, 2522, 1146, 1},
      {"Sato 4638 Mark II", kStandardVector, -5, 500, 80, 500, 1},
      {"Sato 8450", kItalicVector, 3000, 3000, 1633, 742, 1},
      {"Sato 8400S", kStandardVector, 3000, 3000, 2142, 973, 1},  // 435 dots
      {"Sato 4638 Mark II", 14, 100, 100, 100, 100, 0},           // no such font
      {"Sato 4638 Mark II", -1, 100, 100, 100, 100, 0},
  };
  for (const FitRow& r : rows) {
    DriverHost h(Driver());
    ASSERT_EQ(h.Open(r.model), 1);
    FontSpec desc;
    desc.kind = FontSpec::kDevice;
    desc.index = r.font;
    desc.height = r.height;
    desc.averageWidth = r.width;
    // Set to the font's own spacing word, so that the answer depends on the size alone. With
    // another value the 104 by 102 row would answer 1, as the last check of this test shows.
    desc.driverWord = 4;
    SpecArgs args{&desc, 0};
    EXPECT_EQ(h.Send(DRV_FIT_FONT, &args), r.answer) << r.model << " " << r.font << " " << r.height;
    EXPECT_EQ(int(desc.height), r.fittedHeight) << r.model << " " << r.font << " " << r.height;
    EXPECT_EQ(int(desc.averageWidth), r.fittedWidth) << r.model << " " << r.font << " " << r.height;
  }
  // The spacing word is the font's own.
  Open("Sato 4760");
  FontSpec desc;
  desc.index = kSmall;
  desc.height = 104;
  desc.averageWidth = 102;
  desc.driverWord = 2;
  SpecArgs args{&desc, 0};
  // The size is already two by three whole cells, so the answer 1 comes solely from the spacing
  // word going from 2 to 4.
  EXPECT_EQ(host.Send(DRV_FIT_FONT, &args), 1);
  EXPECT_EQ(int(desc.driverWord), 4);
}

TEST_F(EscTest, BarHeightsAreClampedWhateverTheSymbology) {
  Open("Sato 4638 Mark II");
  // Pairs of height asked and height fitted: the limits are 10 and 2940, and a height between them
  // passes unchanged. Unlike font fitting, the answer stays 0 even when the height was changed.
  const std::pair<std::int16_t, std::int16_t> rows[] = {{5, 10}, {500, 500}, {3000, 2940}};
  for (auto [height, fitted] : rows) {
    BarcodeSpec desc;
    desc.symbology = sym::kUpcA;
    desc.height = height;
    desc.moduleWidth = 5;
    SpecArgs args{&desc, 0};
    EXPECT_EQ(host.Send(DRV_FIT_BARCODE, &args), 0);
    EXPECT_EQ(int(desc.height), fitted);
    EXPECT_EQ(int(desc.moduleWidth), 5) << "the module width is kept";
  }
}

// The driver adds up a table width per character, scaled by the font's average width. For \"AB\"
// at 100 the table gives 36 and 33, so 1200 + 1100 = 2300, and a tenth of that is 230. An answer
// of 0 leaves the measuring to the host.
TEST_F(EscTest, ProportionalVectorTextsAreMeasuredFromTheWidthTable) {
  Open("Sato 4638 Mark II");
  struct Row {
    std::int16_t font;
    const char* text;
    std::int32_t width;
    int answer;
  } rows[] = {
      {kStandardVector, "AB", 100, 230},        // (100 * 36 / 3 + 100 * 33 / 3) / 10
      {kStandardVector, "\xE9\x7F", 300, 240},  // no width of their own: 12 each
      {kItalicVector, "i", 77, 20},             // 77 * 9 / 3 = 231
      {kSmall, "AB", 100, 0},                   // a bitmap font: the host measures
  };
  for (const Row& r : rows) {
    FontSpec desc;
    desc.index = r.font;
    // Only the width is set: the measure does not need the height of the font.
    desc.averageWidth = r.width;
    MeasureArgs m{r.text, &desc, 0};
    EXPECT_EQ(host.Send(DRV_MEASURE_TEXT, &m), r.answer) << r.text;
  }
  DriverHost fixed(Driver());
  // Options have to be in place before Open, which is where the driver takes them over.
  fixed.options = {{"Vector Font Spacing:", "Fixed"}};
  ASSERT_EQ(fixed.Open("Sato 4638 Mark II"), 1);
  FontSpec desc;
  desc.index = kStandardVector;
  desc.averageWidth = 100;
  MeasureArgs m{"AB", &desc, 0};
  EXPECT_EQ(fixed.Send(DRV_MEASURE_TEXT, &m), 0) << "fixed spacing: the host measures";
}

// --- Options -------------------------------------------------------------------

TEST_F(EscTest, OptionsSetTheirFieldsByModel) {
  struct Row {
    const char* model;
    std::map<std::string, std::string> options;
    // The same text can mean another code on another model: \"Very Fast\" is 7 on the 4638 and
    // 8450 but 4 on the 8400. maxCopies is 0 when the driver waits for each page.
    int speed, sensor, dpi, maxCopies, storedFormat, recallMode;
  } rows[] = {
      {"Sato 4638 Mark II", {{"Printing Speed:", "Very Fast"}}, 7, 0, 203, 9999, 2, 0},
      {"Sato 4760", {{"Printing Speed:", "Medium"}, {"Sensor Type:", "Tag Hole"}}, 3, 0, 203, 9999, 2, 0},
      {"Sato 8400", {{"Printing Speed:", "Very Fast"}, {"Use Overlay Buffer:", "No"}}, 4, 0, 203, 9999, 0, 3},
      {"Sato 8400S", {{"Printing Speed:", "Medium"}, {"Sensor Type:", "None"}}, 2, 2, 203, 9999, 2, 0},
      {"Sato 8450", {{"Printing Speed:", "Very Fast"}, {"Dots Per Inch:", "200"}}, 7, 0, 300, 9999, 2, 0},
      {"Sato 8450", {{"Dots Per Inch:", "100"}, {"Use Overlay Buffer:", "After Images"}}, 3, 0, 100, 9999, 1, 0},
      {"Sato 4638 Mark II", {{"Dots Per Inch:", "150"}, {"Wait For Page Done:", "Yes"}}, 5, 0, 152, 0, 2, 0},
      {"Sato 4638 Mark II", {{"Printing Speed:", "slow"}}, 5, 0, 203, 9999, 2, 0},  // texts match exactly
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.model);
    DriverHost h(Driver());
    h.options = r.options;
    ASSERT_EQ(h.Open(r.model), 1);
    const auto& s = *static_cast<esc::State*>(h.state());
    EXPECT_EQ(s.speedCode, r.speed);
    EXPECT_EQ(s.sensorType, r.sensor);
    EXPECT_EQ(h.Send(CAP_DPI_X), r.dpi);
    // The dot pitch is in ten-thousandths of an inch, truncated: 49 at 203 dpi, 65 at 152 and 33
    // at 300.
    EXPECT_EQ(int(s.dotPitchX), 10000 / r.dpi);
    EXPECT_EQ(h.Send(CAP_MAX_COPIES), r.maxCopies);
    // Replicates follow from the copies: a driver that waits answers 0 to both.
    EXPECT_EQ(h.Send(CAP_REPLICATES), r.maxCopies > 1 ? 1 : 0);
    EXPECT_EQ(h.Send(CAP_STORED_FORMAT), r.storedFormat);
    EXPECT_EQ(h.Send(CAP_RECALL_MODE), r.recallMode);
    // Two bits of the feature word mirror the waiting option: 1 without waiting, 2 with it.
    EXPECT_EQ((s.featureWord >> 10) & 3, r.maxCopies ? 1 : 2);
  }
  // The 4760 ignores \"Tag Hole\" in its effective sensorType, which stayed 0 in the row above,
  // yet optionValues keeps the choice. Both must be preserved: one drives the output, the other is
  // what the user picked.
  DriverHost gauge(Driver());
  gauge.options = {{"Sensor Type:", "Tag Hole"}};
  ASSERT_EQ(gauge.Open("Sato 4760"), 1);
  EXPECT_EQ(static_cast<esc::State*>(gauge.state())->optionValues[4], 1) << "kept as chosen";
}

// \"150\" on a 203 dpi printer means 152 dpi, and all sizes derived from the dot pitch have to
// move with it, the cells of bitmap fonts as well as the limits of vector fonts.
TEST_F(EscTest, ResolutionRecomputesEveryFontSize) {
  Open("Sato 4638 Mark II", {{"Dots Per Inch:", "150"}});
  const auto fonts = List<FontSpec>(host, DRV_ENUM_FONTS);
  // Dot pitch 65: (7 * 65 / 10) * 14 / 9 = 70 and (7 * 65 + 5) / 10 = 46.
  EXPECT_EQ(int(fonts[kSmall].height), 70);
  EXPECT_EQ(int(fonts[kSmall].averageWidth), 46);
  FontSpec desc;
  // Asks for more than the vector limit, so that the fitted size is the limit itself at the new
  // resolution.
  desc.index = kStandardVector;
  desc.height = 5000;
  desc.averageWidth = 5000;
  SpecArgs args{&desc, 0};
  host.Send(DRV_FIT_FONT, &args);
  EXPECT_EQ(int(desc.height), 3368);  // 512 * 1000 / 152
  EXPECT_EQ(int(desc.averageWidth), 1530);
  // The seven bitmap fonts at 203 dpi, by index; from index 7 on the fonts are vectors without a
  // cell. The first pair with dot pitch 49: 7 * 49 / 10 = 34, then 34 * 14 / 9 = 52 for the
  // height, and (7 * 49 + 5) / 10 = 34 for the width.
  const std::int32_t heights[] = {52, 90, 129, 166, 182, 197, 334}, widths[] = {34, 49, 74, 83, 108, 98, 147};
  DriverHost dpi203(Driver());
  ASSERT_EQ(dpi203.Open("Sato 8400"), 1);
  const auto at203 = List<FontSpec>(dpi203, DRV_ENUM_FONTS);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(int(at203[i].height), heights[i]) << i;
    EXPECT_EQ(int(at203[i].averageWidth), widths[i]) << i;
  }
}

TEST_F(EscTest, OptionsRoundTripThroughVtxIni) {
  testing_support::TempWindowsDir windir;
  // The section is named by model and port. The file leaves out four of the ten options, which
  // must come back as defaults, and gives one text the model does not offer.
  windir.Write("VTX.INI",
               "[Sato 8450,LPT1:]\r\n"
               "Cutting Enabled:=End Of Batch\r\n"
               "Printing Speed:=Very Fast\r\n"
               "Vector Font Spacing:=Fixed\r\n"
               "Dots Per Inch:=200\r\n"
               "Print Darkness:=Med-Dark\r\n"
               "Store STX/ETX:=No\r\n");
  // Has to be set before Open, so that the options come from the file instead of the map in the
  // host.
  host.useIni = true;
  ASSERT_EQ(host.Open("Sato 8450"), 1);
  EXPECT_EQ(St().cuttingMode, 2);
  EXPECT_EQ(St().speedCode, 7);
  EXPECT_EQ(St().vectorSpacing, 0);
  EXPECT_EQ(St().dpiChoice, 2) << "\"200\" is no choice of the 8450";
  EXPECT_EQ(St().darkness, 4);
  EXPECT_EQ(St().storeStxEtx, 0);
  host.Close();
  // After Close the file holds all ten options, with the absent ones filled in with their defaults
  // and the unknown \"200\" replaced by the 300 that was in effect.
  const std::string ini = windir.Read("VTX.INI");
  for (const char* line :
       {"Cutting Enabled:=End Of Batch", "Printing Speed:=Very Fast", "Smooth Text:=Enabled",
        "Vector Font Spacing:=Fixed", "Sensor Type:=Label Gap", "Wait For Page Done:=No",
        "Use Overlay Buffer:=Before Images", "Print Darkness:=Med-Dark", "Dots Per Inch:=300", "Store STX/ETX:=No"}) {
    EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
  }
  // A second host opened from the rewritten file shows that the saved texts can be read back.
  DriverHost again(Driver());
  again.useIni = true;
  ASSERT_EQ(again.Open("Sato 8450"), 1);
  const auto& s = *static_cast<esc::State*>(again.state());
  EXPECT_EQ(s.cuttingMode, 2);
  EXPECT_EQ(s.vectorSpacing, 0);
  // The spacing option reaches the output through the font code: fixed spacing puts a B here,
  // which appears as <ESC>$B in a text, where proportional spacing sends <ESC>$A.
  EXPECT_EQ(std::string(s.fonts[kStandardVector].fontCode), "B0");
}

TEST_F(EscTest, EditedOptionsAreListedAppliedAndSaved) {
  Open("Sato 8450");
  int count = 0;
  std::string dpiChoices;
  // Takes the place of the dialog: it runs inside the DRV_EDIT_OPTIONS request, checks the table
  // it is handed and edits the values in place. The count and the choices are carried out by
  // reference and checked after the request.
  host.optionDialog = [&](void* table) {
    auto* t = static_cast<drv::OptionTable*>(table);
    count = t->count;
    EXPECT_EQ(std::string(t->options[8].label), "Dots Per Inch:");
    EXPECT_EQ(t->options[8].type, 'M');
    EXPECT_EQ(int(t->options[8].range), 0);
    EXPECT_EQ(int(t->options[8].value), 2);
    // The choices are one block of NUL-terminated texts closed by an empty one, so the length must
    // be given: 4 + 4 + 5 = 13 bytes. An assign without it would stop after \"100\".
    dpiChoices.assign(t->options[8].choices, 13);
    t->options[3].value = 0;  // "Fixed"
    t->options[8].value = 7;  // out of range: the default
  };
  OptionsDialogArgs dialog{0, "VTX.INI"};
  host.Send(DRV_EDIT_OPTIONS, &dialog);
  EXPECT_EQ(count, 10);
  // The literal is split because \"\\0150\" in one piece would be read as the octal escape \\015
  // followed by a 0. The length 13 keeps the NULs inside the string.
  EXPECT_EQ(dpiChoices, std::string("100\0"
                                    "150\0"
                                    "300\0\0",
                                    13));
  EXPECT_EQ(St().vectorSpacing, 0);
  EXPECT_EQ(St().dpiChoice, 2);
  // What is saved is the text of a choice, not its index, and the out-of-range 7 is saved as the
  // default it became.
  EXPECT_EQ(host.saved["Vector Font Spacing:"], "Fixed");
  EXPECT_EQ(host.saved["Dots Per Inch:"], "300");
}

// Two printers on one loaded library keep their own settings.
TEST_F(EscTest, EachDriverObjectKeepsItsOwnFontCodesAndOverlay) {
  // The order matters: the fixed-spacing printer is opened first and used again after the second
  // one has opened with defaults. If font codes or overlay settings lived in the library and not
  // in each driver's state, the second Open would overwrite them and the checks on the first would
  // fail.
  DriverHost fixed(Driver());
  InLabel(fixed, "Sato 4638 Mark II", {{"Vector Font Spacing:", "Fixed"}, {"Use Overlay Buffer:", "No"}});
  InLabel("Sato 4638 Mark II");
  EXPECT_EQ(fixed.Send(CAP_STORED_FORMAT), 0);
  EXPECT_EQ(fixed.Send(CAP_RECALL_MODE), 3);
  EXPECT_EQ(host.Send(CAP_STORED_FORMAT), 2);
  EXPECT_EQ(host.Send(CAP_RECALL_MODE), 0);
  EXPECT_EQ(TextOn(fixed, "AB", kStandardVector, 41, 21), "<ESC>$B,44,40,0<ESC>V0374<ESC>H0221<ESC>$=AB");
  EXPECT_EQ(T("AB", kStandardVector, 203, 406, 41, 21), "<ESC>$A,44,40,0<ESC>V0374<ESC>H0221<ESC>$=AB");
}

// --- Whole jobs ------------------------------------------------------------------

TEST_F(EscTest, JobOnThe4638StoresTheOverlayAndFillsEachLabel) {
  Open("Sato 4638 Mark II");
  // Must come before Start, because the job start writes the label size. The command carries it in
  // millimetres, rounded: 6000 thousandths are 152.4 mm and give 152, 4000 are 101.6 mm and give
  // 102.
  PageSize(4000, 6000);
  // The area has to cover the whole label: the default one ends at 3000 thousandths, just where
  // the texts at 609 dots lie.
  area = {0, 0, 4000, 6000};
  EXPECT_EQ(Start(), "<STX><ESC>A<ESC>A10L152102<ESC>CS5<ESC>*&<ESC>Z<ETX><STX><ESC>A");
  host.Send(DRV_SET_PRINT_AREA, &area);
  // The job start has left a group open with <STX><ESC>A. The format writes straight into it,
  // which is why the expected bytes below begin without a frame and still end with <ETX>.
  Format(DRV_FORMAT_BEGIN);
  std::string format = Readable(host.TakeOutput());
  format += T("ABC", kSmall, 203, 406, 41, 21, 0, 100, 0);
  format += T("XYZ", kSmall, 203, 609, 41, 21);  // variable: not in the overlay
  // Corners are converted one by one and the size counts both ends. Across, 203 and 406 dots are
  // 1000 and 2000 thousandths, plus a shift of 90 they land on 221 and 424, so the width is 424 -
  // 221 + 1 = 204. Down, 213 dots truncate to 1049 and then to 212, so the height is 212 - 203 + 1
  // = 10.
  format += B({203, 203, 406, 213, 0, 0, 100, kConstantImage});
  Format(DRV_FORMAT_END);
  format += Readable(host.TakeOutput());
  EXPECT_EQ(format,
            "<ESC>U<ESC>L0304<ESC>V0378<ESC>H0221ABC"
            "<ESC>V0203<ESC>H0221<ESC>FW10H0204"
            "<ESC>&<ESC><NUL>00<ESC>Z<ETX>" +
                kLabelTail);

  // With the overlay \"Before Images\" the label begin already recalls it with <ESC>/. Constant
  // items sent afterwards must produce no bytes, or they would be printed on top of the overlay.
  std::string page = Page();
  page += T("ABC", kSmall, 203, 406, 41, 21, 0, 100, 0);  // constant: the overlay's
  page += T("DEF", kSmall, 203, 609, 41, 21);
  page += B({203, 203, 406, 213, 0, 0, 100, kConstantImage});
  page += B({203, 203, 406, 213, 0, 0, 100, kVariableImage});
  drivertest::BarcodeCase upc;
  upc.symbology = sym::kUpcA;
  upc.data = "01234567890";
  upc.height = 102;
  upc.moduleWidth = 2;
  // The check digit is passed apart from the eleven data digits. The output puts a 0 in front and
  // the check digit behind them, 0 01234567890 5, after the module width 02 and the height 101:
  // 102 dots become 502 thousandths and truncate to 101.
  upc.encoderChar = '5';
  page += C(upc);
  page += EndPage();
  EXPECT_EQ(page,
            "<STX><ESC>A<ESC>AR<ESC>/"
            "<ESC>U<ESC>L0304<ESC>V0581<ESC>H0221DEF"
            "<ESC>V0203<ESC>H0221<ESC>FW10H0204"
            "<ESC>V0304<ESC>H0221<ESC>B3021010012345678905"
            "<ESC>Q1<ESC><NUL>00<ESC>Z<ETX>" +
                kLabelTail);
  EXPECT_EQ(End(), kJobTail + "<STX><ESC>A<ESC>*&<ESC>Z<ETX>");
}

TEST_F(EscTest, JobOnThe4760WithDarknessAndTheEndOfBatchCut) {
  // Without an overlay there is nothing to recall, so constant items have to be sent with each
  // label. The page below therefore shows the constant text and bar that the 4638 job left out.
  Open("Sato 4760", {{"Use Overlay Buffer:", "No"},
                     {"Sensor Type:", "Tag Hole"},
                     {"Cutting Enabled:", "End Of Batch"},
                     {"Print Darkness:", "Medium"}});
  EXPECT_EQ(host.Send(CAP_STORED_FORMAT), 0);
  PageSize(4000, 6000);
  area = {0, 0, 4000, 6000};
  EXPECT_EQ(Start(),
            "<STX><ESC>A<ESC>A10L152102<ESC>#E3<ESC>Z<ETX>"
            "<STX><ESC>A<ESC>CS5<ESC>*&<ESC>Z<ETX><STX><ESC>A");
  std::string page = Page();
  // No right alignment; every y less a quarter inch.
  page += T("ABC", kSmall, 203, 406, 41, 21, 0, 100, 0);
  // The same bar as on the 4638 comes out one dot higher because the shift happens before
  // truncation: 1000 - 250 = 750 gives 152 and 1049 - 250 = 799 gives 162, so 162 - 152 + 1 = 11.
  page += B({203, 203, 406, 213, 0, 0, 100, kConstantImage});
  page += EndPage();
  EXPECT_EQ(page,
            "<STX><ESC>A<ESC>AX"
            "<ESC>U<ESC>L0304<ESC>V0327<ESC>H0203ABC"
            "<ESC>V0152<ESC>H0203<ESC>FW11H0204"
            "<ESC>Q1<ESC>Z<ETX>" +
                kLabelTail)
      << "no cut bytes on the 4760";
  // \"End Of Batch\" makes the job end print a label of its own, with the cut command <ESC><NUL>01
  // and a text explaining it, before the closing group.
  EXPECT_EQ(End(), kJobTail +
                       "<STX><ESC>A<ESC><NUL>01"
                       "<ESC>V0010<ESC>H0001**End Of Batch**"
                       "<ESC>V0040<ESC>H0001This Label Prints"
                       "<ESC>V0060<ESC>H0001With Cutting At End"
                       "<ESC>V0080<ESC>H0001Of Batch Enabled<ESC>Z<ETX>"
                       "<STX><ESC>A<ESC>*&<ESC>Z<ETX>");
}

TEST_F(EscTest, JobOnThe8450WithTheDensityGroupAndTheOverlayAfter) {
  // \"After Images\" moves the recall <ESC>/ behind the label's items, right before the quantity.
  // It is sent even though no format was stored in this job. \"Every Label\" puts the cut command
  // into each label, so the job end has no extra label.
  Open("Sato 8450", {{"Use Overlay Buffer:", "After Images"}, {"Cutting Enabled:", "Every Label"}});
  PageSize(4000, 6000);
  area = {0, 0, 4000, 6000};
  EXPECT_EQ(Start(),
            "<STX><ESC>A<ESC>CS3<ESC>*&<ESC>Z<ETX>"
            "<STX><ESC>A<ESC>#D1<ESC>Z<ETX><STX><ESC>A");
  std::string page = Page();
  // 300 dpi, the label right-aligned by one inch.
  page += T("AB", kStandardVector, 300, 600, 60, 30);
  // The page shows the shift at 300 dpi: 300 dots are 1000 thousandths, the label lies 5000 - 4000
  // = 1000 to the right, and 2000 thousandths are 600 dots.
  page += EndPage();
  EXPECT_EQ(page,
            "<STX><ESC>A<ESC>AR"
            "<ESC>$A,66,60,0<ESC>V0551<ESC>H0600<ESC>$=AB"
            "<ESC>/<ESC>Q1<ESC><NUL>01<ESC>Z<ETX>" +
                kLabelTail);
  EXPECT_EQ(End(), kJobTail + "<STX><ESC>A<ESC>*&<ESC>Z<ETX>");
}

TEST_F(EscTest, JobStartByModelAndOptions) {
  struct Row {
    const char* model;
    std::map<std::string, std::string> options;
    // The label length asked for, in thousandths; the width is 4000 in all rows. 8000 is 203.2 mm
    // and gives 203, 20000 is held to the 4638's longest label of 14000 and gives 356, and 500
    // would be 12.7 mm but is raised to 030.
    std::int32_t length;
    const char* bytes;
  } rows[] = {
      {"Sato 4638 Mark II", {}, 8000, "<STX><ESC>A<ESC>A10L203102<ESC>CS5<ESC>*&<ESC>Z<ETX><STX><ESC>A"},
      {"Sato 4638 Mark II",
       {{"Sensor Type:", "None"}},
       20000,
       "<STX><ESC>A<ESC>A10T356102<ESC>CS5<ESC>*&<ESC>Z<ETX><STX><ESC>A"},
      {"Sato 4760", {}, 500, "<STX><ESC>A<ESC>A10L030102<ESC>CS5<ESC>*&<ESC>Z<ETX><STX><ESC>A"},
      {"Sato 8400",
       {{"Print Darkness:", "Dark"}},
       6000,
       "<STX><ESC>A<ESC>#E5<ESC>Z<ETX><STX><ESC>A<ESC>CS3<ESC>*&<ESC>Z<ETX><STX><ESC>A"},
      {"Unimark U522",
       {{"Dots Per Inch:", "100"}},
       6000,
       "<STX><ESC>A<ESC>CS3<ESC>*&<ESC>Z<ETX><STX><ESC>A<ESC>#D3<ESC>Z<ETX><STX><ESC>A"},
      {"Sato 8450",
       {{"Dots Per Inch:", "150"}, {"Store STX/ETX:", "No"}},
       6000,
       "<ESC>A<ESC>CS3<ESC>*&<ESC>Z<ESC>A<ESC>#D2<ESC>Z<ESC>A"},
  };
  // The groups have a fixed order: darkness comes before speed, and the density group of the 300
  // dpi models after it, with 1, 2 and 3 for 300, 150 and 100 dpi. The darkness group appears only
  // when a darkness was chosen, and the sensor \"None\" turns the L of the size command into a T.
  for (const Row& r : rows) {
    DriverHost h(Driver());
    h.options = r.options;
    ASSERT_EQ(h.Open(r.model), 1);
    PageGeometry g;
    g.maxWidth = g.requestedWidth = 4000;
    g.maxLength = g.requestedLength = r.length;
    GeometryArgs ga{&g};
    h.Send(DRV_FIT_PAGE, &ga);
    h.TakeOutput();
    h.Send(DRV_JOB_START);
    EXPECT_EQ(Readable(h.TakeOutput()), r.bytes) << r.model << " " << r.length;
  }
}

// A whole job's bytes with the default framing and without it.
std::string WholeJob(const char* stxEtx) {
  // Returns the raw bytes, not the readable form, so that the caller can count and remove the
  // framing bytes themselves.
  DriverHost h(Driver());
  h.options = {{"Store STX/ETX:", stxEtx}, {"Cutting Enabled:", "End Of Batch"}, {"Print Darkness:", "Light"}};
  EXPECT_EQ(h.Open("Sato 8450"), 1);
  h.Send(DRV_JOB_START);
  // A format belongs to no page: its number and copies are 0 and it carries no geometry. The label
  // further down brings its own.
  LabelArgs format{0, 1, 0, nullptr};
  h.Send(DRV_FORMAT_BEGIN, &format);
  h.Send(DRV_FORMAT_END, &format);
  PageGeometry g;
  g.requestedWidth = 4000;
  g.requestedLength = 3000;
  LabelArgs l{1, 1, 1, &g};
  h.Send(DRV_LABEL_BEGIN, &l);
  h.Send(DRV_LABEL_END, &l);
  h.Send(DRV_JOB_END);
  return h.TakeOutput();
}

TEST_F(EscTest, WithoutStxEtxOnlyTheFramingBytesGo) {
  std::string framed = WholeJob("Yes");
  const std::string plain = WholeJob("No");
  // Four groups are opened by the job start, for darkness, speed, density and the one the format
  // closes. One is the label, and two come from the job end, the end-of-batch label and the
  // closing group.
  EXPECT_EQ(std::count(framed.begin(), framed.end(), '\x02'), 7);
  EXPECT_EQ(std::count(framed.begin(), framed.end(), '\x03'), 7) << "the format closes the job start's open group";
  // Once the STX and ETX bytes are removed the two jobs must be identical, which shows that the
  // option touches nothing but the frame.
  framed.erase(std::remove_if(framed.begin(), framed.end(), [](char c) { return c == '\x02' || c == '\x03'; }),
               framed.end());
  EXPECT_EQ(framed, plain);
}

TEST_F(EscTest, SensorNoneMarksTheStoredFormatsLastRow) {
  Open("Sato 8400S", {{"Sensor Type:", "None"}});
  // At 3000 thousandths the label has 609 rows, so the mark's row 608 is the last one counted from
  // 0.
  PageSize(4000, 3000);
  JobStart();
  host.Send(DRV_SET_PRINT_AREA, &area);
  Format(DRV_FORMAT_BEGIN);
  // Drops what the begin wrote: the mark is drawn by the format end, so only its bytes are
  // compared.
  host.TakeOutput();
  Format(DRV_FORMAT_END);
  EXPECT_EQ(Readable(host.TakeOutput()),
            "<ESC>V0608<ESC>H0001<ESC>FW02H0003<ESC>&<ESC><NUL>00<ESC>Z<ETX>" + kLabelTail);

  DriverHost narrow(Driver());
  narrow.options = {{"Sensor Type:", "None"}};
  ASSERT_EQ(narrow.Open("Sato 4638 Mark II"), 1);
  PageGeometry g;
  g.maxWidth = g.requestedWidth = 4000;
  g.maxLength = g.requestedLength = 3000;
  GeometryArgs ga{&g};
  narrow.Send(DRV_FIT_PAGE, &ga);
  // The area must be set before the format, because the mark is clipped to it. Here it starts 90
  // thousandths to the right, about 18 dots, and the mark at dot 1 falls outside.
  narrow.Send(DRV_SET_PRINT_AREA, &area);
  LabelArgs format{0, 1, 0, nullptr};
  narrow.Send(DRV_FORMAT_BEGIN, &format);
  narrow.TakeOutput();
  narrow.Send(DRV_FORMAT_END, &format);
  EXPECT_EQ(Readable(narrow.TakeOutput()), "<ESC>&<ESC><NUL>00<ESC>Z<ETX>" + kLabelTail)
      << "the mark lies left of the right-aligned print area";
}

// The shift is the model's widest label, less a reserve, less the label's width. On the 8400 that
// is 5000 - 910 - 3000 = 1090; 203 dots are 1000 thousandths, and 2090 * 203 / 1000 truncates to
// 424. The 8400S and the 4760 do not shift, but the 4760 takes 250 off every y, so 750 gives 152.
TEST_F(EscTest, ToDeviceRightAlignsNarrowLabels) {
  struct Row {
    const char* model;
    std::int32_t labelWidth;
    std::int32_t x, y;  // dots in
    const char* position;
  } rows[] = {
      {"Sato 4638 Mark II", 4000, 203, 203, "<ESC>V0203<ESC>H0221"},  // shift 90
      {"Sato 4638 Mark II", 4090, 203, 203, "<ESC>V0203<ESC>H0203"},
      {"Sato 8400", 3000, 203, 203, "<ESC>V0203<ESC>H0424"},  // (5000 - 910) - 3000
      {"Sato 8400S", 3000, 203, 203, "<ESC>V0203<ESC>H0203"},
      {"Sato 8450", 3000, 300, 300, "<ESC>V0300<ESC>H0900"},
      {"Sato 4760", 3000, 203, 203, "<ESC>V0152<ESC>H0203"},
  };
  for (const Row& r : rows) {
    DriverHost h(Driver());
    ASSERT_EQ(h.Open(r.model), 1);
    // Reaches far beyond the label on all sides, so that no clipping can move the corner of the
    // bar.
    PrintAreaArgs big{-10000, -10000, 20000, 20000};
    PageGeometry g;
    g.requestedWidth = r.labelWidth;
    g.requestedLength = 3000;
    LabelArgs l{1, 1, 1, &g};
    h.Send(DRV_JOB_START);
    h.Send(DRV_LABEL_BEGIN, &l);
    h.Send(DRV_SET_PRINT_AREA, &big);
    h.TakeOutput();
    ShapeArgs bar{r.x, r.y, r.x + 100, r.y + 100, 0, 0, 100, kVariableImage};
    h.Send(DRV_BAR, &bar);
    // The vertical and horizontal positions take 20 characters in the readable form, where <ESC>
    // counts as five. The size of the bar after them is not compared.
    EXPECT_EQ(Readable(h.TakeOutput()).substr(0, 20), r.position) << r.model << " " << r.labelWidth;
  }
}

// --- Copies ------------------------------------------------------------------------

TEST_F(EscTest, CopiesArePrintedByTheQuantityOrRepeatedOneByOne) {
  // Without waiting, the printer makes the copies from the quantity command. With waiting, the
  // driver sends a quantity of 1 and repeats the label itself, so that it stays in step with each
  // page.
  InLabel("Sato 4638 Mark II");
  LabelEnd();
  host.TakeOutput();
  Page(2, 3);
  EXPECT_EQ(EndPage(), "<ESC>Q3<ESC><NUL>00<ESC>Z<ETX>" + kLabelTail) << "no repeat without waiting";

  DriverHost wait(Driver());
  wait.options = {{"Wait For Page Done:", "Yes"}};
  ASSERT_EQ(wait.Open("Sato 4638 Mark II"), 1);
  wait.Send(DRV_JOB_START);
  LabelArgs l{1, 1, 3, &geometry};
  wait.Send(DRV_LABEL_BEGIN, &l);
  wait.TakeOutput();
  wait.Send(DRV_LABEL_END, &l);
  // Three copies are three labels: the label itself and two repeats.
  EXPECT_EQ(Readable(wait.TakeOutput()), "<ESC>Q1<ESC><NUL>00<ESC>Z<ETX>" + kLabelTail + kRepeat + kRepeat);
  // A label with a single copy after one with three must bring no repeats: the count comes from
  // the label just ended.
  LabelArgs one{2, 1, 1, &geometry};
  wait.Send(DRV_LABEL_BEGIN, &one);
  wait.TakeOutput();
  wait.Send(DRV_LABEL_END, &one);
  EXPECT_EQ(Readable(wait.TakeOutput()), "<ESC>Q1<ESC><NUL>00<ESC>Z<ETX>" + kLabelTail);
}

// --- Client runs ---------------------------------------------------------------------

TEST_F(EscTest, StoreFormatRunDownloadsTheOverlayForEachLabel) {
  // The host must have its client before the driver is opened, since in these runs the driver
  // calls back to have the labels rendered.
  host.withClient = true;
  Open("Sato 8400");
  host.TakeOutput();
  ClientRunArgs run;
  run.labelCount = 2;
  EXPECT_EQ(host.Send(DRV_STORE_FORMAT, &run), 0);
  // No job start was sent: the run writes those bytes itself. Both labels are rendered inside one
  // format, so there is a single <ESC>& at the end, not one per label.
  EXPECT_EQ(Readable(host.TakeOutput()),
            "<STX><ESC>A<ESC>CS3<ESC>*&<ESC>Z<ETX><STX><ESC>A"
            "<ESC>&<ESC><NUL>00<ESC>Z<ETX>" +
                kLabelTail);
  EXPECT_EQ(host.ClientNumbers(),
            (std::vector<std::uint16_t>{CLIENT_SELECT_LABEL, CLIENT_PREPARE_FORMAT, CLIENT_RENDER_LABEL,
                                        CLIENT_SELECT_LABEL, CLIENT_PREPARE_FORMAT, CLIENT_RENDER_LABEL}));
  // The fourth call selects the second label; label numbers count from 1.
  EXPECT_EQ(host.clientLog[3].arg, 2);
  ASSERT_TRUE(host.clientLog[5].render);
  // The masks are the reverse of those in a printing run with an overlay, where the first is 31
  // and the second 0. Here the first set stays out and the second is rendered into the overlay.
  EXPECT_EQ(host.clientLog[5].render->firstMask, 0);
  EXPECT_EQ(host.clientLog[5].render->secondMask, 31);
  EXPECT_EQ(host.clientLog[5].render->labelIndex, 2);
  // The mode is left on the stored format after the run.
  EXPECT_EQ(St().mode, drv::kModeStoredFormat);

  DriverHost plain(Driver());
  plain.withClient = true;
  plain.options = {{"Use Overlay Buffer:", "No"}};
  ASSERT_EQ(plain.Open("Sato 8400"), 1);
  plain.Send(DRV_STORE_FORMAT, &run);
  EXPECT_TRUE(plain.clientLog.empty()) << "no overlay: nothing to render";
}

// Checks which client calls a run makes and in what order, along with the quantity each batch
// carries. 25 copies make one batch of 25, or 25 batches of one when the driver waits for the
// page.
TEST_F(EscTest, PrintCopiesRunsOneBatchOrOneLabelABatch) {
  struct Row {
    const char* wait;
    const char* overlay;
    int batches;
    const char* quantity;
  } rows[] = {
      {"No", "Before Images", 1, "<ESC>Q25"}, {"Yes", "Before Images", 25, "<ESC>Q1"}, {"No", "No", 1, "<ESC>Q25"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.wait) + " " + r.overlay);
    DriverHost h(Driver());
    h.withClient = true;
    h.options = {{"Wait For Page Done:", r.wait}, {"Use Overlay Buffer:", r.overlay}};
    ASSERT_EQ(h.Open("Sato 4638 Mark II"), 1);
    ClientRunArgs run;
    run.page = 4;
    run.copies = 25;
    run.labelCount = 2;
    // A run starts with its stored format, which starts the job.
    h.Send(DRV_STORE_FORMAT, &run);
    // Drops the bytes and calls of the stored format, so that the checks below see the printing
    // run alone.
    h.TakeOutput();
    h.clientLog.clear();
    EXPECT_EQ(h.Send(DRV_PRINT_COPIES, &run), 1);
    const std::string out = Readable(h.TakeOutput());
    std::size_t quantities = 0;
    // Each hit is stepped over by the ++at, or the search would find the same command forever.
    for (std::size_t at = 0; (at = out.find("<ESC>Q", at)) != std::string::npos; ++at) ++quantities;
    EXPECT_EQ(quantities, static_cast<std::size_t>(r.batches));
    EXPECT_NE(out.find(r.quantity), std::string::npos);
    EXPECT_EQ(out.find("<ESC>C"), std::string::npos) << "a batch beyond one copy only when not waiting";
    const bool stored = std::string(r.overlay) != "No";
    std::vector<std::uint16_t> batch;
    // With a stored overlay a batch first prepares all labels in a pass of their own and then
    // selects each again to render it. Without one, format and label are prepared right before
    // each rendering.
    if (stored) batch = {CLIENT_SELECT_LABEL, CLIENT_PREPARE_LABEL, CLIENT_SELECT_LABEL, CLIENT_PREPARE_LABEL};
    for (int j = 0; j < 2; ++j) {
      batch.push_back(CLIENT_SELECT_LABEL);
      if (!stored) batch.insert(batch.end(), {CLIENT_PREPARE_FORMAT, CLIENT_PREPARE_LABEL});
      batch.push_back(CLIENT_RENDER_LABEL);
    }
    batch.push_back(CLIENT_BATCH_END);
    // The label count is asked once for the run, not per batch. A batch has nine calls either way,
    // so the waiting row expects 1 + 25 * 9 = 226 of them.
    std::vector<std::uint16_t> expected{CLIENT_LABEL_COUNT};
    for (int b = 0; b < r.batches; ++b) expected.insert(expected.end(), batch.begin(), batch.end());
    EXPECT_EQ(h.ClientNumbers(), expected);
    // Searches from the back, so this is the last label rendered, with index 2.
    const auto render = std::find_if(h.clientLog.rbegin(), h.clientLog.rend(),
                                     [](const auto& c) { return c.number == CLIENT_RENDER_LABEL; });
    ASSERT_NE(render, h.clientLog.rend());
    EXPECT_EQ(render->render->firstMask, 31);
    // With the overlay stored the second mask is 0, as that part is already in the printer.
    // Without it both sets have to be rendered with each label.
    EXPECT_EQ(render->render->secondMask, stored ? 0 : 31);
    EXPECT_EQ(render->render->labelIndex, 2);
    h.clientLog.clear();
    // Finishing the run tells the client and writes the same bytes as an ordinary job end, so no
    // DRV_JOB_END is needed after it.
    h.Send(DRV_FINISH_RUN, &run);
    EXPECT_EQ(h.ClientNumbers(), std::vector<std::uint16_t>{CLIENT_RUN_END});
    EXPECT_EQ(Readable(h.TakeOutput()), kJobTail + "<STX><ESC>A<ESC>*&<ESC>Z<ETX>");
  }
}

}  // namespace
