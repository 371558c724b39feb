// PSLBL through its DISPATCH: models, listings, fitting, measuring, options
// and whole jobs with their copies and client runs. The expected bytes are
// worked out by hand from the program's templates; positions arrive in dots
// (203 dots are 1000 thousandths, written 72.0).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "drivers/ps/tests/ps_fixture.h"
#include "testing/windir/temp_windir.h"

namespace {

using drivertest::DriverHost;
using drivertest::List;
using namespace pstest;

// --- Models, listings and capabilities -------------------------------------

TEST_F(PsTest, BothModelsListTheirFontsSymbologiesAndAnswers) {
  // The lower-case c is enough for the driver to refuse the model.
  EXPECT_EQ(host.Open("codewriter 5106"), 0) << "names compare exactly";
  for (const char* model : {"Century 500D", "Codewriter 5106"}) {
    SCOPED_TRACE(model);
    // A host of its own gives each model a fresh driver state.
    DriverHost h(Driver());
    ASSERT_EQ(h.Open(model), 1);
    EXPECT_EQ(h.stateSize, 1773 + 40);
    const auto fonts = List<FontSpec>(h, DRV_ENUM_FONTS);
    const char* names[] = {"OCR-A", "OCR-B", "Sans-Serif", "User_Font_1", "User_Font_2"};
    const int widths[] = {71, 73, 60, 60, 60};
    ASSERT_EQ(fonts.size(), 5u);
    for (std::size_t i = 0; i < fonts.size(); ++i) {
      EXPECT_EQ(fonts[i].FaceName(), names[i]);
      EXPECT_EQ(int(fonts[i].height), 0) << "the listing holds no size";
      EXPECT_EQ(int(fonts[i].averageWidth), widths[i]) << "the width in percent";
      EXPECT_EQ(int(fonts[i].driverWord), 4);
      EXPECT_EQ(int(fonts[i].rotationCaps), 15);
      EXPECT_EQ(int(fonts[i].filter.classes), 1 + 2 + 4 + 8 + 16 + 32);
    }
    const auto codes = List<BarcodeSpec>(h, DRV_ENUM_BARCODES);
    // The listing order matters below, where positions 3 and 4 are the two usable codes, 12 is the
    // one with a flag, and codes[0] and codes[3] are checked for their options.
    const std::int16_t order[] = {sym::kUpcA,     sym::kEan8,     sym::kEan13,    sym::kInterleaved25, sym::kCode39,
                                  sym::kCode128A, sym::kCode128B, sym::kCode128C, sym::kCodabar,       sym::kCode93,
                                  sym::kUpcE,     sym::kUpcE0,    sym::kPostnet};
    ASSERT_EQ(codes.size(), 13u);
    for (std::size_t i = 0; i < codes.size(); ++i) {
      EXPECT_EQ(int(codes[i].symbology), order[i]) << i;
      EXPECT_EQ(int(codes[i].flags), i == 12 ? 8 : 0) << i;
      EXPECT_EQ(codes[i].textFont.FaceName(), "OCR-A") << i;
      // A copy, because the check digit mode is changed below and the listing must stay as it
      // came.
      BarcodeSpec desc = codes[i];
      SpecArgs sa{&desc, 0};
      EXPECT_EQ(h.Send(CAP_BARCODE_USABLE, &sa), i == 3 || i == 4 ? 1 : 0) << "Int 2 of 5 and 3 of 9 count";
      desc.checkDigitMode = 1;
      EXPECT_EQ(h.Send(CAP_BARCODE_USABLE, &sa), 0) << "not with the host's check digit";
    }
    // These are the option bits the bar code requests use: 16 and 32 for the add-ons, and 1, 2 and
    // 4 for the ratios 2:1, 2.5:1 and 3:1.
    EXPECT_EQ(int(codes[0].optionCaps), 8 + 4 + 16 + 32) << "UPC-A: both add-ons";
    EXPECT_EQ(int(codes[3].optionCaps), 8 + 1 + 2 + 4) << "Int 2 of 5: the three ratios";
    PageGeometry g;
    GeometryArgs ga{&g};
    h.Send(DRV_GET_GEOMETRY, &ga);
    // 5000 thousandths are 360 points, the page width written in the job header.
    EXPECT_EQ(g.maxWidth, 5000);
    EXPECT_EQ(g.maxLength, 99000);
    EXPECT_EQ(g.requestedWidth, 5000);
    EXPECT_EQ(g.requestedLength, 3000);
    // Some answers bind other behaviour: 9999 copies is the batch size when the driver runs the
    // copies itself, and 203 dpi is the scale of the positions in these tests.
    for (auto [query, answer] : std::vector<std::pair<std::uint16_t, int>>{
             {CAP_FEATURES, 0},        {CAP_BARCODE_FEATURES, 0}, {CAP_BARS, 1},
             {CAP_SCALED_TEXT, 1},     {CAP_GRAPHIC_DOWNLOAD, 1}, {CAP_GRAPHIC_FILE, 0},
             {CAP_DPI_X, 203},         {CAP_DPI_Y, 203},          {CAP_STORED_FORMAT, 1},
             {CAP_SEND_ALL_IMAGES, 0}, {CAP_REPLICATES, 1},       {CAP_FONTS_USABLE, 0},
             {CAP_MAX_COPIES, 9999},   {CAP_GRAPHICS_STORED, -1}, {CAP_MAX_GRAPHICS, 10},
             {CAP_ORIGIN_MODE, 0},     {CAP_FLIP_X, 0},           {CAP_FLIP_Y, 1},
             {CAP_RECALL_MODE, 0},     {CAP_MODEL_PARAM, -1},     {CAP_STATE_WORD5, 2},
             {CAP_RESERVED, -1},       {CAP_KEEPS_PORT_INPUT, 0}}) {
      EXPECT_EQ(h.Send(query), answer) << query;
    }
    FontSpec font = fonts[kSans];
    SpecArgs fa{&font, 0};
    EXPECT_EQ(h.Send(CAP_FONT_USABLE, &fa), 0);
  }
}

// The models DRV_ENUM_MODELS names for a product code, each followed by ";".
std::string seenModels;

// The callback is a plain function pointer and cannot capture anything, so the names are gathered
// in seenModels, which is cleared first to keep calls apart. The array parameter accepts just a
// two-letter literal.
std::string ModelsOf(DriverHost& h, const char (&code)[3]) {
  seenModels.clear();
  EnumArgs args;
  args.productCode = EnumArgs::ProductCode(code[0], code[1]);
  args.callback = [](RequestBlock* block) -> std::int32_t {
    seenModels += static_cast<const char*>(static_cast<const EnumArgs*>(block->args)->item);
    seenModels += ";";
    // The listing goes on after a 0, as the two models the next test expects show.
    return 0;
  };
  h.Send(DRV_ENUM_MODELS, &args);
  return seenModels;
}

TEST_F(PsTest, ModelsByProductCode) {
  Open("Century 500D");
  EXPECT_EQ(ModelsOf(host, "MW"), "Century 500D;Codewriter 5106;");
  EXPECT_EQ(ModelsOf(host, "VX"), "Century 500D;Codewriter 5106;");
  EXPECT_EQ(ModelsOf(host, "KN"), "");
}

// --- Fitting and measuring ---------------------------------------------------

struct FitRow {
  std::int16_t font;
  std::int32_t height, width;
  std::int16_t spacing;
  std::int32_t fittedHeight, fittedWidth;
  // 1 when the width or the spacing changed. A changed height alone is not reported: the second
  // row goes from 153 to 138 and still answers 0.
  int answer;
  const char* why;
};

// Heights go to whole points by rounding, then to a size the font holds, then back to thousandths
// by truncation. For 153 that is 153 x 72 / 1000 = 11 points, down to 10, and 10000 / 72 = 138.
// The width is the font's percentage of the height, again cut: 138 x 60 / 100 = 82. Above the
// largest size the whole points stay as they are.
const FitRow kFitRows[] = {
    {kSans, 153, 0, 0, 138, 82, 1, "11 points snap down to 10"},
    {kSans, 153, 82, 4, 138, 82, 0, "nothing changed"},
    {kSans, 153, 82, 2, 138, 82, 1, "the spacing changed"},
    {kOcrA, 56, 0, 0, 69, 48, 1, "4 points snap up to the smallest, 5"},
    {kOcrA, 333, 0, 0, 333, 236, 1, "24 points stay above the largest"},
    {kOcrB, 97, 0, 0, 83, 60, 1, "7 points snap down to 6"},
    {kUser1, 500, 0, 0, 500, 300, 1, "36 points, the largest listed"},
    {kUser1, 2000, 0, 0, 2000, 1200, 1, "144 points stay"},
    {kUser2, 153, 0, 0, 152, 91, 1, "no sizes: the whole points stay"},
    {kUser2, 1, 0, 0, 13, 7, 1, "a size of 0 becomes 1 point"},
    {-1, 153, 5, 2, 153, 5, 0, "no font"},
    {5, 153, 5, 2, 153, 5, 0, "beyond the list"},
};

TEST_F(PsTest, FittingSnapsToTheSizesThePrinterHolds) {
  Open("Codewriter 5106");
  for (const FitRow& r : kFitRows) {
    SCOPED_TRACE(r.why);
    // A new FontSpec for each row, as the request changes it in place.
    FontSpec f;
    f.kind = FontSpec::kDevice;
    f.index = r.font;
    f.height = r.height;
    f.averageWidth = r.width;
    f.driverWord = r.spacing;
    SpecArgs args{&f, 0};
    EXPECT_EQ(host.Send(DRV_FIT_FONT, &args), r.answer);
    EXPECT_EQ(int(f.height), r.fittedHeight);
    EXPECT_EQ(int(f.averageWidth), r.fittedWidth);
    // Listed fonts, 0 to 4, get a spacing of 4 whatever came in; any other index keeps its own.
    EXPECT_EQ(int(f.driverWord), r.font >= 0 && r.font <= 4 ? 4 : r.spacing);
    // The ascent is set even when the font is not in the list, from the height left as it was: 153
    // x 11 / 14 = 120.
    EXPECT_EQ(int(f.ascent), f.height * 11 / 14);
  }
}

struct MeasureRow {
  std::int16_t font;
  std::int32_t height;
  const char* text;
  int width;  // thousandths; 0: the host measures
  const char* why;
};

// Widths come out cut to whole tens of thousandths: 3 x 118 = 354 gives 350, and 100 x 482 / 36 =
// 1338 gives 1330. The product 48200 is more than a signed 16-bit number holds, so the scaling
// needs wider arithmetic.
const MeasureRow kMeasureRows[] = {
    {kSans, 167, "AAA", 350, "12 points: 3 x 118"},
    {kSans, 556, "AAA", 1190, "40 points: the 36-point table scaled by 40/36"},
    {kSans, 97, "AAA", 200, "7 points: the 6-point table scaled by 7/6"},
    {kSans, 1389, "W", 1330, "100 points: 100 x 482 / 36, past 16 bits"},
    {kUser1, 167, "AAA", 350, "the user fonts are measured alike"},
    {kUser2, 167, "AAA", 350, ""},
    {kOcrA, 167, "AAA", 0, "OCR-A: the host measures"},
    {kOcrB, 167, "AAA", 0, "OCR-B: the host measures"},
    {kSans, 167, "", 0, "an empty text: the host measures"},
    {5, 167, "AAA", 0, "beyond the list"},
};

TEST_F(PsTest, MeasuringFromTheWidthTables) {
  Open("Codewriter 5106");
  for (const MeasureRow& r : kMeasureRows) {
    SCOPED_TRACE(r.why);
    FontSpec f;
    f.index = r.font;
    f.height = r.height;
    MeasureArgs args{r.text, &f, 0};
    // Opening the driver and the rows before may have called the host, so the log is emptied to
    // hold this row's calls alone.
    host.services.clear();
    const std::int32_t answer = host.Send(DRV_MEASURE_TEXT, &args);
    // For a text passed on, the 0 is what the host's own measuring answered.
    EXPECT_EQ(answer, r.width);
    if (r.width) {
      EXPECT_EQ(int(args.width), r.width);
      EXPECT_TRUE(host.services.empty()) << "measured by the driver";
    } else {
      EXPECT_EQ(host.services, std::vector<std::uint16_t>{DRV_MEASURE_TEXT}) << "passed to the host";
    }
  }
  // Codes that share a width entry measure alike: 0x14 and 0xF4, 0x15 and
  // 0xF5, and the space with 0xFF.
  auto width = [&](const char* text) {
    FontSpec f;
    f.index = kSans;
    // 36 points, the largest table the rows above scale from, so the widths are compared without
    // scaling.
    f.height = 500;
    MeasureArgs args{text, &f, 0};
    return host.Send(DRV_MEASURE_TEXT, &args);
  };
  EXPECT_EQ(width("\x14\x15"), width("\xF4\xF5"));
  // The literal is split because A is a hexadecimal digit and would otherwise join the escape.
  EXPECT_EQ(width("A A"), width("A\xFF"
                                "A"));
  EXPECT_GT(width("WWW"), width("iii"));
}

// --- Options -------------------------------------------------------------------

TEST_F(PsTest, OptionsRoundTripThroughVtxIni) {
  // Must come before the driver opens, since the options are read from the file during the open.
  testing_support::TempWindowsDir windir;
  windir.Write("VTX.INI",
               "[Codewriter 5106,LPT1:]\r\n"
               "Print Speed:=Very Fast\r\n"
               "Print Darkness:=Light\r\n"
               "Output Mode:=Cutter\r\n"
               "Job End Sound:=Lullaby\r\n"
               "Top Of Label Offset:=72\r\n");
  host.useIni = true;
  ASSERT_EQ(host.Open("Codewriter 5106"), 1);
  // Each choice is held as its position in the dialog's list, counted from 0: Default, Slow,
  // Medium, Fast and Very Fast make Very Fast 4. The offset is held as the number itself.
  EXPECT_EQ(St().printSpeed, 4);
  EXPECT_EQ(St().printDarkness, 1);
  EXPECT_EQ(St().outputMode, 3);
  EXPECT_EQ(St().jobEndSound, 5);
  EXPECT_EQ(St().labelTopOffset, 72);
  // The file is read back after the close, so the check below covers what both opening and closing
  // the driver did to it.
  host.Close();
  const std::string ini = windir.Read("VTX.INI");
  for (const char* line : {"Print Speed:=Very Fast", "Print Darkness:=Light", "Output Mode:=Cutter",
                           "Job End Sound:=Lullaby", "Top Of Label Offset:=72"}) {
    EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
  }
}

// A value that does not fit is replaced by the default and not moved to the nearest limit: 73
// loads as 0, while 72, the largest offset, is kept. A choice must match its text exactly, so
// another case or a trailing space also gives the default.
TEST_F(PsTest, StoredValuesOutOfRangeLoadAsTheDefault) {
  struct Row {
    const char* key;
    const char* value;
    // A pointer to member, so each row names the state field its key should fill.
    std::int16_t ps::State::*field;
    int loaded;
  } rows[] = {
      {"Top Of Label Offset:", "73", &ps::State::labelTopOffset, 0},
      {"Top Of Label Offset:", "72", &ps::State::labelTopOffset, 72},
      {"Top Of Label Offset:", "", &ps::State::labelTopOffset, 0},
      {"Top Of Label Offset:", "-1", &ps::State::labelTopOffset, 0},
      {"Job End Sound:", "Lullaby", &ps::State::jobEndSound, 5},
      {"Job End Sound:", "lullaby", &ps::State::jobEndSound, 0},
      {"Output Mode:", "Presentation", &ps::State::outputMode, 2},
      {"Print Speed:", "Fast ", &ps::State::printSpeed, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.key) + r.value);
    DriverHost h(Driver());
    // One key is set per host, so the loaded value can come from no other row.
    h.options = {{r.key, r.value}};
    ASSERT_EQ(h.Open("Codewriter 5106"), 1);
    EXPECT_EQ(static_cast<ps::State*>(h.state())->*r.field, r.loaded);
  }
}

TEST_F(PsTest, TheOptionDialogListsTheFiveOptions) {
  Open("Codewriter 5106", {{"Job End Sound:", "Beethoven"}});
  int count = 0;
  std::vector<std::string> labels, choices;
  std::vector<int> types, ranges, values;
  // Runs while DRV_EDIT_OPTIONS is being sent and copies the driver's table into local lists,
  // which are checked after the request returns.
  host.optionDialog = [&](void* table) {
    auto* t = static_cast<drv::OptionTable*>(table);
    count = t->count;
    for (int i = 0; i < t->count; ++i) {
      const drv::OptionDescriptor& d = t->options[i];
      labels.emplace_back(d.label);
      types.push_back(d.type);
      ranges.push_back(int{d.range});
      values.push_back(std::int32_t{d.value});
      std::string all;
      // The choices lie one after another, each ended by a NUL, and an empty string ends the list.
      // The step is therefore the length plus 1.
      for (const char* c = d.choices; *c; c += std::char_traits<char>::length(c) + 1) all += std::string(c) + "|";
      choices.push_back(all);
    }
  };
  host.Send(DRV_EDIT_OPTIONS);
  EXPECT_EQ(count, 6) << "five options and the end of the list";
  EXPECT_EQ(labels, (std::vector<std::string>{"Print Speed:", "Print Darkness:", "Output Mode:", "Job End Sound:",
                                              "Top Of Label Offset:", ""}));
  EXPECT_EQ(types, (std::vector<int>{'M', 'M', 'M', 'M', 'I', 0}));
  EXPECT_EQ(ranges, (std::vector<int>{0, 0, 0, 0, 2, 0}));
  // Beethoven counted from None as 0.
  EXPECT_EQ(values[3], 4);
  EXPECT_EQ(choices[0], "Default|Slow|Medium|Fast|Very Fast|");
  EXPECT_EQ(choices[1], "Default|Light|Medium|Dark|Very Dark|");
  EXPECT_EQ(choices[2], "Non-Spooled|Spooled|Presentation|Cutter|");
  EXPECT_EQ(choices[3], "None|3 Beeps|Lasers|Happy Birthday|Beethoven|Lullaby|");
  EXPECT_EQ(choices[4], "");
}

// --- The job header ----------------------------------------------------------

struct HeaderRow {
  std::map<std::string, std::string> options;
  // At 72 points to the inch, 2000 becomes 144 and 3000 becomes 216.
  std::int32_t length;  // thousandths
  std::string bytes;
  const char* why;
};

// Speed and darkness are written just when they are not Default, ahead of the page size; the
// output keys are always there and change their values. The page stays 360 points wide though 4000
// thousandths are asked for. The last row guards the arithmetic: 99 inches are 71,280 tenths of a
// point, while a signed 16-bit number ends near 45.5 inches.
TEST_F(PsTest, TheJobHeaderFollowsTheOptions) {
  const std::string open = "<<>> begin \r\n<<\r\n";
  const std::string tail = "/OutputType (Unspooled)\r\n/ManualFeed false\r\n/CutMedia 0\r\n>> setpagedevice\r\n";
  const HeaderRow rows[] = {
      {{}, 2000, Header(144), "the defaults"},
      {{{"Print Speed:", "Fast"}, {"Print Darkness:", "Dark"}},
       2000,
       open + "/_FeedRate 85\r\n/_ImprintLevel 40\r\n/PageSize [360 144]\r\n/ImagingBBox [0 0 359 143]\r\n" + tail,
       "speed and darkness"},
      {{{"Print Speed:", "Slow"}},
       2000,
       open + "/_FeedRate 50\r\n/PageSize [360 144]\r\n/ImagingBBox [0 0 359 143]\r\n" + tail,
       ""},
      {{{"Print Darkness:", "Very Dark"}},
       2000,
       open + "/_ImprintLevel 50\r\n/PageSize [360 144]\r\n/ImagingBBox [0 0 359 143]\r\n" + tail,
       ""},
      {{{"Output Mode:", "Spooled"}},
       2000,
       open + "/PageSize [360 144]\r\n/ImagingBBox [0 0 359 143]\r\n/OutputType (Spooled)\r\n/ManualFeed false\r\n"
              "/CutMedia 0\r\n>> setpagedevice\r\n",
       "spooled"},
      {{{"Output Mode:", "Presentation"}},
       2000,
       open + "/PageSize [360 144]\r\n/ImagingBBox [0 0 359 143]\r\n/OutputType (Unspooled)\r\n/ManualFeed true\r\n"
              "/CutMedia 0\r\n>> setpagedevice\r\n",
       "presentation"},
      {{{"Output Mode:", "Cutter"}},
       2000,
       open + "/PageSize [360 144]\r\n/ImagingBBox [0 0 359 143]\r\n/OutputType (Unspooled)\r\n/ManualFeed false\r\n"
              "/CutMedia 4\r\n>> setpagedevice\r\n",
       "cutter"},
      {{{"Top Of Label Offset:", "36"}}, 3000, Header(216, 36), "the offset is the imaging box's lower y"},
      {{}, 99000, Header(7128), "99 inches, past 45.5"},
  };
  for (const HeaderRow& r : rows) {
    SCOPED_TRACE(r.why);
    DriverHost h(Driver());
    h.options = r.options;
    ASSERT_EQ(h.Open("Codewriter 5106"), 1);
    PageGeometry g;
    g.maxWidth = 5000;
    g.maxLength = 99000;
    g.requestedWidth = 4000;
    g.requestedLength = r.length;
    GeometryArgs ga{&g};
    // The page must be fitted before the job starts, because the header written at the start holds
    // its length.
    h.Send(DRV_FIT_PAGE, &ga);
    h.Send(DRV_JOB_START);
    EXPECT_EQ(h.TakeOutput(), r.bytes);
  }
}

// --- A whole job ---------------------------------------------------------------

// The stored format with two constant rules and a constant text, one label
// of five copies with a variable text and bar code, the job end's melody.
TEST_F(PsTest, AWholeJobWithItsStoredFormatLabelAndMelody) {
  // The output is gathered piece by piece: B, T and C return the bytes of their own request, and
  // Taken() fetches what the requests around them wrote. The pieces must be added in the order
  // they were sent, or the whole would not match.
  Open("Codewriter 5106", {{"Job End Sound:", "3 Beeps"}});
  PageSize(4000, 2000);
  JobStart();
  Format(DRV_FORMAT_BEGIN);
  std::string job = Taken();
  job += B(203, 406, 406, 408, 100, kConstantImage);
  // As high as the rule before it, so it joins the same path: one newpath and one stroke serve
  // both.
  job += B(203, 609, 406, 611, 100, kConstantImage);
  job += T("SHIP TO:", kSans, 203, 203, 34, 0, kConstantImage);
  Format(DRV_FORMAT_END);
  Label(1, 5);
  job += Taken();
  // The stored format chose the same font and size, yet the label must select them again, because
  // the driver does not carry the font over from one pass to the next.
  job += T("Ada (1)", kSans, 203, 812, 34);
  job += C(sym::kCode128B, "ORD-1");
  LabelEnd();
  // The five copies were used up by the label's end, so the count is back at 1 before the next
  // label.
  EXPECT_EQ(St().copyCount, 1);
  Label(2, 1);
  LabelEnd();
  JobEnd();
  job += Taken();
  EXPECT_EQ(job, Header(144) +
                     "/QF_Constant {\r\n"
                     "initmatrix\r\n"
                     "newpath\r\n"
                     "0 setlinecap    0.7 setlinewidth  72.0 144.3 moveto\r\n"
                     "  144.0 144.3 lineto\r\n"
                     "  72.0 216.3 moveto\r\n"
                     "  144.0 216.3 lineto\r\n"
                     "  stroke\r\n"
                     "  72.0 72.0 moveto\r\n"
                     "/Sans12.00pt findfont 12 scalefont setfont\r\n"
                     "(SHIP TO:) show\r\n"
                     "\r\n} bind def\r\n"
                     "QF_Constant\r\n"
                     "  72.0 288.0 moveto\r\n"
                     "/Sans12.00pt findfont 12 scalefont setfont\r\n"
                     "(Ada \\(1\\)) show\r\n"
                     "  65.6 134.0 moveto\r\n"
                     " (~bORD-1) << /H 72.0 /NW 0.709 >> /Code128 _barcode\r\n"
                     "5 _showpages\r\n"
                     "QF_Constant\r\n"
                     "1 _showpages\r\n"
                     "(T100L4o4MNCCC) _play\r\n"
                     "end\r\n");
}

// The stored format is a procedure that the labels run first, so a turn left in it would turn
// their own fields. The end therefore writes -90 to undo the text's quarter turn before it closes
// the procedure.
TEST_F(PsTest, AStoredFormatEndsUnturned) {
  InFormat();
  T("A", kSans, 203, 406, 34, 1, kConstantImage);
  Taken();
  Format(DRV_FORMAT_END);
  EXPECT_EQ(Taken(), "  -90 rotate\r\n\r\n} bind def\r\n");
  EXPECT_EQ(St().mode, drv::kModeJob);
}

TEST_F(PsTest, TheJobEndPlaysTheChosenMelody) {
  // The melody counts down from N84 to N2 and is played four times. Its length is 8 + 75 x 3 + 8 x
  // 2 + 9 = 258 characters, which the assertion uses to check this loop before the driver is
  // compared with it.
  std::string lasers = "(T255L64";
  for (int n = 84; n >= 2; --n) lasers += "N" + std::to_string(n);
  lasers += ") _play\r\n";
  ASSERT_EQ(lasers.size(), 258u);
  const std::map<std::string, std::string> melodies = {
      {"None", ""},
      {"3 Beeps", "(T100L4o4MNCCC) _play\r\n"},
      {"Lasers", lasers + lasers + lasers + lasers},
      {"Happy Birthday", "(T180o4MNL8CCL4DCFL2EL8CCL4DCGL2F) _play\r\n(L8CCL4o5Co4AFEL2DL8B-B-L4AFGL2F) _play\r\n"},
      {"Beethoven", "(T150o4MSL8EEEMNL2CMSL8DDDo3L2B) _play\r\n"},
      {"Lullaby", "(T180o3MNL8EEL2GL8EEL2GL8EGL4o4Co3B.L8AL4AG) _play\r\n"},
  };
  for (const auto& [choice, melody] : melodies) {
    SCOPED_TRACE(choice);
    DriverHost h(Driver());
    h.options = {{"Job End Sound:", choice}};
    ASSERT_EQ(h.Open("Codewriter 5106"), 1);
    // The job end is sent without a job start, so the output holds the melody and the closing line
    // and no header.
    h.Send(DRV_JOB_END);
    EXPECT_EQ(h.TakeOutput(), melody + "end\r\n");
  }
}

// --- Rules ---------------------------------------------------------------------

struct RuleRow {
  ShapeArgs bar;
  std::string bytes;
  const char* why;
};

// The line runs through the middle of the bar and is its thickness plus 0.1 wide. Dots 406 and 408
// are 144.0 and 144.6 points, so the middle is 144.3 and the width 0.6 + 0.1 = 0.7. The tenth
// keeps a bar of no height visible. The longer side gives the direction, and a square goes across.
TEST_F(PsTest, EachBarIsOneLineThroughItsMiddle) {
  const std::string start = "newpath\r\n0 setlinecap  ";
  const RuleRow rows[] = {
      {{203, 406, 406, 408, 0, 0, 100, kVariableImage},
       start + "  0.7 setlinewidth  72.0 144.3 moveto\r\n  144.0 144.3 lineto\r\n",
       "wider than high: across, the height and a tenth wide"},
      {{406, 408, 203, 406, 0, 0, 100, kVariableImage},
       start + "  0.7 setlinewidth  72.0 144.3 moveto\r\n  144.0 144.3 lineto\r\n",
       "the corners in the other order"},
      {{203, 0, 205, 406, 0, 0, 100, kVariableImage},
       start + "  0.7 setlinewidth  72.3 0.0 moveto\r\n  72.3 144.0 lineto\r\n",
       "higher than wide: down"},
      {{0, 0, 203, 203, 0, 0, 100, kVariableImage},
       start + "  72.1 setlinewidth  0.0 36.0 moveto\r\n  72.0 36.0 lineto\r\n",
       "square: across"},
      {{203, 406, 406, 406, 0, 0, 100, kVariableImage},
       start + "  0.1 setlinewidth  72.0 144.0 moveto\r\n  144.0 144.0 lineto\r\n",
       "no height: a tenth wide"},
      {{203, 406, 406, 408, 0, 0, 100, kConstantImage}, "", "a constant bar is the stored format's"},
  };
  InJob();
  for (const RuleRow& r : rows) {
    SCOPED_TRACE(r.why);
    // Each row needs a new label, which makes the driver write the line cap and the width again;
    // within one label the second bar would leave them out.
    Label(1);
    Taken();
    EXPECT_EQ(Bar(r.bar), r.bytes);
    LabelEnd();
  }
  Format(DRV_FORMAT_BEGIN);
  Taken();
  EXPECT_EQ(B(203, 406, 406, 408), "") << "a variable bar is the labels'";
}

TEST_F(PsTest, BarsOfOneWidthShareAPathAndTextStrokesIt) {
  InLabel();
  EXPECT_EQ(B(203, 406, 406, 408),
            "newpath\r\n0 setlinecap    0.7 setlinewidth  72.0 144.3 moveto\r\n"
            "  144.0 144.3 lineto\r\n");
  EXPECT_EQ(B(203, 609, 406, 611), "  72.0 216.3 moveto\r\n  144.0 216.3 lineto\r\n");
  // Dots 812 and 815 are 288.0 and 289.0 points, so the width is 1.0 + 0.1 = 1.1. A stroke uses
  // the width in force when it comes, so the old path must be stroked before the width changes.
  // The line cap is set once for the label and does not return.
  EXPECT_EQ(B(203, 812, 406, 815),
            "  stroke\r\nnewpath\r\n  1.1 setlinewidth  72.0 288.5 moveto\r\n"
            "  144.0 288.5 lineto\r\n")
      << "another width strokes the path first";
  EXPECT_EQ(T("A", kSans, 203, 203, 34),
            "  stroke\r\n  72.0 72.0 moveto\r\n/Sans12.00pt findfont 12 scalefont setfont\r\n"
            "(A) show\r\n");
  LabelEnd();
  // The text has already stroked the path, so the label's end has nothing left to draw.
  EXPECT_EQ(Taken(), "1 _showpages\r\n");
}

// A white bar (shade below 50) is a path of its own, stroked in white at
// once; what follows it is black again.
TEST_F(PsTest, WhiteBarsDrawWhiteInAPathOfTheirOwn) {
  InLabel();
  // Leaves a black path open, which the white bar must stroke before it changes the colour;
  // otherwise the black bar would come out white.
  B(203, 406, 406, 408);
  EXPECT_EQ(B(203, 609, 406, 611, 10),
            "  stroke\r\n1 setgray\r\nnewpath\r\n  72.0 216.3 moveto\r\n  144.0 216.3 lineto\r\n"
            "  stroke\r\n0 setgray\r\n");
  // The white bar closed its own path, so this one starts with newpath and no stroke. The line
  // width is still 0.7 and is not written again.
  EXPECT_EQ(B(203, 812, 406, 814), "newpath\r\n  72.0 288.3 moveto\r\n  144.0 288.3 lineto\r\n");
  // 49 and 50 are the two sides of the limit.
  EXPECT_EQ(B(203, 609, 406, 611, 49),
            "  stroke\r\n1 setgray\r\nnewpath\r\n  72.0 216.3 moveto\r\n"
            "  144.0 216.3 lineto\r\n  stroke\r\n0 setgray\r\n");
  EXPECT_EQ(B(203, 609, 406, 611, 50), "newpath\r\n  72.0 216.3 moveto\r\n  144.0 216.3 lineto\r\n") << "50 is black";
}

// --- Text ------------------------------------------------------------------

struct TextRow {
  const char* text;
  std::int16_t font;
  // Dots become thousandths and then whole points: 31 dots are 152 thousandths, 10.9 points,
  // rounded to 11.
  std::int32_t heightDots;
  std::uint16_t rotation;
  std::string bytes;
  const char* why;
};

// The font name carries a size the printer holds, and scalefont the size wanted: 85 dots are 30
// points, made from the 18-point OCR-A. The user fonts go without a slash or a size. A turn maps
// the point (x, y) to (y, -x), (-x, -y) or (-y, x), so it stays at the same place on the label.
TEST_F(PsTest, TextSelectsTheFontOnceAndEscapesItsString) {
  const std::string at = "  72.0 144.0 moveto\r\n";
  const TextRow rows[] = {
      {"A(b)", kSans, 31, 0, at + "/Sans10.00pt findfont 11 scalefont setfont\r\n(A\\(b\\)) show\r\n",
       "11 points in the 10-point font"},
      {"x", kUser1, 34, 0, at + "User_Font_1 findfont 12 scalefont setfont\r\n(x) show\r\n", "a user font by its name"},
      {"x", kUser2, 31, 0, at + "User_Font_2 findfont 11 scalefont setfont\r\n(x) show\r\n", ""},
      {"x", kOcrA, 85, 0, at + "/OCRA18.00pt findfont 30 scalefont setfont\r\n(x) show\r\n", "30 points: 18 scaled"},
      {"x", kOcrA, 12, 0, at + "/OCRA5.00pt findfont 4 scalefont setfont\r\n(x) show\r\n", "4 points: 5 scaled"},
      {"x", kOcrB, 34, 0, at + "/OCRB12.00pt findfont 12 scalefont setfont\r\n(x) show\r\n", ""},
      {"x", kSans, 0, 0, at + "/Sans6.00pt findfont 1 scalefont setfont\r\n(x) show\r\n", "no height: 1 point"},
      {"x", kSans, 34, 1,
       "  90 rotate\r\n  144.0 -72.0 moveto\r\n/Sans12.00pt findfont 12 scalefont setfont\r\n(x) show\r\n",
       "a quarter turn"},
      {"x", kSans, 34, 2,
       "  180 rotate\r\n  -72.0 -144.0 moveto\r\n/Sans12.00pt findfont 12 scalefont setfont\r\n(x) show\r\n", ""},
      {"x", kSans, 34, 3,
       "  270 rotate\r\n  -144.0 72.0 moveto\r\n/Sans12.00pt findfont 12 scalefont setfont\r\n(x) show\r\n", ""},
      {"{a\\b}\x04", kSans, 34, 0, at + "/Sans12.00pt findfont 12 scalefont setfont\r\n(\\{a\\\\b\\}\\004) show\r\n",
       "braces and backslashes escaped, a control byte in octal"},
      {"x", 5, 34, 0, "", "a font beyond the list"},
      {"x", -1, 34, 0, "", "no font"},
  };
  InJob();
  for (const TextRow& r : rows) {
    SCOPED_TRACE(r.why);
    // A new label forgets the font and the turn, so each row shows its full output.
    Label(1);
    Taken();
    EXPECT_EQ(T(r.text, r.font, 203, 406, r.heightDots, r.rotation), r.bytes);
    LabelEnd();
  }
}

// The driver remembers the font, the size and the turn within a label and writes the differences.
// Going from 270 to 90 degrees writes 90 - 270 = -180, because rotate adds to what is in force.
TEST_F(PsTest, TextWritesOnlyWhatChanged) {
  InLabel();
  T("x", kOcrA, 203, 203, 34);
  EXPECT_EQ(T("y", kOcrA, 203, 406, 34), "  72.0 144.0 moveto\r\n(y) show\r\n") << "the same font and size";
  EXPECT_EQ(T("z", kOcrA, 203, 406, 34, 3), "  270 rotate\r\n  -144.0 72.0 moveto\r\n(z) show\r\n");
  EXPECT_EQ(T("z", kOcrA, 203, 406, 34, 1), "  -180 rotate\r\n  144.0 -72.0 moveto\r\n(z) show\r\n");
  // The turn is unchanged, so no rotate line comes, but 11 points need a new font line, made from
  // the 9-point OCR-A.
  EXPECT_EQ(T("z", kOcrA, 203, 406, 31, 1),
            "  144.0 -72.0 moveto\r\n/OCRA9.00pt findfont 11 scalefont setfont\r\n"
            "(z) show\r\n");
  EXPECT_EQ(T("c", kSans, 203, 406, 34, 1, kConstantImage), "") << "a constant text is the stored format's";
  LabelEnd();
  Format(DRV_FORMAT_BEGIN);
  Taken();
  EXPECT_EQ(T("v", kSans, 203, 406, 34), "") << "a variable text is the labels'";
}

TEST_F(PsTest, TextIsCutAtThreeHundredCharactersAsWritten) {
  InLabel();
  const std::string head = "  72.0 144.0 moveto\r\n/Sans12.00pt findfont 12 scalefont setfont\r\n(";
  std::string parens;
  // Each parenthesis takes two characters with its backslash, so 150 of the 200 fit.
  for (int i = 0; i < 150; ++i) parens += "\\(";
  EXPECT_EQ(T(std::string(200, '(').c_str(), kSans, 203, 406, 34), head + parens + ") show\r\n")
      << "escapes stay whole";
  // The font was selected by the text before, so these two expected strings have no findfont line.
  const std::string cut = "  72.0 144.0 moveto\r\n(" + std::string(300, 'x') + ") show\r\n";
  EXPECT_EQ(T(std::string(301, 'x').c_str(), kSans, 203, 406, 34), cut);
  // After 299 characters one place is left, too little for the escaped backslash, so the pair is
  // dropped whole. Half of it would escape the closing parenthesis and leave the string open.
  EXPECT_EQ(T((std::string(299, 'x') + "\\").c_str(), kSans, 203, 406, 34),
            "  72.0 144.0 moveto\r\n(" + std::string(299, 'x') + ") show\r\n")
      << "no escape pair is split";
}

}  // namespace
