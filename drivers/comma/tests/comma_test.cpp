// COMMALBL through its DISPATCH, loaded from DRIVERS/ the way the print
// program loads it. Positions and sizes go in as dots, as the host sends
// them, so the framework's conversion to thousandths and the driver's
// rounding back both take part; the expected bytes are worked out by hand
// from the EPL2 command rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drivers/comma/comma.h"
#include "protocol/symbology.h"
#include "testing/driverhost/driver_fixture.h"
#include "testing/windir/temp_windir.h"

namespace {

using drivertest::DriverHost;
using drivertest::List;
using drivertest::Readable;

// The library is loaded on the first call and its handler kept for the later ones. Tests that need
// several models or option sets give it to hosts of their own, beside the fixture's host.
RequestHandler Driver() {
  static RequestHandler d = drivertest::LoadDriver("commalbl.so");
  return d;
}

constexpr const char* kLp2142 = "Eltron LP-2142";
constexpr const char* kLp2144 = "Eltron LP-2144";

// The job start of an LP-2144 with default options and a 4-inch label.
const std::string kJobStart2144 = "\nN\nFK\"*\"\nGK\"*\"\nEK\"*\"\nM89,2,27\nD5\nZT\nR8,0\nS1\nQ816,16\n";

// The helpers send one request each, or one download, and return the bytes the driver wrote for
// it, so a test can compare a single field or string a whole job together. What a field writes
// depends on the job, format or label that the test has opened before it.
class Comma : public drivertest::DriverTest {
 protected:
  Comma() : DriverTest("commalbl.so") {}
  // Gives typed access to the state behind the fixture's host, for values that do not show in the
  // output bytes.
  comma::State& St() { return DriverTest::St<comma::State>(); }

  // A started job on a model, its job-start bytes taken.
  void StartJob(const char* model = kLp2144, std::map<std::string, std::string> options = {}) {
    // The options go in with the open, since the driver reads them there; the job start then
    // writes them out.
    Open(model, std::move(options));
    JobStart();
    host.TakeOutput();
  }
  // A constant or variable text in "10 X 18" at one cell.
  std::string Line(const char* text, std::int32_t x, std::int32_t y, std::uint16_t variation) {
    // 24 by 12 dots come to about 118 by 59 thousandths, which fits the 119 by 59 cell at
    // multiplier 1. The font's baseline step of 14 dots moves the text up, so y = 100 is written
    // as 86 and y = 150 as 136.
    return Text(text, 1, x, y, 24, 12, 0, 100, variation);
  }
  std::string Code39(const char* data, std::uint16_t variation) {
    // The fields left at their defaults give 3-dot modules, 203 dots high, at 203,406. The height
    // is taken off y, which is why the expected commands begin with "B203,203,0,3,3,9,203".
    drivertest::BarcodeCase c;
    c.symbology = sym::kCode39;
    c.data = data;
    c.variation = variation;
    return Barcode(c);
  }
  // A PCX download as the print program sends it: the whole file in chunks
  // of at most 128 bytes.
  std::string Download(std::int32_t id, const std::vector<std::uint8_t>& pcx) {
    GraphicRequest g;
    g.recordId = id;
    g.pcxData = pcx.data();
    // The length field has 16 bits, so a test file must stay below 65536 bytes. This is the number
    // that appears in the GM header.
    g.pcxLength = static_cast<std::uint16_t>(pcx.size());
    // Output left from earlier requests is dropped, so that the result holds this download's bytes
    // and nothing before them.
    host.TakeOutput();
    host.Send(DRV_GRAPHIC_STORE_BEGIN, &g);
    for (std::size_t at = 0; at < pcx.size(); at += 128) {
      // The chunk points into the caller's vector and is not a copy; the same request record is
      // used again for the next piece. The last piece is whatever remains, for 1000 bytes 104
      // after seven times 128.
      g.chunk = pcx.data() + at;
      g.chunkLength = static_cast<std::uint16_t>(std::min<std::size_t>(128, pcx.size() - at));
      host.Send(DRV_GRAPHIC_STORE_ROW, &g);
    }
    host.Send(DRV_GRAPHIC_STORE_END, &g);
    return host.TakeOutput();
  }
  // Places a stored graphic by its id, with the position in dots. It does not check that the id
  // was downloaded, so a test may recall one that was not.
  std::string Recall(std::int32_t id, std::int16_t x, std::int16_t y) {
    GraphicRequest g;
    g.recordId = id;
    g.x0 = x;
    g.y0 = y;
    host.TakeOutput();
    host.Send(DRV_GRAPHIC_RECALL, &g);
    return host.TakeOutput();
  }
};

// Builds the expected download without the driver's help: the header with name and decimal length,
// the file's bytes, then CR LF CR LF. A "GK" line is not part of it; tests that expect a deletion
// put it in front.
std::string Gm(int id, const std::vector<std::uint8_t>& pcx) {
  std::string out = "GM\"PCX" + std::to_string(id) + "\"" + std::to_string(pcx.size()) + "\r\n";
  // Appended by iterators because the data contains NULs, at which a C string would end.
  out.append(pcx.begin(), pcx.end());
  return out + "\r\n\r\n";
}

std::vector<std::uint8_t> Bytes(std::size_t n) {
  std::vector<std::uint8_t> b(n);
  // The values repeat after 256 bytes. Index 0 is a NUL, index 38 gives 266, a line feed, index 75
  // gives 525, a carriage return, and index 78 a quote. A driver that ended, filtered or escaped
  // the data as text would change the result.
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7);  // NULs and CRs among them
  return b;
}

// --- Models, listings and capabilities -------------------------------------

TEST_F(Comma, ModelsListTheirFontsSymbologiesAndLimits) {
  // A name that is not in the model table is refused with 0. The state size is still reported, as
  // the next check shows.
  EXPECT_EQ(host.Open("Eltron LP-2143"), 0);
  EXPECT_EQ(host.stateSize, comma::kFixedSize + 40);
  struct Row {
    const char* model;
    int width, code;
  } rows[] = {{kLp2142, 2200, 1}, {kLp2144, 4000, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.model);
    // A fresh host for each model, so that no width or code can be left over from the row before.
    DriverHost h(Driver());
    ASSERT_EQ(h.Open(r.model), 1);
    auto& s = *static_cast<comma::State*>(h.state());
    EXPECT_EQ(s.modelCode, r.code);
    EXPECT_EQ(s.labelWidth, r.width);
    PageGeometry g;
    GeometryArgs ga{&g};
    h.Send(DRV_GET_GEOMETRY, &ga);
    EXPECT_EQ(g.maxWidth, r.width);
    EXPECT_EQ(g.requestedWidth, r.width);
    // (128 - 18) / 22 is 5 whole inches, so the memory option has replaced the 20000 set by the
    // model initialisation.
    EXPECT_EQ(g.maxLength, 5000) << "128 kilobytes of memory";
    EXPECT_EQ(g.requestedLength, 4000);
    // Most of these answers come straight from the values CommaInitModel stores, such as 30
    // graphic slots and 99 copies. They are the same for both models, so the list runs inside the
    // loop.
    for (auto [query, answer] : std::vector<std::pair<std::uint16_t, int>>{{CAP_DPI_X, 203},
                                                                           {CAP_DPI_Y, 203},
                                                                           {CAP_ORIGIN_MODE, 3},
                                                                           {CAP_FLIP_X, 0},
                                                                           {CAP_FLIP_Y, 0},
                                                                           {CAP_STATE_WORD5, 5},
                                                                           {CAP_MAX_GRAPHICS, 30},
                                                                           {CAP_RECALL_MODE, 7},
                                                                           {CAP_MAX_COPIES, 99},
                                                                           {CAP_REPLICATES, 1},
                                                                           {CAP_GRAPHIC_FILE, 1},
                                                                           {CAP_GRAPHIC_DOWNLOAD, 0},
                                                                           {CAP_FEATURES, 0},
                                                                           {CAP_GRAPHICS_STORED, 1},
                                                                           {CAP_STORED_FORMAT, 1},
                                                                           {CAP_SEND_ALL_IMAGES, 0},
                                                                           {CAP_FONTS_USABLE, 0},
                                                                           {CAP_MODEL_PARAM, 0},
                                                                           {CAP_KEEPS_PORT_INPUT, 0}}) {
      EXPECT_EQ(h.Send(query), answer) << query;
    }
  }

  Open(kLp2144);
  const auto fonts = List<FontSpec>(host, DRV_ENUM_FONTS);
  ASSERT_EQ(fonts.size(), 5u);
  // The rotations are bits 9 to 12 of the font's attributes: 0x1F00 gives 15, four rotations,
  // while 0x0B00 of the largest font gives 5, two of them. Class 29 instead of 31 marks the font
  // without lower case.
  const struct {
    const char* name;
    int height, width, rotations, classes;
  } expected[] = {{"8 X 12", 85, 49, 15, 31},
                  {"10 X 18", 119, 59, 15, 31},
                  {"12 X 20", 130, 69, 15, 31},
                  {"14 X 24", 166, 78, 15, 31},
                  {"32 X 48", 393, 179, 5, 29}};
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    EXPECT_EQ(fonts[i].FaceName(), expected[i].name);
    EXPECT_EQ(int(fonts[i].height), expected[i].height);
    EXPECT_EQ(int(fonts[i].averageWidth), expected[i].width);
    EXPECT_EQ(int(fonts[i].driverWord), 4);
    EXPECT_EQ(int(fonts[i].rotationCaps), expected[i].rotations) << expected[i].name;
    EXPECT_EQ(int(fonts[i].filter.classes), expected[i].classes) << expected[i].name;
  }
  const auto codes = List<BarcodeSpec>(host, DRV_ENUM_BARCODES);
  ASSERT_EQ(codes.size(), 11u);
  // The order is that of kSymbologies, as the host lists them by position. Code 128 with automatic
  // subset is not among them, although the driver has a "B" command for it.
  const std::int16_t symbologies[] = {sym::kUpcA,          sym::kUpcE0,   sym::kEan8,   sym::kEan13,
                                      sym::kInterleaved25, sym::kCode39,  sym::kCode93, sym::kCode128B,
                                      sym::kCode128C,      sym::kCodabar, sym::kPostnet};
  for (std::size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(codes[i].symbology, symbologies[i]);
    EXPECT_EQ(codes[i].flags, 0);
    EXPECT_EQ(codes[i].rotationCaps & 0xF, 0xF);
    // An option that is set by default must also be one the symbology offers; masking with the
    // offered bits may not remove any.
    EXPECT_EQ(codes[i].options & codes[i].optionCaps, codes[i].options) << sym::kNames[codes[i].symbology];
    // SpecArgs takes a pointer to a spec that may be written, while the list is constant here,
    // hence the cast.
    SpecArgs sa{const_cast<BarcodeSpec*>(&codes[i]), 0};
    EXPECT_EQ(host.Send(CAP_BARCODE_USABLE, &sa), 0);
  }
  EXPECT_EQ(int(codes[0].optionCaps), 0x3C) << "UPC-A offers both add-ons";
  // The table entry names the text font by its index in the font list: 1 for UPC-A, 2 for
  // Interleaved 2 of 5 and 0 for Postnet. Reordering kFonts would show up here.
  EXPECT_EQ(codes[0].textFont.FaceName(), "10 X 18");
  EXPECT_EQ(codes[4].textFont.FaceName(), "12 X 20");
  EXPECT_EQ(codes[10].textFont.FaceName(), "8 X 12");
}

// --- Fitting -----------------------------------------------------------------

TEST_F(Comma, FontsFitToTheMultipliersOneToFourAndEight) {
  Open(kLp2144);
  // Height and width are fitted separately, each to its own multiplier. For the large font a width
  // of 1432 gives (1432 + 89) / 179 = 8, and 8 times 179 is 1432 again, so the answer is 0.
  struct Row {
    std::int16_t font;
    std::int32_t height, width;
    std::int32_t fittedHeight, fittedWidth;
    int answer;
  } rows[] = {
      {0, 170, 49, 170, 49, 0},        // two cells high, one wide: already fitted
      {0, 300, 49, 340, 49, 1},        // 4 cells
      {0, 450, 49, 340, 49, 1},        // 5 becomes 4
      {0, 600, 49, 680, 49, 1},        // 7 becomes 8
      {0, 20, 10, 85, 49, 1},          // 0 becomes 1
      {4, 393, 537, 393, 537, 0},      // 1 by 3
      {4, 1572, 1432, 1572, 1432, 0},  // 4 by 8
  };
  for (const Row& r : rows) {
    FontSpec desc;
    desc.kind = FontSpec::kDevice;
    desc.index = r.font;
    desc.height = r.height;
    desc.averageWidth = r.width;
    SpecArgs args{&desc, 0};
    // 1 tells the caller that the font was changed, 0 that it was already a size the printer can
    // draw.
    EXPECT_EQ(host.Send(DRV_FIT_FONT, &args), r.answer) << r.height;
    EXPECT_EQ(std::int32_t{desc.height}, r.fittedHeight) << r.height;
    EXPECT_EQ(std::int32_t{desc.averageWidth}, r.fittedWidth) << r.height;
  }
  // The two indices just outside the valid range 0 to 4.
  for (std::int16_t font : {-1, 5}) {
    FontSpec desc;
    desc.index = font;
    desc.height = 300;
    desc.averageWidth = 10;
    SpecArgs args{&desc, 0};
    EXPECT_EQ(host.Send(DRV_FIT_FONT, &args), 0);
    EXPECT_EQ(std::int32_t{desc.height}, 300) << "an index outside the list leaves the font unchanged";
  }
}

TEST_F(Comma, BarHeightsAreHeldWithinThePrinterRange) {
  Open(kLp2144);
  // One height below the range of 10 to 2940, one above it and one inside, the last to show that a
  // valid height is left as it is.
  for (auto [height, fitted] : std::vector<std::pair<std::int16_t, std::int16_t>>{{5, 10}, {3000, 2940}, {500, 500}}) {
    BarcodeSpec desc;
    desc.symbology = sym::kUpcA;
    desc.height = height;
    desc.moduleWidth = 2;
    SpecArgs args{&desc, 0};
    // The request answers 0 in these cases even where the height was moved, so the change has to
    // be read from the spec itself.
    EXPECT_EQ(host.Send(DRV_FIT_BARCODE, &args), 0);
    EXPECT_EQ(std::int16_t{desc.height}, fitted);
    EXPECT_EQ(std::int16_t{desc.moduleWidth}, 2);
  }
}

// --- Options ------------------------------------------------------------------

TEST_F(Comma, OptionsApplyTheirRangesAndLengthRules) {
  // A value outside the range for stored values falls back to the default: darkness 9 becomes 5,
  // memory 64 becomes 128 and a label height of 500 becomes 4000. Menu choices must match in case,
  // so "2 Inches/sec" leaves the default speed. Lengths follow the memory: 1024 kilobytes give
  // (1024 - 18) / 22 = 45 inches, and a default height of 8000 is cut to the 5000 that 128
  // kilobytes allow.
  struct Row {
    std::map<std::string, std::string> options;
    int darkness, speed, memory;
    std::int32_t maxLength, defaultLength;
    int standAlone;
  } rows[] = {
      {{}, 5, 1, 128, 5000, 4000, 0},
      {{{"Darkness:", "9"}}, 5, 1, 128, 5000, 4000, 0},
      {{{"Darkness:", "0"}}, 0, 1, 128, 5000, 4000, 0},
      {{{"Print speed:", "2 inches/sec"}}, 5, 2, 128, 5000, 4000, 0},
      {{{"Print speed:", "2 Inches/sec"}}, 5, 1, 128, 5000, 4000, 0},
      {{{"Memory available:", "64"}}, 5, 1, 128, 5000, 4000, 0},
      {{{"Memory available:", "1024"}}, 5, 1, 1024, 45000, 4000, 0},
      {{{"Memory available:", "130"}}, 5, 1, 130, 5000, 4000, 0},
      {{{"Memory available:", "256"}, {"Default label height:", "8000"}}, 5, 1, 256, 10000, 8000, 0},
      {{{"Default label height:", "8000"}}, 5, 1, 128, 5000, 5000, 0},
      {{{"Default label height:", "500"}}, 5, 1, 128, 5000, 4000, 0},
      {{{"Output Method:", "Stand alone"}}, 5, 1, 128, 5000, 4000, 1},
      {{{"Output Method:", "stand alone"}}, 5, 1, 128, 5000, 4000, 0},
  };
  for (const Row& r : rows) {
    DriverHost h(Driver());
    // Set before the open, which is when the driver reads and applies them.
    h.options = r.options;
    ASSERT_EQ(h.Open(kLp2144), 1);
    const auto& s = *static_cast<comma::State*>(h.state());
    // Rows are named in failures by the value of their first option in key order, which is enough
    // to tell them apart.
    const std::string what = r.options.empty() ? "defaults" : r.options.begin()->second;
    EXPECT_EQ(s.darknessLevel, r.darkness) << what;
    EXPECT_EQ(s.speedSetting, r.speed) << what;
    EXPECT_EQ(s.memoryKb, r.memory) << what;
    EXPECT_EQ(s.maxLength, r.maxLength) << what;
    EXPECT_EQ(s.defaultLength, r.defaultLength) << what;
    EXPECT_EQ(s.standAlone, r.standAlone) << what;
  }
}

TEST_F(Comma, OptionDialogShowsStoredValuesAndTheSpeedIsCheckedOnItsLow16Bits) {
  // 64 lies within the dialog's range but below the 128 a stored value needs. The driver therefore
  // runs with 128 while the dialog still has to show what was stored.
  Open(kLp2144, {{"Memory available:", "64"}});
  int count = 0;
  // Runs in place of the dialog while the driver waits: it inspects the option table and then
  // edits it as a user would. The checks on the state after the request show what was made of the
  // edits.
  host.optionDialog = [&](void* table) {
    auto* t = static_cast<drv::OptionTable*>(table);
    count = t->count;
    EXPECT_EQ(std::int32_t{t->options[2].value}, 64) << "within the dialog's range 10 to 1024";
    const char* labels[] = {
        "Darkness:", "Print speed:", "Memory available:", "Default label height:", "Output Method:"};
    // The types follow the rows of the option table: number, menu, number, measure, menu.
    const char types[] = {'I', 'M', 'I', '3', 'M'};
    const int ranges[] = {1, 0, 3, 6, 0};
    for (int i = 0; i < 5; ++i) {
      EXPECT_STREQ(t->options[i].label, labels[i]);
      EXPECT_EQ(t->options[i].type, types[i]);
      EXPECT_EQ(int(t->options[i].range), ranges[i]);
    }
    // The choices are one buffer of NUL-terminated strings ended by an empty one, so they are
    // compared by length: 11 + 15 + 13 bytes and the final NUL make 40.
    EXPECT_EQ(std::string(t->options[1].choices, 40), std::string("1 inch/sec\0"
                                                                  "1.5 inches/sec\0"
                                                                  "2 inches/sec\0\0",
                                                                  40));
    // CommaApplyOption masks this to 2, a valid choice. Checked in full it would be out of range
    // and fall back to 1.
    t->options[1].value = 0x10002;  // 2 in its low 16 bits
    // One past the darkness range of 0 to 7; the state must show the default 5 afterwards.
    t->options[0].value = 8;
  };
  OptionsDialogArgs dialog{0, "VTX.INI"};
  host.Send(DRV_EDIT_OPTIONS, &dialog);
  // The count comes from inside the hook, so it also proves that the hook was called.
  EXPECT_EQ(count, 6) << "five options and the end of the list";
  EXPECT_EQ(St().speedSetting, 2);
  EXPECT_EQ(St().darknessLevel, 5);
}

TEST_F(Comma, OptionsRoundTripThroughVtxIni) {
  // Made before the host opens, so that the INI file it reads and writes is the one in this
  // temporary directory.
  testing_support::TempWindowsDir windir;
  windir.Write("VTX.INI",
               "[Eltron LP-2144,LPT1:]\r\n"
               "Darkness:=7\r\n"
               "Print speed:=2 inches/sec\r\n"
               "Memory available:=512\r\n"
               "Default label height:=6000\r\n"
               "Output Method:=Stand alone\r\n");
  // From here the host takes the options from VTX.INI instead of from its own map. The section
  // name joins the model and the port.
  host.useIni = true;
  ASSERT_EQ(host.Open(kLp2144), 1);
  EXPECT_EQ(St().darknessLevel, 7);
  EXPECT_EQ(St().speedSetting, 2);
  // (512 - 18) / 22 = 22 inches. The maximum exceeds the stored height of 6000, which is therefore
  // kept whole.
  EXPECT_EQ(St().maxLength, 22000);
  EXPECT_EQ(St().defaultLength, 6000);
  EXPECT_EQ(St().standAlone, 1);
  // Closed before the file is read, so that whatever was written up to then is compared.
  host.Close();
  const std::string ini = windir.Read("VTX.INI");
  for (const char* line : {"Darkness:=7", "Print speed:=2 inches/sec", "Memory available:=512",
                           "Default label height:=6000", "Output Method:=Stand alone"}) {
    EXPECT_NE(ini.find(line), std::string::npos) << line << " in\n" << ini;
  }

  DriverHost fresh(Driver());
  fresh.useIni = true;
  // Emptied before the second driver opens, so the values found below can only be its own defaults
  // and not those of the first part.
  windir.Write("VTX.INI", "");
  ASSERT_EQ(fresh.Open(kLp2142), 1);
  fresh.Close();
  const std::string defaults = windir.Read("VTX.INI");
  // Menu options are written as their text, not as the index: speed 1 is "1.5 inches/sec" and
  // output method 0 is "Direct printing".
  for (const char* line : {"Darkness:=5", "Print speed:=1.5 inches/sec", "Memory available:=128",
                           "Default label height:=4000", "Output Method:=Direct printing"}) {
    EXPECT_NE(defaults.find(line), std::string::npos) << line << " in\n" << defaults;
  }
}

// --- Job, form and labels ----------------------------------------------------

TEST_F(Comma, JobStartSetsMemoryDarknessReferenceSpeedAndLength) {
  Open(kLp2144);
  JobStart();
  // 4000 thousandths are 812 dots. The image buffer takes 812 * 104 / 1000 = 84 kilobytes plus 5,
  // so 89, and 128 - 12 - 89 leaves 27 for forms. "Q" gets 812 + 4 = 816.
  EXPECT_EQ(host.TakeOutput(), kJobStart2144);

  // The LP-2142 has 56 bytes to a dot row: 812 * 56 / 1000 + 5 = 50, leaving 66. A 2000 label is
  // 406 dots and takes 47, leaving 69. At 20000 the 4060 dots take 427, more than there is, and
  // the forms' share is held at 0.
  struct Row {
    const char* model;
    std::map<std::string, std::string> options;
    std::int32_t labelLength;
    const char* bytes;
  } rows[] = {
      {kLp2142, {}, 4000, "\nN\nFK\"*\"\nGK\"*\"\nEK\"*\"\nM50,2,66\nD5\nZT\nR0,0\nS1\nQ816,16\n"},
      {kLp2144,
       {{"Darkness:", "2"}, {"Print speed:", "1 inch/sec"}},
       2000,
       "\nN\nFK\"*\"\nGK\"*\"\nEK\"*\"\nM47,2,69\nD2\nZT\nR8,0\nS0\nQ410,16\n"},
      // A label longer than the memory holds leaves nothing for forms, never less.
      {kLp2144, {}, 20000, "\nN\nFK\"*\"\nGK\"*\"\nEK\"*\"\nM427,2,0\nD5\nZT\nR8,0\nS1\nQ4064,16\n"},
  };
  for (const Row& r : rows) {
    DriverHost h(Driver());
    h.options = r.options;
    ASSERT_EQ(h.Open(r.model), 1);
    // Written straight into the state after the open, past the option limits; 20000 is more than
    // the 5000 this memory size allows.
    static_cast<comma::State*>(h.state())->labelLength = r.labelLength;
    h.TakeOutput();
    h.Send(DRV_JOB_START);
    EXPECT_EQ(Readable(h.TakeOutput()), Readable(r.bytes)) << r.model << " " << r.labelLength;
    h.Send(DRV_JOB_END);
    EXPECT_EQ(h.TakeOutput(), "") << "direct printing ends a job with nothing";
  }
}

TEST_F(Comma, DirectPrintingStoresTheFormAndRecallsItInEveryLabel) {
  // One direct job from start to end, gathered into one string, so that the order of the form, the
  // recalls and the fields is checked along with the bytes.
  Open(kLp2144);
  JobStart();
  std::string job = host.TakeOutput();
  Format(DRV_FORMAT_BEGIN);
  // The box from (1000, 500) to (2000, 600) thousandths, as dots: it starts
  // 3 dots past the grid.
  job += Bar({203, 101, 406, 121, 0, 0, 100});
  // A constant text belongs to the form, so in the stored format it is written at once.
  job += Line("SHIP TO:", 40, 100, 0);
  // Variable fields return nothing here, as their place in a direct format is Nothing; the same
  // calls in the label below do write.
  job += Line("Ada", 40, 150, kVariableImage);  // variable: the labels' own
  job += Code39("ORD-1", kVariableImage);
  Format(DRV_FORMAT_END);
  job += host.TakeOutput();
  Label(1);
  job += host.TakeOutput();
  job += Line("Ada", 40, 150, kVariableImage);
  job += Code39("ORD-1", kVariableImage);
  job += Bar({203, 101, 406, 121, 0, 0, 100});  // a constant bar in a label: the form's
  LabelEnd();
  // The second argument is the number of copies, which comes out as "P3" at the label's end.
  Label(2, 3);
  job += host.TakeOutput();
  job += Line("Bob", 40, 150, kVariableImage);
  LabelEnd();
  JobEnd();
  job += host.TakeOutput();
  // The box starts at dot 203, so it is drawn from 200 with 406 - 200 = 206 dots. "LE" inverts:
  // the first one turns dots 200 to 207 white, "LO" blackens 200 to 202, and the second "LE" swaps
  // them, leaving 203 to 207 black and the three extra dots white.
  EXPECT_EQ(Readable(job), Readable(kJobStart2144 + "FS\"FORM\"\n"
                                                    "LO200,101,206,20\nLE200,101,8,20\nLO200,101,3,20\nLE200,101,8,20\n"
                                                    "A40,86,0,2,1,1,N,\"SHIP TO:\"\n"
                                                    "FE\n"
                                                    "\nN\nFR\"FORM\"\n"
                                                    "A40,136,0,2,1,1,N,\"Ada\"\n"
                                                    "B203,203,0,3,3,9,203,N,\"ORD-1\"\n"
                                                    "P1\n"
                                                    "\nN\nFR\"FORM\"\n"
                                                    "A40,136,0,2,1,1,N,\"Bob\"\n"
                                                    "P3\n"));
}

TEST_F(Comma, TheFormIsClosedByItsStateNotByThePageNumber) {
  Open(kLp2144);
  JobStart();
  host.TakeOutput();
  // No stored format: the first label stores an empty form; two labels on
  // the first page close it once.
  Label(1);
  // The empty form is stored because the label recalls "FORM" in any case, and the recall needs
  // one of that name.
  EXPECT_EQ(host.TakeOutput(), "FS\"FORM\"\nFE\n\nN\nFR\"FORM\"\n");
  LabelEnd();
  Label(1);
  // The "P1" is the previous label's end, which was not taken before this label began. No second
  // "FS" follows it, since the form has ended for this job.
  EXPECT_EQ(host.TakeOutput(), "P1\n\nN\nFR\"FORM\"\n");
  // A next job stores its form anew, whatever the page number says.
  JobStart();
  host.TakeOutput();
  // A page number other than 1, to show that it has no part in the decision; the job start has
  // cleared the mark that the form ended.
  Label(7);
  EXPECT_EQ(host.TakeOutput(), "FS\"FORM\"\nFE\n\nN\nFR\"FORM\"\n");
}

TEST_F(Comma, StandAloneOutputIsOneFormWithVariablesDeclaredBeforeUse) {
  // In stand-alone output the format and the labels all go into one form, and a variable is a "V"
  // declaration which the field then names instead of its data.
  StartJob(kLp2144, {{"Output Method:", "Stand alone"}});
  std::string job;
  Format(DRV_FORMAT_BEGIN);
  job += Line("SHIP TO:", 40, 100, 0);
  job += Line("Ada", 40, 150, kVariableImage);  // declared only
  job += Bar({200, 101, 406, 121, 0, 0, 100});
  Format(DRV_FORMAT_END);
  Label(1);
  job += host.TakeOutput();
  // Refers to V00, which the format declared, so there is no second declaration. The length in a
  // declaration is that of the data: 3 for "Ada", 5 for "ORD-1".
  job += Line("Ada", 40, 150, kVariableImage);
  job += Code39("ORD-1", kVariableImage);  // not declared yet: declared here
  job += Code39("FIXED", kConstantImage);  // a constant field keeps its data
  job += Bar({200, 300, 600, 310, 0, 0, 100, kVariableImage});
  LabelEnd();
  Label(2);
  job += host.TakeOutput();
  // The second label has no declared variable left to use: V00 and V01 are taken, so this text
  // declares V02 just before it is placed.
  job += Line("Bob", 40, 150, kVariableImage);
  LabelEnd();
  job += host.TakeOutput();
  // A form closed at a label's end would cut the job in two, and a form of the same name cannot be
  // stored again.
  EXPECT_EQ(job.find("FE"), std::string::npos) << "labels end with nothing";
  // The job's end is what closes the form here; compare direct printing, where the format's end
  // does it.
  JobEnd();
  job += host.TakeOutput();
  EXPECT_EQ(Readable(job), Readable("FS\"FORM\"\n"
                                    "A40,86,0,2,1,1,N,\"SHIP TO:\"\n"
                                    "V00,3,L,\"Text variable 1\"\n"
                                    "LO200,101,206,20\n"
                                    "A40,136,0,2,1,1,N,V00\n"
                                    "V01,5,L,\"Barcode variable 2\"\n"
                                    "B203,203,0,3,3,9,203,N,V01\n"
                                    "B203,203,0,3,3,9,203,N,\"FIXED\"\n"
                                    "LO200,300,400,10\n"
                                    "V02,3,L,\"Text variable 3\"\n"
                                    "A40,136,0,2,1,1,N,V02\n"
                                    "FE\n"));
  // The print command would stand at the start of a line, so a "P" inside the texts does not
  // disturb the search.
  EXPECT_EQ(job.find("\nP"), std::string::npos) << "nothing is printed";
}

TEST_F(Comma, StandAloneFormsHoldAtMostAHundredVariables) {
  StartJob(kLp2144, {{"Output Method:", "Stand alone"}});
  Label(1);
  std::string out;
  // One more than the numbers V00 to V99 can name. None was declared in a format, so each line
  // declares its own until the numbers run out.
  for (int i = 0; i < 101; ++i) out += Line("X", 40, 150, kVariableImage);
  // The number counts from 0 and the prompt from 1, so the hundredth variable is V99 with "Text
  // variable 100".
  EXPECT_NE(out.find("V99,1,L,\"Text variable 100\"\nA40,136,0,2,1,1,N,V99\n"), std::string::npos);
  EXPECT_EQ(out.find("V100"), std::string::npos);
  EXPECT_EQ(Line("X", 40, 150, kVariableImage), "A40,136,0,2,1,1,N,\"X\"\n") << "past V99 the data goes";
}

// --- Client runs -----------------------------------------------------------------

TEST_F(Comma, PrintCopiesRunsBatchesOfNinetyNine) {
  // The host then answers the driver's calls to the print program and logs them, in the order they
  // arrive.
  host.withClient = true;
  StartJob();
  ClientRunArgs run;
  run.page = 1;
  // More than two full batches: 99 + 99 + 52, the limit being the model's maxCopies.
  run.copies = 250;
  run.labelCount = 2;
  EXPECT_EQ(host.Send(DRV_PRINT_COPIES, &run), 1);
  // The form is stored by the first batch alone; the later ones recall it. No fields appear,
  // because the logged client renders nothing.
  EXPECT_EQ(host.TakeOutput(), "FS\"FORM\"\nFE\n\nN\nFR\"FORM\"\nP99\n\nN\nFR\"FORM\"\nP99\n\nN\nFR\"FORM\"\nP52\n");
  // One batch with two labels: each is selected and rendered into the same image buffer before the
  // batch is printed once with its copy count.
  std::vector<std::uint16_t> batch = {
      CLIENT_BATCH_BEGIN,  CLIENT_SELECT_LABEL, CLIENT_RENDER_LABEL, CLIENT_LABEL_STEP_A, CLIENT_LABEL_STEP_B,
      CLIENT_SELECT_LABEL, CLIENT_RENDER_LABEL, CLIENT_LABEL_STEP_A, CLIENT_LABEL_STEP_B, CLIENT_BATCH_END};
  std::vector<std::uint16_t> expected = {CLIENT_LABEL_COUNT};
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), batch.begin(), batch.end());
  EXPECT_EQ(host.ClientNumbers(), expected);
  // Entry 0 is the label count and entry 1 the batch begin. Each label takes four entries, so 6
  // selects the second label of the first batch and 7 renders it.
  const drivertest::ClientCall& render = host.clientLog[7];
  ASSERT_TRUE(render.render);
  EXPECT_EQ(render.render->firstMask, 31);
  EXPECT_EQ(render.render->secondMask, 3);
  EXPECT_EQ(render.render->labelIndex, 2);
  EXPECT_EQ(host.clientLog[6].arg, 2) << "the label index itself";
}

TEST_F(Comma, StoreFormatRendersEveryLabelIntoTheForm) {
  host.withClient = true;
  Open(kLp2144);
  host.TakeOutput();
  ClientRunArgs run;
  run.labelCount = 2;
  EXPECT_EQ(host.Send(DRV_STORE_FORMAT, &run), 0);
  // The run starts a job by itself, so its bytes appear without a separate job start. The label
  // begin inside it writes nothing in job mode, and the form waits for a first field.
  EXPECT_EQ(host.TakeOutput(), kJobStart2144) << "nothing rendered: no form yet";
  // The client is told that the format is ready before any label is selected, and unlike a print
  // run there are no label steps or batch calls.
  EXPECT_EQ(host.ClientNumbers(),
            (std::vector<std::uint16_t>{CLIENT_FORMAT_READY, CLIENT_SELECT_LABEL, CLIENT_RENDER_LABEL,
                                        CLIENT_SELECT_LABEL, CLIENT_RENDER_LABEL}));
  // Entry 4 is the second label's rendering; its masks, 0 and 28, differ from the 31 and 3 of a
  // print run.
  ASSERT_TRUE(host.clientLog[4].render);
  EXPECT_EQ(host.clientLog[4].render->firstMask, 0);
  EXPECT_EQ(host.clientLog[4].render->secondMask, 28);
  EXPECT_EQ(host.clientLog[4].render->labelIndex, 2);
  EXPECT_EQ(St().mode, drv::kModeStoredFormat) << "what the client sends next goes into the form";
  // The first field sent afterwards opens the form, which proves that the mode was left at the
  // stored format.
  EXPECT_EQ(Line("SHIP TO:", 40, 100, 0), "FS\"FORM\"\nA40,86,0,2,1,1,N,\"SHIP TO:\"\n");
  // Ending the run is a request of its own, which the driver passes to the client as its last
  // call.
  host.Send(DRV_FINISH_RUN);
  EXPECT_EQ(host.ClientNumbers().back(), CLIENT_RUN_END);
}

TEST_F(Comma, LabelWidthIsCentredAcrossThePrintWidth) {
  Open(kLp2142);
  // 200 less than the LP-2142's 2200, so half of that, 100 thousandths, is added to x.
  geometry.requestedWidth = 2000;
  JobStart();
  Label(1);
  host.TakeOutput();
  // (0 + 100) thousandths: 20 dots; a dot position comes back as it went.
  EXPECT_EQ(Line("A", 0, 100, kVariableImage), "A20,86,0,2,1,1,N,\"A\"\n");
  // 101 dots plus the 20 of the margin: the way through thousandths and back loses no dot.
  EXPECT_EQ(Line("A", 101, 100, kVariableImage), "A121,86,0,2,1,1,N,\"A\"\n");
  // Changed between two labels of one job; the next label begin brings the new width in. At full
  // width there is no margin left.
  geometry.requestedWidth = 2200;
  LabelEnd();
  Label(2);
  host.TakeOutput();
  EXPECT_EQ(Line("A", 0, 100, kVariableImage), "A0,86,0,2,1,1,N,\"A\"\n");
}

// --- Rules ---------------------------------------------------------------------

TEST_F(Comma, RulesStartOnTheEightDotGrid) {
  StartJob();
  Format(DRV_FORMAT_BEGIN);
  // 208 is a multiple of 8, so one "LO" is enough and no dots need whitening.
  EXPECT_EQ(Bar({208, 101, 408, 121, 0, 0, 100}), "FS\"FORM\"\nLO208,101,200,20\n");
  // A start off the grid goes to the grid point on its left: 211 to 208 with 3 dots whitened, 700
  // to 696 with 4. The print width of 4000 is 812 dots, so the bar from 700 to 900 is cut to 812 -
  // 696 = 116. The first bar left this form open, hence no "FS" in the rows.
  struct Row {
    ShapeArgs shape;
    const char* bytes;
  } rows[] = {
      {{408, 121, 208, 101, 0, 0, 100}, "LO208,101,200,20\n"},  // corners in any order
      {{211, 101, 408, 121, 0, 0, 30}, "LO208,101,200,20\nLE208,101,8,20\nLO208,101,3,20\nLE208,101,8,20\n"},
      {{208, 406, 408, 407, 0, 0, 100}, "LO208,406,200,1\n"},  // one dot stays one dot
      {{208, 101, 208, 121, 0, 0, 100}, "LO208,101,1,20\n"},   // never narrower than a dot
      {{900, 100, 950, 120, 0, 0, 100}, ""},                   // right of the print area
      {{208, 700, 408, 720, 0, 0, 100}, ""},                   // below it
      {{-20, 100, 100, 120, 0, 0, 100}, "LO0,100,100,20\n"},   // cut at its left edge
      {{700, 100, 900, 120, 0, 0, 100}, "LO696,100,116,20\nLE696,100,8,20\nLO696,100,4,20\nLE696,100,8,20\n"},
  };
  for (const Row& r : rows) EXPECT_EQ(Readable(Bar(r.shape)), Readable(r.bytes)) << r.shape.x0 << "," << r.shape.y0;
  Format(DRV_FORMAT_END);

  // In a label only variable bars are the label's own.
  Label(1);
  host.TakeOutput();
  // A constant bar was drawn into the form and comes back with the recall, so drawing it again in
  // the label would be a repeat.
  EXPECT_EQ(Bar({208, 101, 408, 121, 0, 0, 100}), "");
  EXPECT_EQ(Bar({208, 101, 408, 121, 0, 0, 100, kVariableImage}), "LO208,101,200,20\n");
}

TEST_F(Comma, RulesCutAtAPrintAreaOffTheGridStartAtItsEdge) {
  // The area starts at 203 dots: the rule is drawn from the grid point left
  // of it and whitened up to the edge.
  Open(kLp2144, {}, {1000, 0, 4000, 3000});
  JobStart();
  Label(1);
  // The bar from 100 to 300 is cut at 203, which is off the grid. It is therefore drawn from 200,
  // 100 dots long, and its first 3 dots are made white again.
  EXPECT_EQ(Bar({100, 300, 300, 310, 0, 0, 100, kVariableImage}),
            "LO200,300,100,10\nLE200,300,8,10\nLO200,300,3,10\nLE200,300,8,10\n");
}

// --- Text ----------------------------------------------------------------------

TEST_F(Comma, TextByRotationMultiplierAndFont) {
  StartJob();
  Label(1);
  // Sizes are in dots. The move up is the font's baseline step times the multiplier, 10 * 2 = 20
  // for the first row, and it turns with the text: off x for rotation 1, onto y for 2, onto x for
  // 3. The printer counts rotations the other way, so 1 is written as 3. Turned by a quarter, the
  // two multipliers change places.
  struct Row {
    const char* text;
    std::int16_t font;
    std::int32_t x, y, heightDots, widthDots;
    std::uint16_t rotation;
    const char* bytes;
  } rows[] = {
      // "8 X 12" two cells high, one wide: the cell's top 20 dots up.
      {"AB", 0, 203, 406, 35, 10, 0, "A203,386,0,1,1,2,N,\"AB\"\n"},
      {"AB", 0, 203, 406, 35, 10, 1, "A183,406,3,1,2,1,N,\"AB\"\n"},
      {"AB", 0, 203, 406, 35, 10, 2, "A203,426,2,1,1,2,N,\"AB\"\n"},
      {"AB", 0, 203, 406, 35, 10, 3, "A223,406,1,1,2,1,N,\"AB\"\n"},
      {"AB", 0, 203, 406, 86, 10, 0, "A203,366,0,1,1,4,N,\"AB\"\n"},   // 5 cells print as 4
      {"AB", 0, 203, 406, 138, 10, 0, "A203,326,0,1,1,8,N,\"AB\"\n"},  // 8 cells survive the dots
      {"AB", 0, 203, 406, 35, 30, 0, "A203,386,0,1,3,2,N,\"AB\"\n"},
      {"AB", 4, 203, 406, 80, 36, 0, "A203,358,0,5,1,1,N,\"AB\"\n"},
      {"AB", 3, 203, 406, 34, 16, 0, "A203,386,0,4,1,1,N,\"AB\"\n"},
      // Clipped as it prints: the characters past the right edge, before the
      // left edge, all of them; a start point below the area writes nothing.
      {"ABCDEF", 0, 790, 406, 35, 10, 0, "A790,386,0,1,1,2,N,\"AB\"\n"},
      {"ABCDEF", 0, -10, 406, 35, 10, 0, "A6,386,0,1,1,2,N,\"CDEF\"\n"},
      {"ABCDEF", 0, 900, 406, 35, 10, 0, "A900,386,0,1,1,2,N,\"\"\n"},
      {"ABCDEF", 0, 203, 700, 35, 10, 0, ""},
      // Quotes and backslashes escaped; fonts outside the list refused.
      {"say \"hi\" \\o/", 0, 203, 406, 35, 10, 0, "A203,386,0,1,1,2,N,\"say \\\"hi\\\" \\\\o/\"\n"},
      {"AB", 5, 203, 406, 35, 10, 0, ""},
      {"AB", -1, 203, 406, 35, 10, 0, ""},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Readable(Text(r.text, r.font, r.x, r.y, r.heightDots, r.widthDots, r.rotation)), Readable(r.bytes))
        << r.text << " font " << r.font << " rotation " << r.rotation << " at " << r.x << "," << r.y;
  }
}

// --- Bar codes -----------------------------------------------------------------

TEST_F(Comma, BarcodesByTypeCodeRatioAddOnAndRotation) {
  // The bars stand above their reference point, so the height is taken off y. In the quarter turns
  // it goes to x instead, as the Code 39 rows show.
  StartJob();
  Label(1);
  // In the options 12 gives wide bars of three modules, 1 | 8 of two, and 2 | 8 of two and a half,
  // cut to whole dots: 3 modules make 7. The bits 16 and 32 ask for the two and five digit
  // add-ons; with both set the five digit one is written.
  struct Row {
    std::int16_t symbology;
    const char* data;
    std::int32_t options;
    std::int16_t module, height;
    std::uint16_t rotation;
    const char* bytes;
  } rows[] = {
      // UPC-A of 2-dot modules 101 dots high: the point moves 24 dots left
      // (the quiet zone) and 101 up; 3:1, 2:1; the add-ons by their bits.
      {sym::kUpcA, "12345678901", 12, 2, 101, 0, "B179,305,0,UA0,2,6,101,B,\"12345678901\"\n"},
      {sym::kUpcA, "12345678901", 1 | 8, 2, 101, 0, "B179,305,0,UA0,2,4,101,B,\"12345678901\"\n"},
      {sym::kUpcA, "1234567890112", 12 | 16, 2, 101, 0, "B179,305,0,UA2,2,6,101,B,\"1234567890112\"\n"},
      {sym::kUpcA, "1234567890112345", 12 | 32, 2, 101, 0, "B179,305,0,UA5,2,6,101,B,\"1234567890112345\"\n"},
      {sym::kUpcA, "1234567890112345", 12 | 48, 2, 101, 0, "B179,305,0,UA5,2,6,101,B,\"1234567890112345\"\n"},
      {sym::kUpcA, "12345678901", 12, 2, 101, 1, "B102,430,3,UA0,2,6,101,B,\"12345678901\"\n"},
      {sym::kUpcE0, "123456", 12, 3, 203, 0, "B171,203,0,UE0,3,9,203,B,\"123456\"\n"},
      {sym::kEan13, "123456789012", 12, 3, 203, 0, "B171,203,0,E30,3,9,203,B,\"123456789012\"\n"},
      {sym::kEan8, "1234567", 12 | 32, 3, 203, 0, "B171,203,0,E85,3,9,203,B,\"1234567\"\n"},
      // The others from the reference point as it is, their text left to the host.
      {sym::kCode39, "A", 2 | 8, 3, 203, 0, "B203,203,0,3,3,7,203,N,\"A\"\n"},
      {sym::kCode39, "A", 12, 3, 203, 1, "B0,406,3,3,3,9,203,N,\"A\"\n"},
      {sym::kCode39, "A", 12, 3, 203, 2, "B203,609,2,3,3,9,203,N,\"A\"\n"},
      {sym::kCode39, "A", 12, 3, 203, 3, "B406,406,1,3,3,9,203,N,\"A\"\n"},
      {sym::kCode128B, "Ab-1", 12, 3, 203, 0, "B203,203,0,1,3,9,203,N,\"Ab-1\"\n"},
      {sym::kCode128C,
       "\x81"
       "1234",
       12, 3, 203, 0,
       "B203,203,0,1,3,9,203,N,\"\x81"
       "1234\"\n"},
      {sym::kCodabar, "A1234B", 12, 3, 203, 0, "B203,203,0,K,3,9,203,N,\"A1234B\"\n"},
      {sym::kInterleaved25, "01234", 12, 3, 203, 0, "B203,203,0,2,3,9,203,N,\"01234\"\n"},
      {sym::kCode93, "CODE93", 12, 3, 203, 0, "B203,203,0,9,3,9,203,N,\"CODE93\"\n"},
      {sym::kCode128Auto, "123", 12, 3, 203, 0, "B203,203,0,0,3,9,203,N,\"123                \"\n"},
      // Postnet goes as a ZIP, ZIP+4 or delivery-point code; other lengths as nine digits.
      {sym::kPostnet, "12345", 12, 3, 30, 0, "B203,376,0,P,3,9,30,N,\"12345\"\n"},
      {sym::kPostnet, "123456789", 12, 3, 30, 0, "B203,376,0,P,3,9,30,N,\"123456789\"\n"},
      {sym::kPostnet, "12345678901", 12, 3, 30, 0, "B203,376,0,P,3,9,30,N,\"12345678901\"\n"},
      {sym::kPostnet, "1234567", 12, 3, 30, 0, "B203,376,0,P,3,9,30,N,\"123456700\"\n"},
      {sym::kPostnet, "123456789012", 12, 3, 30, 0, "B203,376,0,P,3,9,30,N,\"123456789\"\n"},
      // Symbologies the printer has no type code for write nothing.
      {sym::kMsi, "1234", 12, 3, 203, 0, ""},
      {sym::kCode128A, "AB", 12, 3, 203, 0, ""},
      {-1, "AB", 12, 3, 203, 0, ""},
  };
  for (const Row& r : rows) {
    // Made anew for each row, so that no field of one case reaches the next.
    drivertest::BarcodeCase c;
    c.symbology = r.symbology;
    c.data = r.data;
    c.options = r.options;
    c.moduleWidth = r.module;
    c.height = r.height;
    c.rotation = r.rotation;
    EXPECT_EQ(Readable(Barcode(c)), Readable(r.bytes)) << r.symbology << " " << r.data << " " << r.rotation;
  }
}

// --- Field data never becomes commands ------------------------------------------

TEST_F(Comma, HostileFieldDataStaysInsideItsQuotes) {
  // A quote would end the field and a line end would start a new command. The data here tries
  // both, in a text and in a bar code, as the two write their data by separate requests.
  StartJob();
  Label(1);
  const std::string a98(98, 'a');
  const std::string d120(120, '7');
  // Null stands for the two long rows: they pass through the general checks in the loop, and their
  // exact bytes are compared after it.
  struct Row {
    std::string data;
    const char* text;     // the text field's data as written
    const char* barcode;  // the Code 128 B field's
  } rows[] = {
      {"A\r\nFK\"*\"\n", "AFK\\\"*\\\"", "AFK\\\"*\\\""},
      {"\"\nP999\n\"", "\\\"P999\\\"", "\\\"P999\\\""},
      {"C:\\LABELS\\", "C:\\\\LABELS\\\\", "C:\\\\LABELS\\\\"},
      {"\r\r\n\n", "", ""},
      // Cut at 99 characters, an escape pair never split.
      {a98 + "\"b", nullptr, nullptr},
      {d120, nullptr, nullptr},
  };
  for (const Row& r : rows) {
    const std::string text = Text(r.data.c_str(), 0, 0, 406, 35, 10);
    drivertest::BarcodeCase c;
    c.symbology = sym::kCode128B;
    c.data = r.data.c_str();
    const std::string barcode = Barcode(c);
    for (const std::string* out : {&text, &barcode}) {
      // The single line feed is the command's own end, so the data cannot have begun a second
      // line.
      EXPECT_EQ(std::count(out->begin(), out->end(), '\n'), 1) << Readable(*out);
      EXPECT_EQ(out->find('\r'), std::string::npos) << Readable(*out);
    }
    if (r.text) {
      EXPECT_EQ(text, "A0,386,0,1,1,2,N,\"" + std::string(r.text) + "\"\n");
      EXPECT_EQ(barcode, "B203,203,0,1,3,9,203,N,\"" + std::string(r.barcode) + "\"\n");
    }
  }
  // The escaped quote would take places 99 and 100. Half of it would leave a lone backslash that
  // escapes the closing quote, so the pair is dropped and 98 characters remain.
  EXPECT_EQ(Text((a98 + "\"b").c_str(), 0, 0, 406, 35, 10), "A0,386,0,1,1,2,N,\"" + a98 + "\"\n");
  drivertest::BarcodeCase c;
  c.symbology = sym::kCode128B;
  c.data = d120.c_str();
  // Without escapes the cut falls exactly at 99 of the 120 digits.
  EXPECT_EQ(Barcode(c), "B203,203,0,1,3,9,203,N,\"" + d120.substr(0, 99) + "\"\n");
}

// --- Graphics ------------------------------------------------------------------

TEST_F(Comma, GraphicsAreStoredAsPcxFilesAndPlacedByName) {
  StartJob();
  const std::vector<std::uint8_t> pcx = Bytes(1000);
  // Seven chunks of 128 bytes and one of 104, NULs and all, then CR LF CR LF.
  EXPECT_EQ(Download(3, pcx), Gm(3, pcx));
  Label(1);
  host.TakeOutput();
  // The name is built from the id, so this finds the file that the download above stored as
  // "PCX3".
  EXPECT_EQ(Recall(3, 203, 101), "GG203,101,\"PCX3\"\n");
  // Whole ids: 259 is not 3; a repeated id is deleted and stored again.
  const std::vector<std::uint8_t> other = Bytes(300);
  // 259 is 256 + 3: an id cut to its low byte would count as known and bring a "GK" in front.
  EXPECT_EQ(Download(259, other), Gm(259, other));
  // The list already holds 3, so the old file is deleted before the new one is stored under its
  // name.
  EXPECT_EQ(Download(3, other), "GK\"PCX3\"\n" + Gm(3, other));

  GraphicRequest g;
  g.recordId = 3;
  host.TakeOutput();
  // The request is accepted with 0; what it may have written is dropped with the label start
  // below.
  EXPECT_EQ(host.Send(DRV_GRAPHIC_DELETE, &g), 0);
  Label(2);
  host.TakeOutput();
  // These are the plain row and end requests, not the storing ones. In label mode the driver
  // refuses both with -1 and writes nothing.
  EXPECT_EQ(host.Send(DRV_GRAPHIC_ROW, &g), -1) << "no data outside a download";
  EXPECT_EQ(host.Send(DRV_GRAPHIC_END, &g), -1);
  EXPECT_EQ(host.TakeOutput(), "");

  // A new job forgets them (the printer's are deleted at its start).
  JobStart();
  host.TakeOutput();
  // No "GK" comes first, because the job start has emptied the list and has already sent a
  // deletion of all graphics.
  EXPECT_EQ(Download(3, other), Gm(3, other));
}

TEST_F(Comma, ThirtyGraphicsAreRememberedAndTheRestDeletedBeforeTheyAreStored) {
  StartJob();
  const std::vector<std::uint8_t> pcx = Bytes(130);
  // Fills the thirty slots; each id is new and needs no deletion. The assertion stops at the first
  // failure, since the counts below depend on a full list.
  for (int id = 1; id <= 30; ++id) ASSERT_EQ(Download(id, pcx), Gm(id, pcx)) << id;
  EXPECT_EQ(Download(31, pcx), "GK\"PCX31\"\n" + Gm(31, pcx));
  // The same as before: an id that found no slot is not remembered, so it is deleted each time in
  // case the printer holds it.
  EXPECT_EQ(Download(31, pcx), "GK\"PCX31\"\n" + Gm(31, pcx));
  // This one is deleted for the other reason: it sits in the last slot and is known to be stored.
  EXPECT_EQ(Download(30, pcx), "GK\"PCX30\"\n" + Gm(30, pcx));
}

TEST_F(Comma, GraphicsArePlacedWhereTheirFieldsGo) {
  // Direct printing: a recall in the stored format goes into the form; the
  // label's downloads come after the form ended.
  StartJob();
  Format(DRV_FORMAT_BEGIN);
  // A graphic is a field like any other here, so as the first one it opens the form.
  EXPECT_EQ(Recall(1, 203, 101), "FS\"FORM\"\nGG203,101,\"PCX1\"\n");
  Format(DRV_FORMAT_END);
  EXPECT_EQ(host.TakeOutput(), "FE\n");
  const std::vector<std::uint8_t> pcx = Bytes(200);
  // The form has ended, so the bytes go straight out and are not held.
  EXPECT_EQ(Download(2, pcx), Gm(2, pcx));

  // Stand-alone: the form lasts the job, so a download while it is stored
  // waits for its end.
  DriverHost h(Driver());
  h.options = {{"Output Method:", "Stand alone"}};
  ASSERT_EQ(h.Open(kLp2144), 1);
  h.Send(DRV_JOB_START);
  // Sent by hand rather than through the fixture's helpers, which work on the fixture's own host.
  LabelArgs format{0, 1, 0, &geometry};
  h.Send(DRV_FORMAT_BEGIN, &format);
  GraphicRequest g;
  g.recordId = 1;
  g.x0 = 203;
  g.y0 = 101;
  h.TakeOutput();
  h.Send(DRV_GRAPHIC_RECALL, &g);
  h.Send(DRV_FORMAT_END, &format);
  // The format's end adds no "FE" in stand-alone output, so the form is still open when the
  // download starts.
  EXPECT_EQ(h.TakeOutput(), "FS\"FORM\"\nGG203,101,\"PCX1\"\n");
  g.recordId = 2;
  g.pcxData = pcx.data();
  // The whole length, although the data follows in two pieces of 128 and 72; the header is written
  // before either arrives.
  g.pcxLength = 200;
  h.Send(DRV_GRAPHIC_STORE_BEGIN, &g);
  g.chunk = pcx.data();
  g.chunkLength = 128;
  h.Send(DRV_GRAPHIC_STORE_ROW, &g);
  g.chunk = pcx.data() + 128;
  g.chunkLength = 72;
  h.Send(DRV_GRAPHIC_STORE_ROW, &g);
  h.Send(DRV_GRAPHIC_STORE_END, &g);
  EXPECT_EQ(h.TakeOutput(), "") << "held while the form is stored";
  LabelArgs l{1, 1, 1, &geometry};
  h.Send(DRV_LABEL_BEGIN, &l);
  h.Send(DRV_GRAPHIC_RECALL, &g);
  h.Send(DRV_LABEL_END, &l);
  // The label's recall enters the open form at once, while the file it names is still held. Its
  // label end writes nothing.
  EXPECT_EQ(h.TakeOutput(), "GG203,101,\"PCX2\"\n");
  h.Send(DRV_JOB_END);
  // "FE" comes first and the held download after it, since file bytes inside the form would be
  // stored as part of it.
  EXPECT_EQ(h.TakeOutput(), "FE\n" + Gm(2, pcx));

  // Centred like every other field.
  DriverHost narrow(Driver());
  ASSERT_EQ(narrow.Open(kLp2142), 1);
  narrow.Send(DRV_JOB_START);
  // Set once the stand-alone host is done with the shared geometry. The margin is (2200 - 2000) /
  // 2 = 100 thousandths, or 20 dots.
  geometry.requestedWidth = 2000;
  LabelArgs nl{1, 1, 1, &geometry};
  narrow.Send(DRV_LABEL_BEGIN, &nl);
  narrow.TakeOutput();
  GraphicRequest at0;
  at0.recordId = 4;
  narrow.Send(DRV_GRAPHIC_RECALL, &at0);
  // The margin is added to x and not to y, so a graphic at the origin lands on 20,0.
  EXPECT_EQ(narrow.TakeOutput(), "GG20,0,\"PCX4\"\n");
}

}  // namespace
