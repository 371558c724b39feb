// CARET1LBL through its DISPATCH, loaded from DRIVERS/ the way the print
// program loads it; the expected bytes are worked out by hand from the
// printer command rules (dots become thousandths and back, truncating).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drivers/caret1/caret1.h"
#include "drivers/framework/framework.h"
#include "testing/driverhost/driver_fixture.h"
#include "testing/windir/temp_windir.h"

namespace {

using drivertest::DriverHost;
using drivertest::List;
using Options = std::map<std::string, std::string>;

// Both rows of the model table behave alike, so one name serves where the model itself is not
// under test. The same text opens the section header of VTX.INI in the options test, so the two
// must change together.
const char kModel[] = "Zebra Model 130/220";
// Font indices.
constexpr std::int16_t k9x5 = 0, k18x10 = 3, kOcrA = 6, kOcrB = 7;

// The library is loaded on the first call and the handler kept in a function-local static, so the
// tests that build a host for each table row do not load it again.
RequestHandler Driver() {
  static RequestHandler d = drivertest::LoadDriver("caret1lbl.so");
  return d;
}

// The fixture holds one host, which suits tests that run a single set of options. Options take
// effect while a model opens, so tests that go through variants or settings build a fresh
// DriverHost from Driver() for each row instead.
class Caret1 : public drivertest::DriverTest {
 protected:
  Caret1() : DriverTest("caret1lbl.so") {}
  caret1::State& St() { return DriverTest::St<caret1::State>(); }

  // The first label of a job is open, the printer's bytes so far taken.
  void InLabel(Options options = {}, PrintAreaArgs area = {0, 0, 4000, 3000}) {
    // The options must be in place before Open, and the print area before the first field, because
    // bars and texts are cut against it. The default area of 4000 x 3000 thousandths ends at dot
    // 812 across and 609 down at 203 dpi.
    Open(kModel, std::move(options), area);
    JobStart();
    Label(1);
    // This drops the job header and the label's opening "^XA", so a test compares the bytes of its
    // own fields. The job start has set currentCharSet to -1, so the first text after this still
    // carries a "^CI" command.
    host.TakeOutput();
  }
  // A graphic recalled at x, y dots, and the bytes it wrote.
  std::string Recall(GraphicRequest& g, std::int16_t x, std::int16_t y) {
    g.x0 = x;
    g.y0 = y;
    // Bytes left over from earlier commands are thrown away first, so the returned string holds
    // the recall alone.
    host.TakeOutput();
    host.Send(DRV_GRAPHIC_RECALL, &g);
    return host.TakeOutput();
  }
  // "18 X 10" three cells high and wide at 203,406 dots (Z-130, "High").
  std::string Text18(const char* text, std::uint16_t rotation = 0, std::uint16_t shade = 100,
                     std::uint16_t variation = kVariableImage) {
    // 64 x 35 dots become 315 x 172 thousandths. The font lists 105 x 58 at this density, so the
    // multiples are (315 + 52) / 105 = 3 and (172 + 29) / 58 = 3. The printer is then sent 18 x 3
    // = 54 by 10 x 3 = 30 dots, and the field origin lies 14 x 3 = 42 dots above the baseline at
    // 406.
    return Text(text, k18x10, 203, 406, 64, 35, rotation, shade, variation);
  }
};

// --- Models, listings and capabilities -------------------------------------

TEST_F(Caret1, BothModelsListTheirFontsSymbologiesAndCapabilities) {
  // The size is asked before a model is open, so the answer cannot depend on an initialised state.
  EXPECT_EQ(host.Send(DRV_STATE_SIZE), 2311);
  // Model names are matched with their case: the lower-case name is refused with 0, while the same
  // name in its own spelling opens with 1 below.
  EXPECT_EQ(host.Open("zebra model 130"), 0);
  const char* fontNames[] = {"9 X 5", "11 X 7", "\xFF 14 X 10", "18 X 10", "26 X 13", "60 X 40", "OCR-A", "OCR-B"};
  // These rows stand in the order of kSymbologies, since the loop below compares them with the
  // listing by index. Adding or moving a symbology in the driver's table means the same change
  // here.
  struct Code {
    int symbology, optionCaps, rotationCaps, usable;
  } codes[] = {{0, 0x3C, 0x5009, 1},  {4, 0x3C, 0x5009, 1},  {7, 0x3C, 0x5009, 1},  {6, 0x3C, 0x5009, 1},
               {13, 0x0F, 0x0009, 1}, {14, 0x0F, 0x0009, 1}, {16, 0x0C, 0x0009, 1}, {9, 0x0C, 0x0009, 1},
               {10, 0x0C, 0x0009, 1}, {11, 0x0C, 0x0009, 1}, {12, 0x09, 0x0009, 1}, {21, 0x0C, 0x000F, 0}};
  for (const char* model : {"Zebra Model 130/220", "Zebra Model 130"}) {
    SCOPED_TRACE(model);
    DriverHost h(Driver());
    ASSERT_EQ(h.Open(model), 1);
    const auto fonts = List<FontSpec>(h, DRV_ENUM_FONTS);
    ASSERT_EQ(fonts.size(), 8u);
    for (std::size_t i = 0; i < fonts.size(); ++i) {
      EXPECT_EQ(fonts[i].FaceName(), fontNames[i]);
      EXPECT_EQ(int(fonts[i].rotationCaps), 0x9) << "turned by 0 and 3 quarter turns";
    }
    // The three fonts cover the three class words of the font table; kClasses29, for example, is
    // 0x1D, which is 29. The driver word of "18 X 10" is checked too, because font fitting
    // replaces any other word with it.
    EXPECT_EQ(int(fonts[1].filter.classes), 29);
    EXPECT_EQ(int(fonts[2].filter.classes), 31);
    EXPECT_EQ(int(fonts[3].filter.classes), 63);
    EXPECT_EQ(int(fonts[3].driverWord), 3);
    const auto listed = List<BarcodeSpec>(h, DRV_ENUM_BARCODES);
    ASSERT_EQ(listed.size(), 12u);
    for (std::size_t i = 0; i < listed.size(); ++i) {
      BarcodeSpec desc = listed[i];
      SCOPED_TRACE(sym::kNames[desc.symbology]);
      EXPECT_EQ(int(desc.symbology), codes[i].symbology);
      EXPECT_EQ(int(desc.optionCaps), codes[i].optionCaps);
      EXPECT_EQ(int(desc.rotationCaps), codes[i].rotationCaps);
      EXPECT_EQ(int(desc.flags), codes[i].symbology == sym::kPostnet ? 8 : 0);
      // A bar code made from the listing passes its image check "F AND M
      // must equal F": Codabar's listed options lie within its caps.
      EXPECT_EQ(int(desc.options & desc.optionCaps), int(desc.options));
      SpecArgs sa{&desc, 0};
      // Postnet is listed yet answers 0 here, which agrees with kBarcodeCommands having no row for
      // it. A symbology can therefore be enumerated without being printable.
      EXPECT_EQ(h.Send(CAP_BARCODE_USABLE, &sa), codes[i].usable);
    }
    // Some answers follow from settings shown in the driver: graphics stored is the 1 set on the
    // hook table, and fonts usable comes from the feature word. The stored format is 0 because the
    // default of "Format During Printing:" is choice 1, whose bit 1 is clear; that replaces the 1
    // given by the model initialisation.
    for (auto [query, answer] : std::vector<std::pair<std::uint16_t, int>>{{CAP_ORIGIN_MODE, 3},
                                                                           {CAP_STATE_WORD5, 7},
                                                                           {CAP_MAX_GRAPHICS, 60},
                                                                           {CAP_RECALL_MODE, 7},
                                                                           {CAP_MAX_COPIES, 9999},
                                                                           {CAP_REPLICATES, 1},
                                                                           {CAP_GRAPHIC_DOWNLOAD, 1},
                                                                           {CAP_GRAPHIC_FILE, 0},
                                                                           {CAP_FEATURES, 0},
                                                                           {CAP_GRAPHICS_STORED, 1},
                                                                           {CAP_STORED_FORMAT, 0},
                                                                           {CAP_FONTS_USABLE, 1},
                                                                           {CAP_SEND_ALL_IMAGES, 0},
                                                                           {CAP_KEEPS_PORT_INPUT, 0}}) {
      EXPECT_EQ(h.Send(query), answer) << query;
    }
  }
}

TEST_F(Caret1, VariantAndDensityGiveResolutionWidthAndFontSizes) {
  // Heights and widths are in thousandths and come from truncating steps. For "9 X 5" at pitch 49
  // the height is 7 x 49 = 343, / 10 = 34, x 14 = 476, / 9 = 52, and the width is 6 x 49 = 294, /
  // 10 = 29. Rounding at any step would change these numbers.
  struct Row {
    const char* variant;
    const char* density;
    int dpi, dotPitch, maxWidth;
    int font, height, width;
  } rows[] = {
      {"Z-130", "High", 203, 49, 5060, k9x5, 52, 29},     {"Z-130", "High", 203, 49, 5060, 5, 365, 235},
      {"Z-130", "High", 203, 49, 5060, kOcrB, 174, 98},   {"Z-130", "Low", 102, 98, 5060, k9x5, 105, 58},
      {"Z-130RS", "High", 152, 66, 5060, k9x5, 71, 39},   {"Z-130RS", "High", 152, 66, 5060, kOcrA, 174, 99},
      {"Z-130RS", "Low", 76, 132, 5060, kOcrB, 328, 171}, {"Z-220", "Low", 102, 98, 8500, k18x10, 213, 117},
      {"Z-220", "High", 203, 49, 8500, kOcrA, 158, 93},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.variant) + " " + r.density);
    DriverHost h(Driver());
    // The order of the option rows matters to the driver: the model number is row 0 and the
    // density row 3, and applying the density looks up the variant already chosen. Each pair here
    // therefore checks that both have taken effect together.
    h.options = {{"Zebra Model Number:", r.variant}, {"Dot Density:", r.density}};
    ASSERT_EQ(h.Open(kModel), 1);
    EXPECT_EQ(h.Send(CAP_DPI_X), r.dpi);
    EXPECT_EQ(h.Send(CAP_DPI_Y), r.dpi);
    const auto& s = *static_cast<caret1::State*>(h.state());
    EXPECT_EQ(s.dotPitchX, r.dotPitch);
    PageGeometry g;
    GeometryArgs ga{&g};
    h.Send(DRV_GET_GEOMETRY, &ga);
    EXPECT_EQ(g.maxWidth, r.maxWidth);
    // The model initialisation sets a width of 4000, but applying the model number makes the
    // variant's largest width the label's as well. The lengths have no such option, so they keep
    // the initial 20000 and 5000.
    EXPECT_EQ(g.requestedWidth, r.maxWidth);
    EXPECT_EQ(g.maxLength, 20000);
    EXPECT_EQ(g.requestedLength, 5000);
    const auto fonts = List<FontSpec>(h, DRV_ENUM_FONTS);
    EXPECT_EQ(int(fonts[r.font].height), r.height) << r.font;
    EXPECT_EQ(int(fonts[r.font].averageWidth), r.width) << r.font;
  }
}

// --- Options -------------------------------------------------------------------

TEST_F(Caret1, OptionsRoundTripThroughVtxIni) {
  // The temporary directory must outlive both hosts below, since the second one reads what the
  // first one saved.
  testing_support::TempWindowsDir windir;
  windir.Write("VTX.INI",
               "[Zebra Model 130/220,LPT1:]\r\n"
               "Zebra Model Number:=Z-220\r\n"
               "Stock Type:=Continuous\r\n"
               "Print Speed:=High\r\n"
               "Dot Density:=low\r\n"
               "Network Printer Address:=1200\r\n"
               "Qty of Network Printers:=12\r\n"
               "Format During Printing:=Yes/Use Overlay\r\n");
  host.useIni = true;
  ASSERT_EQ(host.Open(kModel), 1);
  EXPECT_EQ(St().modelNumber, caret1::kZ220);
  EXPECT_EQ(St().stockType, 0);
  // The speed is limited when the option is applied, and this works because the model number has
  // been applied before it. "High" is choice 2 and becomes 1, the value that is later sent as the
  // letter 'B'.
  EXPECT_EQ(St().printSpeed, 1) << "the Z-220 runs at Medium at the most";
  EXPECT_EQ(St().dotDensity, 0) << "a choice in another case keeps the default";
  EXPECT_EQ(St().networkAddress, 0) << "out of range";
  // The raw option value and the state field are separate: an address above 999 becomes 0 for the
  // printer, while the number read from the file stays in optionValues and is written back.
  EXPECT_EQ(St().optionValues[4], 1200) << "kept as it came";
  EXPECT_EQ(St().networkCount, 12);
  // "Yes/Use Overlay" is choice 3. Bit 0 turns formatting while printing on, and the stored format
  // keeps the masked bit as it stands, so the answer is 2 and not 1.
  EXPECT_EQ(host.Send(CAP_STORED_FORMAT), 2);
  host.Close();
  const std::string ini = windir.Read("VTX.INI");
  // The file keeps the user's choices and not the applied values: the speed is still "High"
  // although the driver runs at "Medium", and the address is still 1200. "low" has given way to
  // the default "High", and the cutter and pause rows, absent from the file before, have been
  // added with their defaults.
  for (const char* line : {"Zebra Model Number:=Z-220", "Stock Type:=Continuous", "Print Speed:=High",
                           "Dot Density:=High", "Network Printer Address:=1200", "Qty of Network Printers:=12",
                           "Cutter Enabled:=No", "Pause Enabled:=No", "Format During Printing:=Yes/Use Overlay"}) {
    EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
  }
  // A second host reads the file the driver has written, which shows that the saved text is
  // accepted again. The width of 8500 proves that the model number was applied and not merely
  // stored.
  DriverHost again(Driver());
  again.useIni = true;
  ASSERT_EQ(again.Open(kModel), 1);
  const auto& s = *static_cast<caret1::State*>(again.state());
  EXPECT_EQ(s.modelNumber, caret1::kZ220);
  EXPECT_EQ(s.maxWidth, 8500);
  EXPECT_EQ(s.storedFormat, 2);
}

TEST_F(Caret1, EditedOptionsAreAppliedAndSaved) {
  Open(kModel);
  int count = 0;
  // Starting from 1 makes the later check for 0 meaningful: it passes if the callback ran and
  // found the end row.
  char lastType = 1;
  // The callback stands in for the dialog and edits the table in place. A menu row's value is the
  // index of its choice, so 1 picks the second entry of the list.
  host.optionDialog = [&](void* table) {
    auto* t = static_cast<drv::OptionTable*>(table);
    count = t->count;
    lastType = t->options[9].type;
    EXPECT_EQ(std::string(t->options[4].label), "Network Printer Address:");
    EXPECT_EQ(t->options[4].type, 'I');
    EXPECT_EQ(int(t->options[4].range), 3);
    EXPECT_EQ(int(t->options[3].range), 0);
    // The choices are one run of NUL-ended names, so the length has to be given: 6 + 8 + 6 = 20
    // bytes for the three names with their NULs. A plain C string would stop after "Z-130".
    EXPECT_EQ(std::string(t->options[0].choices, 20), std::string("Z-130\0Z-130RS\0Z-220\0\0", 20));
    t->options[0].value = 1;  // Z-130RS
    t->options[3].value = 1;  // Low
  };
  OptionsDialogArgs dialog{0, "VTX.INI"};
  host.Send(DRV_EDIT_OPTIONS, &dialog);
  EXPECT_EQ(count, 10) << "nine options and the end of the list";
  EXPECT_EQ(lastType, 0);
  // 76 dpi belongs to the "Z-130RS" at "Low", so both edits have reached the open state without
  // the model being opened again.
  EXPECT_EQ(host.Send(CAP_DPI_X), 76);
  EXPECT_EQ(host.saved["Zebra Model Number:"], "Z-130RS");
  EXPECT_EQ(host.saved["Dot Density:"], "Low");
}

// --- Whole jobs ----------------------------------------------------------------

// One job per variant and density: a graphic download, then a label of two
// copies with three texts, a bar, a bar code and the graphic, then the job
// end; positions in whole inches of the resolution.
TEST_F(Caret1, WholeJobsByVariantAndDensity) {
  // The text sizes are given in dots and differ by density, so that after conversion they round to
  // the same multiples: two cells for "18 X 10" and one for the others. At 203 dpi, 42 dots are
  // 206 thousandths and (206 + 52) / 105 = 2, which gives the "36,20" of the first text.
  struct Row {
    const char* variant;
    const char* density;
    int dpi;
    std::int32_t sizes[3][2];  // the texts' heights and widths in dots
    const char* bytes;
  } rows[] = {
      {"Z-130",
       "High",
       203,
       {{42, 23}, {10, 5}, {32, 18}},
       "^XA^IA0^PRC^MSY^JMA^XZ\r\n~DG7AAAAAAA,00001,001,  \r\nFF\r\n               \r\n^XA\r\n"
       "^CI0^FO203,378^ADN,36,20^FDAB^FS\r\n^FO203,196^AAN,9,5^FH^FDa_5Fb^FS\r\n^FO406,182^AHN,21,13^FD12^FS\r\n"
       "^FO203,100^GB204,0,10,B^FS\r\n^BY2,3.0^FS\r\n^FO203,509^B3N,N,100,Y,N^FDVTX1^FS\r\n"
       "^FO203,506^GB8,0,1,W^FS\r\n^FO203,506^XG7AAAAAAA,1,1^FS\r\n^PQ2,0,1,Y^XZ\r\n^XA\r\n^XZ\r\n"},
      {"Z-130",
       "Low",
       102,
       {{43, 23}, {10, 5}, {32, 18}},
       "^XA^IA0^PRC^MSY^JMB^XZ\r\n~DG7AAAAAAA,00001,001,  \r\nFF\r\n               \r\n^XA\r\n"
       "^CI0^FO102,176^ADN,36,20^FDAB^FS\r\n^FO102,95^AAN,9,5^FH^FDa_5Fb^FS\r\n^FO204,81^AHN,21,13^FD12^FS\r\n"
       "^FO102,51^GB103,0,9,B^FS\r\n^BY2,3.0^FS\r\n^FO102,255^B3N,N,51,Y,N^FDVTX1^FS\r\n"
       "^FO102,255^GB8,0,1,W^FS\r\n^FO102,255^XG7AAAAAAA,1,1^FS\r\n^PQ2,0,1,Y^XZ\r\n^XA\r\n^XZ\r\n"},
      {"Z-130RS",
       "High",
       152,
       {{43, 24}, {10, 5}, {26, 15}},
       "^XA^IA0^PRC^MSY^JMA^XZ\r\n~DG7AAAAAAA,00001,001,  \r\nFF\r\n               \r\n^XA\r\n"
       "^CI0^FO152,276^ADN,36,20^FDAB^FS\r\n^FO152,145^AAN,9,5^FH^FDa_5Fb^FS\r\n^FO304,135^AHN,17,11^FD12^FS\r\n"
       "^FO152,76^GB153,0,9,B^FS\r\n^BY2,3.0^FS\r\n^FO152,380^B3N,N,76,Y,N^FDVTX1^FS\r\n"
       "^FO152,380^GB8,0,1,W^FS\r\n^FO152,380^XG7AAAAAAA,1,1^FS\r\n^PQ2,0,1,Y^XZ\r\n^XA\r\n^XZ\r\n"},
      {"Z-130RS",
       "Low",
       76,
       {{43, 24}, {10, 6}, {26, 15}},
       "^XA^IA0^PRC^MSY^JMB^XZ\r\n~DG7AAAAAAA,00001,001,  \r\nFF\r\n               \r\n^XA\r\n"
       "^CI0^FO76,124^ADN,36,20^FDAB^FS\r\n^FO76,69^AAN,9,5^FH^FDa_5Fb^FS\r\n^FO152,59^AHN,17,11^FD12^FS\r\n"
       "^FO76,38^GB77,0,9,B^FS\r\n^BY2,3.0^FS\r\n^FO76,190^B3N,N,38,Y,N^FDVTX1^FS\r\n"
       "^FO76,190^GB8,0,1,W^FS\r\n^FO76,190^XG7AAAAAAA,1,1^FS\r\n^PQ2,0,1,Y^XZ\r\n^XA\r\n^XZ\r\n"},
      {"Z-220",
       "High",
       203,
       {{42, 23}, {10, 5}, {32, 18}},
       "^XA^IA0^PRB^MSY^JMA^XZ\r\n~DG7AAAAAAA,00001,001,  \r\nFF\r\n               \r\n^XA\r\n"
       "^CI0^FO203,378^ADN,36,20^FDAB^FS\r\n^FO203,196^AAN,9,5^FH^FDa_b^FS\r\n^FO406,182^AHN,21,13^FD12^FS\r\n"
       "^FO203,100^GB204,0,10,B^FS\r\n^BY2,3.0^FS\r\n^FO203,509^B3N,N,100,Y,N^FDVTX1^FS\r\n"
       "^FO203,506^GB8,0,1,W^FS\r\n^FO203,506^XG7AAAAAAA,1,1^FS\r\n^PQ2,0,1,Y^XZ\r\n^XA\r\n^XZ\r\n"},
      {"Z-220",
       "Low",
       102,
       {{43, 23}, {10, 5}, {32, 18}},
       "^XA^IA0^PRB^MSY^JMB^XZ\r\n~DG7AAAAAAA,00001,001,  \r\nFF\r\n               \r\n^XA\r\n"
       "^CI0^FO102,176^ADN,36,20^FDAB^FS\r\n^FO102,95^AAN,9,5^FH^FDa_b^FS\r\n^FO204,81^AHN,21,13^FD12^FS\r\n"
       "^FO102,51^GB103,0,9,B^FS\r\n^BY2,3.0^FS\r\n^FO102,255^B3N,N,51,Y,N^FDVTX1^FS\r\n"
       "^FO102,255^GB8,0,1,W^FS\r\n^FO102,255^XG7AAAAAAA,1,1^FS\r\n^PQ2,0,1,Y^XZ\r\n^XA\r\n^XZ\r\n"},
  };
  // Both model names must produce the same bytes for each variant, since the variant is chosen by
  // an option and not by the model name.
  for (const char* model : {"Zebra Model 130/220", "Zebra Model 130"}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(model) + " " + r.variant + " " + r.density);
      DriverHost h(Driver());
      // The speed is asked as "High" in each row, so the header also shows the limit: "^PRC" for
      // the first two variants and "^PRB" for the "Z-220".
      h.options = {{"Zebra Model Number:", r.variant}, {"Dot Density:", r.density}, {"Print Speed:", "High"}};
      ASSERT_EQ(h.Open(model), 1);
      PrintAreaArgs area{0, 0, 4000, 3000};
      h.Send(DRV_SET_PRINT_AREA, &area);
      h.TakeOutput();
      h.Send(DRV_JOB_START);
      const std::uint8_t row[] = {0xFF};
      GraphicRequest g;
      g.width = 8;
      g.height = 1;
      g.name = "7";
      // The graphic is stored between job start and label begin because the same driver hook
      // serves both uses: at job level it writes the "~DG" download, and inside a label it writes
      // the recall. One row of 8 dots is one byte, hence "00001,001".
      h.Send(DRV_GRAPHIC_STORE_BEGIN, &g);
      g.bits = row;
      h.Send(DRV_GRAPHIC_STORE_ROW, &g);
      h.Send(DRV_GRAPHIC_STORE_END, &g);
      LabelArgs label{1, 1, 2, &geometry};
      h.Send(DRV_LABEL_BEGIN, &label);
      const int dpi = r.dpi;
      const struct {
        const char* text;
        std::int16_t font;
        std::int32_t x, y;
      } texts[] = {{"AB", k18x10, dpi, 2 * dpi}, {"a_b", k9x5, dpi, dpi}, {"12", kOcrA, 2 * dpi, dpi}};
      for (int i = 0; i < 3; ++i) {
        FontSpec font;
        font.kind = FontSpec::kDevice;
        font.index = texts[i].font;
        font.height = static_cast<std::int16_t>(r.sizes[i][0]);
        font.averageWidth = static_cast<std::int16_t>(r.sizes[i][1]);
        TextArgs text{texts[i].text, &font, texts[i].x, texts[i].y, 0, 0, 100, kVariableImage};
        h.Send(DRV_TEXT, &text);
      }
      ShapeArgs bar{dpi, dpi / 2, 2 * dpi, dpi / 2 + 9, 0, 0, 100, kVariableImage};
      h.Send(DRV_BAR, &bar);
      BarcodeSpec desc;
      desc.symbology = sym::kCode39;
      desc.height = static_cast<std::int16_t>(dpi / 2);
      desc.moduleWidth = 2;
      // 12 has neither bit 0 nor bit 1 set, and the ratio comes out as 3.0. Code 39 takes its
      // ratio from the record, so changing this value would change the "^BY" line.
      desc.options = 12;
      desc.textMode = 1;
      desc.extent = 1000;
      BarcodeArgs code{"VTX1", &desc, dpi, 3 * dpi, 0, 0, 0, kVariableImage};
      h.Send(DRV_BARCODE, &code);
      g.x0 = static_cast<std::int16_t>(dpi);
      // Two and a half inches at 203 dpi is 507 dots, which is 2497 thousandths and then 506 dots,
      // as the expected recall shows. The other positions at whole inches come back unchanged.
      g.y0 = static_cast<std::int16_t>(dpi * 5 / 2);
      h.Send(DRV_GRAPHIC_RECALL, &g);
      h.Send(DRV_LABEL_END, &label);
      h.Send(DRV_JOB_END);
      // The output of the whole job is compared at once, so the order of the commands is checked
      // too: the download before the first "^XA", one "^CI0" with the first text, and the quantity
      // just before the label's "^XZ".
      EXPECT_EQ(h.TakeOutput(), r.bytes);
    }
  }
}

TEST_F(Caret1, JobHeaderByOptions) {
  struct Row {
    Options options;
    std::int32_t labelLength;
    const char* bytes;
  } rows[] = {
      {{}, 5000, "^XA^IA0^PRA^MSY^JMA^XZ\r\n"},
      {{{"Network Printer Address:", "7"}}, 5000, "~NR~NC007^XA^IA0^PRA^MSY^JMA^XZ\r\n"},
      // The length is in dots of the high density: 2000 x 102 / 1000, twice.
      {{{"Stock Type:", "Continuous"}, {"Dot Density:", "Low"}}, 2000, "^XA^IA0^PRA^MSY^JMB^LL408^XZ\r\n"},
      {{{"Stock Type:", "Continuous"}}, 3000, "^XA^IA0^PRA^MSY^JMA^LL609^XZ\r\n"},
      {{{"Print Speed:", "Medium"}, {"Format During Printing:", "No/Use Overlay"}}, 5000, "^XA^IA0^PRB^MSN^JMA^XZ\r\n"},
  };
  for (const Row& r : rows) {
    DriverHost h(Driver());
    h.options = r.options;
    ASSERT_EQ(h.Open(kModel), 1);
    PageGeometry g;
    GeometryArgs ga{&g};
    h.Send(DRV_GET_GEOMETRY, &ga);
    // The length has to pass through the page fitting before the job starts, because the job
    // header is where "^LL" is written. It appears for continuous stock alone: 3000 x 203 / 1000
    // gives 609. At "Low" the factor of two brings the 204 dots of a 2000 length to 408.
    g.requestedLength = r.labelLength;
    h.Send(DRV_FIT_PAGE, &ga);
    h.TakeOutput();
    h.Send(DRV_JOB_START);
    EXPECT_EQ(h.TakeOutput(), r.bytes);
  }
}

TEST_F(Caret1, LabelEndsByCutterAndPause) {
  struct Row {
    const char* cutter;
    const char* pause;
    const char* end;
  } rows[] = {{"No", "No", "^PQ3,0,1,Y^XZ\r\n"},
              {"No", "Yes", "^PP^PQ3,0,1,N^XZ\r\n"},  // the pause goes before the quantity
              {"Yes", "No", "^PQ3,1,1,Y^XZ\r\n"},
              {"Yes", "Yes", "^PQ3,1,1,N^XZ\r\n"}};
  for (const Row& r : rows) {
    DriverHost h(Driver());
    h.options = {{"Cutter Enabled:", r.cutter}, {"Pause Enabled:", r.pause}};
    ASSERT_EQ(h.Open(kModel), 1);
    h.Send(DRV_JOB_START);
    LabelArgs l{1, 1, 3, &geometry};
    h.Send(DRV_LABEL_BEGIN, &l);
    // The job header is 24 bytes long with these options, line end included, and is skipped here.
    // Neither the cutter nor the pause changes it.
    EXPECT_EQ(h.TakeOutput().substr(24), "^XA\r\n");
    h.Send(DRV_LABEL_END, &l);
    EXPECT_EQ(h.TakeOutput(), r.end) << r.cutter << r.pause;
  }
  // The host holds the pages of a long job at 32767: each still gets its
  // quantity.
  Open(kModel);
  JobStart();
  // The page is kept as a signed 16-bit number and the quantity is sent from page 1 on, so 32767
  // is the highest page that still counts as positive.
  Label(32767, 5);
  host.TakeOutput();
  LabelEnd();
  EXPECT_EQ(host.TakeOutput(), "^PQ5,0,1,Y^XZ\r\n");
}

TEST_F(Caret1, OverlayJobStoresTheFormatAndRecallsItInEveryLabel) {
  Open(kModel, {{"Format During Printing:", "Yes/Use Overlay"}});
  EXPECT_EQ(host.Send(CAP_STORED_FORMAT), 2);
  host.TakeOutput();
  JobStart();
  Format(DRV_FORMAT_BEGIN);
  // Each helper returns the bytes of its own field, so the stream is put together piece by piece
  // in the order the commands are sent. This first piece holds the job header and the opening of
  // the format.
  std::string format = host.TakeOutput();
  format += Text18("AB12", 0, 100, kConstantImage);  // the format's
  format += Text18("CD34");                          // a label's: not here
  format += Bar({203, 203, 406, 213, 0, 0, 100, kConstantImage});
  Format(DRV_FORMAT_END);
  format += host.TakeOutput();
  EXPECT_EQ(format,
            "^XA^IA0^PRA^MSY^JMA^XZ\r\n^XA\r\n^CI0^FO203,364^ADN,54,30^FDAB12^FS\r\n"
            "^FO203,203^GB204,0,10,B^FS\r\n^ISQUILLFRG,N\r\n^XZ\r\n");
  // From here the roles are reversed: the constant text and bar are recalled with the format and
  // write nothing, and the variable text appears. It carries no "^CI", because the format's text
  // has already selected set 0 and the driver remembers it for the job.
  Label(1, 2);
  std::string page = host.TakeOutput();
  page += Text18("AB12", 0, 100, kConstantImage);
  page += Text18("CD34");
  page += Bar({203, 203, 406, 213, 0, 0, 100, kConstantImage});
  // A bar code with the helper's default variation is written in the label, so the recalled format
  // and the label's own fields share one "^XA" to "^XZ" block.
  page += Barcode(sym::kCode39, "AB");
  LabelEnd();
  JobEnd();
  page += host.TakeOutput();
  EXPECT_EQ(page,
            "^XA\r\n^ILQUILLFRG\r\n^FO203,364^ADN,54,30^FDCD34^FS\r\n"
            "^BY3,3.0^FS\r\n^FO203,203^B3N,N,203,Y,N^FDAB^FS\r\n^PQ2,0,1,Y^XZ\r\n"
            "^XA\r\n^IDQUILLFRG\r\n^XZ\r\n");
}

TEST_F(Caret1, ClientRunsStoreTheFormatAndPrintInBatches) {
  host.withClient = true;
  Open(kModel, {{"Format During Printing:", "No/Use Overlay"}});
  host.TakeOutput();
  ClientRunArgs run;
  // With two labels the client is asked to select and render twice while the one format is built.
  // The request also starts the job by itself, which is why the output begins with the job header
  // although no job start was sent.
  run.labelCount = 2;
  host.Send(DRV_STORE_FORMAT, &run);
  EXPECT_EQ(host.TakeOutput(), "^XA^IA0^PRA^MSN^JMA^XZ\r\n^XA\r\n^ISQUILLFRG,N\r\n^XZ\r\n");
  EXPECT_EQ(host.ClientNumbers(),
            (std::vector<std::uint16_t>{CLIENT_FORMAT_READY, CLIENT_SELECT_LABEL, CLIENT_RENDER_LABEL,
                                        CLIENT_SELECT_LABEL, CLIENT_RENDER_LABEL}));
  host.clientLog.clear();
  run.page = 1;
  // 12000 copies exceed the limit of 9999 that the driver reports, so the run is split into
  // batches of 9999 and 2001, each with its own label.
  run.copies = 12000;
  run.labelCount = 1;
  EXPECT_EQ(host.Send(DRV_PRINT_COPIES, &run), 1);
  // The run begins each batch at job level, where no format is recalled.
  EXPECT_EQ(host.TakeOutput(), "^XA\r\n^PQ9999,0,1,Y^XZ\r\n^XA\r\n^PQ2001,0,1,Y^XZ\r\n");
  const std::vector<std::uint16_t> batch = {CLIENT_BATCH_BEGIN,  CLIENT_SELECT_LABEL, CLIENT_RENDER_LABEL,
                                            CLIENT_LABEL_STEP_A, CLIENT_LABEL_STEP_B, CLIENT_BATCH_END};
  // The label count is asked once for the whole run, while the six calls of a batch are repeated
  // for each of the two batches.
  std::vector<std::uint16_t> calls = {CLIENT_LABEL_COUNT};
  calls.insert(calls.end(), batch.begin(), batch.end());
  calls.insert(calls.end(), batch.begin(), batch.end());
  EXPECT_EQ(host.ClientNumbers(), calls);
  // The stored format's fields are not rendered again.
  ASSERT_TRUE(host.clientLog[3].render);
  // Entry 3 is the first render call: the label count, the batch begin and the label selection
  // come before it.
  EXPECT_EQ(host.clientLog[3].render->firstMask, 31);
  EXPECT_EQ(host.clientLog[3].render->secondMask, 0);
  // Finishing the run deletes the stored format with the same bytes as a job end, so the client
  // needs no separate job end here.
  host.Send(DRV_FINISH_RUN, &run);
  EXPECT_EQ(host.TakeOutput(), "^XA\r\n^IDQUILLFRG\r\n^XZ\r\n");
}

// --- Boxes ---------------------------------------------------------------------

TEST_F(Caret1, BoxesAreBarsCutToThePrintArea) {
  InLabel();  // print area 0..812 x 0..609 dots
  struct Row {
    ShapeArgs shape;
    const char* bytes;
  } rows[] = {
      // Each corner loses a dot on the way to thousandths and back.
      {{100, 200, 499, 209, 0, 0, 100}, "^FO99,199^GB400,0,10,B^FS\r\n"},
      {{100, 200, 499, 209, 0, 0, 40}, "^FO99,199^GB400,0,10,W^FS\r\n"},
      {{203, 203, 213, 406, 0, 0, 100}, "^FO203,203^GB0,204,10,B^FS\r\n"},
      {{203, 203, 213, 213, 0, 0, 100}, "^FO203,203^GB10,0,10,B^FS\r\n"},  // a square is horizontal
      // Cut at the area's right edge; the thickness is taken before the cut.
      {{700, 100, 900, 109, 0, 0, 100}, "^FO699,99^GB114,0,10,B^FS\r\n"},
      {{203, 500, 213, 700, 0, 0, 100}, "^FO203,499^GB0,111,10,B^FS\r\n"},
      {{203, 600, 406, 640, 0, 0, 100}, "^FO203,599^GB204,0,41,B^FS\r\n"},
      // Nothing is left of a bar outside the area.
      {{900, 100, 1000, 109, 0, 0, 100}, ""},
      {{203, 700, 406, 709, 0, 0, 100}, ""},
  };
  // One row traced: x 700 becomes 3448 thousandths and then dot 699, and the right end is cut to
  // 812, so the width is 812 - 699 + 1 = 114. In the row from y 600 to 640 the thickness is 639 -
  // 599 + 1 = 41, although the area ends at 609.
  for (const Row& r : rows) EXPECT_EQ(Bar(r.shape), r.bytes) << r.shape.x0 << "," << r.shape.y0;
}

// --- Text ----------------------------------------------------------------------

TEST_F(Caret1, TextByFontRotationAndShade) {
  InLabel();
  // "18 X 10" three cells high and wide (315 x 172 thousandths) at 203,406.
  EXPECT_EQ(Text18("AB12"), "^CI0^FO203,364^ADN,54,30^FDAB12^FS\r\n");
  // Rotation 3 moves the origin left by the part of the printer's font below the cell, (18 - 14) x
  // 3 = 12, so 203 becomes 191. The baseline coordinate stays at 406.
  EXPECT_EQ(Text18("AB12", 3), "^FO191,406^ADR,54,30^FDAB12^FS\r\n");
  // Rotation 1 moves the origin by the cell height and the whole run: 203 - 42 = 161, and 406 - 4
  // x 36 = 262, where 36 is the cell width of 12 times 3.
  EXPECT_EQ(Text18("AB12", 1), "^FO161,262^ADB,54,30^FDAB12^FS\r\n");
  // White text: a black bar over the cells, then the reversed field.
  EXPECT_EQ(Text18("AB12", 0, 0), "^FO200,357^GB148,0,63,B^FS\r\n^FO203,364^ADN,54,30^FR^FDAB12^FS\r\n");
  // The black area extends one width multiple before the text and covers the ascent and descent.
  // The height of 315 thousandths is 63 dots, with 63 x 11 / 14 = 49 above the baseline and 63 x 3
  // / 14 = 13 below. Turned, that spans x 190 to 252 and y 403 to 550, a vertical bar of 148 by
  // 63.
  EXPECT_EQ(Text18("AB12", 3, 0), "^FO190,403^GB0,148,63,B^FS\r\n^FO191,406^ADR,54,30^FR^FDAB12^FS\r\n");
  // A counted text: the increment in bits 0-11, negative with bit 15.
  EXPECT_EQ(Text18("0001", 0, 100, 0x0002), "^FO203,364^ADN,54,30^FH^SN0001,2,Y^FS\r\n");
  // These texts carry "^FH" although nothing in them needs escaping: the digit '0' counts as found
  // in a national set, and that alone marks the field.
  EXPECT_EQ(Text18("0009", 0, 100, 0x8005), "^FO203,364^ADN,54,30^FH^SN0009,-5,Y^FS\r\n");
  // The "14 X 10" cell is 15 dots high in the printer.
  EXPECT_EQ(Text("AB", 2, 203, 406, 21, 12), "^FO203,392^ACN,15,10^FDAB^FS\r\n");
  // A font index outside the model's list is refused like an unknown font.
  EXPECT_EQ(Text("AB", 8, 203, 406, 64, 35), "");
  EXPECT_EQ(Text("AB", -1, 203, 406, 64, 35), "");
}

TEST_F(Caret1, OcrFontsByVariant) {
  struct Row {
    const char* variant;
    std::int16_t font;
    std::int32_t height, width;  // dots
    const char* bytes;
  } rows[] = {
      {"Z-130", kOcrA, 32, 18, "^CI0^FO203,385^AHN,21,13^FDAB^FS\r\n"},
      {"Z-130", kOcrB, 35, 20, "^CI0^FO203,383^AEN,28,15^FDAB^FS\r\n"},
      {"Z-220", kOcrB, 35, 20, "^CI0^FO203,383^AEN,28,15^FDAB^FS\r\n"},
      {"Z-130RS", kOcrA, 26, 15, "^CI0^FO152,287^AHN,17,11^FDAB^FS\r\n"},
      {"Z-130RS", kOcrB, 24, 10, "^CI0^FO152,288^AEN,21,10^FDAB^FS\r\n"},
  };
  // Each size is close to one cell, so the multiple is 1. The origin moves up by the cell height,
  // while the command carries the printer's own dots: OCR-B on the "Z-130" gives 406 - 23 = 383
  // but "28,15".
  for (const Row& r : rows) {
    DriverHost h(Driver());
    h.options = {{"Zebra Model Number:", r.variant}};
    ASSERT_EQ(h.Open(kModel), 1);
    PrintAreaArgs area{0, 0, 4000, 3000};
    h.Send(DRV_SET_PRINT_AREA, &area);
    h.Send(DRV_JOB_START);
    LabelArgs l{1, 1, 1, &geometry};
    h.Send(DRV_LABEL_BEGIN, &l);
    h.TakeOutput();
    // The resolution is asked from the driver, because it differs by variant and the text is
    // placed one inch in and two inches down for each.
    const int dpi = h.Send(CAP_DPI_X);
    FontSpec font;
    font.kind = FontSpec::kDevice;
    font.index = r.font;
    font.height = static_cast<std::int16_t>(r.height);
    font.averageWidth = static_cast<std::int16_t>(r.width);
    TextArgs text{"AB", &font, dpi, 2 * dpi, 0, 0, 100, kVariableImage};
    h.Send(DRV_TEXT, &text);
    EXPECT_EQ(h.TakeOutput(), r.bytes) << r.variant << " " << r.font;
  }
}

TEST_F(Caret1, TextIsClippedToThePrintArea) {
  Open(kModel);
  PrintAreaArgs area{1000, 0, 4000, 3000};  // 203..812 x 0..609 dots
  host.Send(DRV_SET_PRINT_AREA, &area);
  JobStart();
  Label(1);
  // This text takes up the job's first "^CI0", so the expected strings below can leave it out.
  Text18("X");
  // The characters before the left edge go (one more where one starts on
  // it), those beyond the right edge are cut.
  EXPECT_EQ(Text("ABCDEF", k18x10, 101, 406, 64, 35), "^FO208,364^ADN,54,30^FDDEF^FS\r\n");
  // At 36 dots a character the run starts at 699, and three characters end at 807. The fourth
  // would reach 843, beyond the edge at 812. In the case before, the characters start at 100, 136,
  // 172 and 208; the third crosses the left edge at 203, so the text begins with 'D' at 208.
  EXPECT_EQ(Text("ABCDEF", k18x10, 700, 406, 64, 35), "^FO699,364^ADN,54,30^FDABC^FS\r\n");
  EXPECT_EQ(Text("ABCDEF", k18x10, 300, 650, 64, 35), "") << "below the area";
  // A text clipped away or empty sends nothing, not even a white text's bar.
  EXPECT_EQ(Text("AB", k18x10, 0, 406, 64, 35, 0, 0), "");
  // Clipping and the test for an empty text both come before the black area is drawn, which is
  // what keeps a white text from leaving a bar behind.
  EXPECT_EQ(Text("", k18x10, 300, 406, 64, 35, 0, 0), "");
}

// Field data never becomes printer commands: what each byte becomes, by
// variant, after the national-set rewrite.
TEST_F(Caret1, NationalSetsAndHostileText) {
  struct Row {
    const char* variant;
    const char* text;
    const char* bytes;
  } rows[] = {
      // 0x81 alone selects set 5, the lowest that holds it; it becomes '~'.
      {"Z-130", "\x81", "^CI5^FO203,364^ADN,54,30^FH^FD_7E^FS\r\n"},
      {"Z-130", "\x81", "^FO203,364^ADN,54,30^FH^FD_7E^FS\r\n"},  // set 5 is still selected
      // Set 6 holds both 0x81 and 0xE1: '}' and '~'.
      {"Z-130",
       "Gr\x81\xE1"
       "e",
       "^CI6^FO203,364^ADN,54,30^FH^FDGr}_7Ee^FS\r\n"},
      {"Z-130", "AB12", "^CI0^FO203,364^ADN,54,30^FDAB12^FS\r\n"},
      {"Z-130", "10", "^FO203,364^ADN,54,30^FH^FD10^FS\r\n"},  // '0' is in set 0's row
      {"Z-130", "A~B", "^FO203,364^ADN,54,30^FH^FDA_7EB^FS\r\n"},
      {"Z-130", "a_b", "^FO203,364^ADN,54,30^FH^FDa_5Fb^FS\r\n"},
      {"Z-130", "A^PQ9", "^FO203,364^ADN,54,30^FH^FDA_5EPQ9^FS\r\n"},
      // Set 8 turns 0x8C into '^', which is escaped as well.
      {"Z-130", "\x8C", "^CI8^FO203,364^ADN,54,30^FH^FD_5E^FS\r\n"},
      {"Z-130", "A\r\nB\x01\x7F", "^CI0^FO203,364^ADN,54,30^FH^FDA_0D_0AB_01_7F^FS\r\n"},
      // Codes of 128 and above left after the rewrite are blanks.
      {"Z-130", "caf\xE9 \xFF", "^FO203,364^ADN,54,30^FDcaf   ^FS\r\n"},
      // The "Z-220" leaves '_' as it is.
      {"Z-220", "a_b", "^CI0^FO203,364^ADN,54,30^FH^FDa_b^FS\r\n"},
      {"Z-220", "\xE9_", "^FO203,364^ADN,54,30^FH^FD _^FS\r\n"},
      {"Z-220", "A^XA~JA", "^FO203,364^ADN,54,30^FH^FDA_5EXA_7EJA^FS\r\n"},
      {"Z-130RS", "a_b", "^CI0^FO152,276^ADN,36,20^FH^FDa_5Fb^FS\r\n"},
  };
  // Rows of one variant share a job, so whether a row expects "^CI" depends on the set the row
  // before it selected. Inserting or reordering rows changes the expected bytes of their
  // neighbours.
  std::string variant;
  for (const Row& r : rows) {
    if (variant != r.variant) {
      variant = r.variant;
      host.Close();
      InLabel({{"Zebra Model Number:", variant}});
    }
    const int dpi = host.Send(CAP_DPI_X);
    // The sizes keep a whole multiple at either resolution: three cells at 203 dpi and two at 152
    // dpi. There 48 dots are 315 thousandths against a listed height of 143, and (315 + 71) / 143
    // = 2.
    const std::int32_t h = dpi == 203 ? 64 : 48, w = dpi == 203 ? 35 : 26;
    EXPECT_EQ(Text(r.text, k18x10, dpi, 2 * dpi, h, w), r.bytes) << r.variant << " " << r.text;
  }
}

TEST_F(Caret1, EveryJobSelectsItsFirstCharacterSet) {
  InLabel();
  EXPECT_EQ(Text18("Gr\x81\xE1"
                   "e")
                .substr(0, 4),
            "^CI6");
  LabelEnd();
  JobEnd();
  // The first job leaves set 6 selected in the printer. The new job starts with no known set, so
  // its first text names set 0 explicitly; the text after that needs no command.
  JobStart();
  Label(1);
  EXPECT_EQ(Text18("AB12"), "^CI0^FO203,364^ADN,54,30^FDAB12^FS\r\n");
  EXPECT_EQ(Text18("CD34"), "^FO203,364^ADN,54,30^FDCD34^FS\r\n");
}

TEST_F(Caret1, FieldDataIsCutAt400CharactersWithItsEscapesWhole) {
  // The area is made large so that clipping plays no part: 500 characters of 6 dots need 3000
  // dots, far fewer than the 20300 available. What shortens the data is then the field limit.
  InLabel({}, {0, 0, 100000, 100000});
  // The data is what stands between the first "^FD" and the next "^FS", so any "^CI" or "^FH"
  // before it does not count towards the length.
  auto field = [](const std::string& out) {
    const std::size_t at = out.find("^FD") + 3;
    return out.substr(at, out.find("^FS", at) - at);
  };
  // "9 X 5" at its cell: 6 dots a character.
  EXPECT_EQ(field(Text(std::string(500, 'A').c_str(), k9x5, 203, 406, 10, 6)), std::string(400, 'A'));
  std::string tildes;
  // An escaped tilde takes three characters, and 133 of them make 399. One more would make 402, so
  // it is left out whole instead of being cut in the middle.
  for (int i = 0; i < 133; ++i) tildes += "_7E";
  EXPECT_EQ(field(Text(std::string(200, '~').c_str(), k9x5, 203, 406, 10, 6)), tildes);
  // A text of exactly 400 characters passes uncut, since the cut is made when the next unit would
  // go beyond the limit.
  EXPECT_EQ(field(Text(std::string(400, 'A').c_str(), k9x5, 203, 406, 10, 6)), std::string(400, 'A'));
  // Bar codes: the start and the pairs stay whole.
  std::string pairs = ">:";
  // The start takes two characters and each '>' is written as the pair ">0", so 2 + 199 x 2 = 400
  // and the remaining characters are dropped.
  for (int i = 0; i < 199; ++i) pairs += ">0";
  EXPECT_EQ(field(Barcode(sym::kCode128B, std::string(300, '>').c_str())), pairs);
  std::string digits = ">9";
  // In the A subset each character goes as its two-digit code value, 33 for 'A'. The start and 199
  // pairs again fill the 400 characters.
  for (int i = 0; i < 199; ++i) digits += "33";
  EXPECT_EQ(field(Barcode(sym::kCode128A, std::string(300, 'A').c_str())), digits);
}

// --- Fitting -------------------------------------------------------------------

TEST_F(Caret1, FitsFontsToWholeCells) {
  Open(kModel);
  struct Row {
    std::int16_t font;
    std::int32_t height, width, expectedHeight, expectedWidth;
    std::int16_t driverWord;
    int answer;
  } rows[] = {
      {k18x10, 300, 58, 315, 58, 3, 1},      // "18 X 10" lists 105 x 58: (52 + 300) / 105 = 3
      {k18x10, 2000, 900, 1050, 580, 3, 1},  // clamped to ten cells
      {k18x10, 10, 1, 105, 58, 3, 1},        // at least one
      {k18x10, 105, 58, 105, 58, 3, 0},      // nothing changes
      {k9x5, 104, 29, 104, 29, 2, 0},        // two cells of 52
  };
  for (const Row& r : rows) {
    FontSpec desc;
    desc.kind = FontSpec::kDevice;
    desc.index = r.font;
    // These sizes are in thousandths, unlike the dots of the text helpers. For 2000 high, (52 +
    // 2000) / 105 is 19 and is held at 10, giving 1050. For 10 high, (52 + 10) / 105 is 0 and is
    // raised to 1, giving 105.
    desc.height = r.height;
    desc.averageWidth = r.width;
    desc.driverWord = r.driverWord;
    SpecArgs args{&desc, 0};
    EXPECT_EQ(host.Send(DRV_FIT_FONT, &args), r.answer) << r.height;
    EXPECT_EQ(int(desc.height), r.expectedHeight) << r.height;
    EXPECT_EQ(int(desc.averageWidth), r.expectedWidth) << r.height;
  }
  FontSpec wrongWord;
  wrongWord.kind = FontSpec::kDevice;
  wrongWord.index = k18x10;
  wrongWord.height = 105;
  wrongWord.averageWidth = 58;
  // The size already fits, so the answer of 1 comes from the driver word alone, which is replaced
  // by the font's own.
  wrongWord.driverWord = 2;
  SpecArgs args{&wrongWord, 0};
  EXPECT_EQ(host.Send(DRV_FIT_FONT, &args), 1);
  EXPECT_EQ(int(wrongWord.driverWord), 3);
  FontSpec fixed;
  fixed.index = k18x10;
  fixed.averageWidth = 58;
  MeasureArgs m{"ABCD", &fixed, 0};
  EXPECT_EQ(host.Send(DRV_MEASURE_TEXT, &m), 0) << "the host measures every font";
}

// --- Bar codes -----------------------------------------------------------------

TEST_F(Caret1, BarcodeCommandsBySymbology) {
  InLabel();
  // Each field follows its ratio's "^BY" line and its origin at 203,203.
  struct Row {
    std::int16_t symbology;
    const char* data;
    const char* ratio;
    const char* field;
  } rows[] = {
      {sym::kUpcA, "12345678901", "3.0", "^BUN,203,Y,N,Y^FD12345678901^FS"},
      {sym::kUpcE, "01234000005", "3.0", "^B9N,203,Y,N,Y^FD01234000005^FS"},
      {sym::kUpcE0, "123456", "3.0", "^B9N,203,Y,N,N^FD123456^FS"},
      {sym::kEan13, "123456789012", "3.0", "^BEN,203,Y,N^FD123456789012^FS"},
      {sym::kEan8, "1234567", "3.0", "^B8N,203,Y,N^FD1234567^FS"},
      {sym::kCode128A, "A\x01", "2.5", "^BCN,203,Y,N,N^FD>93365^FS"},
      {sym::kCode128B, "A>B", "2.5", "^BCN,203,Y,N,N^FD>:A>0B^FS"},
      {sym::kCode128B, "a^~\x1E\x1F\x7F\x80\x81\x82\x83\x84", "2.5", "^BCN,203,Y,N,N^FD>:a><>=>=>1>1>4>8>3>2>6^FS"},
      {sym::kCode128A, "\x84\xC8", "2.5", "^BCN,203,Y,N,N^FD>9>7^FS"},
      {sym::kCode128C,
       "\x81"
       "1234",
       "2.5", "^BCN,203,Y,N,N^FD>;>81234^FS"},
      {sym::kCodabar, "A1234B", "2.0", "^BKN,N,203,Y,N,A,B^FD1234^FS"},
      {sym::kCodabar, "C12-34D", "2.0", "^BKN,N,203,Y,N,C,D^FD12-34^FS"},
      {sym::kCodabar, "1234", "2.0", "^BKN,N,203,Y,N,A,A^FD1234^FS"},
      {sym::kInterleaved25, "1234", "3.0", "^B2N,203,Y,N,N^FD1234^FS"},
      {sym::kCode39, "ABC", "3.0", "^B3N,N,203,Y,N^FDABC^FS"},
      {sym::kCode93, "AB-1", "2.0", "^BAN,203,Y,N,N^FDAB-1^FS"},
      // Extended 93 arrives as Code 93: full ASCII by the Code 93 classes.
      {sym::kCode93, "a\x01 ,:^~", "2.0", "^BAN,203,Y,N,N^FD)A&A (L(Z'N'S^FS"},
      {sym::kMsi, "1234", "3.0", "^BMN,A,203,Y,N,N^FD1234^FS"},
  };
  // The expected ratio comes from the command table in tenths, such as 25 for the Code 128 types.
  // Where the table leaves it to the record, the helper's default options give 3.0. Codabar's
  // start and stop letters leave the data and become the last two parameters, with 'A' for both
  // when the data has none.
  for (const Row& r : rows) {
    EXPECT_EQ(Barcode(r.symbology, r.data), std::string("^BY3,") + r.ratio + "^FS\r\n^FO203,203" + r.field + "\r\n")
        << sym::kNames[r.symbology];
  }

  // None of these has a row in kBarcodeCommands, so no bytes are written while the command still
  // answers 1. The answer variable starts at 0, so the check shows that it was set.
  for (std::int16_t none : {sym::kCode128Auto, sym::kPostnet, sym::kUcc128}) {
    std::int32_t answer = 0;
    EXPECT_EQ(Barcode(none, "123", 0, 12, 1, &answer), "");
    EXPECT_EQ(answer, 1) << none;
  }
  // The ratio follows the host's reading of the options.
  EXPECT_EQ(Barcode(sym::kCode39, "A", 0, 1 | 8), "^BY3,2.0^FS\r\n^FO203,203^B3N,N,203,Y,N^FDA^FS\r\n");
  // This works for Code 39 because its table row takes the ratio from the record. A type with a
  // fixed ratio, such as Codabar at 2.0, has its own value in the table.
  EXPECT_EQ(Barcode(sym::kCode39, "A", 0, 2 | 8), "^BY3,2.5^FS\r\n^FO203,203^B3N,N,203,Y,N^FDA^FS\r\n");
  // The line placement follows textMode.
  EXPECT_EQ(Barcode(sym::kInterleaved25, "12", 0, 12, 2), "^BY3,3.0^FS\r\n^FO203,203^B2N,203,Y,Y,N^FD12^FS\r\n");
  // Mode 0 prints no text line and gives "N,N". Mode 2 gives "Y,Y" for a line above the bars, and
  // mode 1, used in the table above, gives "Y,N" for a line below.
  EXPECT_EQ(Barcode(sym::kInterleaved25, "12", 0, 12, 0), "^BY3,3.0^FS\r\n^FO203,203^B2N,203,N,N,N^FD12^FS\r\n");
  // Turned: the origin moves by the bar height and the extent.
  EXPECT_EQ(Barcode(sym::kCode39, "A", 1), "^BY3,3.0^FS\r\n^FO0,203^B3B,N,203,Y,N^FDA^FS\r\n");
  EXPECT_EQ(Barcode(sym::kCode39, "A", 2), "^BY3,3.0^FS\r\n^FO0,396^B3I,N,203,Y,N^FDA^FS\r\n");
  EXPECT_EQ(Barcode(sym::kCode39, "A", 3), "^BY3,3.0^FS\r\n^FO203,406^B3R,N,203,Y,N^FDA^FS\r\n");
}

// A Codabar check character of the host's own: the printer adds none.
TEST_F(Caret1, CodabarWithTheHostsCheckCharacter) {
  InLabel();
  BarcodeSpec desc;
  desc.symbology = sym::kCodabar;
  desc.height = 203;
  desc.moduleWidth = 3;
  desc.options = 8;
  desc.textMode = 1;
  desc.extent = 1000;
  desc.checkDigitMode = 1;
  // The '$' before the stop letter is the check character worked out by the host, and it is passed
  // along as well. It stays in the data, and the check digit parameter remains 'N', so the symbol
  // does not get a second one.
  BarcodeArgs args{"A1234$B", &desc, 203, 406, 0, 0, '$', kVariableImage};
  host.TakeOutput();
  host.Send(DRV_BARCODE, &args);
  EXPECT_EQ(host.TakeOutput(), "^BY3,2.0^FS\r\n^FO203,203^BKN,N,203,Y,N,A,B^FD1234$^FS\r\n");
  desc.symbology = sym::kCode39;
  args.data = "AB";
  // With no character from the host and the check digit mode still 1, the work passes to the
  // printer, and the parameter after the orientation becomes 'Y'.
  args.encoderChar = 0;
  host.Send(DRV_BARCODE, &args);
  EXPECT_EQ(host.TakeOutput(), "^BY3,3.0^FS\r\n^FO203,203^B3N,Y,203,Y,N^FDAB^FS\r\n") << "the printer's check digit";
}

TEST_F(Caret1, UpcAndEanAddOnsFollowTheMainSymbol) {
  InLabel();
  // Extent 203 dots, 3-dot modules, two add-on digits: F = 203 - 3 x 22.
  EXPECT_EQ(Barcode(sym::kUpcA, "1234567890112"),
            "^BY3,3.0^FS\r\n^FO203,203^BUN,203,Y,N,Y^FD12345678901^FS\r\n^FO340,223^BSN,203,Y,Y^FD12^FS\r\n");
  EXPECT_EQ(Barcode(sym::kUpcA, "1234567890112", 1),
            "^BY3,3.0^FS\r\n^FO0,302^BUB,203,Y,N,Y^FD12345678901^FS\r\n^FO20,203^BSB,203,Y,Y^FD12^FS\r\n");
  EXPECT_EQ(Barcode(sym::kUpcA, "1234567890112", 2),
            "^BY3,3.0^FS\r\n^FO99,396^BUI,203,Y,N,Y^FD12345678901^FS\r\n^FO0,386^BSI,203,Y,Y^FD12^FS\r\n");
  // The table's main length splits the data, here 11 digits and then two for the add-on. Turned by
  // 3, the add-on moves along the symbol by F = 137, from 406 to 543, and across it by the 20 dots
  // that make room for its text line, from 203 to 183.
  EXPECT_EQ(Barcode(sym::kUpcA, "1234567890112", 3),
            "^BY3,3.0^FS\r\n^FO203,406^BUR,203,Y,N,Y^FD12345678901^FS\r\n^FO183,543^BSR,203,Y,Y^FD12^FS\r\n");
  // Five digits above the bars change to below: F = 203 - 3 x 49.
  EXPECT_EQ(Barcode(sym::kEan13, "12345678901212345", 0, 12, 2),
            "^BY3,3.0^FS\r\n^FO203,203^BEN,203,Y,Y^FD123456789012^FS\r\n^FO259,203^BSN,203,Y,N^FD12345^FS\r\n");
  // Without a text line the add-on needs no room for digits, so it starts at the same height as
  // the main symbol, 203. The split comes after 7 digits, and the add-on's x is 203 + 137 = 340.
  EXPECT_EQ(Barcode(sym::kEan8, "123456712", 0, 12, 0),
            "^BY3,3.0^FS\r\n^FO203,203^B8N,203,N,N^FD1234567^FS\r\n^FO340,203^BSN,203,N,N^FD12^FS\r\n");
  // Shorter data goes as it came, without an add-on.
  EXPECT_EQ(Barcode(sym::kEan13, "12345"), "^BY3,3.0^FS\r\n^FO203,203^BEN,203,Y,N^FD12345^FS\r\n");
  // Empty data does not suppress a bar code: the command goes out with an empty "^FD", in contrast
  // to an empty text, which sends nothing.
  EXPECT_EQ(Barcode(sym::kUpcA, ""), "^BY3,3.0^FS\r\n^FO203,203^BUN,203,Y,N,Y^FD^FS\r\n");
}

// Bar-code data never becomes printer commands either.
TEST_F(Caret1, HostileBarcodeData) {
  struct Row {
    const char* variant;
    std::int16_t symbology;
    const char* data;
    const char* field;
  } rows[] = {
      {"Z-130", sym::kCode39, "A^XA", "^FH^FDA_5EXA^FS"},
      {"Z-130", sym::kCode39, "A~JA_", "^FH^FDA_7EJA_5F^FS"},
      {"Z-220", sym::kCode39, "A~JA_", "^FH^FDA_7EJA_^FS"},
      {"Z-130", sym::kCode39, "A_B", "^FDA_B^FS"},  // '_' needs no escape without ^FH
      {"Z-130", sym::kInterleaved25, "12\r\n34", "^FH^FD12_0D_0A34^FS"},
      {"Z-130", sym::kCode128B, "a\x01\xE9", "^FH^FD>:a_01_E9^FS"},
      {"Z-130", sym::kCode128C, "12^34", "^FD>;12><34^FS"},
      {"Z-130", sym::kCodabar, "A1^2B", "^FH^FD1_5E2^FS"},
      {"Z-130", sym::kMsi, "12~", "^FH^FD12_7E^FS"},
      {"Z-130", sym::kEan13, "123456789012^X", "^FD123456789012^FS"},  // the add-on's bytes escaped
  };
  std::string variant;
  for (const Row& r : rows) {
    if (variant != r.variant) {
      variant = r.variant;
      host.Close();
      InLabel({{"Zebra Model Number:", variant}});
    }
    const std::string out = Barcode(r.symbology, r.data);
    // The first field ends at the line end after its "^FD", and the 2 keeps that line end in the
    // string. An add-on that follows is left out and checked separately below.
    const std::string first = out.substr(0, out.find("\r\n", out.find("^FD")) + 2);
    // A bar code is marked with "^FH" for the bytes that NeedsEscape names, and '_' is not among
    // them. A lone '_' therefore stays plain, but once the field is marked it becomes "_5F" on the
    // "Z-130". Bytes of 128 and above are escaped here, where a text would turn them into blanks.
    EXPECT_NE(first.find(std::string(r.field) + "\r\n"), std::string::npos)
        << r.variant << " " << r.data << ": " << out;
    EXPECT_EQ(out.find("^XA"), std::string::npos) << out;
    EXPECT_EQ(out.find("~J"), std::string::npos) << out;
  }
  // The first 12 characters are the main symbol and the remaining two, "^X", form an add-on. It is
  // a field of its own with its own "^FH", so its data has to be escaped separately from the main
  // symbol's.
  EXPECT_NE(Barcode(sym::kEan13, "123456789012^X").find("^BSN,203,Y,Y^FH^FD_5EX^FS"), std::string::npos);
}

// --- Graphics ------------------------------------------------------------------

TEST_F(Caret1, GraphicsDownloadRecallAndDelete) {
  Open(kModel);
  JobStart();
  // 17 dots need (17 + 7) / 8 = 3 bytes, while the source rows are 4 bytes apart, so the last byte
  // of each is padding and is not sent. Two rows of 3 bytes give the "00006,003" of the header.
  const std::uint8_t rows[2][4] = {{0xFF, 0x80, 0x80, 0}, {0x0F, 0x00, 0x80, 0}};
  GraphicRequest g;
  g.width = 17;
  g.height = 2;
  g.rowBytes = GraphicRequest::RowBytesFor(17);
  // The printer's name has eight characters: the dot is dropped and 'A' fills the rest, giving
  // "1A2BAAAA". The ten-digit name further down is cut to its first eight.
  g.name = "1A2.B";
  EXPECT_EQ(StoreGraphic(g, {&rows[0][0], sizeof rows}, 4),
            "~DG1A2BAAAA,00006,003,  \r\nFF8080\r\n0F0080\r\n               \r\n");
  // A row of 1000 dots goes whole.
  const std::vector<std::uint8_t> wide(125, 0xA5);
  GraphicRequest w;
  w.width = 1000;
  w.height = 1;
  w.name = "0123456789";
  std::string hex;
  for (int i = 0; i < 125; ++i) hex += "A5";
  EXPECT_EQ(StoreGraphic(w, wide, 125), "~DG01234567,00125,125,  \r\n" + hex + "\r\n               \r\n");

  // Opening the label changes what the driver writes for the same graphic: before it the name was
  // downloaded, and from here on it is recalled at a position.
  Label(1);
  // The white area spans 203 to 203 + 17 - 1, so it is 17 dots wide and 2 thick, and it is sent
  // first so that the graphic is drawn over it.
  EXPECT_EQ(Recall(g, 203, 406), "^FO203,406^GB17,0,2,W^FS\r\n^FO203,406^XG1A2BAAAA,1,1^FS\r\n");
  // Reaching past the print area, the white area under it is cut.
  EXPECT_EQ(Recall(g, 800, 406), "^FO799,406^GB14,0,2,W^FS\r\n^FO799,406^XG1A2BAAAA,1,1^FS\r\n");
  host.Send(DRV_GRAPHIC_DELETE, &g);
  EXPECT_EQ(host.TakeOutput(), "^XA ^ID1A2BAAAA^FS\r\n^XZ\r\n");
}

}  // namespace
