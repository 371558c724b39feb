// BANGLBL through its DISPATCH: models, listings, fitting and measuring,
// options, the job, label and trailer lines, copies and the client runs.
// Expected bytes are worked out by hand from the printer's command rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drivers/bang/tests/bang_fixture.h"
#include "testing/command/command.h"
#include "testing/windir/temp_windir.h"

namespace {

using drivertest::DriverHost;
using drivertest::List;
using drivertest::Readable;
using namespace bangtest;

// --- Models, listings and capabilities -------------------------------------

// A model as the print program learns it: its listings, its page limits
// and defaults, in one line.
std::string Summary(DriverHost& h) {
  // After DRV_GET_GEOMETRY the requested size holds the driver's defaults, so the last "by" pair
  // in the line shows those. The dots are that width at the current resolution: 4250 thousandths
  // make 425 at 100 dpi.
  const PageGeometry g = Bang::Limits(h);
  return std::to_string(List<FontSpec>(h, DRV_ENUM_FONTS).size()) + " fonts, " +
         std::to_string(List<BarcodeSpec>(h, DRV_ENUM_BARCODES).size()) + " codes, up to " +
         std::to_string(g.maxWidth) + " by " + std::to_string(g.maxLength) + ", " + std::to_string(g.requestedWidth) +
         " by " + std::to_string(g.requestedLength) + ", " + std::to_string(g.widthDots) + " dots, param " +
         std::to_string(h.Send(CAP_MODEL_PARAM));
}

// The names DRV_ENUM_MODELS lists for a product code.
std::vector<std::string> ModelsFor(DriverHost& h, const char code[3]) {
  std::vector<std::string> names;
  // The callback captures nothing, so the vector travels through the context pointer. Each name is
  // copied into a string as it arrives, and the vector outlives the call because Send returns only
  // after the listing is done.
  EnumArgs args{&names, EnumArgs::ProductCode(code[0], code[1]), [](RequestBlock* b) -> std::int32_t {
                  auto* a = static_cast<EnumArgs*>(b->args);
                  static_cast<std::vector<std::string>*>(a->context)->emplace_back(static_cast<const char*>(a->item));
                  return 0;
                }};
  h.Send(DRV_ENUM_MODELS, &args);
  return names;
}

// Pins the size of the driver state, the exact matching of model names, the limits of each model
// and the answers that all three share. The lengths differ because the graphics option halves the
// raster memory and because the Upwriter's default is capped at 4000 instead of 3000.
TEST_F(Bang, EachModelAnswersWithItsListsAndLimits) {
  EXPECT_EQ(host.Send(DRV_STATE_SIZE), 2157);
  EXPECT_EQ(host.Open("barcode blazer 1"), 0) << "model names match exactly";
  // The Barcode Blazer 1 keeps no graphics: 61440 bytes hold 1181 rows of
  // 416 dots. The others keep half the memory for graphics: 590 rows.
  const std::pair<const char*, std::string> models[] = {
      {kBlazer1, "7 fonts, 12 codes, up to 4250 by 11810, 4250 by 3000, 425 dots, param -1"},
      {kBlazer2, "11 fonts, 12 codes, up to 4250 by 5900, 4250 by 3000, 425 dots, param 1"},
      {kUpwriter, "11 fonts, 12 codes, up to 4250 by 5900, 4250 by 4000, 425 dots, param -1"},
  };
  // These answers must not depend on the model. CAP_GRAPHIC_DOWNLOAD is 1 even on the Barcode
  // Blazer 1, which has no graphics option, because BangInitModel sets that bit for every model.
  const std::map<std::uint16_t, std::int32_t> alike = {
      {CAP_FEATURES, 0},     {CAP_GRAPHIC_DOWNLOAD, 1}, {CAP_GRAPHIC_FILE, 0},     {CAP_DPI_X, 100},
      {CAP_DPI_Y, 100},      {CAP_STORED_FORMAT, 0},    {CAP_BARCODE_FEATURES, 0}, {CAP_REPLICATES, 1},
      {CAP_FONTS_USABLE, 0}, {CAP_MAX_COPIES, 32000},   {CAP_GRAPHICS_STORED, 0},  {CAP_MAX_GRAPHICS, 1},
      {CAP_ORIGIN_MODE, 3},  {CAP_FLIP_X, 0},           {CAP_FLIP_Y, 0},           {CAP_RECALL_MODE, 0},
      {CAP_STATE_WORD5, 5},  {CAP_SEND_ALL_IMAGES, 0},  {CAP_KEEPS_PORT_INPUT, 0},
  };
  for (const auto& [name, summary] : models) {
    // A host of its own for each model keeps the state of one from reaching the next.
    DriverHost model(Driver());
    ASSERT_EQ(model.Open(name), 1) << name;
    EXPECT_EQ(Summary(model), summary);
    std::map<std::uint16_t, std::int32_t> answers;
    // Answers are gathered under the same keys, so one comparison of the maps shows every query
    // that differs.
    for (const auto& [query, answer] : alike) answers[query] = model.Send(query);
    EXPECT_EQ(answers, alike) << name;
  }
  const std::vector<std::string> all = {kBlazer1, kBlazer2, kUpwriter};
  EXPECT_EQ(ModelsFor(host, "VX"), all);
  EXPECT_EQ(ModelsFor(host, "MW"), all);
  // The two letters of a product code count in order, so the reversed code matches no model.
  EXPECT_TRUE(ModelsFor(host, "XV").empty());
}

// A listed font in one line: name, size, character classes, rotations and
// spacing.
std::string Listed(const FontSpec& f) {
  // Joining the fields into one string lets a single comparison cover a whole entry and print all
  // of it on failure. The quotes around the extra characters make an empty set visible.
  return std::string(f.FaceName()) + " " + std::to_string(f.height) + "x" + std::to_string(f.averageWidth) +
         " classes " + std::to_string(f.filter.classes) + "+'" + std::string(f.filter.ExtraChars()) + "' turns " +
         std::to_string(f.rotationCaps) + " spacing " + std::to_string(f.driverWord);
}

// The resident sizes come from SetResolution, not from the font table. 3X5 has a cell of 5 * 14 /
// 9 = 7 dots, so at 100 dpi it lists as 70 where the table says 78. At 200 dpi the same 7 by 4
// dots are 35 by 20.
TEST_F(Bang, FontListingFollowsTheResolution) {
  Reopen(kBlazer2);
  auto fonts = List<FontSpec>(host, DRV_ENUM_FONTS);
  ASSERT_EQ(fonts.size(), 11u);
  EXPECT_EQ(Listed(fonts[0]), "3X5 70x40 classes 93+'' turns 15 spacing 2");
  EXPECT_EQ(Listed(fonts[1]), "5X7 120x60 classes 95+'' turns 15 spacing 2");
  EXPECT_EQ(Listed(fonts[3]), "9X12 180x100 classes 95+'' turns 15 spacing 2");
  EXPECT_EQ(Listed(fonts[6]), "24X31 480x250 classes 93+'' turns 15 spacing 2");
  EXPECT_EQ(Listed(fonts[7]), "Ultra Font A 1x1 classes 127+'' turns 15 spacing 2");
  EXPECT_EQ(Listed(fonts[10]), "Proportional Ultra Font B 166x83 classes 127+'' turns 15 spacing 2");
  // 200 dpi halves the resident fonts; the Ultra fonts keep their sizes.
  Reopen(kBlazer2, {{"Dots Per Inch:", "200"}});
  // The list is read again because reopening rebuilt the driver's fonts for the new resolution.
  fonts = List<FontSpec>(host, DRV_ENUM_FONTS);
  EXPECT_EQ(Listed(fonts[0]), "3X5 35x20 classes 93+'' turns 15 spacing 2");
  EXPECT_EQ(Listed(fonts[3]), "9X12 90x50 classes 95+'' turns 15 spacing 2");
  EXPECT_EQ(Listed(fonts[6]), "24X31 240x125 classes 93+'' turns 15 spacing 2");
  EXPECT_EQ(Listed(fonts[9]), "Proportional Ultra Font A 166x83 classes 127+'' turns 15 spacing 2");
}

// The codes are listed in the order of kSymbologies, so the indices used below (0 UPC-A, 3 EAN-13,
// 4 Interleaved 2 of 5, 10 Codabar, 11 Postnet) are positions in that table.
TEST_F(Bang, BarcodeListingAndItsReadableFont) {
  Open(kBlazer2);
  const auto codes = List<BarcodeSpec>(host, DRV_ENUM_BARCODES);
  std::vector<int> order;
  order.reserve(codes.size());
  for (const BarcodeSpec& c : codes) order.push_back(c.symbology);
  EXPECT_EQ(order, (std::vector<int>{sym::kUpcA, sym::kUpcE0, sym::kEan8, sym::kEan13, sym::kInterleaved25,
                                     sym::kCode39, sym::kMsi, sym::kCode128A, sym::kCode128B, sym::kCode128C,
                                     sym::kCodabar, sym::kPostnet}));
  // The count must hold before the fixed indices below are used, hence an assertion that stops the
  // test.
  ASSERT_EQ(codes.size(), 12u);
  EXPECT_EQ(int(codes[0].moduleWidth), 1);
  EXPECT_EQ(int(codes[0].optionCaps), 0x3C) << "the two add-ons";
  EXPECT_EQ(int(codes[4].optionCaps), 0x0F) << "the three ratios";
  EXPECT_EQ(int(codes[10].optionCaps), 0x0C) << "Codabar: 3:1";
  EXPECT_EQ(int(codes[0].rotationCaps & 0xF), 9) << "upright and a quarter turn";
  EXPECT_EQ(int(codes[11].flags), 8) << "the print program draws Postnet as bars";
  EXPECT_EQ(int(codes[11].rotationCaps & 0xF), 15);

  // The readable text takes font 0, at 200 dpi font 7 where the model has it.
  const std::pair<const char*, const char*> readable[] = {
      {kBlazer2, "Ultra Font A"}, {kUpwriter, "Ultra Font A"}, {kBlazer1, "3X5"}};
  // This list was taken at the default 100 dpi, where even a model with Ultra fonts uses font 0
  // for the readable text.
  EXPECT_EQ(codes[3].textFont.FaceName(), "3X5");
  for (const auto& [model, font] : readable) {
    // The Barcode Blazer 1 has only the resident fonts, so SetResolution leaves its readable text
    // at font 0 even at 200 dpi.
    Reopen(model, {{"Dots Per Inch:", "200"}});
    const BarcodeSpec ean = List<BarcodeSpec>(host, DRV_ENUM_BARCODES)[3];
    EXPECT_EQ(ean.textFont.FaceName(), font) << model;
    EXPECT_EQ(int(ean.moduleWidth), 3) << model;
  }
}

// --- Fitting and measuring -----------------------------------------------------

class Fitting : public Bang {
 protected:
  // Opens a Barcode Blazer 2 at the resolution.
  void At(const char* dpi) { Reopen(kBlazer2, {{"Dots Per Inch:", dpi}}); }
  // A font fitted: the answer and the size it comes back with.
  std::string Fit(std::int16_t font, std::int32_t height, std::int32_t width) {
    // The request rewrites the record in place. Returning the answer together with the size
    // catches a size that changed without the answer 1, and the reverse.
    FontSpec f = PrinterFont(font, height, width);
    SpecArgs args{&f, 0};
    const std::int32_t answer = host.Send(DRV_FIT_FONT, &args);
    return std::to_string(answer) + ": " + std::to_string(f.height) + " by " + std::to_string(f.averageWidth);
  }
  // The width a text measures, as answered and as stored.
  std::int32_t Measure(std::int16_t font, const char* text, std::int32_t width) {
    // The height is a fixed 166 because BangMeasureText ignores it; only font, width, spacing and
    // text count. PrinterFont supplies a spacing of 2 dots.
    const FontSpec f = PrinterFont(font, 166, width);
    MeasureArgs m{text, &f, 0};
    const std::int32_t answer = host.Send(DRV_MEASURE_TEXT, &m);
    // The width must come back both as the answer and in the record. The driver's hundredths
    // arrive here as thousandths, so 42 is seen as 420.
    EXPECT_EQ(m.width, answer) << text;
    return answer;
  }
};

// Covers rounding, both ends of the clamp and the fonts that are not fitted. For 18X23 a cell is
// 19 by 35 dots: 5000 thousandths are 500 dots, or 26 cells, cut to 8, which gives 8 * 19 = 152
// dots or 1520.
TEST_F(Fitting, ResidentFontsTakeWholeCells) {
  At("100");
  EXPECT_EQ(Fit(k5x7, 250, 130), "1: 240 by 120") << "2 cells of 12 by 6 dots";
  // Fitting a size that has already been fitted must change nothing and answer 0, so repeated
  // requests settle.
  EXPECT_EQ(Fit(k5x7, 240, 120), "0: 240 by 120");
  EXPECT_EQ(Fit(k9x12, 180, 5000), "1: 180 by 1000") << "ten cells at most";
  EXPECT_EQ(Fit(k18x23, 350, 5000), "1: 350 by 1520") << "eight cells at most";
  EXPECT_EQ(Fit(k5x7, 5000, 10), "1: 1200 by 60") << "ten cells high, one wide";
  EXPECT_EQ(Fit(kUltraA, 220, 100), "0: 220 by 100") << "the Ultra fonts are never refitted";
  EXPECT_EQ(Fit(kPropUltraA, 220, 100), "0: 220 by 100");
  // Indices just below and just above the model's eleven fonts are turned away before the font
  // table is read.
  EXPECT_EQ(Fit(-1, 250, 130), "0: 250 by 130");
  EXPECT_EQ(Fit(11, 250, 130), "0: 250 by 130");
  At("200");
  // At 200 dpi 130 by 65 thousandths are 26 by 13 dots, so (4 + 26) / 12 = 2 and (3 + 13) / 6 = 2.
  // The dots are the same as for 240 by 120 at 100 dpi, but each is half as large.
  EXPECT_EQ(Fit(k5x7, 130, 65), "1: 120 by 60") << "2 cells of half the size";
  EXPECT_EQ(Fit(k5x7, 250, 130), "1: 240 by 120") << "4 cells";
}

// The pairs take one height below the range, one above, one inside and both limits themselves.
// Unlike font fitting, the answer is 0 even when the height was changed, so the caller has to look
// at the record.
TEST_F(Fitting, BarHeightsAreClampedModuleWidthsKept) {
  At("100");
  for (const auto& [height, fitted] : {std::pair{5, 10}, {3000, 2940}, {500, 500}, {10, 10}, {2940, 2940}}) {
    BarcodeSpec desc = Symbol(sym::kCode39, static_cast<std::int16_t>(height), 4, 1000, 12, 0);
    SpecArgs args{&desc, 0};
    EXPECT_EQ(host.Send(DRV_FIT_BARCODE, &args), 0);
    EXPECT_EQ(std::pair(int(desc.height), int(desc.moduleWidth)), std::pair(fitted, 4)) << height;
  }
}

// Each of the three rules is measured at 100 dpi, and the resident and proportional ones again at
// 200. The divisions truncate step by step, so a different order of operations would shift these
// numbers.
TEST_F(Fitting, TextIsMeasuredByItsFontsRule) {
  At("100");
  EXPECT_EQ(Measure(k5x7, "ABC", 120), 420) << "((12 + 2) x 100 / 10) x 3 / 10 = 42 hundredths";
  EXPECT_EQ(Measure(kUltraA, "ABC", 100), 390) << "(10 x 58 / 64 + 2 + 2) x 3";
  EXPECT_EQ(Measure(kPropUltraA, "Gi.", 83), 250) << "G 8 x 68 / 64 + 5, i 0 + 5, '.' 2 + 5";
  // Code 200 has width 0 in the Ultra table but still advances by the spacing and 3 dots: 13 for
  // the G plus 5 makes 18 hundredths.
  EXPECT_EQ(Measure(kPropUltraA, "G\xC8", 83), 180) << "code 200 has no width of its own";
  At("200");
  EXPECT_EQ(Measure(k5x7, "ABC", 120), 390) << "((24 + 2) x 50 / 10) x 3 / 10";
  // 83 thousandths are 16 dots at 200 dpi, so G takes 16 * 68 / 64 + 5 = 22. The sum of 37 dots
  // becomes 37 * 100 / 200 = 18 hundredths.
  EXPECT_EQ(Measure(kPropUltraA, "Gi.", 83), 180) << "16 dots: 22 + 6 + 9 = 37 dots";
  // A font the model does not have is left to the print program.
  Reopen(kBlazer1);
  // Index 7 lies just past the seven fonts of the Barcode Blazer 1. The driver answers 0, and the
  // width in the record is three characters of 100 each.
  const FontSpec ultra = PrinterFont(kUltraA, 166, 100);
  MeasureArgs m{"ABC", &ultra, 0};
  EXPECT_EQ(host.Send(DRV_MEASURE_TEXT, &m), 0);
  EXPECT_EQ(m.width, 300) << "the print program's fixed-pitch width";
}

// --- Options --------------------------------------------------------------------

TEST_F(Bang, NumbersOutsideTheirRangeTakeTheDefault) {
  // Both limits count as inside the range. A value outside it is replaced by the default, not
  // moved to the nearest limit: a dot time of 256 becomes 100, not 255. An empty entry also gives
  // the default.
  struct Row {
    const char* key;
    const char* stored;
    int value;
  } rows[] = {
      {"Dot Time (%):", "24", 100},  {"Dot Time (%):", "256", 100}, {"Dot Time (%):", "25", 25},
      {"Dot Time (%):", "255", 255}, {"Dot Time (%):", "", 100},    {"Darkness:", "100", 10},
      {"Darkness:", "0", 0},         {"Darkness:", "99", 99},       {"Darkness:", "-1", 10},
  };
  for (const auto& r : rows) {
    Reopen(kBlazer2, {{r.key, r.stored}});
    // The label selects the state field to read, so one table serves both number options.
    const int value = std::strcmp(r.key, "Darkness:") == 0 ? St().darkness : St().dotTime;
    EXPECT_EQ(value, r.value) << r.key << " " << r.stored;
  }
}

// Each row works out memory less 4096 bytes, halved when graphics are used, over the dots of a
// head row. For the 8.5 inch head at 200 dpi with 32K, 14336 * 8 / 1728 = 66 rows, or 330
// thousandths. That is below the cap, so the default length is 330 as well.
TEST_F(Bang, LabelLengthFollowsMemoryHeadResolutionAndGraphics) {
  struct Row {
    const char* model;
    std::map<std::string, std::string> options;
    std::int32_t maxLength, defaultLength, width;
  } rows[] = {
      {kBlazer1, {{"Print Head Width:", "4.25\""}, {"Installed Memory:", "64K"}}, 11810, 3000, 4250},
      {kUpwriter, {{"Installed Memory:", "128K"}, {"Use Graphics:", "Yes"}}, 12200, 4000, 4250},
      {kBlazer2,
       {{"Print Head Width:", "8.5\""}, {"Dots Per Inch:", "200"}, {"Installed Memory:", "32K"}},
       330,
       330,
       8600},
      {kBlazer2,
       {{"Print Head Width:", "2.4\""},
        {"Dots Per Inch:", "200"},
        {"Installed Memory:", "32K"},
        {"Use Graphics:", "No"}},
       2560,
       2560,
       2400},
      // The Barcode Blazer 1 has no graphics option and keeps no memory for them.
      {kBlazer1,
       {{"Print Head Width:", "1.5\""}, {"Installed Memory:", "32K"}, {"Use Graphics:", "Yes"}},
       17920,
       3000,
       1500},
  };
  // Limits are read through the geometry request, so the test sees what the print program would
  // get and not the raw state.
  for (const auto& r : rows) {
    Reopen(r.model, r.options);
    const PageGeometry g = Limits(host);
    EXPECT_EQ((std::vector<std::int32_t>{g.maxLength, g.defaultLength, g.maxWidth, g.defaultWidth}),
              (std::vector<std::int32_t>{r.maxLength, r.defaultLength, r.width, r.width}))
        << r.model << " " << r.maxLength;
  }
  // Turning graphics off must also clear the download bits of capsA, not only free the memory.
  Reopen(kBlazer2, {{"Use Graphics:", "No"}});
  EXPECT_EQ(host.Send(CAP_GRAPHIC_DOWNLOAD), 0);
}

// The option dialog's table, an option a line: label, type, range word
// and choices.
std::vector<std::string> DialogLines(const drv::OptionTable& t) {
  // The table's closing entry is counted too. It has no label and no type, and comes out as " -0".
  std::vector<std::string> lines;
  for (int i = 0; i < t.count; ++i) {
    const drv::OptionDescriptor& d = t.options[i];
    std::string line = std::string(d.label) + " " + (d.type ? std::string(1, d.type) : "-") + std::to_string(d.range);
    // The choices are strings laid end to end, each closed by a NUL. The step skips one string and
    // its NUL, and an empty string ends the list.
    for (const char* c = d.choices; *c; c += std::strlen(c) + 1) line += std::string(" ") + c;
    lines.push_back(line);
  }
  return lines;
}

// The two option rows restricted to sub-types 1 and 2 must be absent for the Barcode Blazer 1 and
// present for the Upwriter. The dialog is played by a callback, which makes it possible to check
// that an edited value is both applied and saved.
TEST_F(Bang, OptionDialogListsTheModelsOptions) {
  const std::vector<std::string> common = {
      "Print Head Width: M0 1.5\" 2.4\" 4.25\" 8.5\"",
      "Material Type: M0 Continuous Labels Tags with Notches",
      "Dots Per Inch: M0 100 200",
      "Dot Time (%): I3",
      "Pause After Printing: M0 Disabled Enabled",
      "Installed Memory: M0 32K 64K 128K",
      "Reverse graphic images? M0 No Yes",
  };
  std::vector<std::string> blazer1 = common, others = common;
  blazer1.push_back(" -0");
  others.insert(others.end(), {"Darkness: I2", "Use Graphics: M0 No Yes", " -0"});
  for (const auto& [model, expected] : {std::pair{kBlazer1, blazer1}, {kUpwriter, others}}) {
    Reopen(model);
    std::vector<std::string> shown;
    // The callback runs during DRV_EDIT_OPTIONS. It records the table first and then changes the
    // material from its default 1 to 0, so the recorded lines show the table as the driver filled
    // it.
    host.optionDialog = [&](void* table) {
      auto* t = static_cast<drv::OptionTable*>(table);
      shown = DialogLines(*t);
      t->options[1].value = 0;  // "Continuous"
    };
    OptionsDialogArgs dialog{0, "VTX.INI"};
    host.Send(DRV_EDIT_OPTIONS, &dialog);
    EXPECT_EQ(shown, expected) << model;
    EXPECT_EQ(St().materialType, 0) << "the dialog's value is applied";
    EXPECT_EQ(host.saved["Material Type:"], "Continuous") << "and saved";
  }
}

// What the options left in the driver's state.
std::string Settings(const bang::State& s) {
  // Gathers what the option setters stored, along with the length derived from it, so that two
  // openings can be compared with one string.
  return "head " + std::to_string(s.headDots) + ", material " + std::to_string(s.materialType) + ", " +
         std::to_string(s.dpiX) + " dpi of " + std::to_string(s.dotPitchY) + ", dot time " + std::to_string(s.dotTime) +
         ", pause " + std::to_string(s.pauseAfterPrint) + ", memory " + std::to_string(s.memoryChoice) + ", reverse " +
         std::to_string(s.reverseImages) + ", darkness " + std::to_string(s.darkness) + ", graphics " +
         std::to_string(s.useGraphics) + ", length " + std::to_string(s.maxLength);
}

// Every option saved in VTX.INI and read back: keys and choice texts byte for
// byte, the head widths with their inch marks, as Python's INI reader reads
// the file.
TEST_F(Bang, OptionsRoundTripThroughVtxIni) {
  // The options are read from a prepared file, written back when the driver closes, checked by an
  // independent reader and finally loaded by a second driver. Each value differs from its default,
  // so an option that was not read shows up.
  testing_support::TempWindowsDir windir;
  const std::vector<std::string> lines = {
      "Print Head Width:=8.5\"",
      "Material Type:=Tags with Notches",
      "Dots Per Inch:=200",
      "Dot Time (%):=150",
      "Pause After Printing:=Enabled",
      "Installed Memory:=128K",
      "Reverse graphic images?=Yes",
      "Darkness:=42",
      "Use Graphics:=No",
  };
  std::string ini = "[Barcode Blazer 2,LPT1:]\r\n";
  for (const std::string& line : lines) ini += line + "\r\n";
  // The second section holds another darkness value, which would appear in the settings if the
  // driver read across section borders.
  windir.Write("VTX.INI", ini + "[Other,LPT1:]\r\nDarkness:=1\r\n");
  // 126976 bytes hold 587 rows of 1728 dots: 2.935 inches at 200 dpi.
  const std::string expected =
      "head 864, material 2, 200 dpi of 50, dot time 150, pause 1, memory 2, reverse 1, darkness 42, graphics 0, "
      "length 2935";
  host.useIni = true;
  ASSERT_EQ(host.Open(kBlazer2), 1);
  EXPECT_EQ(Settings(St()), expected);
  // Emptying the file before the close means that whatever is found afterwards was written by the
  // driver and is not left over from the input.
  windir.Write("VTX.INI", "");
  host.Close();

  // The keys contain colons, so only the equals sign may separate key and value. Setting
  // optionxform to str keeps the capitals, which the reader would otherwise turn to lower case,
  // and percent interpolation is switched off.
  const std::string script =
      "import configparser, sys\n"
      "c = configparser.ConfigParser(delimiters=('=',), interpolation=None)\n"
      "c.optionxform = str\n"
      "c.read(sys.argv[1])\n"
      "for k, v in c['Barcode Blazer 2,LPT1:'].items(): print(k + '=' + v)\n";
  const testing_support::ToolRun run =
      testing_support::RunTool({"python3", "-c", script, (windir.path() / "VTX.INI").string()}, true);
  // A tool that did not start has no output worth comparing, so the test stops here with a hint.
  ASSERT_TRUE(run.started) << "python3 is missing: run scripts/setup";
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The comparison is on the whole output, so the order of the keys, which follows the option
  // indices, is checked along with the texts.
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  EXPECT_EQ(run.output, all) << "what the driver saved, in its order";

  // A second host has no state from the first, so equal settings can only come from the saved
  // file.
  DriverHost again(Driver());
  again.useIni = true;
  ASSERT_EQ(again.Open(kBlazer2), 1);
  EXPECT_EQ(Settings(*static_cast<bang::State*>(again.state())), expected);
}

// --- Job, label and trailer ------------------------------------------------------

const std::string kJob2 = "!* 0 100 85 0\r\nEND\r\n! 0 100 85 0\r\nV DARKNESS 10\r\nV HIGHSPEED\r\nEND\r\n";
// The Barcode Blazer 1 has model code 0, so BangJobStart leaves out the darkness and speed lines.
// The 85 is the label length below the top offset in hundredths: (1000 - 150) / 10.
const std::string kJob1 = "!* 0 100 85 0\r\nEND\r\n! 0 100 85 0\r\nEND\r\n";

// A whole job of one label at each model and resolution: a text in "5X7", a
// bar and a UPC-A, each at 1.1 by 1.15 inches, the label 1 inch long.
TEST_F(Bang, WholeJobsOfEachModelAtBothResolutions) {
  // The positions are chosen to give round numbers once the offsets are taken away: 110 - 10 and
  // 115 - 15 dots make 100, 100 at 100 dpi, and 220 - 20 and 230 - 30 make 200, 200 at 200 dpi.
  // The W line stays at 416 because it carries the head dots at 100 dpi, while P carries the
  // resolution.
  struct Row {
    const char* model;
    const char* dpi;
    std::string expected;
  } rows[] = {
      {kBlazer1, "100",
       kJob1 + "! 0 100 85 1\r\nW 416\r\nP 100\r\nS 7(3,3,2,2) 100 87 ABC\r\nF 100 100 50 1\r\n"
               "B UPCA(2:3)- 100 100 50 01234567890\r\nINDEX\r\nEND\r\n"},
      {kBlazer2, "100",
       kJob2 + "! 0 100 85 1\r\nW 416\r\nP 100\r\nS 7(3,3,2,2) 100 87 ABC\r\nF 100 100 50 1\r\n"
               "BT 16\r\nB UPCA(2:3)- 100 100 50 01234567890\r\nINDEX\r\nEND\r\n"},
      {kUpwriter, "100",
       kJob2 + "! 0 100 85 1\r\nW 416\r\nP 100\r\nS 7(3,3,2,2) 100 87 ABC\r\nF 100 100 50 1\r\n"
               "BT 16\r\nB UPCA(2:3)- 100 100 50 01234567890\r\nINDEX\r\nEND\r\n"},
      // At 200 dpi the label header counts the dots, the job header still
      // hundredths; the text takes 4 by 4 cells.
      {kBlazer1, "200",
       kJob1 + "! 0 100 170 1\r\nW 416\r\nP 200\r\nS 7(3,3,4,4) 200 173 ABC\r\nF 200 200 100 2\r\n"
               "B UPCA(2:3)- 200 200 100 01234567890\r\nINDEX\r\nEND\r\n"},
      {kBlazer2, "200",
       kJob2 + "! 0 100 170 1\r\nW 416\r\nP 200\r\nS 7(3,3,4,4) 200 173 ABC\r\nF 200 200 100 2\r\n"
               "BT 16\r\nB UPCA(2:3)- 200 200 100 01234567890\r\nINDEX\r\nEND\r\n"},
      {kUpwriter, "200",
       kJob2 + "! 0 100 170 1\r\nW 416\r\nP 200\r\nS 7(3,3,4,4) 200 173 ABC\r\nF 200 200 100 2\r\n"
               "BT 16\r\nB UPCA(2:3)- 200 200 100 01234567890\r\nINDEX\r\nEND\r\n"},
  };
  for (const Row& r : rows) {
    Reopen(r.model, {{"Dots Per Inch:", r.dpi}});
    const int k = std::strcmp(r.dpi, "200") == 0 ? 2 : 1;  // dots per hundredth of an inch
    // Applying the options has left the label at its default length of 3000 or 4000. The page must
    // be fitted to 1000 before the job starts, or the headers would count a longer label.
    FitPage(4000, 1000);
    host.TakeOutput();
    JobStart();
    Label(1);
    std::string out = host.TakeOutput();
    out += Text("ABC", k5x7, 110 * k, 115 * k, 25 * k, 12 * k);
    // The bar is k dots high, so it is one hundredth of an inch at either resolution and its last
    // number is 1 or 2.
    out += Bar(ShapeArgs{110 * k, 115 * k, 160 * k, 115 * k + k, 0, 0, 100});
    drivertest::BarcodeCase upc;
    upc.data = "01234567890";
    upc.moduleWidth = 2;
    upc.textMode = 0;
    upc.x = 110 * k;
    upc.y = 115 * k;
    upc.height = static_cast<std::int16_t>(50 * k);
    out += Barcode(upc);
    LabelEnd();
    JobEnd();
    // The finishing request is sent before the last bytes are collected, so any output from it
    // would break the comparison.
    host.Send(DRV_FINISH_RUN);
    EXPECT_EQ(Readable(out + host.TakeOutput()), Readable(r.expected)) << r.model << " " << r.dpi;
  }
}

// The job header, label header and trailer are taken separately, so a failure points at the stage
// that changed. Continuous material adds NOINDEX to the job and drops INDEX from the trailer; a
// pause adds HALT between INDEX and END.
TEST_F(Bang, JobHeaderAndTrailerFollowMaterialAndPause) {
  struct Row {
    const char* model;
    std::map<std::string, std::string> options;
    std::string job, header, trailer;
  } rows[] = {
      {kBlazer2, {}, kJob2, "! 0 100 85 3\r\nW 416\r\nP 100\r\n", "INDEX\r\nEND\r\n"},
      {kBlazer1, {}, kJob1, "! 0 100 85 3\r\nW 416\r\nP 100\r\n", "INDEX\r\nEND\r\n"},
      {kBlazer2,
       {{"Material Type:", "Continuous"}},
       "!* 0 100 85 0\r\nEND\r\n! 0 100 85 0\r\nV DARKNESS 10\r\nV HIGHSPEED\r\nNOINDEX\r\nEND\r\n",
       "! 0 100 85 3\r\nW 416\r\nP 100\r\n",
       "END\r\n"},
      {kBlazer1,
       {{"Pause After Printing:", "Enabled"}, {"Material Type:", "Tags with Notches"}},
       kJob1,
       "! 0 100 85 3\r\nW 416\r\nP 100\r\n",
       "INDEX\r\nHALT\r\nEND\r\n"},
      {kUpwriter,
       {{"Print Head Width:", "8.5\""}, {"Dot Time (%):", "150"}, {"Darkness:", "25"}},
       "!* 0 150 85 0\r\nEND\r\n! 0 150 85 0\r\nV DARKNESS 25\r\nV HIGHSPEED\r\nEND\r\n",
       "! 0 150 85 3\r\nW 864\r\nP 100\r\n",
       "INDEX\r\nEND\r\n"},
  };
  for (const Row& r : rows) {
    Reopen(r.model, r.options);
    // The page is fitted after the options, which reset the length, and the bytes so far are
    // dropped so that the next ones belong to the job start alone.
    FitPage(4000, 1000);
    host.TakeOutput();
    JobStart();
    EXPECT_EQ(Readable(host.TakeOutput()), Readable(r.job)) << r.model;
    // Three copies are the header's quantity: the label goes out once.
    Label(1, 3);
    EXPECT_EQ(Readable(host.TakeOutput()), Readable(r.header)) << r.model;
    LabelEnd();
    EXPECT_EQ(Readable(host.TakeOutput()), Readable(r.trailer)) << r.model;
    // Inside a stored format the text request must stay silent as well: nothing is taken between
    // the beginning of the format and the end of the job, and the output is still empty.
    Format(DRV_FORMAT_BEGIN);
    Text("ABC", k5x7, 110, 115, 25, 12);
    Format(DRV_FORMAT_END);
    JobEnd();
    EXPECT_EQ(host.TakeOutput(), "") << "a stored format and the job end write nothing";
  }
}

// --- Client runs ---------------------------------------------------------------

struct RunRow {
  // The copies are unsigned 16-bit, so 40000 and 65535 are real counts here and not negative
  // numbers.
  std::uint16_t copies;
  std::vector<int> quantities;  // one label header each
};

// The rows cover no copies at all, a count within one batch, counts needing two, and the largest
// count, 65535 = 32000 + 32000 + 1535. Zero copies must produce no header and no client call, yet
// the answer is 1 as for the others.
TEST_F(Bang, PrintRunSendsBatchesOfAtMost32000) {
  const RunRow rows[] = {
      {32500, {32000, 500}}, {3, {3}}, {0, {}}, {40000, {32000, 8000}}, {65535, {32000, 32000, 1535}}};
  for (const RunRow& r : rows) {
    Reopen(kBlazer2);
    FitPage(4000, 1000);
    host.withClient = true;
    host.clientLog.clear();
    host.TakeOutput();
    ClientRunArgs run;
    run.page = 5;
    run.copies = r.copies;
    run.labelCount = 2;
    EXPECT_EQ(host.Send(DRV_PRINT_COPIES, &run), 1);
    std::string expected;
    std::vector<std::uint16_t> calls;
    // Each batch prepares the format and the label once, then selects and renders the two labels
    // in turn, which makes six client calls. Both labels go between one header and one trailer,
    // and since the client here draws nothing, only those lines are written.
    for (int q : r.quantities) {
      expected += "! 0 100 85 " + std::to_string(q) + "\r\nW 416\r\nP 100\r\nINDEX\r\nEND\r\n";
      for (std::uint16_t n : {CLIENT_PREPARE_FORMAT, CLIENT_PREPARE_LABEL, CLIENT_SELECT_LABEL, CLIENT_RENDER_LABEL,
                              CLIENT_SELECT_LABEL, CLIENT_RENDER_LABEL})
        calls.push_back(n);
    }
    EXPECT_EQ(host.TakeOutput(), expected) << r.copies;
    // The loop below reads the log six calls at a time, so the sequence must match in full first
    // or the indices could run past its end.
    ASSERT_EQ(host.ClientNumbers(), calls) << r.copies;
    // Within each group of six, places 0 and 1 are the preparing calls, 2 and 4 select labels 1
    // and 2, and 3 and 5 render them.
    for (std::size_t i = 0; i < host.clientLog.size(); i += 6) {
      EXPECT_EQ(host.clientLog[i].arg, 0);
      EXPECT_EQ(host.clientLog[i + 1].arg, 0);
      EXPECT_EQ(host.clientLog[i + 2].arg, 1);
      EXPECT_EQ(host.clientLog[i + 4].arg, 2);
      for (int j : {3, 5}) {
        const auto& render = host.clientLog[i + static_cast<std::size_t>(j)].render;
        ASSERT_TRUE(render.has_value());
        EXPECT_EQ(render->firstMask, 31);
        EXPECT_EQ(render->secondMask, 31);
        // Place 3 gives (3 + 1) / 2 - 1 = 1 and place 5 gives (5 + 1) / 2 - 1 = 2, the label
        // selected just before.
        EXPECT_EQ(render->labelIndex, (j + 1) / 2 - 1);
      }
    }
  }
}

// BangStoreFormat sets the job mode, in which BangLabelBegin writes nothing because it wants
// exactly the label mode, while BangLabelEnd still writes its trailer. The result is a job header
// followed directly by INDEX, HALT and END, with no label header between them.
TEST_F(Bang, StoredFormatRunWritesTheJobHeaderAndATrailerAndTheFinishEndsNothing) {
  Reopen(kBlazer2, {{"Pause After Printing:", "Enabled"}});
  FitPage(4000, 1000);
  host.withClient = true;
  host.TakeOutput();
  ClientRunArgs run;
  run.labelCount = 2;
  EXPECT_EQ(host.Send(DRV_STORE_FORMAT, &run), 0);
  EXPECT_EQ(Readable(host.TakeOutput()), Readable(kJob2 + "INDEX\r\nHALT\r\nEND\r\n"));
  // The finish gets the same arguments as the run and must add no bytes, because the trailer has
  // already closed the label.
  EXPECT_EQ(host.Send(DRV_FINISH_RUN, &run), 0);
  EXPECT_EQ(host.TakeOutput(), "");
  EXPECT_TRUE(host.clientLog.empty()) << "neither run calls the client";
}

}  // namespace
