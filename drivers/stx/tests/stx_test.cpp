// STXLBL through its DISPATCH: models, listings, fitting and measuring,
// options, the job, format and label commands, copies, the record limit and
// the client runs. Expected bytes are worked out by hand from the printer's
// command rules (dots become thousandths truncating, hundredths rounding).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drivers/stx/tests/stx_fixture.h"
#include "platform/profile/profile.h"
#include "testing/windir/temp_windir.h"

namespace {

using drivertest::DriverHost;
using drivertest::List;
using namespace stxtest;

// Dots as the print program scales thousandths: rounded.
std::int32_t Dots(std::int32_t thousandths, int dpi) { return (thousandths * dpi + 500) / 1000; }

// --- Models, listings and capabilities -------------------------------------

struct ModelRow {
  // One row for each model name that DRV_OPEN is tried with; the test below reads it as the
  // expected answers, so a model added to the driver needs its row here. The class that decides
  // the listings shows in the repeated groups of values: 9 fonts go with a width of 4645 and 'E',
  // 15 fonts with 4100.
  const char* name;
  int fonts;
  // In thousandths of an inch, the unit of PageGeometry; the expected width in dots is worked out
  // from it.
  int maxWidth;
  // The answer to CAP_MODEL_PARAM. It is not tied to the speed letter alone: three models start at
  // 'E', and one of them answers -1 while the other two answer 0.
  int modelParam;
  char speed;  // the default print speed letter
};

const ModelRow kModelRows[] = {
    {"Fargo Prodigy", 9, 4645, -1, 'E'}, {"Fargo Prodigy Plus", 15, 4100, 2, 'K'},
    {"Fargo Allegro", 15, 4100, 1, 'A'}, {"Avery Soabar SPX-360", 9, 4645, 0, 'E'},
    {"Intermec 3100", 15, 4100, 1, 'A'}, {"Intermec 4000", 15, 4100, 2, 'K'},
    {"Unimark U300", 15, 4100, 2, 'K'},  {"Unimark U400", 9, 4645, 0, 'E'},
    {"Unimark U500", 15, 4100, 2, 'K'},
};

// What every model answers alike, then what its model class decides.
TEST_F(Stx, ModelTableGivesEachClassItsListsAndAnswers) {
  // Asked before a model is open, so the answer may not depend on one. It is the exact byte count,
  // so a change to the layout of the driver's state is expected to show here first.
  EXPECT_EQ(host.Send(DRV_STATE_SIZE), 1943);
  EXPECT_EQ(host.Open("fargo prodigy"), 0) << "model names match exactly";
  // These hold with no options set. Several change with options, as later tests show: waiting for
  // the end of a page turns CAP_REPLICATES to 0 and CAP_KEEPS_PORT_INPUT to 1, and the pixel sizes
  // lower both resolutions.
  const std::vector<std::pair<std::uint16_t, int>> alike = {
      {CAP_ORIGIN_MODE, 2},      {CAP_FLIP_X, 1},          {CAP_FLIP_Y, 0},        {CAP_STATE_WORD5, 7},
      {CAP_MAX_GRAPHICS, 10},    {CAP_RECALL_MODE, 7},     {CAP_MAX_COPIES, 9999}, {CAP_REPLICATES, 1},
      {CAP_GRAPHIC_DOWNLOAD, 1}, {CAP_GRAPHIC_FILE, 0},    {CAP_FEATURES, 0},      {CAP_GRAPHICS_STORED, 1},
      {CAP_STORED_FORMAT, 0},    {CAP_SEND_ALL_IMAGES, 0}, {CAP_FONTS_USABLE, 1},  {CAP_KEEPS_PORT_INPUT, 0},
      {CAP_DPI_X, 203},          {CAP_DPI_Y, 203}};
  for (const ModelRow& m : kModelRows) {
    // A new host for each model keeps the options and state of one model out of the answers of the
    // next.
    DriverHost model(Driver());
    ASSERT_EQ(model.Open(m.name), 1) << m.name;
    for (const auto& [query, answer] : alike) EXPECT_EQ(model.Send(query), answer) << m.name << " " << query;
    EXPECT_EQ(model.Send(CAP_MODEL_PARAM), m.modelParam) << m.name;
    EXPECT_EQ(static_cast<int>(List<FontSpec>(model, DRV_ENUM_FONTS).size()), m.fonts) << m.name;
    EXPECT_EQ(List<BarcodeSpec>(model, DRV_ENUM_BARCODES).size(), 13u) << m.name;
    PageGeometry limits;
    GeometryArgs request{&limits};
    model.Send(DRV_GET_GEOMETRY, &request);
    // No page has been fitted yet, so the requested size is the default of 4500 by 4500. The width
    // in dots truncates: 4645 x 203 / 1000 is 942.9 and gives 942, 4100 gives 832.
    EXPECT_EQ(std::vector<std::int32_t>(
                  {limits.maxWidth, limits.maxLength, limits.requestedWidth, limits.requestedLength, limits.widthDots}),
              std::vector<std::int32_t>({m.maxWidth, 99990, 4500, 4500, m.maxWidth * 203 / 1000}))
        << m.name;
    model.Send(DRV_JOB_START);
    LabelArgs first{1, 1, 1, &geometry};
    // Drops the job start commands, so the search below sees the label header alone.
    model.TakeOutput();
    model.Send(DRV_LABEL_BEGIN, &first);
    // The print speed and the slew speed are both sent as letters, and one option sets the two.
    // The state keeps the letter as a count from 'A': 'E' is code 4, 'H' is code 7.
    EXPECT_NE(model.TakeOutput().find(std::string("P") + m.speed + "\r\nS" + m.speed + "\r\n"), std::string::npos)
        << m.name;
  }

  // The product code narrows the model listing, and the order of its two letters matters: V then X
  // lists eight of the nine models, X then V lists none.
  struct Codes {
    char first, second;
    int models;
  } codes[] = {{'V', 'X', 8}, {'M', 'W', 9}, {'X', 'V', 0}};
  for (const Codes& c : codes) {
    std::vector<std::string> names;
    EnumArgs args;
    args.context = &names;
    args.productCode = EnumArgs::ProductCode(c.first, c.second);
    // The lambda captures nothing, so the vector to fill travels in args.context and comes back
    // through the request block. Returning 0 lets the listing go on to the next model.
    args.callback = [](RequestBlock* b) -> std::int32_t {
      auto* a = static_cast<EnumArgs*>(b->args);
      static_cast<std::vector<std::string>*>(a->context)->emplace_back(static_cast<const char*>(a->item));
      return 0;
    };
    host.Send(DRV_ENUM_MODELS, &args);
    EXPECT_EQ(static_cast<int>(names.size()), c.models) << c.first << c.second;
  }
}

TEST_F(Stx, FontListingCarriesCellsSpacingAndPlaceholderSizes) {
  Open(kClass1);
  const auto fonts = List<FontSpec>(host, DRV_ENUM_FONTS);
  ASSERT_EQ(fonts.size(), 15u);
  // The index is the place in the listing, which is also the font index that text requests use.
  // Heights and widths are thousandths at the 200 DPI head and single pixel size.
  struct Row {
    int index;
    const char* name;
    int height, width, classes;
    const char* extra;
  } rows[] = {
      {0, "6 X 7", 58, 30, 31, ""},
      {3, "16 X 27", 230, 80, 13, "#$%&*()+:-,./\x80\x8E\x8F\x90\x92\x99\x9A\x9B\x9C\xA5\xA8\xE1"},
      {8, "OCR-B", 235, 100, 12, "CENSTXZ+<>|"},
      // The scalable fonts list their font id base as the height.
      {9, "CG Triumvirate", 1, 0, 63, ""},
      {14, "Futura Bold Cond. (Cart.)", 301, 0, 63, ""},
  };
  for (const Row& r : rows) {
    const FontSpec& f = fonts[static_cast<std::size_t>(r.index)];
    EXPECT_EQ(f.FaceName(), r.name);
    EXPECT_EQ(int(f.height), r.height) << r.name;
    EXPECT_EQ(int(f.averageWidth), r.width) << r.name;
    EXPECT_EQ(int(f.filter.classes), r.classes) << r.name;
    EXPECT_EQ(f.filter.ExtraChars(), r.extra) << r.name;
    EXPECT_EQ(int(f.driverWord), 4) << r.name;
    EXPECT_EQ(int(f.rotationCaps), 15) << r.name;
  }
  // The order of the listing is fixed, and these checks go by position: 0 and 12 are the first and
  // last of the 13 codes. The bits of optionCaps differ by symbology, so the same option bit need
  // not mean the same for two codes.
  const auto codes = List<BarcodeSpec>(host, DRV_ENUM_BARCODES);
  EXPECT_EQ(codes[0].symbology, sym::kUpcA);
  EXPECT_EQ(codes[1].symbology, sym::kUpcE0);
  EXPECT_EQ(codes[12].symbology, sym::kPostnet);
  EXPECT_EQ(int(codes[12].flags), 8);
  EXPECT_EQ(int(codes[0].moduleWidth), 3);
  EXPECT_EQ(int(codes[0].optionCaps), 0x3C) << "the two add-ons";
  EXPECT_EQ(int(codes[4].optionCaps), 0x0F) << "the three ratios";
}

// --- Fitting and measuring -----------------------------------------------------

struct FitRow {
  // A font size asked for and the size the driver settles on, in thousandths. The answer is 1 when
  // the fit changed the size and 0 when it left it alone, which includes a font index outside the
  // list (-1 and 15).
  std::map<std::string, std::string> options;
  std::int16_t font;
  std::int32_t height, width;
  std::int32_t fittedHeight, fittedWidth;
  int answer;
};

TEST_F(Stx, FitsBitmapMultipliersAndScalablePointSizes) {
  // A bitmap font grows by whole multiples of its cell, but not by every one. With Medium pixels
  // the width unit is 2 x 30 = 60, and 200 goes to 240 although 180 would be nearer, so three
  // times is no choice. With Large pixels the height unit is 174, and 1300 goes to 8 x 174 = 1392
  // although 7 x 174 = 1218 would be nearer. A tie takes the smaller: 90 lies between 60 and 120
  // and gives 60.
  const FitRow rows[] = {
      {{}, k6x7, 100, 45, 116, 30, 1},  // the width halfway between 30 and 60 takes the smaller
      {{}, k6x7, 58, 30, 58, 30, 0},
      {{{"Horizontal Pixel Size:", "Medium"}}, k6x7, 58, 90, 58, 60, 1},
      {{{"Horizontal Pixel Size:", "Medium"}}, k6x7, 58, 200, 58, 240, 1},
      {{{"Vertical Pixel Size:", "Large"}}, k6x7, 1300, 30, 1392, 30, 1},  // 3 x 58 x 8
      {{}, kTriumvirate, 1000, 600, 1333, 799, 1},                         // 72 points: 48 at twice the size
      {{}, kTriumvirate, 100, 200, 83, 199, 1},                            // 7 points lie halfway: 6
      {{}, kTriumvirate, 1, 0, 83, 49, 1},                                 // the listed placeholder: 6 points
      {{}, -1, 100, 45, 100, 45, 0},
      {{}, 15, 100, 45, 100, 45, 0},
  };
  for (const FitRow& r : rows) {
    DriverHost h(Driver());
    // The options are in place before Open, because the driver works out its pixel sizes from them
    // as it opens.
    h.options = r.options;
    ASSERT_EQ(h.Open(kClass1), 1);
    FontSpec desc;
    desc.kind = FontSpec::kDevice;
    desc.index = r.font;
    desc.height = r.height;
    desc.averageWidth = r.width;
    desc.driverWord = 4;
    SpecArgs args{&desc, 0};
    // The fit writes its result into desc itself, so the size asked for is gone afterwards and the
    // checks below read the same object.
    EXPECT_EQ(h.Send(DRV_FIT_FONT, &args), r.answer) << r.font << " " << r.height;
    EXPECT_EQ(int(desc.height), r.fittedHeight) << r.font << " " << r.height;
    EXPECT_EQ(int(desc.averageWidth), r.fittedWidth) << r.font << " " << r.height;
  }
}

TEST_F(Stx, MeasuresScalableTextFromItsWidthTable) {
  Open(kClass1);
  // The expected widths are the sum of the character widths in dots, turned into thousandths and
  // rounded to the nearest ten: 98 dots are 482 and give 480, 10 dots are 49 and give 50, 180 dots
  // are 886 and give 890, 25 dots are 123 and give 120.
  struct Row {
    std::int16_t font;
    const char* text;
    std::int32_t height, width;
    int answer;
  } rows[] = {
      // 12 points: M 29, space 10, 0 19, i 8, W 32 = 98 dots, 482 thousandths.
      {kTriumvirate, "M 0iW", 167, 100, 480},
      // A character outside the list counts as a space: 10 dots.
      {kTriumvirate, "\x7F", 167, 100, 50},
      // 48 points at twice the width: 2 x 90 dots.
      {kTriumvirate, "A", 1000, 600, 890},
      // 6 points: '%' 17, '"' 8.
      {kTimes, "%\"", 83, 49, 120},
      {k9x13, "M 0iW", 80, 45, 0},  // the print program measures the bitmap fonts
  };
  for (const Row& r : rows) {
    FontSpec f;
    f.index = r.font;
    f.height = r.height;
    f.averageWidth = r.width;
    MeasureArgs m{r.text, &f, 0};
    EXPECT_EQ(host.Send(DRV_MEASURE_TEXT, &m), r.answer) << r.text;
    // The width is returned and also stored in the request. An answer of 0 means the driver did
    // not measure, so there is no stored width to compare.
    if (r.answer) {
      EXPECT_EQ(m.width, r.answer);
    }
  }
}

// --- Options -------------------------------------------------------------------

TEST_F(Stx, OptionsGiveTheResolutionAndTheTopOffset) {
  // The resolution is the head's dots per inch divided by the pixel size, truncating: 153 / 2 = 76
  // and 153 / 3 = 51. The pitch is the size of one such dot in ten-thousandths of an inch, 10000 /
  // 76 = 131. The top offset is the option less the printer's own start position, times ten: class
  // 0 starts at 235, so 300 gives 650; class 1 starts at 100, so 300 gives 2000. Without a sensor
  // the offset is 0.
  struct Row {
    const char* model;
    std::map<std::string, std::string> options;
    int dpiX, dpiY, pitchX, pitchY, topOffset;
  } rows[] = {
      {kClass0, {}, 203, 203, 49, 49, 50},
      {kClass1, {}, 203, 203, 49, 49, 100},
      {kClass2, {}, 203, 203, 49, 49, 50},
      {kClass0,
       {{"Print Head Density:", "150 DPI"}, {"Horizontal Pixel Size:", "Medium"}, {"Vertical Pixel Size:", "Large"}},
       76,
       51,
       131,
       196,
       50},
      {kClass0, {{"Horizontal Pixel Size:", "Medium"}, {"Vertical Pixel Size:", "Large"}}, 101, 67, 99, 149, 50},
      {kClass0, {{"Top Of Label Offset:", "300"}, {"Sensor Type:", "None"}}, 203, 203, 49, 49, 0},
      {kClass0, {{"Top Of Label Offset:", "300"}}, 203, 203, 49, 49, 650},
      {kClass1, {{"Top Of Label Offset:", "300"}}, 203, 203, 49, 49, 2000},
      {kClass1, {{"Top Of Label Offset:", "300"}, {"Sensor Type:", "Reflective"}}, 203, 203, 49, 49, 2000},
      {kClass0, {{"Top Of Label Offset:", "200"}}, 203, 203, 49, 49, 0},   // below the printer's own 235
      {kClass0, {{"Top Of Label Offset:", "400"}}, 203, 203, 49, 49, 50},  // out of range: the default
  };
  for (const Row& r : rows) {
    DriverHost h(Driver());
    h.options = r.options;
    ASSERT_EQ(h.Open(r.model), 1);
    // The state is read beside the answers because the driver holds the resolution there as well,
    // and the two must agree.
    const auto& s = *static_cast<stx::State*>(h.state());
    SCOPED_TRACE(r.model);
    EXPECT_EQ(h.Send(CAP_DPI_X), r.dpiX);
    EXPECT_EQ(h.Send(CAP_DPI_Y), r.dpiY);
    EXPECT_EQ(int(s.imageDpiX), r.dpiX);
    EXPECT_EQ(int(s.imageDpiY), r.dpiY);
    EXPECT_EQ(int(s.dotPitchX), r.pitchX);
    EXPECT_EQ(int(s.dotPitchY), r.pitchY);
    EXPECT_EQ(int(s.topOffset), r.topOffset);
  }
}

TEST_F(Stx, HeadDensityRescalesTheBitmapFontsFromTheirOwnSizes) {
  // The 150 DPI head enlarges the bitmap cells by 133 / 100, truncating: 58 becomes 77 and 30
  // becomes 39.
  Open(kClass1, {{"Print Head Density:", "150 DPI"}});
  auto fonts = List<FontSpec>(host, DRV_ENUM_FONTS);
  EXPECT_EQ(int(fonts[0].height), 77);
  EXPECT_EQ(int(fonts[0].averageWidth), 39);
  EXPECT_EQ(int(fonts[6].height), 691);  // 520 x 133 / 100
  EXPECT_EQ(int(fonts[9].height), 1) << "the scalable fonts keep their id base";
  EXPECT_EQ(host.Send(CAP_DPI_X), 153);
  // Stands in for the user: option 0 is the head density, and its value is the place of the choice
  // in the menu, here 1 for "200 DPI". It has to be set before the request that opens the dialog.
  host.optionDialog = [](void* table) { static_cast<drv::OptionTable*>(table)->options[0].value = 1; };
  OptionsDialogArgs dialog{0, "VTX.INI"};
  host.Send(DRV_EDIT_OPTIONS, &dialog);
  fonts = List<FontSpec>(host, DRV_ENUM_FONTS);
  // Going back must give exactly 58, 30 and 520. Scaling the enlarged sizes down again would lose
  // what truncation dropped, so the driver has to start from the fonts' own sizes at each change.
  EXPECT_EQ(int(fonts[0].height), 58);
  EXPECT_EQ(int(fonts[0].averageWidth), 30);
  EXPECT_EQ(int(fonts[6].height), 520);
  EXPECT_EQ(host.Send(CAP_DPI_X), 203);
  EXPECT_EQ(host.saved["Print Head Density:"], "200 DPI");
}

TEST_F(Stx, HeatValueAppliesZeroAndKeepsWhatItWasHanded) {
  // A stored 0 is a real value, not a missing one. 20 is still accepted; 25 is too high, so the
  // label gets the default 10 while 25 is written back. With nothing stored, the default is both
  // used and saved.
  struct Row {
    const char* stored;
    const char* heat;
    const char* saved;
  } rows[] = {{"0", "H00", "0"}, {"25", "H10", "25"}, {"20", "H20", "20"}, {"", "H10", "10"}};
  for (const Row& r : rows) {
    DriverHost h(Driver());
    if (*r.stored) h.options = {{"Heat Value:", r.stored}};
    ASSERT_EQ(h.Open(kClass0), 1);
    h.Send(DRV_JOB_START);
    LabelArgs l{1, 1, 1, &geometry};
    h.TakeOutput();
    h.Send(DRV_LABEL_BEGIN, &l);
    EXPECT_NE(h.TakeOutput().find(std::string(r.heat) + "\r\n"), std::string::npos) << r.stored;
    // The options are looked up after Close, once the driver has handed them back to the host.
    h.Close();
    EXPECT_EQ(h.saved["Heat Value:"], r.saved) << r.stored;
  }
}

TEST_F(Stx, OptionsRoundTripThroughVtxIni) {
  testing_support::TempWindowsDir windir;
  const char* lines[] = {
      "Print Head Density:=150 DPI",     "Horizontal Pixel Size:=Medium",
      "Vertical Pixel Size:=Large",      "Heat Value:=25",
      "Print Speed (inch per sec):=4.5", "Backfeed Amount:=12",
      "Sensor Type:=Reflective",         "Format Label:=During print (5\")",
      "Wait For Page Done:=Yes",         "Top Of Label Offset:=300",
  };
  // The section name joins the model and the port, so two printers of one model keep separate
  // options.
  std::string ini = "[Intermec 4000,LPT1:]\r\n";
  for (const char* line : lines) ini += std::string(line) + "\r\n";
  windir.Write("VTX.INI", ini);
  host.useIni = true;
  ASSERT_EQ(host.Open(kClass1), 1);
  // Run twice, on the state read from the file as written here and on the state read from the file
  // the driver saved. Menu options are held as the place of the choice counted from 0:
  // "Reflective" is 2 and the fourth way to format a label is 3. The heat is 10 although the file
  // says 25.
  auto check = [](const stx::State& s) {
    EXPECT_EQ(s.headResolution, 153);
    EXPECT_EQ(s.horizontalDotSize, 2);
    EXPECT_EQ(s.verticalDotSize, 3);
    EXPECT_EQ(s.heatValue, 10);
    EXPECT_EQ(s.printSpeedCode, 7);  // 'H'
    EXPECT_EQ(s.slewSpeedCode, 7);
    EXPECT_EQ(s.backfeedAmount, 12);
    EXPECT_EQ(s.sensorType, 2);
    EXPECT_EQ(s.formatLabelMode, 3);
    EXPECT_EQ(s.waitForPageDone, 1);
    // Waiting for the end of each page takes away the printer's own copy count, hence 0 here and
    // for CAP_REPLICATES below.
    EXPECT_EQ(int(s.maxCopies), 0);
    EXPECT_EQ(s.topOfLabelOffset, 300);
    EXPECT_EQ(s.topOffset, 2000);
  };
  check(St());
  EXPECT_EQ(host.Send(CAP_REPLICATES), 0);
  EXPECT_EQ(host.Send(CAP_KEEPS_PORT_INPUT), 1);
  host.Close();
  const std::string saved = windir.Read("VTX.INI");
  // Each line has to come back with the text it had. This matters most for the heat, where 25 must
  // survive although 10 is in use.
  for (const char* line : lines) EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved;
  DriverHost again(Driver());
  again.useIni = true;
  ASSERT_EQ(again.Open(kClass1), 1);
  check(*static_cast<stx::State*>(again.state()));

  // A menu text that matches no choice exactly keeps the default.
  DriverHost other(Driver());
  other.options = {{"Sensor Type:", "edge"}, {"Print Speed (inch per sec):", "9"}};
  ASSERT_EQ(other.Open(kClass0), 1);
  EXPECT_EQ(static_cast<stx::State*>(other.state())->sensorType, 1);
  // Code 4 is the letter 'E', the default speed of this class.
  EXPECT_EQ(static_cast<stx::State*>(other.state())->printSpeedCode, 4);
}

TEST_F(Stx, OptionDialogGetsEveryOptionOfTheModelClass) {
  Open(kClass2);
  std::vector<std::string> labels, choices;
  std::string types;
  std::vector<int> ranges;
  // The table belongs to the driver and is looked at only during this call, so labels and choices
  // are copied into strings here.
  host.optionDialog = [&](void* table) {
    auto* t = static_cast<drv::OptionTable*>(table);
    for (int i = 0; i < t->count; ++i) {
      const drv::OptionDescriptor& d = t->options[i];
      labels.emplace_back(d.label);
      types += d.type;
      ranges.push_back(d.range);
      std::string list;
      // The choices are NUL-ended strings laid end to end, and an empty string closes the list;
      // the step of strlen + 1 lands on the next one.
      for (const char* c = d.choices; *c; c += std::strlen(c) + 1) list += std::string(c) + "|";
      choices.push_back(list);
    }
    // Option 8 is "Wait For Page Done:", and 1 picks "Yes". The answers after the dialog show that
    // the driver takes up the edited table at once.
    t->options[8].value = 1;
  };
  OptionsDialogArgs dialog{0, "VTX.INI"};
  host.Send(DRV_EDIT_OPTIONS, &dialog);
  // Stops the test if the count is wrong, as the checks below index into the lists.
  ASSERT_EQ(labels.size(), 10u);
  EXPECT_EQ(labels[4], "Print Speed (inch per sec):");
  EXPECT_EQ(labels[9], "Top Of Label Offset:");
  // An 'M' option picks from a list and has range 0. An 'I' option takes a number: the heat has
  // range 2, the backfeed amount and the top offset have 3.
  EXPECT_EQ(types, "MMMIMIMMMI");
  EXPECT_EQ(ranges, (std::vector<int>{0, 0, 0, 2, 0, 3, 0, 0, 0, 3}));
  EXPECT_EQ(choices[4], "2|");
  EXPECT_EQ(choices[6], "None|Edge|Reflective|");
  EXPECT_EQ(choices[7], "Before print (10\")|During print (10\")|Before print (5\")|During print (5\")|");
  EXPECT_EQ(host.Send(CAP_MAX_COPIES), 0);
  EXPECT_EQ(host.Send(CAP_KEEPS_PORT_INPUT), 1);
  EXPECT_EQ(host.saved["Wait For Page Done:"], "Yes");
}

// --- Job, format and label commands ----------------------------------------------

TEST_F(Stx, JobStartByModelClassSensorAndLength) {
  // The M command carries a quarter of the label length in thousandths, at most 9999: 4000 gives
  // 1000, 12000 gives 3000, and 99990 would give 24997 and is cut. The c command stays 0000 with a
  // sensor; without one it carries the length in hundredths, so 4000 gives 0400. Classes 1 and 2
  // name their sensor with e or r and name none when it is off. The backfeed amount appears only
  // in the row that formats before printing.
  struct Row {
    const char* model;
    std::map<std::string, std::string> options;
    std::int32_t length;
    std::string bytes;
  } rows[] = {
      {kClass0, {}, 4000, X + "c0000\r\n" + X + "M1000\r\n" + X + "a\r\n" + X + "O0240\r\n" + X + "QCCLEAR\r\n"},
      {kClass0,
       {{"Sensor Type:", "None"}},
       4000,
       X + "c0400\r\n" + X + "M1000\r\n" + X + "a\r\n" + X + "O0240\r\n" + X + "QCCLEAR\r\n"},
      {kClass0, {}, 12000, X + "c0000\r\n" + X + "M3000\r\n" + X + "a\r\n" + X + "O0240\r\n" + X + "QCCLEAR\r\n"},
      {kClass1,
       {},
       4000,
       X + "c0000\r\n" + X + "e\r\n" + X + "M1000\r\n" + X + "a\r\n" + X + "s\r\n" + X + "O0110\r\n" + X + "qA\r\n"},
      {kClass1,
       {{"Sensor Type:", "Reflective"}, {"Format Label:", "Before print (5\")"}, {"Backfeed Amount:", "12"}},
       4000,
       X + "c0000\r\n" + X + "r\r\n" + X + "M1000\r\n" + X + "a\r\n" + X + "d\r\n" + X + "f012\r\n" + X + "O0110\r\n" +
           X + "qA\r\n"},
      {kClass1,
       {{"Sensor Type:", "None"}},
       99990,
       X + "c9999\r\n" + X + "M9999\r\n" + X + "a\r\n" + X + "s\r\n" + X + "O0110\r\n" + X + "qA\r\n"},
      {kClass2,
       {},
       4000,
       X + "c0000\r\n" + X + "e\r\n" + X + "M1000\r\n" + X + "a\r\n" + X + "s\r\n" + X + "O0240\r\n" + X + "qA\r\n"},
  };
  for (const Row& r : rows) {
    DriverHost h(Driver());
    h.options = r.options;
    ASSERT_EQ(h.Open(r.model), 1);
    PageGeometry g;
    g.maxWidth = 4000;
    g.maxLength = 99990;
    g.requestedWidth = 4000;
    g.requestedLength = r.length;
    GeometryArgs ga{&g};
    // The page is fitted before the job starts, because the job start commands take the label
    // length from it.
    h.Send(DRV_FIT_PAGE, &ga);
    h.TakeOutput();
    h.Send(DRV_JOB_START);
    EXPECT_EQ(h.TakeOutput(), r.bytes) << r.model << " " << r.length;
    h.Send(DRV_JOB_END);
    // Only class 0 clears the printer's memory again at the end of a job. The model is compared as
    // a string, since comparing the two pointers would not compare the names.
    EXPECT_EQ(h.TakeOutput(), std::string(r.model) == kClass0 ? X + "QCCLEAR\r\n" : "") << r.model;
  }
}

TEST_F(Stx, LabelFormatHeaderQuantityAndEnd) {
  // The header holds the pixel size, the heat and the two speeds, in that order. D takes the width
  // multiple first: Medium by Large, 2 by 3, gives D23.
  const std::string head0 = X + "L\r\nD11\r\nH10\r\nPE\r\nSE\r\n";
  // The W line appears only for class 0 formatting before it prints. One model of that class
  // starts its label with "~" in place of STX. With waiting on, the quantity stays 1 and three
  // copies become the label and two G commands.
  struct Row {
    const char* model;
    std::map<std::string, std::string> options;
    std::uint16_t copies;
    std::string bytes;
  } rows[] = {
      {kClass0, {}, 1, head0 + "Q0001\r\nW\r\nE\r\n"},
      {kClass0, {}, 5, head0 + "Q0005\r\nW\r\nE\r\n"},
      {kClass0, {{"Format Label:", "During printing"}}, 1, head0 + "Q0001\r\nE\r\n"},
      {"Avery Soabar SPX-360", {}, 1, "~L\r\nD11\r\nH10\r\nPE\r\nSE\r\nQ0001\r\nW\r\nE\r\n"},
      {kClass1,
       {{"Horizontal Pixel Size:", "Medium"}, {"Vertical Pixel Size:", "Large"}, {"Heat Value:", "7"}},
       2,
       X + "L\r\nD23\r\nH07\r\nPK\r\nSK\r\nQ0002\r\nE\r\n"},
      // Each copy after the first is a repeat of the printed label.
      {kClass0, {{"Wait For Page Done:", "Yes"}}, 3, head0 + "Q0001\r\nW\r\nE\r\n" + X + "G" + X + "G"},
      {kClass2, {{"Wait For Page Done:", "Yes"}}, 1, X + "L\r\nD11\r\nH10\r\nPA\r\nSA\r\nQ0001\r\nE\r\n"},
  };
  for (const Row& r : rows) {
    DriverHost h(Driver());
    h.options = r.options;
    ASSERT_EQ(h.Open(r.model), 1);
    h.Send(DRV_JOB_START);
    h.TakeOutput();
    LabelArgs l{1, 1, r.copies, &geometry};
    h.Send(DRV_LABEL_BEGIN, &l);
    h.Send(DRV_LABEL_END, &l);
    EXPECT_EQ(h.TakeOutput(), r.bytes) << r.model << " " << r.copies;
    // A second label with one copy shows that the count of the label before, such as 5, is not
    // carried over.
    LabelArgs next{2, 1, 1, &geometry};
    h.Send(DRV_LABEL_BEGIN, &next);
    EXPECT_NE(h.TakeOutput().find("Q0001\r\n"), std::string::npos) << "the copies end with their label";
  }
  Open(kClass0);
  JobStart();
  host.TakeOutput();
  Format(DRV_FORMAT_BEGIN);
  EXPECT_EQ(host.TakeOutput(), "") << "format number 0 starts no label format";
}

TEST_F(Stx, WholeJobsOfEachModelClass) {
  // A graphic row goes out mirrored. The 20 pixels 80 00 F0 fill three bytes, and reading their
  // bits backwards gives 0F 00 01, with the four unused bits now in front. Each row is 80, the
  // byte count 03 and the data in hex; FFFF ends the graphic.
  const std::string download = X + "XCG\r\n" + X + "ICF1a\r\n\r\n80030F0001\r\n80030FFFFF\r\nFFFF\r\n";
  const std::string remove = "\r\n" + X + "R1a\r\n";
  // Positions are hundredths of an inch, with the top offset taken off the vertical one: the text
  // at 406 dots is 2000 thousandths down, so class 0 and 2 (offset 50) give 0195 and class 1
  // (offset 100) gives 0190. The graphic is placed by its right edge, matching its mirrored rows:
  // 223 dots are 1098 thousandths, hence 0110. The 13 digits of the bar code are split into a
  // record of 11 and one for the two-digit add-on.
  struct Row {
    const char* model;
    std::string bytes;
  } rows[] = {
      {kClass0, X + "c0000\r\n" + X + "M1000\r\n" + X + "a\r\n" + X + "O0240\r\n" + X + "QCCLEAR\r\n" + download + X +
                    "L\r\nD11\r\nH10\r\nPE\r\nSE\r\nQ0001\r\n"
                    "311100001950100AB12\r\n"
                    "3111000029501000001\r\n-05\r\n"
                    "3B331000397011412345678901\r\n"
                    "3M3310003970034"
                    "12\r\n"
                    "1X1100004950100L100001\r\n"
                    "1Y11000059501101a\r\n"
                    "W\r\nE\r\n" +
                    remove + X + "QCCLEAR\r\n"},
      {kClass1, X + "c0000\r\n" + X + "e\r\n" + X + "M1000\r\n" + X + "a\r\n" + X + "s\r\n" + X + "O0110\r\n" + X +
                    "qA\r\n" + download + X +
                    "L\r\nD11\r\nH10\r\nPK\r\nSK\r\nQ0001\r\n"
                    "311100001900100AB12\r\n"
                    "3111000029001000001\r\n-05\r\n"
                    "3B331000392011412345678901\r\n"
                    "3M3310003920029"
                    "12\r\n"
                    "1X1100004900100L100001\r\n"
                    "1Y11000059001101a\r\n"
                    "E\r\n" +
                    remove},
      {kClass2, X + "c0000\r\n" + X + "e\r\n" + X + "M1000\r\n" + X + "a\r\n" + X + "s\r\n" + X + "O0240\r\n" + X +
                    "qA\r\n" + download + X +
                    "L\r\nD11\r\nH10\r\nPA\r\nSA\r\nQ0001\r\n"
                    "311100001950100AB12\r\n"
                    "3111000029501000001\r\n-05\r\n"
                    "3B331000397011412345678901\r\n"
                    "3M3310003970029"
                    "12\r\n"
                    "1X1100004950100L100001\r\n"
                    "1Y11000059501101a\r\n"
                    "E\r\n" +
                    remove},
  };
  for (const Row& r : rows) {
    DriverHost h(Driver());
    ASSERT_EQ(h.Open(r.model), 1);
    // The same job is sent through this host here and through the print program's own host in the
    // port test, so a change to it changes the expected bytes of both.
    SendSampleJob([&](std::uint16_t number, void* args) { return h.Send(number, args); });
    const std::string out = h.TakeOutput();
    EXPECT_EQ(out, r.bytes) << r.model << "\n" << drivertest::Readable(out);
  }
}

// --- The record limit ------------------------------------------------------------

TEST_F(Stx, RecordsPastTheLimitAreRefused) {
  // The limit goes by class, and bars, texts and recalled graphics count towards it together.
  struct Row {
    const char* model;
    int limit;
  } rows[] = {{kClass0, 99}, {kClass1, 255}, {kClass2, 99}};
  for (const Row& r : rows) {
    DriverHost h(Driver());
    ASSERT_EQ(h.Open(r.model), 1);
    h.Send(DRV_JOB_START);
    LabelArgs l{1, 1, 1, &geometry};
    h.Send(DRV_LABEL_BEGIN, &l);
    h.TakeOutput();
    ShapeArgs bar{203, 203, 406, 213, 0, 0, 100};
    for (int i = 1; i <= r.limit; ++i) ASSERT_EQ(h.Send(DRV_BAR, &bar), 0) << r.model << " " << i;
    // A bar record is 22 characters and a line end, so 24 bytes each; this shows that every
    // accepted bar was written.
    EXPECT_EQ(h.TakeOutput().size(), static_cast<std::size_t>(r.limit) * 24);
    // At the limit the request answers -1 and writes nothing, so the label stays complete up to
    // its last accepted record.
    EXPECT_EQ(h.Send(DRV_BAR, &bar), -1) << r.model;
    FontSpec font;
    font.index = k9x13;
    font.height = 16;
    font.averageWidth = 9;
    TextArgs text{"AB", &font, 203, 406, 0, 0, 100, 0xFFFF};
    EXPECT_EQ(h.Send(DRV_TEXT, &text), -1);
    EXPECT_EQ(h.TakeOutput(), "") << r.model;

    // A download is not a record of the label; a recall is, and at the
    // limit its rows write nothing either.
    h.Send(DRV_LABEL_END, &l);
    h.TakeOutput();
    GraphicRequest g;
    g.width = 8;
    g.height = 1;
    g.name = "5";
    // The byte 81 reads the same backwards, so the mirroring of the rows leaves it as it is; the
    // 01 before it is the byte count.
    const std::uint8_t row[] = {0x81, 0};
    std::string sent;
    h.Send(DRV_GRAPHIC_STORE_BEGIN, &g);
    g.bits = row;
    h.Send(DRV_GRAPHIC_STORE_ROW, &g);
    h.Send(DRV_GRAPHIC_STORE_END, &g);
    EXPECT_EQ(h.TakeOutput(), std::string(X).append("XCG\r\n").append(X).append("ICF5\r\n\r\n800181\r\nFFFF\r\n"));
    h.Send(DRV_LABEL_BEGIN, &l);
    // Fills the new label to its limit with bars, so that the recall is the first record too many.
    for (int i = 1; i <= r.limit; ++i) h.Send(DRV_BAR, &bar);
    h.TakeOutput();
    EXPECT_EQ(h.Send(DRV_GRAPHIC_RECALL, &g), -1);
    h.Send(DRV_GRAPHIC_ROW, &g);
    h.Send(DRV_GRAPHIC_END, &g);
    EXPECT_EQ(h.TakeOutput(), "");
    h.Send(DRV_LABEL_END, &l);
    h.Send(DRV_LABEL_BEGIN, &l);
    EXPECT_EQ(h.Send(DRV_BAR, &bar), 0) << "every label starts its count anew";
  }
}

// --- Client-driven runs ----------------------------------------------------------

TEST_F(Stx, StoreFormatStartsTheJobAndTellsTheClient) {
  // Set before Open, so that the driver has a client to call from the start.
  host.withClient = true;
  Open(kClass0);
  host.TakeOutput();
  ClientRunArgs run;
  run.page = 1;
  run.copies = 2;
  run.labelCount = 2;
  EXPECT_EQ(host.Send(DRV_STORE_FORMAT, &run), 0);
  // Storing a format sends the job start commands itself, with no DRV_JOB_START from the host.
  // 1125 is a quarter of 4500, the length a newly opened model lists.
  EXPECT_EQ(host.TakeOutput(), X + "c0000\r\n" + X + "M1125\r\n" + X + "a\r\n" + X + "O0240\r\n" + X + "QCCLEAR\r\n");
  EXPECT_EQ(host.ClientNumbers(), std::vector<std::uint16_t>{CLIENT_FORMAT_READY});
  // The client call must carry a run before its label count can be read.
  ASSERT_TRUE(host.clientLog[0].run);
  EXPECT_EQ(host.clientLog[0].run->labelCount, 2);
  host.clientLog.clear();
  EXPECT_EQ(host.Send(DRV_FINISH_RUN, &run), 0);
  EXPECT_EQ(host.TakeOutput(), X + "QCCLEAR\r\n");
  EXPECT_TRUE(host.clientLog.empty()) << "no run-end call";
}

TEST_F(Stx, PrintCopiesInBatchesOrAsRepeats) {
  // What one batch starts with. Both labels of the run are drawn into a single printer label, so
  // head and the closing E appear once in a batch although two labels are rendered.
  const std::string head = X + "L\r\nD11\r\nH10\r\nPE\r\nSE\r\n";
  const std::string start = X + "c0000\r\n" + X + "M1125\r\n" + X + "a\r\n" + X + "O0240\r\n" + X + "QCCLEAR\r\n";
  // One quantity command holds at most 9999 copies, so 10001 takes two batches, 9999 and 2. With
  // waiting on, the copies are G repeats after a single batch.
  struct Row {
    std::map<std::string, std::string> options;
    std::uint16_t page, copies;
    std::int32_t labelCountAnswer;
    std::string bytes;
    int batches;
  } rows[] = {
      {{}, 1, 3, 0, head + "Q0003\r\nW\r\nE\r\n", 1},
      {{}, 1, 10001, 0, head + "Q9999\r\nW\r\nE\r\n" + head + "Q0002\r\nW\r\nE\r\n", 2},
      {{{"Wait For Page Done:", "Yes"}}, 1, 3, 0, head + "Q0001\r\nW\r\nE\r\n" + X + "G" + X + "G", 1},
      // A client that answers its label count restarts the job for a later format.
      {{}, 2, 1, 1, start + head + "Q0001\r\nW\r\nE\r\n", 1},
  };
  for (const Row& r : rows) {
    DriverHost h(Driver());
    h.withClient = true;
    h.options = r.options;
    // The client's answer to CLIENT_LABEL_COUNT, given ahead of the run because the driver asks
    // for it first.
    h.clientAnswers[CLIENT_LABEL_COUNT] = r.labelCountAnswer;
    ASSERT_EQ(h.Open(kClass0), 1);
    h.TakeOutput();
    ClientRunArgs run;
    run.page = r.page;
    run.copies = r.copies;
    run.labelCount = 2;
    EXPECT_EQ(h.Send(DRV_PRINT_COPIES, &run), 1);
    EXPECT_EQ(h.TakeOutput(), r.bytes) << r.copies;
    // The order of calls the client can rely on: the label count once, then for each batch its
    // begin and four calls for each label. CLIENT_FORMAT_READY comes before the batch only when
    // the job was started again.
    std::vector<std::uint16_t> calls{CLIENT_LABEL_COUNT};
    for (int b = 0; b < r.batches; ++b) {
      if (r.labelCountAnswer) calls.push_back(CLIENT_FORMAT_READY);
      calls.push_back(CLIENT_BATCH_BEGIN);
      for (int i = 0; i < 2; ++i) {
        calls.insert(calls.end(), {CLIENT_SELECT_LABEL, CLIENT_RENDER_LABEL, CLIENT_LABEL_STEP_A, CLIENT_LABEL_STEP_B});
      }
    }
    EXPECT_EQ(h.ClientNumbers(), calls) << r.copies;
    const auto& log = h.clientLog;
    // The count and the batch begin come first, so the labels start at entry 2, or at 3 when
    // CLIENT_FORMAT_READY stands between them.
    const std::size_t first = r.labelCountAnswer ? 3 : 2;  // the first CLIENT_SELECT_LABEL
    // Two labels make eight calls, at first to first + 7; the entries read below must exist.
    ASSERT_GT(log.size(), first + 7);
    // Labels are numbered from 1, and the second one is selected four calls later.
    EXPECT_EQ(log[first].arg, 1);
    EXPECT_EQ(log[first + 4].arg, 2);
    ASSERT_TRUE(log[first + 1].render);
    EXPECT_EQ(log[first + 1].render->firstMask, 31);
    EXPECT_EQ(log[first + 1].render->secondMask, 31);
    EXPECT_EQ(log[first + 5].render->labelIndex, 2);
    EXPECT_EQ(log[first + 2].arg, log[first + 1].arg) << "the steps carry the render record";
    EXPECT_EQ(log[first + 3].arg, log[first + 1].arg);
  }
}

// --- Resolutions that differ across and down --------------------------------------

TEST_F(Stx, SizesComeBackAtTheirDesignValuesAt101By67) {
  // The pixel sizes divide 203 by 2 across and by 3 down, giving 101 by 67. Sizes reach the driver
  // as whole dots, so at so coarse a resolution the rounding is large enough to pick a wrong
  // multiple or a wrong hundredth.
  Open(kClass0, {{"Horizontal Pixel Size:", "Medium"}, {"Vertical Pixel Size:", "Large"}});
  ASSERT_EQ(host.Send(CAP_DPI_X), 101);
  ASSERT_EQ(host.Send(CAP_DPI_Y), 67);
  JobStart();
  Label(1);
  host.TakeOutput();
  // The third character of a record is the width multiple and the fourth the height multiple. 1392
  // thousandths become 93 dots, which are only 1388; divided by 174 that is just under 8, so
  // truncating would print seven times high.
  struct TextRow {
    std::int32_t height, width;  // as fitted, thousandths
    const char* bytes;
  } texts[] = {
      {174, 60, "3011000009501001\r\n"},    // 3 x 58 high, 2 x 30 wide: one times
      {1392, 240, "3048000009201001\r\n"},  // eight times high (the baseline 3 up), four times wide
      {348, 120, "3022000009501001\r\n"},
  };
  for (const TextRow& t : texts) {
    FontSpec fit;
    fit.kind = FontSpec::kDevice;
    fit.index = k6x7;
    fit.height = t.height;
    fit.averageWidth = t.width;
    SpecArgs sa{&fit, 0};
    // These sizes are already exact multiples, so the fit has to hand them back unchanged before
    // they are turned into dots.
    host.Send(DRV_FIT_FONT, &sa);
    EXPECT_EQ(int(fit.height), t.height);
    EXPECT_EQ(int(fit.averageWidth), t.width);
    EXPECT_EQ(Text("1", k6x7, Dots(1000, 101), Dots(1000, 67), Dots(t.height, 67), Dots(t.width, 101)), t.bytes)
        << t.height;
  }
  // The three digits after "3a93" are the height in hundredths. 500 thousandths become 34 dots,
  // which are 507 and would round to 051; the expected 050 is the height first asked for.
  struct BarRow {
    std::int32_t height;  // thousandths
    const char* bytes;
  } bars[] = {{250, "3a93025009501001\r\n"}, {500, "3a93050009501001\r\n"}, {1000, "3a93100009501001\r\n"}};
  for (const BarRow& b : bars) {
    drivertest::BarcodeCase c;
    c.symbology = sym::kCode39;
    c.data = "1";
    c.textMode = 0;
    c.x = Dots(1000, 101);
    c.y = Dots(1000, 67);
    c.height = static_cast<std::int16_t>(Dots(b.height, 67));
    EXPECT_EQ(Barcode(c), b.bytes) << b.height;
  }
}

}  // namespace
