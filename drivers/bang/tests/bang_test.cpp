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

struct ModelRow {
  const char* name;
  int fonts;
  int modelParam;
  std::int32_t maxLength, defaultLength;  // with the default options
};

// Barcode Blazer 1 without graphics: 61440 bytes hold 1181 rows of 416 dots.
// The others keep half the memory for graphics: 590 rows.
const ModelRow kModelRows[] = {
    {kBlazer1, 7, -1, 11810, 3000},
    {kBlazer2, 11, 1, 5900, 3000},
    {kUpwriter, 11, -1, 5900, 4000},
};

TEST_F(Bang, ModelTableGivesEachModelItsListsAndAnswers) {
  EXPECT_EQ(host.Send(DRV_STATE_SIZE), 2157);
  EXPECT_EQ(host.Open("barcode blazer 1"), 0) << "model names match exactly";
  const std::vector<std::pair<std::uint16_t, int>> alike = {
      {CAP_ORIGIN_MODE, 3},       {CAP_FLIP_X, 0},          {CAP_FLIP_Y, 0},           {CAP_STATE_WORD5, 5},
      {CAP_MAX_GRAPHICS, 1},      {CAP_RECALL_MODE, 0},     {CAP_MAX_COPIES, 32000},   {CAP_REPLICATES, 1},
      {CAP_GRAPHIC_DOWNLOAD, 1},  {CAP_GRAPHIC_FILE, 0},    {CAP_FEATURES, 0},         {CAP_BARCODE_FEATURES, 0},
      {CAP_GRAPHICS_STORED, 0},   {CAP_STORED_FORMAT, 0},   {CAP_SEND_ALL_IMAGES, 0},  {CAP_FONTS_USABLE, 0},
      {CAP_KEEPS_PORT_INPUT, 0},  {CAP_DPI_X, 100},         {CAP_DPI_Y, 100},
  };
  for (const ModelRow& m : kModelRows) {
    DriverHost model(Driver());
    ASSERT_EQ(model.Open(m.name), 1) << m.name;
    for (const auto& [query, answer] : alike) EXPECT_EQ(model.Send(query), answer) << m.name << " " << query;
    EXPECT_EQ(model.Send(CAP_MODEL_PARAM), m.modelParam) << m.name;
    EXPECT_EQ(static_cast<int>(List<FontSpec>(model, DRV_ENUM_FONTS).size()), m.fonts) << m.name;
    EXPECT_EQ(List<BarcodeSpec>(model, DRV_ENUM_BARCODES).size(), 12u) << m.name;
    PageGeometry limits;
    GeometryArgs request{&limits};
    model.Send(DRV_GET_GEOMETRY, &request);
    EXPECT_EQ(std::vector<std::int32_t>({limits.maxWidth, limits.maxLength, limits.requestedWidth,
                                         limits.requestedLength, limits.widthDots}),
              std::vector<std::int32_t>({4250, m.maxLength, 4250, m.defaultLength, 425}))
        << m.name;
  }

  struct Codes {
    char first, second;
    int models;
  } codes[] = {{'V', 'X', 3}, {'M', 'W', 3}, {'X', 'V', 0}};
  for (const Codes& c : codes) {
    std::vector<std::string> names;
    EnumArgs args;
    args.context = &names;
    args.productCode = EnumArgs::ProductCode(c.first, c.second);
    args.callback = [](RequestBlock* b) -> std::int32_t {
      auto* a = static_cast<EnumArgs*>(b->args);
      static_cast<std::vector<std::string>*>(a->context)->emplace_back(static_cast<const char*>(a->item));
      return 0;
    };
    host.Send(DRV_ENUM_MODELS, &args);
    EXPECT_EQ(static_cast<int>(names.size()), c.models) << c.first << c.second;
  }
}

TEST_F(Bang, FontListingFollowsTheResolution) {
  struct Row {
    int index;
    const char* name;
    int height100, width100, height200, width200, classes;
  } rows[] = {
      {0, "3X5", 70, 40, 35, 20, 93},
      {1, "5X7", 120, 60, 60, 30, 95},
      {3, "9X12", 180, 100, 90, 50, 95},
      {6, "24X31", 480, 250, 240, 125, 93},
      // The Ultra fonts keep their listed sizes.
      {7, "Ultra Font A", 1, 1, 1, 1, 127},
      {10, "Proportional Ultra Font B", 166, 83, 166, 83, 127},
  };
  for (const char* dpi : {"100", "200"}) {
    Reopen(kBlazer2, {{"Dots Per Inch:", dpi}});
    const bool high = std::strcmp(dpi, "200") == 0;
    const auto fonts = List<FontSpec>(host, DRV_ENUM_FONTS);
    ASSERT_EQ(fonts.size(), 11u);
    for (const Row& r : rows) {
      const FontSpec& f = fonts[static_cast<std::size_t>(r.index)];
      EXPECT_EQ(f.FaceName(), r.name);
      EXPECT_EQ(int(f.height), high ? r.height200 : r.height100) << r.name << " " << dpi;
      EXPECT_EQ(int(f.averageWidth), high ? r.width200 : r.width100) << r.name << " " << dpi;
      EXPECT_EQ(int(f.filter.classes), r.classes) << r.name;
      EXPECT_EQ(f.filter.ExtraChars(), "") << r.name;
      EXPECT_EQ(int(f.driverWord), 2) << r.name;
      EXPECT_EQ(int(f.rotationCaps), 15) << r.name;
    }
  }
}

TEST_F(Bang, BarcodeListingAndItsReadableFont) {
  Open(kBlazer2);
  const auto codes = List<BarcodeSpec>(host, DRV_ENUM_BARCODES);
  ASSERT_EQ(codes.size(), 12u);
  const std::int16_t order[] = {sym::kUpcA,   sym::kUpcE0,     sym::kEan8,      sym::kEan13,
                                sym::kInterleaved25, sym::kCode39, sym::kMsi,   sym::kCode128A,
                                sym::kCode128B, sym::kCode128C, sym::kCodabar, sym::kPostnet};
  for (std::size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(codes[i].symbology, order[i]) << i;
    EXPECT_EQ(int(codes[i].moduleWidth), 1) << i;
    EXPECT_EQ(int(codes[i].textFont.index), 0) << i;
  }
  EXPECT_EQ(int(codes[0].optionCaps), 0x3C) << "the two add-ons";
  EXPECT_EQ(int(codes[4].optionCaps), 0x0F) << "the three ratios";
  EXPECT_EQ(int(codes[10].optionCaps), 0x0C) << "Codabar: 3:1";
  EXPECT_EQ(int(codes[0].rotationCaps & 0xF), 9) << "upright and a quarter turn";
  EXPECT_EQ(int(codes[11].flags), 8) << "the print program draws Postnet as bars";
  EXPECT_EQ(int(codes[11].rotationCaps & 0xF), 15);

  // At 200 dpi font 7 carries the readable text, where the model has it.
  struct Row {
    const char* model;
    int font;
  } rows[] = {{kBlazer2, 7}, {kUpwriter, 7}, {kBlazer1, 0}};
  for (const Row& r : rows) {
    Reopen(r.model, {{"Dots Per Inch:", "200"}});
    const auto listed = List<BarcodeSpec>(host, DRV_ENUM_BARCODES);
    EXPECT_EQ(int(listed[3].textFont.index), r.font) << r.model;
    EXPECT_EQ(int(listed[3].moduleWidth), 3) << r.model;
    EXPECT_EQ(listed[3].textFont.FaceName(), r.font == 7 ? "Ultra Font A" : "3X5") << r.model;
  }
}

// --- Fitting and measuring -----------------------------------------------------

TEST_F(Bang, FitsResidentFontsToWholeCells) {
  struct Row {
    const char* dpi;
    std::int16_t font;
    std::int32_t height, width;
    std::int32_t fittedHeight, fittedWidth;
    int answer;
  } rows[] = {
      {"100", k5x7, 250, 130, 240, 120, 1},  // 2 cells of 12 by 6 dots
      {"100", k5x7, 240, 120, 240, 120, 0},
      {"100", k9x12, 180, 5000, 180, 1000, 1},  // ten cells at most
      {"100", k18x23, 350, 5000, 350, 1520, 1},  // eight cells at most
      {"100", k5x7, 5000, 10, 1200, 60, 1},     // ten cells high, one wide
      {"200", k5x7, 130, 65, 120, 60, 1},       // 2 cells of half the size
      {"200", k5x7, 250, 130, 240, 120, 1},     // 4 cells
      {"100", kUltraA, 220, 100, 220, 100, 0},  // the Ultra fonts are never refitted
      {"100", kPropUltraA, 220, 100, 220, 100, 0},
      {"100", -1, 250, 130, 250, 130, 0},
      {"100", 11, 250, 130, 250, 130, 0},
  };
  for (const auto& r : rows) {
    DriverHost h(Driver());
    h.options = {{"Dots Per Inch:", r.dpi}};
    ASSERT_EQ(h.Open(kBlazer2), 1);
    FontSpec desc;
    desc.kind = FontSpec::kDevice;
    desc.index = r.font;
    desc.height = r.height;
    desc.averageWidth = r.width;
    SpecArgs args{&desc, 0};
    EXPECT_EQ(h.Send(DRV_FIT_FONT, &args), r.answer) << r.font << " " << r.height << " " << r.dpi;
    EXPECT_EQ(int(desc.height), r.fittedHeight) << r.font << " " << r.height << " " << r.dpi;
    EXPECT_EQ(int(desc.averageWidth), r.fittedWidth) << r.font << " " << r.height << " " << r.dpi;
  }
}

TEST_F(Bang, BarHeightsAreClampedModuleWidthsKept) {
  Open(kBlazer2);
  for (const auto& [height, fitted] : {std::pair{5, 10}, {3000, 2940}, {500, 500}, {10, 10}, {2940, 2940}}) {
    BarcodeSpec desc;
    desc.height = static_cast<std::int16_t>(height);
    desc.moduleWidth = 4;
    SpecArgs args{&desc, 0};
    EXPECT_EQ(host.Send(DRV_FIT_BARCODE, &args), 0);
    EXPECT_EQ(int(desc.height), fitted) << height;
    EXPECT_EQ(int(desc.moduleWidth), 4);
  }
}

TEST_F(Bang, MeasuresTextByItsFontsRule) {
  struct Row {
    const char* dpi;
    std::int16_t font;
    const char* text;
    std::int32_t width;
    int answer;
  } rows[] = {
      // ((12 + 2) x 100 / 10) x 3 / 10 = 42 hundredths.
      {"100", k5x7, "ABC", 120, 420},
      // ((24 + 2) x 50 / 10) x 3 / 10 = 39 at 200 dpi.
      {"200", k5x7, "ABC", 120, 390},
      // (10 x 58 / 64 + 2 + 2) x 3 = 39.
      {"100", kUltraA, "ABC", 100, 390},
      // G: 8 x 68 / 64 + 5 = 13, i: 0 + 5, '.': 2 + 5: 25.
      {"100", kPropUltraA, "Gi.", 83, 250},
      // 16 dots: G 17 + 5, i 1 + 5, '.' 4 + 5 = 37 dots, 18 hundredths.
      {"200", kPropUltraA, "Gi.", 83, 180},
      // Code 200 has no width: the spacing alone.
      {"100", kPropUltraA, "G\xC8", 83, 180},
  };
  for (const auto& r : rows) {
    DriverHost h(Driver());
    h.options = {{"Dots Per Inch:", r.dpi}};
    ASSERT_EQ(h.Open(kBlazer2), 1);
    FontSpec f;
    f.index = r.font;
    f.height = 166;
    f.averageWidth = r.width;
    f.driverWord = 2;
    MeasureArgs m{r.text, &f, 0};
    EXPECT_EQ(h.Send(DRV_MEASURE_TEXT, &m), r.answer) << r.text << " " << r.dpi;
    EXPECT_EQ(m.width, r.answer) << r.text << " " << r.dpi;
  }
  // A font the model does not have is left to the print program.
  Open(kBlazer1);
  FontSpec ultra;
  ultra.index = kUltraA;
  ultra.averageWidth = 100;
  MeasureArgs m{"ABC", &ultra, 0};
  EXPECT_EQ(host.Send(DRV_MEASURE_TEXT, &m), 0);
  EXPECT_EQ(m.width, 300) << "the print program's fixed-pitch width";
}

// --- Options --------------------------------------------------------------------

TEST_F(Bang, NumbersOutsideTheirRangeTakeTheDefault) {
  struct Row {
    const char* key;
    const char* stored;
    int value;
  } rows[] = {
      {"Dot Time (%):", "24", 100}, {"Dot Time (%):", "256", 100}, {"Dot Time (%):", "25", 25},
      {"Dot Time (%):", "255", 255}, {"Dot Time (%):", "", 100},   {"Darkness:", "100", 10},
      {"Darkness:", "0", 0},        {"Darkness:", "99", 99},      {"Darkness:", "-1", 10},
  };
  for (const auto& r : rows) {
    Reopen(kBlazer2, {{r.key, r.stored}});
    const int value = std::strcmp(r.key, "Darkness:") == 0 ? St().darkness : St().dotTime;
    EXPECT_EQ(value, r.value) << r.key << " " << r.stored;
  }
}

TEST_F(Bang, LabelLengthFollowsMemoryHeadResolutionAndGraphics) {
  struct Row {
    const char* model;
    const char* head;
    const char* dpi;
    const char* memory;
    const char* graphics;
    std::int32_t maxLength, defaultLength, maxWidth;
  } rows[] = {
      {kBlazer1, "4.25\"", "100", "64K", nullptr, 11810, 3000, 4250},
      {kUpwriter, "4.25\"", "100", "128K", "Yes", 12200, 4000, 4250},
      {kBlazer2, "8.5\"", "200", "32K", "Yes", 330, 330, 8600},
      {kBlazer2, "2.4\"", "200", "32K", "No", 2560, 2560, 2400},
      {kBlazer1, "1.5\"", "100", "32K", "Yes", 17920, 3000, 1500},  // no graphics option on the Blazer 1
  };
  for (const auto& r : rows) {
    std::map<std::string, std::string> options = {
        {"Print Head Width:", r.head}, {"Dots Per Inch:", r.dpi}, {"Installed Memory:", r.memory}};
    if (r.graphics) options["Use Graphics:"] = r.graphics;
    Reopen(r.model, options);
    PageGeometry g;
    GeometryArgs args{&g};
    host.Send(DRV_GET_GEOMETRY, &args);
    EXPECT_EQ(g.maxLength, r.maxLength) << r.model << " " << r.head << " " << r.memory;
    EXPECT_EQ(g.defaultLength, r.defaultLength) << r.model << " " << r.head << " " << r.memory;
    EXPECT_EQ(g.maxWidth, r.maxWidth) << r.model << " " << r.head;
    EXPECT_EQ(g.defaultWidth, r.maxWidth) << r.model << " " << r.head;
  }
  Reopen(kBlazer2, {{"Use Graphics:", "No"}});
  EXPECT_EQ(host.Send(CAP_GRAPHIC_DOWNLOAD), 0);
  EXPECT_EQ(St().useGraphics, 0);
}

TEST_F(Bang, OptionDialogListsTheModelsOptions) {
  struct Row {
    const char* model;
    std::vector<std::string> labels;
    std::string types;
    std::vector<int> ranges;
  } rows[] = {
      {kBlazer1,
       {"Print Head Width:", "Material Type:", "Dots Per Inch:", "Dot Time (%):", "Pause After Printing:",
        "Installed Memory:", "Reverse graphic images?", ""},
       std::string("MMMIMMM") + '\0',
       {0, 0, 0, 3, 0, 0, 0, 0}},
      {kUpwriter,
       {"Print Head Width:", "Material Type:", "Dots Per Inch:", "Dot Time (%):", "Pause After Printing:",
        "Installed Memory:", "Reverse graphic images?", "Darkness:", "Use Graphics:", ""},
       std::string("MMMIMMMIM") + '\0',
       {0, 0, 0, 3, 0, 0, 0, 2, 0, 0}},
  };
  for (const Row& r : rows) {
    Reopen(r.model);
    std::vector<std::string> labels, choices;
    std::string types;
    std::vector<int> ranges;
    host.optionDialog = [&](void* table) {
      auto* t = static_cast<drv::OptionTable*>(table);
      for (int i = 0; i < t->count; ++i) {
        const drv::OptionDescriptor& d = t->options[i];
        labels.emplace_back(d.label);
        types += d.type;
        ranges.push_back(d.range);
        std::string list;
        for (const char* c = d.choices; *c; c += std::strlen(c) + 1) list += std::string(c) + "|";
        choices.push_back(list);
      }
      t->options[1].value = 0;  // "Continuous"
    };
    OptionsDialogArgs dialog{0, "VTX.INI"};
    host.Send(DRV_EDIT_OPTIONS, &dialog);
    EXPECT_EQ(labels, r.labels) << r.model;
    EXPECT_EQ(types, r.types) << r.model;
    EXPECT_EQ(ranges, r.ranges) << r.model;
    ASSERT_GE(choices.size(), 7u);
    EXPECT_EQ(choices[0], "1.5\"|2.4\"|4.25\"|8.5\"|");
    EXPECT_EQ(choices[1], "Continuous|Labels|Tags with Notches|");
    EXPECT_EQ(choices[5], "32K|64K|128K|");
    EXPECT_EQ(St().materialType, 0) << "the dialog's value is applied";
    EXPECT_EQ(host.saved["Material Type:"], "Continuous");
  }
}

// Every option saved in VTX.INI and read back: keys and choice texts byte for
// byte, the head widths with their inch marks; Python's INI reader agrees.
TEST_F(Bang, OptionsRoundTripThroughVtxIni) {
  testing_support::TempWindowsDir windir;
  const char* lines[] = {
      "Print Head Width:=8.5\"",        "Material Type:=Tags with Notches", "Dots Per Inch:=200",
      "Dot Time (%):=150",              "Pause After Printing:=Enabled",   "Installed Memory:=128K",
      "Reverse graphic images?=Yes",    "Darkness:=42",                    "Use Graphics:=No",
  };
  std::string ini = "[Barcode Blazer 2,LPT1:]\r\n";
  for (const char* line : lines) ini += std::string(line) + "\r\n";
  windir.Write("VTX.INI", ini);
  auto check = [](const bang::State& s) {
    EXPECT_EQ(s.headDots, 864);
    EXPECT_EQ(s.materialType, 2);
    EXPECT_EQ(int(s.dpiX), 200);
    EXPECT_EQ(int(s.dotPitchY), 50);
    EXPECT_EQ(s.dotTime, 150);
    EXPECT_EQ(s.pauseAfterPrint, 1);
    EXPECT_EQ(s.memoryChoice, 2);
    EXPECT_EQ(s.reverseImages, 1);
    EXPECT_EQ(s.darkness, 42);
    EXPECT_EQ(s.useGraphics, 0);
    EXPECT_EQ(s.maxLength, 2935) << "126976 bytes hold 587 rows of 1728 dots";
  };
  host.useIni = true;
  ASSERT_EQ(host.Open(kBlazer2), 1);
  check(St());
  host.Close();
  const std::string saved = windir.Read("VTX.INI");
  for (const char* line : lines) EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved;
  DriverHost again(Driver());
  again.useIni = true;
  ASSERT_EQ(again.Open(kBlazer2), 1);
  check(*static_cast<bang::State*>(again.state()));

  const std::string script =
      "import configparser, sys\n"
      "c = configparser.ConfigParser(delimiters=('=',), interpolation=None)\n"
      "c.optionxform = str\n"
      "c.read(sys.argv[1])\n"
      "for k, v in c['Barcode Blazer 2,LPT1:'].items(): print(k + '=' + v)\n";
  const testing_support::ToolRun run =
      testing_support::RunTool({"python3", "-c", script, (windir.path() / "VTX.INI").string()}, true);
  ASSERT_TRUE(run.started) << "python3 is missing: run scripts/setup";
  EXPECT_EQ(run.exitCode, 0) << run.output;
  for (const char* line : lines) EXPECT_NE(run.output.find(std::string(line) + "\n"), std::string::npos) << line;
}

// --- Job, label and trailer ------------------------------------------------------

const std::string kJob2 = "!* 0 100 85 0\r\nEND\r\n! 0 100 85 0\r\nV DARKNESS 10\r\nV HIGHSPEED\r\nEND\r\n";
const std::string kJob1 = "!* 0 100 85 0\r\nEND\r\n! 0 100 85 0\r\nEND\r\n";

// A whole job of one label at each model and resolution: a text in "5X7", a
// bar and a UPC-A, each at 1.1 by 1.15 inches, the label 1 inch long.
TEST_F(Bang, WholeJobsOfEachModelAtBothResolutions) {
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
    FitPage(4000, 1000);
    host.TakeOutput();
    JobStart();
    Label(1);
    std::string out = host.TakeOutput();
    out += Text("ABC", k5x7, 110 * k, 115 * k, 25 * k, 12 * k);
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
    host.Send(DRV_FINISH_RUN);
    EXPECT_EQ(Readable(out + host.TakeOutput()), Readable(r.expected)) << r.model << " " << r.dpi;
  }
}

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
       "! 0 100 85 3\r\nW 416\r\nP 100\r\n", "END\r\n"},
      {kBlazer1,
       {{"Pause After Printing:", "Enabled"}, {"Material Type:", "Tags with Notches"}},
       kJob1, "! 0 100 85 3\r\nW 416\r\nP 100\r\n", "INDEX\r\nHALT\r\nEND\r\n"},
      {kUpwriter,
       {{"Print Head Width:", "8.5\""}, {"Dot Time (%):", "150"}, {"Darkness:", "25"}},
       "!* 0 150 85 0\r\nEND\r\n! 0 150 85 0\r\nV DARKNESS 25\r\nV HIGHSPEED\r\nEND\r\n",
       "! 0 150 85 3\r\nW 864\r\nP 100\r\n", "INDEX\r\nEND\r\n"},
  };
  for (const Row& r : rows) {
    Reopen(r.model, r.options);
    FitPage(4000, 1000);
    host.TakeOutput();
    JobStart();
    EXPECT_EQ(Readable(host.TakeOutput()), Readable(r.job)) << r.model;
    // Three copies are the header's quantity: the label goes out once.
    Label(1, 3);
    EXPECT_EQ(Readable(host.TakeOutput()), Readable(r.header)) << r.model;
    LabelEnd();
    EXPECT_EQ(Readable(host.TakeOutput()), Readable(r.trailer)) << r.model;
    Format(DRV_FORMAT_BEGIN);
    Text("ABC", k5x7, 110, 115, 25, 12);
    Format(DRV_FORMAT_END);
    JobEnd();
    EXPECT_EQ(host.TakeOutput(), "") << "a stored format and the job end write nothing";
  }
}

// --- Client runs ---------------------------------------------------------------

struct RunRow {
  std::uint16_t copies;
  std::vector<int> quantities;  // one label header each
};

TEST_F(Bang, PrintRunSendsBatchesOfAtMost32000) {
  const RunRow rows[] = {{32500, {32000, 500}}, {3, {3}}, {0, {}}, {40000, {32000, 8000}}, {65535, {32000, 32000, 1535}}};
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
    for (int q : r.quantities) {
      expected += "! 0 100 85 " + std::to_string(q) + "\r\nW 416\r\nP 100\r\nINDEX\r\nEND\r\n";
      for (std::uint16_t n : {CLIENT_PREPARE_FORMAT, CLIENT_PREPARE_LABEL, CLIENT_SELECT_LABEL, CLIENT_RENDER_LABEL,
                              CLIENT_SELECT_LABEL, CLIENT_RENDER_LABEL})
        calls.push_back(n);
    }
    EXPECT_EQ(host.TakeOutput(), expected) << r.copies;
    ASSERT_EQ(host.ClientNumbers(), calls) << r.copies;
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
        EXPECT_EQ(render->labelIndex, (j + 1) / 2 - 1);
      }
    }
  }
}

TEST_F(Bang, StoredFormatRunWritesTheJobHeaderAndATrailerAndTheFinishEndsNothing) {
  Reopen(kBlazer2, {{"Pause After Printing:", "Enabled"}});
  FitPage(4000, 1000);
  host.withClient = true;
  host.TakeOutput();
  ClientRunArgs run;
  run.labelCount = 2;
  EXPECT_EQ(host.Send(DRV_STORE_FORMAT, &run), 0);
  EXPECT_EQ(Readable(host.TakeOutput()), Readable(kJob2 + "INDEX\r\nHALT\r\nEND\r\n"));
  EXPECT_EQ(host.Send(DRV_FINISH_RUN, &run), 0);
  EXPECT_EQ(host.TakeOutput(), "");
  EXPECT_TRUE(host.clientLog.empty()) << "neither run calls the client";
}

}  // namespace
