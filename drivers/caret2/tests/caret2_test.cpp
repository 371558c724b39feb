// CARET2LBL through its DISPATCH, loaded from DRIVERS/ the way the print
// program loads it; the expected bytes are worked out by hand from the
// printer command rules (dots become thousandths and back, truncating).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drivers/caret2/caret2.h"
#include "platform/profile/profile.h"
#include "testing/driverhost/driver_fixture.h"
#include "testing/windir/temp_windir.h"

namespace {

using drivertest::DriverHost;
using drivertest::List;

// The static local loads the library on the first call and hands the same handler to later ones,
// so tests can build several DriverHost objects on one loaded driver.
RequestHandler Driver() {
  static RequestHandler d = drivertest::LoadDriver("caret2lbl.so");
  return d;
}

// Font indices of the standard set and of the large set.
constexpr std::int16_t k18x10 = 2, kOcrASmall = 2, kSmooth = 7, k40x35 = 10;

// GoogleTest builds a new fixture for every test, so no driver state passes between tests. Inside
// a test the state does carry on, and many expected strings depend on the calls made before them.
class Caret2 : public drivertest::DriverTest {
 protected:
  Caret2() : DriverTest("caret2lbl.so") {}
  // The qualified call is needed because this St hides the base class template of the same name.
  caret2::State& St() { return DriverTest::St<caret2::State>(); }
};

// --- Models, listings and capabilities -------------------------------------

struct ModelRow {
  const char* name;
  // Counts the fonts after the download fonts are filtered out, so "Zebra Stripe 500" has 8
  // although it uses the twelve-name standard set.
  int fonts;
  int dpi;
  int maxWidth;
  int maxLength;
  const char* lastFont;
  int fontsUsable;
  int usableBarcodes;  // entries CAP_BARCODE_USABLE accepts
};

// One row for each named entry of kModels. A new model or a changed sub-type row has to be matched
// here, or the listing test does not cover it.
const ModelRow kModelRows[] = {
    {"Zebra 90", 5, 152, 3150, 30000, "Smooth", 1, 13},
    {"Zebra 140", 12, 203, 5040, 30000, "Download 4", 1, 13},
    {"Zebra 91", 12, 300, 3420, 30000, "Download 4", 1, 13},
    {"Zebra 105", 5, 203, 4090, 30000, "Smooth", 1, 13},
    {"Zebra 95", 5, 152, 3150, 30000, "Smooth", 1, 13},
    {"Zebra 221", 12, 203, 8500, 30000, "Download 4", 1, 13},
    {"Zebra 90a", 12, 152, 3150, 30000, "Download 4", 1, 13},
    {"Brady 203s", 12, 203, 5040, 15000, "Download 4", 0, 0},
    {"Brady 300s", 12, 300, 3420, 15000, "Download 4", 0, 0},
    {"Zebra Stripe 500", 8, 203, 4000, 30000, "Smooth", 1, 13},
    {"Zebra Stripe 300", 14, 203, 4000, 30000, "80 X 71", 1, 13},
    {"Zebra 7516", 8, 203, 4000, 30000, "Smooth", 1, 13},
    {"Zebra 7517", 8, 203, 4000, 30000, "Smooth", 1, 13},
};

TEST_F(Caret2, EveryModelListsItsFontsSymbologiesAndLimits) {
  // Model names are matched with their case: the lower-case spelling is refused with 0.
  EXPECT_EQ(host.Open("zebra 140"), 0);
  for (const ModelRow& m : kModelRows) {
    SCOPED_TRACE(m.name);
    // A new host per model keeps the lists and settings of one model from reaching the next.
    DriverHost h(Driver());
    ASSERT_EQ(h.Open(m.name), 1);
    const auto fonts = List<FontSpec>(h, DRV_ENUM_FONTS);
    ASSERT_EQ(static_cast<int>(fonts.size()), m.fonts);
    // The last name checks the order of the set and the download filter together, which the count
    // alone would not do.
    EXPECT_EQ(fonts.back().FaceName(), m.lastFont);
    const auto codes = List<BarcodeSpec>(h, DRV_ENUM_BARCODES);
    ASSERT_EQ(codes.size(), 14u);
    EXPECT_EQ(h.Send(CAP_DPI_X), m.dpi);
    PageGeometry g;
    GeometryArgs ga{&g};
    h.Send(DRV_GET_GEOMETRY, &ga);
    EXPECT_EQ(g.maxWidth, m.maxWidth);
    EXPECT_EQ(g.maxLength, m.maxLength);
    // The default length is 3150 on every model, Brady included, although the maximum length is
    // halved there.
    EXPECT_EQ(g.requestedLength, 3150);
    EXPECT_EQ(h.Send(CAP_FONTS_USABLE), m.fontsUsable);
    int usable = 0;
    for (BarcodeSpec desc : codes) {
      SpecArgs sa{&desc, 0};
      usable += h.Send(CAP_BARCODE_USABLE, &sa);
      // The listed module is 15 thousandths in whole dots, truncated: 2 dots at 152 dpi, 3 at 203
      // and 4 at 300.
      EXPECT_EQ(int(desc.moduleWidth), m.dpi * 15 / 1000);
      // A bar code made from the listing passes the image check "F AND M
      // must equal F": its default options lie within the listed caps.
      EXPECT_EQ(desc.options & desc.optionCaps, desc.options) << sym::kNames[desc.symbology];
    }
    EXPECT_EQ(usable, m.usableBarcodes);
    // These answers do not vary by model. CAP_STORED_FORMAT is 0 although Caret2InitModel starts
    // the field at 1: the default menu choice "Yes" has value 1, and SetFormatMode keeps only bit
    // 1 of it.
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
                                                                           {CAP_SEND_ALL_IMAGES, 0}}) {
      EXPECT_EQ(h.Send(query), answer) << query;
    }
  }
}

// Checks the truncating size chain of BuildModelTables at all three resolutions, then the
// capability words that the listing derives from the symbology flags.
TEST_F(Caret2, ListedSizesAndBarcodeCapabilities) {
  struct Row {
    const char* model;
    int font;
    // For "Zebra 91" font 4 the cell is 48 x 48 dots and the pitch 33: 49 * 33 = 1617, then 161,
    // 2254 and a height of 250; the width is 1584 / 10 = 158. "Zebra 90a" font 8 runs 111 * 65 =
    // 7215, 721, 10094, 1121.
    int height, width;
  } rows[] = {{"Zebra 140", 0, 60, 29},
              {"Zebra 90", 0, 80, 39},
              {"Zebra 91", 4, 250, 158},
              {"Zebra 140", kSmooth, 129, 107},
              {"Zebra 90a", 8, 1121, 71}};
  for (const Row& r : rows) {
    DriverHost h(Driver());
    ASSERT_EQ(h.Open(r.model), 1);
    const auto fonts = List<FontSpec>(h, DRV_ENUM_FONTS);
    EXPECT_EQ(int(fonts[r.font].height), r.height) << r.model << " " << r.font;
    EXPECT_EQ(int(fonts[r.font].averageWidth), r.width) << r.model << " " << r.font;
  }
  Open("Zebra 140");
  // The indices follow kSymbologies: 0 is UPC-A, 1 UPC-E, 4 Interleaved 2 of 5, 6 Code 93, 9 Code
  // 128 A and 13 Postnet. Inserting a row there shifts every check below.
  const auto codes = List<BarcodeSpec>(host, DRV_ENUM_BARCODES);
  EXPECT_EQ(int(codes[0].rotationCaps), 0x300F);
  EXPECT_EQ(int(codes[1].rotationCaps), 0x500F);
  EXPECT_EQ(int(codes[4].optionCaps), 0x0F);
  EXPECT_EQ(int(codes[6].optionCaps), 0x09);
  EXPECT_EQ(int(codes[6].options), 8) << "Code 93 lists 3:1 by its bit 3 alone";
  EXPECT_EQ(int(codes[4].options), 12);
  EXPECT_EQ(int(codes[9].rotationCaps), 0x280F);
  EXPECT_EQ(int(codes[13].flags), 8);
  EXPECT_EQ(int(codes[13].optionCaps), 0x0C);
  DriverHost brady(Driver());
  ASSERT_EQ(brady.Open("Brady 300s"), 1);
  // UPC-A again, but from the Brady flag column, so the caps differ from the 0x300F of "Zebra
  // 140".
  EXPECT_EQ(int(List<BarcodeSpec>(brady, DRV_ENUM_BARCODES)[0].rotationCaps), 0x380F);
}

// --- Whole jobs --------------------------------------------------------------

const char kDownloadFonts[] = "^CW1,DOWNLD1\r\n^CW2,DOWNLD2\r\n^CW3,DOWNLD3\r\n^CW4,DOWNLD4\r\n";

TEST_F(Caret2, JobStartsByModelAndOptions) {
  Open("Zebra 140");
  // Discards whatever opening has written, so that the next comparison holds the bytes of the job
  // start alone.
  host.TakeOutput();
  JobStart();
  EXPECT_EQ(host.TakeOutput(), std::string("^XA^IA0") + kDownloadFonts + "^COY,0\r\n^XZ       \r\n");
  host.Send(DRV_JOB_END);
  EXPECT_EQ(host.TakeOutput(), "^XA^XZ");
  // The same host runs a second job. The download font names are assigned again, so they belong to
  // the job and ^IA0 to the driver object.
  JobStart();
  EXPECT_EQ(host.TakeOutput(), std::string("^XA") + kDownloadFonts + "^COY,0\r\n^XZ       \r\n")
      << "the second job of the same driver object sends no ^IA0";

  // Options 2 and 3 mean different things by model: on a stripe printer they set print mode and
  // darkness, elsewhere the network address, which is sent as three digits.
  struct Row {
    const char* model;
    std::map<std::string, std::string> options;
    std::string bytes;
  } rows[] = {
      {"Zebra Stripe 500",
       {{"Print Mode:", "Rewind"}, {"Print Darkness:", "Very Dark"}},
       "^XA^IA0^COY,0\r\n^MMR^MD10^XZ       \r\n"},
      {"Zebra 90", {}, "^XA^IA0^COY,0\r\n^XZ       \r\n"},
      {"Zebra 140",
       {{"Network Printer Address:", "7"}},
       std::string("~NR~NC007^XA^IA0") + kDownloadFonts + "^COY,0\r\n^XZ       \r\n"},
  };
  for (const Row& r : rows) {
    DriverHost h(Driver());
    // The options must be in place before Open, because that is where the driver loads them.
    h.options = r.options;
    ASSERT_EQ(h.Open(r.model), 1);
    h.TakeOutput();
    h.Send(DRV_JOB_START);
    EXPECT_EQ(h.TakeOutput(), r.bytes) << r.model;
  }
}

TEST_F(Caret2, LabelHeaderAndQuantity) {
  Open("Zebra 140", {{"Stock Type:", "Continuous"}, {"Print Speed:", "Fast"}});
  JobStart();
  host.TakeOutput();
  Label(1, 5);
  // The header of a continuous label carries speed and length. "Fast" is the third menu entry and
  // gives ^PRC; 609 dots are 3000 thousandths at 203 dpi.
  EXPECT_EQ(host.TakeOutput(), "\r\n^XA^PRC^FS\r\n^LL609^FS\r\n^MSY^PF0^FS\r\n");
  LabelEnd();
  EXPECT_EQ(host.TakeOutput(), "^PQ5,0,1,Y^XZ");
  Label(2, 5);
  // Speed and length are sent with the first label, so the second header has neither.
  EXPECT_EQ(host.TakeOutput(), "\r\n^XA^MSY^PF0^FS\r\n");
  LabelEnd();
  host.TakeOutput();
  // The host holds the pages of a long job at 32767: each is still a page
  // whose quantity is sent.
  Label(32767, 5);
  host.TakeOutput();
  LabelEnd();
  EXPECT_EQ(host.TakeOutput(), "^PQ5,0,1,Y^XZ");

  // With the cutter on, a pause only changes the last ^PQ parameter to N. Without the cutter it
  // also adds ^PP, so the two options cannot be tested separately.
  struct Row {
    const char* cutter;
    const char* pause;
    const char* end;
  } rows[] = {{"Yes", "No", "^PQ5,1,1,Y^XZ"}, {"No", "Yes", "^PQ5,0,1,N^PP^XZ"}, {"Yes", "Yes", "^PQ5,1,1,N^XZ"}};
  for (const Row& r : rows) {
    DriverHost h(Driver());
    h.options = {{"Cutter Enabled:", r.cutter}, {"Pause Enabled:", r.pause}};
    ASSERT_EQ(h.Open("Zebra 140"), 1);
    h.Send(DRV_JOB_START);
    LabelArgs l{1, 1, 5, &geometry};
    h.Send(DRV_LABEL_BEGIN, &l);
    // Drops the label header, leaving the quantity command as the sole output to compare.
    h.TakeOutput();
    h.Send(DRV_LABEL_END, &l);
    EXPECT_EQ(h.TakeOutput(), r.end) << r.cutter << r.pause;
  }

  DriverHost brady(Driver());
  brady.options = {{"Stock Type:", "Continuous"}, {"Ribbon Save Amount:", "100"}};
  ASSERT_EQ(brady.Open("Brady 203s"), 1);
  brady.Send(DRV_JOB_START);
  brady.TakeOutput();
  // A length of 3000 is 609 dots at 203 dpi, and the Brady model doubles it to the expected 1218.
  // The speed is ^PRA because sub-type 8 defaults to "Slow".
  geometry.requestedLength = 3000;
  LabelArgs l{1, 1, 1, &geometry};
  brady.Send(DRV_LABEL_BEGIN, &l);
  EXPECT_EQ(brady.TakeOutput(), "\r\n^XA^PRA^FS\r\n^LL1218^FS\r\n^MSY^PF0^FS\r\n") << "a ribbon save below 160 is off";
}

TEST_F(Caret2, OverlayJobStoresTheFormatAndRecallsItInEveryLabel) {
  Open("Zebra 140", {{"Format During Printing:", "Yes/Use Overlay"}});
  // Choice 3 of the format menu stores 2 for the overlay, and the capability returns that stored
  // value, not a plain 1.
  EXPECT_EQ(host.Send(CAP_STORED_FORMAT), 2);
  EXPECT_EQ(host.Send(CAP_SEND_ALL_IMAGES), 0);
  JobStart();
  host.TakeOutput();
  Format(DRV_FORMAT_BEGIN);
  std::string format = host.TakeOutput();
  // The constant text goes into the format. It is drawn at y 406 and sent at 364, because the
  // origin moves up by three cells of 14 dots; 54,30 is three times 18 x 10.
  format += Text("AB12", k18x10, 203, 406, 69, 35, 0, 100, 0);       // constant: the format's
  format += Text("CD34", k18x10, 203, 609, 69, 35, 0, 100, 0xFFFF);  // variable: not here
  Format(DRV_FORMAT_END);
  format += host.TakeOutput();
  EXPECT_EQ(format, "\r\n^XA^PRB^FS\r\n^CI0^FO203,364^ADN,54,30^FDAB12^FS\r\n^ISQUILLFRG,N^FS\r\n^XZ");

  Label(1);
  std::string page = host.TakeOutput();
  // The constant text is drawn again with the label but adds no bytes, since the recalled format
  // already holds it.
  page += Text("AB12", k18x10, 203, 406, 69, 35, 0, 100, 0);
  // Every record of a variable image is marked variable, the bar code's
  // human-readable line too (0xFFFF: no printer-side increment); so none is
  // dropped and nothing after it either.
  page += Text("CD34", k18x10, 203, 609, 69, 35, 0, 100, 0xFFFF);
  // The increment 0x8005 has its top bit set and comes out as -5 in the ^SN field; the earlier
  // 0xFFFF gives a plain ^FD field.
  page += Text("1234", k18x10, 203, 203, 69, 35, 0, 100, 0x8005);
  page += Barcode(sym::kCode39, "AB");
  // kVariableImage marks the bar as variable, so it is sent with the label although an overlay is
  // in use.
  ShapeArgs bar{203, 203, 406, 213, 0, 0, 100, kVariableImage};
  host.Send(DRV_BAR, &bar);
  LabelEnd();
  page += host.TakeOutput();
  EXPECT_EQ(page,
            "\r\n^XA^ILQUILLFRG^FS\r\n^MSY^PF0^FS\r\n"
            "^FO203,567^ADN,54,30^FDCD34^FS\r\n"
            "^FO203,161^ADN,54,30^SN1234,-5,Y^FS\r\n"
            "^BY3,3.0^FS\r\n^FO203,203^B3N,N,203,Y,N^FDAB^FS\r\n"
            "^FO203,203^GB204,0,10,B^FS\r\n"
            "^PQ1,0,1,Y^XZ");
  // The job end deletes the stored format by the same name that ^IS saved and ^IL recalled.
  host.Send(DRV_JOB_END);
  EXPECT_EQ(host.TakeOutput(), "^XA^IDQUILLFRG\r\n^XZ");
}

// Two objects from one loaded library must not share the answer: the second keeps its default of 0
// while the first says 2. A static variable in the driver would break this.
TEST_F(Caret2, StoredFormatAnswerBelongsToEachDriverObject) {
  Open("Zebra 140", {{"Format During Printing:", "Yes/Use Overlay"}});
  DriverHost other(Driver());
  ASSERT_EQ(other.Open("Zebra 140"), 1);
  EXPECT_EQ(other.Send(CAP_STORED_FORMAT), 0);
  EXPECT_EQ(host.Send(CAP_STORED_FORMAT), 2);
}

TEST_F(Caret2, BoxesAreBarsOfTheirThickness) {
  Open("Zebra 140");
  JobStart();
  Label(1);
  host.TakeOutput();
  // The ^GB parameters are width, height, thickness and colour. The longer side keeps its length,
  // the other is sent as 0 and the short side becomes the thickness. Shade 100 prints black and 30
  // white.
  struct Row {
    ShapeArgs shape;
    const char* bytes;
  } rows[] = {
      {{203, 203, 406, 213, 0, 0, 100}, "^FO203,203^GB204,0,10,B^FS\r\n"},
      {{203, 203, 213, 406, 0, 0, 30}, "^FO203,203^GB0,204,10,W^FS\r\n"},
      {{100, 100, 299, 109, 0, 0, 100}, "^FO99,99^GB200,0,10,B^FS\r\n"},  // one dot lost each way
  };
  for (const Row& r : rows) {
    ShapeArgs s = r.shape;
    host.Send(DRV_BAR, &s);
    EXPECT_EQ(host.TakeOutput(), r.bytes);
  }
}

// --- Text ----------------------------------------------------------------------

TEST_F(Caret2, TextByRotationFontAndShade) {
  Open("Zebra 140");
  JobStart();
  Label(1);
  // "18 X 10" three times its cell (339 x 172 thousandths), at 203,406 dots.
  EXPECT_EQ(Text("AB12", k18x10, 203, 406, 69, 35, 0), "^CI0^FO203,364^ADN,54,30^FDAB12^FS\r\n");
  // The four characters are 4 * 36 = 144 dots long, with 42 dots above the baseline and 12 below.
  // Rotation 1 starts at 203 - 42 = 161 and 406 - 144 = 262, rotation 2 at 203 - 144 = 59 and 406
  // - 12 = 394, rotation 3 at 203 - 12 = 191 and 406.
  struct Row {
    std::uint16_t rotation;
    const char* bytes;
  } rows[] = {{0, "^FO203,364^ADN,54,30^FDAB12^FS\r\n"},
              {1, "^FO161,262^ADB,54,30^FDAB12^FS\r\n"},
              {2, "^FO59,394^ADI,54,30^FDAB12^FS\r\n"},
              {3, "^FO191,406^ADR,54,30^FDAB12^FS\r\n"}};
  for (const Row& r : rows) EXPECT_EQ(Text("AB12", k18x10, 203, 406, 69, 35, r.rotation), r.bytes);

  // Scalable "Smooth", white: a black bar behind it, then the reversed field.
  EXPECT_EQ(Text("WAi0", kSmooth, 203, 406, 203, 102, 0, 0),
            "^FO198,247^GB290,0,203,B^FS\r\n^FO203,276^A0N,174,133^FR^FDWAi0^FS\r\n");
  // A white fixed-cell text turned a quarter: the bar covers the turned cells.
  EXPECT_EQ(Text("AB12", k18x10, 203, 406, 69, 35, 1, 0),
            "^FO150,262^GB0,148,68,B^FS\r\n^FO161,262^ADB,54,30^FR^FDAB12^FS\r\n");
  // A large scalable text widens the font cache once.
  EXPECT_EQ(Text("A", kSmooth, 203, 406, 609, 203), "^COY,36\r\n^FO203,15^A0N,522,267^FDA^FS\r\n");
  // The same call as before, now without ^COY,36, because the driver remembers the wider cache.
  // Swapping the two calls would break both.
  EXPECT_EQ(Text("A", kSmooth, 203, 406, 609, 203), "^FO203,15^A0N,522,267^FDA^FS\r\n");
  // A counted text.
  EXPECT_EQ(Text("0001", k18x10, 203, 406, 69, 35, 0, 100, 0x0002), "^FO203,364^ADN,54,30^SN0001,2,Y^FS\r\n");
  // A font index outside the model's list is refused like an unknown font.
  EXPECT_EQ(Text("AB", 12, 203, 406, 69, 35), "");
  // The standard set has indices 0 to 11, so 12 and -1 test the two sides of the range check.
  EXPECT_EQ(Text("AB", -1, 203, 406, 69, 35), "");
}

TEST_F(Caret2, TextIsClippedToThePrintArea) {
  Open("Zebra 140");
  PrintAreaArgs area{1000, 0, 4000, 3000};  // 203..812 x 0..609 dots
  host.Send(DRV_SET_PRINT_AREA, &area);
  JobStart();
  Label(1);
  // Its output is ignored; it uses up the character-set command so that the clipped texts below
  // can be compared without it.
  Text("X", k18x10, 203, 406, 69, 35);  // the job's ^CI0
  // Cells are 36 dots wide. C starts at 173 and crosses the left edge at 203, so it is dropped
  // whole; D would start at 209 and is sent at 208 after the truncating conversions.
  EXPECT_EQ(Text("ABCDEF", k18x10, 101, 406, 69, 35), "^FO208,364^ADN,54,30^FDDEF^FS\r\n");
  // From 700 to the right edge at 812 there are 112 dots, room for three cells of 36, so D to F
  // are cut.
  EXPECT_EQ(Text("ABCDEF", k18x10, 700, 406, 69, 35), "^FO699,364^ADN,54,30^FDABC^FS\r\n");
  EXPECT_EQ(Text("ABCDEF", k18x10, 300, 650, 69, 35), "") << "below the area";
  // Both characters end by dot 72, left of the area at 203. Clipping leaves nothing, and then the
  // black bar behind white text must be left out as well.
  EXPECT_EQ(Text("AB", k18x10, 0, 406, 69, 35, 0, 0), "") << "empty white text sends no bar";
  EXPECT_EQ(Text("", k18x10, 300, 406, 69, 35, 0, 0), "");
}

TEST_F(Caret2, NationalSetsAndEscapes) {
  Open("Zebra 140");
  JobStart();
  Label(1);
  // The rows depend on their order: a ^CI command appears when the set differs from the one in
  // use, so the repeated text has none and "AB12" switches back to set 0. The literals are split
  // because a C++ hex escape would otherwise take in the following 'e'.
  struct Row {
    const char* text;
    const char* bytes;
  } rows[] = {
      // Set 6 holds both 0x81 and 0xE1: they become '}' and '~'; '~' is escaped.
      {"Gr\x81\xE1"
       "e",
       "^CI6^FO203,364^ADN,54,30^FH^FDGr}_7ee^FS\r\n"},
      {"Gr\x81\xE1"
       "e",
       "^FO203,364^ADN,54,30^FH^FDGr}_7ee^FS\r\n"},
      {"AB12", "^CI0^FO203,364^ADN,54,30^FDAB12^FS\r\n"},
      // Field data never becomes commands: '^' is escaped too.
      {"A^PQ9", "^FO203,364^ADN,54,30^FH^FDA_5ePQ9^FS\r\n"},
      {"a_b\xE9", "^FO203,364^ADN,54,30^FH^FDa_5fb_e9^FS\r\n"},
      // Set 8 turns 0x8C into '^', which is escaped as well.
      {"\x8C", "^CI8^FO203,364^ADN,54,30^FH^FD_5e^FS\r\n"},
  };
  // Once a field carries ^FH, the underscore introduces an escape, so a literal one in such a text
  // has to go as _5f.
  for (const Row& r : rows) EXPECT_EQ(Text(r.text, k18x10, 203, 406, 69, 35), r.bytes) << r.text;
}

// No byte below 0x20 or from 0x7F up reaches a field raw: each goes as a
// "^FH" escape, in texts and in bar codes alike; Code 128's function codes
// keep their own commands.
TEST_F(Caret2, ControlBytesGoAsHexEscapes) {
  Open("Zebra 140");
  JobStart();
  Label(1);
  // Takes the job's first character-set command out of the way, so that the rows below start
  // directly with the field origin.
  Text("X", k18x10, 203, 406, 69, 35);  // the job's ^CI0
  struct TextRow {
    const char* text;
    const char* bytes;
  } texts[] = {
      {"A\x01"
       "B\r\n",
       "^FO203,364^ADN,54,30^FH^FDA_01B_0d_0a^FS\r\n"},
      {"\x1B\x1F\x7F"
       "a_",
       "^FO203,364^ADN,54,30^FH^FD_1b_1f_7fa_5f^FS\r\n"},
      {"tab\there", "^FO203,364^ADN,54,30^FH^FDtab_09here^FS\r\n"},
  };
  for (const TextRow& r : texts) EXPECT_EQ(Text(r.text, k18x10, 203, 406, 69, 35), r.bytes) << r.text;
  // For Code 128 the function codes become '>' commands and need no ^FH: 0x81 gives >8 and 0x7F
  // gives >1. Byte 0x85 has no such command and goes as a hex escape.
  struct BarcodeRow {
    std::int16_t symbology;
    const char* data;
    const char* field;  // from "^FD" on, or the escape before it
  } codes[] = {
      {sym::kCode39, "A\tB", "^FH^FDA_09B^FS\r\n"},
      {sym::kCode39, "A_B", "^FDA_B^FS\r\n"},  // no escape: '_' stays itself
      {sym::kCode39, "A_\x1B", "^FH^FDA_5f_1b^FS\r\n"},
      {sym::kCode128B, "a\x85\x7F", "^FH^FD>:a_85>1^FS\r\n"},
      {sym::kCode128B, "\x80\x81\x82\x83\x84", "^FD>:>4>8>3>2>6^FS\r\n"},
      {sym::kCode128C,
       "\x81"
       "12",
       "^FD>;>812^FS\r\n"},
      {sym::kCode93, "A\xC9", "^FH^FDA_c9^FS\r\n"},
      {sym::kInterleaved25, "12\r", "^FH^FD12_0d^FS\r\n"},
  };
  for (const BarcodeRow& r : codes) {
    const std::string bytes = Barcode(r.symbology, r.data);
    // Cuts off the ^BY, origin and symbology commands. The search starts at ^FH when the row
    // expects an escape, because ^FH stands before ^FD and would otherwise be cut off too.
    const std::size_t at = bytes.find(r.field[1] == 'F' && r.field[2] == 'H' ? "^FH" : "^FD");
    ASSERT_NE(at, std::string::npos) << bytes;
    EXPECT_EQ(bytes.substr(at), r.field) << r.symbology << " " << bytes;
  }
}

TEST_F(Caret2, EveryJobSelectsItsFirstCharacterSet) {
  Open("Zebra 140");
  JobStart();
  Label(1);
  // Leaves the first job on set 6, so the next job starts with a driver that last selected
  // something other than set 0.
  Text(
      "Gr\x81\xE1"
      "e",
      k18x10, 203, 406, 69, 35);
  LabelEnd();
  host.Send(DRV_JOB_END);
  JobStart();
  Label(1);
  // A new job makes no use of the selection from the previous one: its first text names set 0
  // explicitly.
  EXPECT_EQ(Text("AB12", k18x10, 203, 406, 69, 35), "^CI0^FO203,364^ADN,54,30^FDAB12^FS\r\n");
}

TEST_F(Caret2, SmallSetStripeAndOcrSpacing) {
  // Zebra 90 (152 dpi, small set) turns a fixed font's cell with the text.
  Open("Zebra 90");
  JobStart();
  Label(1);
  // The request is 2 cells high and 3 wide. The origin uses these directly, 152 - 2 * 14 = 124 and
  // 304 - 2 * 3 * 12 = 232, while the command swaps them: 3 * 18 = 54 and 2 * 10 = 20.
  EXPECT_EQ(Text("AB", 1, 152, 304, 46, 36, 1), "^CI0^FO124,232^ADB,54,20^FDAB^FS\r\n");
  EXPECT_EQ(Text("AB", kOcrASmall, 152, 304, 28, 15), "^FO152,287^AHN,17,11^FDAB^FS\r\n");

  DriverHost spaced(Driver());
  spaced.options = {{"Use Spacing For OCR:", "Yes"}};
  ASSERT_EQ(spaced.Open("Zebra 90"), 1);
  PrintAreaArgs area{0, 0, 4000, 3000};
  // A host built outside the fixture is set up by hand: print area, job and label come before the
  // text.
  spaced.Send(DRV_SET_PRINT_AREA, &area);
  spaced.Send(DRV_JOB_START);
  LabelArgs l{1, 1, 1, &geometry};
  spaced.Send(DRV_LABEL_BEGIN, &l);
  spaced.TakeOutput();
  FontSpec desc;
  desc.kind = 2;
  desc.index = kOcrASmall;
  desc.height = 28;
  desc.averageWidth = 15;
  TextArgs args{"AB", &desc, 152, 304, 0, 0, 100, 0xFFFF};
  spaced.Send(DRV_TEXT, &args);
  // The spaced OCR width of 15 replaces 11. The height and the origin stay as without spacing,
  // since only the width column of kOcrSizes changes.
  EXPECT_EQ(spaced.TakeOutput(), "^CI0^FO152,287^AHN,17,15^FDAB^FS\r\n");

  DriverHost stripe(Driver());
  ASSERT_EQ(stripe.Open("Zebra Stripe 500"), 1);
  stripe.Send(DRV_SET_PRINT_AREA, &area);
  stripe.Send(DRV_JOB_START);
  stripe.Send(DRV_LABEL_BEGIN, &l);
  stripe.TakeOutput();
  desc.index = k18x10;
  desc.height = 69;
  desc.averageWidth = 35;
  TextArgs st{"AB12", &desc, 203, 406, 0, 0, 100, 0xFFFF};
  stripe.Send(DRV_TEXT, &st);
  // Stripe printers get ^FT, which places a field by its baseline, so the point 203,406 is sent
  // unchanged instead of being moved up to 364.
  EXPECT_EQ(stripe.TakeOutput(), "^CI0^FT203,406^ADN,54,30^FDAB12^FS\r\n");
}

// --- Fitting and measuring -----------------------------------------------------

TEST_F(Caret2, FitsFontsToWholeCellsAndMeasuresProportionalOnes) {
  Open("Zebra 140");
  struct Row {
    std::int16_t font;
    // The first two rows show rounding and the limit: 300 is nearest to 3 * 113 = 339, and 2000
    // would need 18 cells but stops at 10, giving 1130. The scalable 8000 is 1624 dots, over the
    // limit of 1500, and becomes 150 * 49 = 7350.
    std::int32_t height, expected;
  } rows[] = {{k18x10, 300, 339}, {k18x10, 2000, 1130}, {kSmooth, 8000, 7350}};
  for (const Row& r : rows) {
    FontSpec desc;
    desc.kind = 2;
    desc.index = r.font;
    desc.height = r.height;
    desc.averageWidth = 58;
    desc.driverWord = 2;
    SpecArgs args{&desc, 0};
    host.Send(DRV_FIT_FONT, &args);
    EXPECT_EQ(int(desc.height), r.expected);
  }
  FontSpec smooth;
  smooth.index = kSmooth;
  smooth.averageWidth = 502;
  MeasureArgs m{"WAi0", &smooth, 0};
  // The width 502 becomes 101 dots and a scale of 133 in Caret2CharWidths, which then adds up the
  // table widths of the four characters.
  EXPECT_EQ(host.Send(DRV_MEASURE_TEXT, &m), 1370);
  FontSpec fixed;
  fixed.index = k18x10;
  fixed.averageWidth = 58;
  MeasureArgs f{"WAi0", &fixed, 0};
  EXPECT_EQ(host.Send(DRV_MEASURE_TEXT, &f), 0) << "the host measures fixed fonts";
  // The driver answered 0, so the width is the host's: four characters of 58.
  EXPECT_EQ(f.width, 232);

  DriverHost large(Driver());
  ASSERT_EQ(large.Open("Zebra Stripe 300"), 1);
  // The telling rows ("M", space, "0", "i", "W") of the large-set tables.
  struct Large {
    std::int16_t font;
    // The widths 88, 166 and 343 are one cell of fonts 7, 10 and 13. 332 is two cells of font 10
    // and gives 850, not 840, because the dots are doubled before the truncating division.
    std::int32_t width, expected;
  } large_rows[] = {{7, 88, 210}, {k40x35, 166, 420}, {13, 343, 850}, {k40x35, 332, 850}};
  for (const Large& r : large_rows) {
    FontSpec big;
    big.index = r.font;
    big.averageWidth = r.width;
    MeasureArgs l{"M 0iW", &big, 0};
    EXPECT_EQ(large.Send(DRV_MEASURE_TEXT, &l), r.expected) << r.font << " " << r.width;
  }
}

// --- Bar codes -----------------------------------------------------------------

TEST_F(Caret2, BarcodeCommandsBySymbology) {
  Open("Zebra 140");
  JobStart();
  Label(1);
  // The rows cover the data rules as well as the templates. UPC-E loses its leading digit, Code
  // 128 A sends two-digit values ('A' as 33, 0x01 as 65), and Codabar moves its end letters into
  // the parameters.
  struct Row {
    std::int16_t symbology;
    const char* data;
    const char* bytes;
  } rows[] = {
      {sym::kUpcA, "12345678901", "^BY3,3.0^FS\r\n^FO203,203^BUN,203,Y,N,Y^FD12345678901^FS\r\n"},
      {sym::kUpcE, "01234000005", "^BY3,3.0^FS\r\n^FO203,203^B9N,203,Y,N,Y^FD1234000005^FS\r\n"},
      {sym::kEan13, "123456789012", "^BY3,3.0^FS\r\n^FO203,203^BEN,203,Y,N^FD123456789012^FS\r\n"},
      {sym::kEan8, "1234567", "^BY3,3.0^FS\r\n^FO203,203^B8N,203,Y,N^FD1234567^FS\r\n"},
      {sym::kCode128A, "A\x01", "^BY3,2.5^FS\r\n^FO203,203^BCN,203,N,N,N^FD>93365^FS\r\n"},
      {sym::kCode128B, "AB>C", "^BY3,2.5^FS\r\n^FO203,203^BCN,203,N,N,N^FD>:AB>0C^FS\r\n"},
      {sym::kCode128B, "a^~\x81", "^BY3,2.5^FS\r\n^FO203,203^BCN,203,N,N,N^FD>:a><>=>8^FS\r\n"},
      {sym::kCode128C,
       "\x81"
       "1234",
       "^BY3,2.5^FS\r\n^FO203,203^BCN,203,N,N,N^FD>;>81234^FS\r\n"},
      {sym::kCodabar, "A1234B", "^BY3,3.0^FS\r\n^FO203,203^BKN,N,203,Y,N,A,B^FD1234^FS\r\n"},
      {sym::kInterleaved25, "1234", "^BY3,3.0^FS\r\n^FO203,203^B2N,203,Y,N,N^FD1234^FS\r\n"},
      {sym::kCode39, "ABC", "^BY3,3.0^FS\r\n^FO203,203^B3N,N,203,Y,N^FDABC^FS\r\n"},
      {sym::kCode39, "A^B", "^BY3,3.0^FS\r\n^FO203,203^B3N,N,203,Y,N^FH^FDA_5eB^FS\r\n"},
      {sym::kCode93, "Ab", "^BY3,3.0^FS\r\n^FO203,203^BAN,203,Y,N,N^FDA)B^FS\r\n"},
      {sym::kExtended93, "a\x01 ,:^~", "^BY3,3.0^FS\r\n^FO203,203^BAN,203,Y,N,N^FD)A&A (L(Z'N'S^FS\r\n"},
      {sym::kMsi, "1234", "^BY3,3.0^FS\r\n^FO203,203^BMN,A,203,Y,N,N^FD1234^FS\r\n"},
      {sym::kPostnet, "12345", "^BY3,3.0^FS\r\n^FO203,203^BZN,203,Y,N^FD12345^FS\r\n"},
  };
  for (const Row& r : rows) EXPECT_EQ(Barcode(r.symbology, r.data), r.bytes) << r.symbology;

  std::int32_t answer = 0;
  EXPECT_EQ(Barcode(sym::kCode128Auto, "123", 0, 12, 1, &answer), "");
  // Automatic Code 128 has no row in kBarcodeCommands: nothing is written, yet the driver answers
  // 1.
  EXPECT_EQ(answer, 1);
  // The ratio follows the host's reading of the options.
  EXPECT_EQ(Barcode(sym::kCode39, "A", 0, 1 | 8), "^BY3,2.0^FS\r\n^FO203,203^B3N,N,203,Y,N^FDA^FS\r\n");
  // Code 39 takes its ratio from the record: the low option bits 1 and 2 give 2.0 and 2.5, and
  // with neither set it is 3.0. Symbologies with a fixed ratio ignore them.
  EXPECT_EQ(Barcode(sym::kCode39, "A", 0, 2 | 8), "^BY3,2.5^FS\r\n^FO203,203^B3N,N,203,Y,N^FDA^FS\r\n");
  EXPECT_EQ(Barcode(sym::kCode39, "A", 0, 8), "^BY3,3.0^FS\r\n^FO203,203^B3N,N,203,Y,N^FDA^FS\r\n");
  // The line placement follows textMode.
  EXPECT_EQ(Barcode(sym::kInterleaved25, "12", 0, 12, 2), "^BY3,3.0^FS\r\n^FO203,203^B2N,203,Y,Y,N^FD12^FS\r\n");
  // textMode 0 turns the line off, 1 puts it below the bars and 2 above, giving N,N, then Y,N and
  // Y,Y in the two line parameters.
  EXPECT_EQ(Barcode(sym::kInterleaved25, "12", 0, 12, 0), "^BY3,3.0^FS\r\n^FO203,203^B2N,203,N,N,N^FD12^FS\r\n");
  // Turned a quarter: the origin moves by the extent and the bar height.
  EXPECT_EQ(Barcode(sym::kCode39, "A", 1), "^BY3,3.0^FS\r\n^FO0,203^B3B,N,203,Y,N^FDA^FS\r\n");
}

// Code 93 full ASCII: every code 0-127 as the symbology's pair (the pairs
// of the full-ASCII table, $ % / + shifting), written with the ZPL II
// substitutes of ^BA: '&' for $, the apostrophe for %, '(' for /, ')' for +.
TEST_F(Caret2, Code93FullAsciiPairsUseTheSubstitutesOfBa) {
  Open("Zebra 140");
  JobStart();
  Label(1);
  // The expected text comes from the symbology table and the substitutions below, not from the
  // driver: 'a' is the pair +A and must be sent as )A.
  for (int code = 1; code < 128; ++code) {  // a NUL would end the data
    std::string expected;
    for (const char* p = sym::kFullAsciiPairs[static_cast<std::size_t>(code)]; *p; ++p) {
      switch (*p) {
        case '$': expected += '&'; break;
        case '%': expected += '\''; break;
        case '/': expected += '('; break;
        case '+': expected += ')'; break;
        default: expected += *p; break;
      }
    }
    // The plain 'A' in front shows that the pair is appended and does not disturb its neighbour;
    // the closing NUL ends the data.
    const char data[3] = {'A', static_cast<char>(code), '\0'};
    const std::string bytes = Barcode(sym::kExtended93, data);
    const std::size_t at = bytes.find("^FD");
    ASSERT_NE(at, std::string::npos) << code;
    EXPECT_EQ(bytes.substr(at), "^FDA" + expected + "^FS\r\n") << "code " << code;
  }
}

// Codabar keeps the data's own start and stop letters; the check digit is
// the host's, never the printer's.
TEST_F(Caret2, CodabarKeepsItsStartAndStopLetters) {
  Open("Zebra 140");
  JobStart();
  Label(1);
  // A missing start or stop letter is replaced by A. Lower-case letters do not count as either and
  // stay in the data, and a single letter is taken as the start.
  struct Row {
    const char* data;
    const char* command;  // ^BK's parameters and the data
  } rows[] = {
      {"A1234B", "^BKN,N,203,Y,N,A,B^FD1234^FS\r\n"},
      {"C12-34D", "^BKN,N,203,Y,N,C,D^FD12-34^FS\r\n"},
      {"1234", "^BKN,N,203,Y,N,A,A^FD1234^FS\r\n"},
      {"B1234", "^BKN,N,203,Y,N,B,A^FD1234^FS\r\n"},
      {"1234C", "^BKN,N,203,Y,N,A,C^FD1234^FS\r\n"},
      {"A12B34D", "^BKN,N,203,Y,N,A,D^FD12B34^FS\r\n"},  // only the two ends leave the data
      {"a123b", "^BKN,N,203,Y,N,A,A^FDa123b^FS\r\n"},
      {"D", "^BKN,N,203,Y,N,D,A^FD^FS\r\n"},
  };
  for (const Row& r : rows) {
    const std::string bytes = Barcode(sym::kCodabar, r.data);
    const std::size_t at = bytes.find("^BK");
    ASSERT_NE(at, std::string::npos) << r.data;
    EXPECT_EQ(bytes.substr(at), r.command) << r.data;
  }
  // With a check-digit mode the host has added its character already.
  BarcodeSpec desc;
  desc.symbology = sym::kCodabar;
  desc.height = 203;
  desc.moduleWidth = 3;
  desc.extent = 1000;
  desc.options = 12;
  desc.textMode = 1;
  // The last digit 5 already stands for the check character, so it must reach the field unchanged
  // and the first ^BK switch after the rotation must stay N.
  desc.checkDigitMode = 1;
  BarcodeArgs args{"A12345B", &desc, 203, 406, 0, 0, 0, kVariableImage};
  host.TakeOutput();
  host.Send(DRV_BARCODE, &args);
  const std::string checked = host.TakeOutput();
  EXPECT_NE(checked.find("^BKN,N,203,Y,N,A,B^FD12345^FS"), std::string::npos) << checked;
}

TEST_F(Caret2, UpcAddOnFollowsTheMainSymbol) {
  Open("Zebra 140");
  JobStart();
  Label(1);
  // The data splits after the 11 digits of mainLength. The add-on starts 315 dots to the right,
  // which at 3 dots a module is the 95 modules of UPC-A plus 10, and 20 dots lower.
  EXPECT_EQ(Barcode(sym::kUpcA, "1234567890112"),
            "^BY3,3.0^FS\r\n^FO203,203^BUN,203,Y,N,Y^FD12345678901^FS\r\n"
            "^FO518,223^BSN,203,Y,Y^FD12^FS\r\n");
  // Turned: the main symbol moves by the extent less the add-on's share, the
  // add-on by the main symbol's width as the rotation runs.
  EXPECT_EQ(Barcode(sym::kUpcA, "1234567890112", 1),
            "^BY3,3.0^FS\r\n^FO0,302^BUB,203,Y,N,Y^FD12345678901^FS\r\n"
            "^FO20,-13^BSB,203,Y,Y^FD12^FS\r\n");
  EXPECT_EQ(Barcode(sym::kUpcA, "1234567890112", 2),
            "^BY3,3.0^FS\r\n^FO99,396^BUI,203,Y,N,Y^FD12345678901^FS\r\n"
            "^FO-303,386^BSI,203,Y,Y^FD12^FS\r\n");
  // In rotation 3 the symbol runs down the label, so the same 315 dots are added to y, 406 to 721,
  // and the 20 dots are taken from x.
  EXPECT_EQ(Barcode(sym::kUpcA, "1234567890112", 3),
            "^BY3,3.0^FS\r\n^FO203,406^BUR,203,Y,N,Y^FD12345678901^FS\r\n"
            "^FO183,721^BSR,203,Y,Y^FD12^FS\r\n");
  // EAN-8 splits after 7 digits and has 67 modules; with the gap of 10 that is 77 * 3 = 231, hence
  // 434. The add-on here has five digits.
  EXPECT_EQ(Barcode(sym::kEan8, "123456712345"),
            "^BY3,3.0^FS\r\n^FO203,203^B8N,203,Y,N^FD1234567^FS\r\n"
            "^FO434,223^BSN,203,Y,Y^FD12345^FS\r\n");
  // Data shorter than the main part of 12 is not split and gets no add-on command.
  EXPECT_EQ(Barcode(sym::kEan13, "12345"), "^BY3,3.0^FS\r\n^FO203,203^BEN,203,Y,N^FD12345^FS\r\n")
      << "short data goes unchanged";
}

// --- Graphics ------------------------------------------------------------------

TEST_F(Caret2, GraphicsDownloadRecallAndDelete) {
  Open("Zebra 140");
  JobStart();
  host.TakeOutput();
  // A row occupies 4 bytes in memory, but 17 pixels need 3, so the last byte is not sent. The
  // header therefore says 3 bytes a row and 6 in total.
  const std::uint8_t rows[2][4] = {{0xFF, 0x80, 0x80, 0}, {0x0F, 0x00, 0x80, 0}};
  GraphicRequest g;
  g.width = 17;
  g.height = 2;
  g.rowBytes = GraphicRequest::RowBytesFor(17);
  // The dot is dropped and the name filled up with 'A' to eight characters. Recall and delete must
  // arrive at the same "1a2bAAAA", so the one request record is used throughout.
  g.name = "1a.2b";
  host.Send(DRV_GRAPHIC_STORE_BEGIN, &g);
  for (const auto& row : rows) {
    g.bits = row;
    host.Send(DRV_GRAPHIC_STORE_ROW, &g);
  }
  host.Send(DRV_GRAPHIC_STORE_END, &g);
  EXPECT_EQ(host.TakeOutput(), "~DG1a2bAAAA,00006,003,\r\nFF8080\r\n0F0080\r\n               \r\n");
  Label(1);
  host.TakeOutput();
  g.x0 = 203;
  g.y0 = 406;
  host.Send(DRV_GRAPHIC_RECALL, &g);
  // A white box of the graphic's size goes out first and clears the area; sent after ^XG it would
  // wipe the graphic.
  EXPECT_EQ(host.TakeOutput(), "^FO203,406^GB17,0,2,W^FS\r\n^FO203,406^XG1a2bAAAA,1,1^FS\r\n");
  host.Send(DRV_GRAPHIC_DELETE, &g);
  EXPECT_EQ(host.TakeOutput(), "^XA ^ID1a2bAAAA^FS\r\n^XZ\r\n");
}

// --- Options through VTX.INI ---------------------------------------------------

TEST_F(Caret2, OptionsRoundTripThroughVtxIni) {
  // Must outlive both hosts below, as it holds the VTX.INI that the first one leaves for the
  // second.
  testing_support::TempWindowsDir windir;
  windir.Write("VTX.INI",
               "[Zebra 140,LPT1:]\r\n"
               "Stock Type:=Continuous\r\n"
               "Print Speed:=fast\r\n"
               "Ribbon Save Amount:=100\r\n"
               "Format During Printing:=Yes/Use Overlay\r\n"
               "Network Printer Address:=12\r\n");
  host.useIni = true;
  ASSERT_EQ(host.Open("Zebra 140"), 1);
  EXPECT_EQ(St().stockType, 0);
  EXPECT_EQ(St().printSpeed, 1) << "a menu text in another case keeps the default";
  EXPECT_EQ(St().optionValues[7], 100) << "kept as it came";
  // The range of RibbonSaveRow applies to the field alone: 100 is below 160, so the printer
  // setting is 0 while the answer stays 100 for saving.
  EXPECT_EQ(St().ribbonSave, 0);
  EXPECT_EQ(St().networkAddress, 12);
  EXPECT_EQ(host.Send(CAP_STORED_FORMAT), 2);
  host.Close();
  const std::string ini = windir.Read("VTX.INI");
  // The saved section has the options that were missing from it, with their defaults, and the
  // unmatched "fast" is replaced by "Medium".
  for (const char* line :
       {"Stock Type:=Continuous", "Print Speed:=Medium", "Ribbon Save Amount:=100", "Network Printer Address:=12",
        "Qty of Network Printers:=0", "Cutter Enabled:=No", "Format During Printing:=Yes/Use Overlay",
        "Printer Supports UPC Above:=Yes", "Use Spacing For OCR:=No"}) {
    EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
  }
  // A second host reads back what the first one saved, which shows that the written texts are
  // accepted as input again.
  DriverHost again(Driver());
  again.useIni = true;
  ASSERT_EQ(again.Open("Zebra 140"), 1);
  // The fixture's St belongs to its own host, so the state of this one is reached through its
  // pointer.
  auto& s = *static_cast<caret2::State*>(again.state());
  EXPECT_EQ(s.stockType, 0);
  EXPECT_EQ(s.printSpeed, 1);
  EXPECT_EQ(s.storedFormat, 2);
}

}  // namespace

namespace {

TEST_F(Caret2, BradyDoublesEveryVerticalSize) {
  Open("Brady 203s");
  JobStart();
  host.TakeOutput();
  GraphicRequest g;
  g.width = 8;
  g.height = 1;
  g.name = "5";
  const std::uint8_t row[] = {0xFF};
  host.Send(DRV_GRAPHIC_STORE_BEGIN, &g);
  g.bits = row;
  host.Send(DRV_GRAPHIC_STORE_ROW, &g);
  // One row of pixels is sent twice, and the header counts 2 bytes for the single byte given.
  EXPECT_EQ(host.TakeOutput(), "~DG5AAAAAAA,00002,001,\r\nFF\r\nFF\r\n");
  Label(1);
  host.TakeOutput();
  ShapeArgs bar{203, 203, 406, 213, 0, 0, 100};
  host.Send(DRV_BAR, &bar);
  EXPECT_EQ(host.TakeOutput(), "^FO203,406^GB204,0,19,B^FS\r\n");
  // Compared with the 364 and 54,30 of "Zebra 140", the origin and the character height are
  // doubled to 728 and 108, while x and the character width stay.
  EXPECT_EQ(Text("AB12", k18x10, 203, 406, 69, 35), "^CI0^FO203,728^ADN,108,30^FDAB12^FS\r\n");
  EXPECT_EQ(Barcode(sym::kCode39, "AB"), "^BY3,3.0^FS\r\n^FO203,406^B3N,N,406,N,N^FDAB^FS\r\n")
      << "no printer text line on Brady printers";
}

TEST_F(Caret2, StoreFormatClientRun) {
  // Set before Open, so that the client is in place when the driver is opened.
  host.withClient = true;
  Open("Zebra 140", {{"Format During Printing:", "No/Use Overlay"}});
  host.TakeOutput();
  ClientRunArgs run;
  run.labelCount = 2;
  EXPECT_EQ(host.Send(DRV_STORE_FORMAT, &run), 0);
  // The format is empty because the client draws nothing, but it is stored once for both labels,
  // and the job start comes before it.
  EXPECT_EQ(host.TakeOutput(),
            std::string("^XA^IA0") + kDownloadFonts + "^COY,0\r\n^XZ       \r\n\r\n^XA^ISQUILLFRG,N^FS\r\n^XZ");
  EXPECT_EQ(host.ClientNumbers(),
            (std::vector<std::uint16_t>{CLIENT_FORMAT_READY, CLIENT_SELECT_LABEL, CLIENT_RENDER_LABEL,
                                        CLIENT_SELECT_LABEL, CLIENT_RENDER_LABEL}));
  // Entry 3 is the second CLIENT_SELECT_LABEL, so labels are numbered from 1 in the client's
  // calls.
  EXPECT_EQ(host.clientLog[3].arg, 2) << "the label index itself";
}

TEST_F(Caret2, EditedOptionsAreAppliedAndSaved) {
  Open("Zebra 140");
  int count = 0;
  // Stands in for the user: it receives the table the driver built and changes a value before
  // returning. The count captured by reference also proves that the dialog was called.
  host.optionDialog = [&](void* table) {
    auto* t = static_cast<drv::OptionTable*>(table);
    count = t->count;
    EXPECT_EQ(std::string(t->options[7].label), "Ribbon Save Amount:");
    EXPECT_EQ(t->options[7].type, 'I');
    EXPECT_EQ(int(t->options[7].range), 3);
    // The default stock type is 1, so 0 is a real change that must arrive both in State and, as
    // its menu text, in the saved options.
    t->options[0].value = 0;
  };
  OptionsDialogArgs dialog{0, "VTX.INI"};
  host.Send(DRV_EDIT_OPTIONS, &dialog);
  // Ten rows remain of the fourteen in kRows, one per index for this sub-type.
  EXPECT_EQ(count, 10);
  EXPECT_EQ(St().stockType, 0);
  EXPECT_EQ(host.saved["Stock Type:"], "Continuous");
}

TEST_F(Caret2, UpcAboveSettingAndTheListingItChanges) {
  Open("Zebra 140");
  JobStart();
  Label(1);
  EXPECT_EQ(int(List<BarcodeSpec>(host, DRV_ENUM_BARCODES)[0].rotationCaps), 0x300F);
  Barcode(sym::kUpcA, "12345678901");
  // Printing one UPC-A removes the bit 0x2000 from its listing, so the result of an enumeration
  // depends on whether it is taken before or after the bar code.
  EXPECT_EQ(int(List<BarcodeSpec>(host, DRV_ENUM_BARCODES)[0].rotationCaps), 0x100F);

  DriverHost below(Driver());
  below.options = {{"Printer Supports UPC Above:", "No"}};
  ASSERT_EQ(below.Open("Zebra 140"), 1);
  below.Send(DRV_JOB_START);
  LabelArgs l{1, 1, 1, &geometry};
  below.Send(DRV_LABEL_BEGIN, &l);
  below.TakeOutput();
  BarcodeSpec desc;
  desc.symbology = sym::kUpcA;
  desc.height = 203;
  desc.moduleWidth = 3;
  desc.options = 12;
  desc.textMode = 1;
  BarcodeArgs args{"12345678901", &desc, 203, 406, 0, 0, 0};
  below.Send(DRV_BARCODE, &args);
  // With the option at "No" the template is "abfe" instead of "abfge": the parameter for text
  // above the bars is left out, and Y,N,Y shrinks to Y,Y.
  EXPECT_EQ(below.TakeOutput(), "^BY3,3.0^FS\r\n^FO203,203^BUN,203,Y,Y^FD12345678901^FS\r\n");
}

TEST_F(Caret2, LongDataGrowsWithoutLimit) {
  Open("Zebra 140");
  JobStart();
  Label(1);
  const std::string text(1000, 'A');
  const std::string out = Text(text.c_str(), kSmooth, 203, 406, 203, 102);
  EXPECT_NE(out.find("^FD" + text + "^FS\r\n"), std::string::npos);
  const std::string code(300, 'A');
  const std::string bc = Barcode(sym::kCode128A, code.c_str());
  // Subset A begins with >9 and writes each character as two digits, 33 for 'A', so 300 characters
  // make 600 digits.
  std::string digits = ">9";
  for (int i = 0; i < 300; ++i) digits += "33";
  EXPECT_NE(bc.find("^FD" + digits + "^FS"), std::string::npos);
  EXPECT_EQ(Barcode(sym::kCode128A, "A\xC8"), "^BY3,2.5^FS\r\n^FO203,203^BCN,203,N,N,N^FD>933^FS\r\n")
      << "a subset A value above 99 is left out";

  std::vector<std::uint8_t> row(125, 0xA5);
  GraphicRequest g;
  g.width = 1000;
  g.height = 1;
  g.name = "0123456789";
  g.bits = row.data();
  host.TakeOutput();
  // The row is sent without a preceding begin message, so the output is the bare data line: 1000
  // pixels are 125 bytes or 250 hex digits, with no splitting.
  host.Send(DRV_GRAPHIC_STORE_ROW, &g);
  std::string hex;
  for (int i = 0; i < 125; ++i) hex += "A5";
  EXPECT_EQ(host.TakeOutput(), hex + "\r\n");
}

}  // namespace
