// The framework through drivers of the test's own: the minimal driver in
// DRIVERS (built from the skeleton as every driver is) for whole requests and
// bytes, and a recording driver in this program whose hooks log what they
// were called with, both hosted by the driver test kit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drivers/framework/framework.h"
#include "drivers/framework/skeleton.h"
#include "platform/profile/profile.h"
#include "testing/driverhost/driver_fixture.h"
#include "testing/windir/temp_windir.h"

namespace {

using drivertest::DriverHost;

// --- The minimal driver ---------------------------------------------------------

class Minimal : public drivertest::DriverTest {
 protected:
  Minimal() : DriverTest("minilbl.so") {}
};

// Two printers on the library: the first takes its option from an INI file, the second has none
// stored and falls back to the default.
TEST_F(Minimal, OpensItsModelsListsItsFontAndKeepsItsOption) {
  EXPECT_EQ(host.Send(DRV_STATE_SIZE), 1540);
  testing_support::TempWindowsDir windir;
  windir.Write("VTX.INI", "[Mini 300,LPT1:]\r\nDarkness:=Dark\r\n");
  host.useIni = true;
  ASSERT_EQ(host.Open("Mini 300"), 1);
  EXPECT_EQ(host.Send(CAP_DPI_X), 300);
  const auto fonts = drivertest::List<FontSpec>(host, DRV_ENUM_FONTS);
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].FaceName(), "Plain");
  host.Send(DRV_JOB_START);
  // Dark comes out as 2 and the default, Normal, as 1 further down, so the number shows which
  // option value reached the driver.
  EXPECT_EQ(host.TakeOutput(), "JOB 2\n");
  host.Close();
  EXPECT_NE(windir.Read("VTX.INI").find("Darkness:=Dark"), std::string::npos);

  // A second host without useIni; the stored Dark must not reach it.
  DriverHost other(Dispatch());
  ASSERT_EQ(other.Open("Mini 200"), 1);
  EXPECT_EQ(other.Send(CAP_DPI_Y), 200);
  other.Send(DRV_JOB_START);
  EXPECT_EQ(other.TakeOutput(), "JOB 1\n") << "the default darkness";
  // Nothing is saved while the driver is open; the check after Close finds the default written.
  EXPECT_EQ(other.saved["Darkness:"], "");
  other.Close();
  EXPECT_EQ(other.saved["Darkness:"], "Normal");
}

TEST_F(Minimal, TextIsClippedAndLinesComeBackFromTheHostAsBars) {
  Open("Mini 200", {}, {500, 0, 2000, 3000});  // 100..400 dots across
  Label(1);
  // The run starts 50 dots left of the area, five whole characters; one more goes as well, so six
  // are dropped and the rest starts at 50 + 60 = 110.
  EXPECT_EQ(Text("ABCDEFGHIJ", 0, 50, 100, 12, 10), "TEXT 110 100 0 'GHIJ'\n");
  EXPECT_EQ(Text("ABCDEFGHIJ", 0, 350, 100, 12, 10), "TEXT 350 100 0 'ABCDE'\n");
  // The area ends at 3000 thousandths, 600 dots at 200 dpi, so a run at 700 is dropped whole.
  EXPECT_EQ(Text("AB", 0, 150, 700, 12, 10), "") << "below the area";
  // The host's own callback turns a line into one bar and a rectangle into
  // four, each through the driver's DISPATCH again.
  ShapeArgs line{200, 100, 300, 100, 4, 0, 100};
  host.Send(DRV_LINE, &line);
  EXPECT_EQ(host.TakeOutput(), "BOX 198 98 302 102 B\n");
  // Two dots thick gives 1 dot on each side. The upright bars run from 101 to 199, between the
  // horizontal ones, so the corners are not printed twice.
  ShapeArgs rect{200, 100, 300, 200, 2, 0, 30};
  host.Send(DRV_RECT, &rect);
  EXPECT_EQ(host.TakeOutput(),
            "BOX 199 99 301 101 W\nBOX 199 199 301 201 W\nBOX 199 101 201 199 W\nBOX 299 101 301 199 W\n");
  EXPECT_EQ(host.Send(CAP_LINES), 1) << "the host's default asks the driver's CAP_BARS";
}

// --- A recording driver ---------------------------------------------------------

struct FakeState : drv::DriverState {
  // These three hold what the option rows applied, which can differ from the kept optionValues: a
  // count of 7 is kept as 7 but applied as 0. They must stay plain, as Skeleton requires a
  // trivially constructible state.
  std::int16_t stock;
  std::int16_t count;
  std::int16_t speed;
};

// One log for the hooks of both fake drivers, whichever host runs them, so tests clear it after
// Open, which logs steps of its own.
std::vector<std::string> calls;
// 0 leaves the measuring to the host; 17 comes back to the caller as 170.
std::int16_t measureAnswer = 0;
// Read in FakeInit, so a test must set it before it opens the driver.
std::uint16_t fakeDpiY = 203;
std::int32_t centring = 0;  // added by ToDeviceX, as a driver that centres its labels does

// The last entry, with null names, ends the table. The first word selects option rows by sub-type,
// and the second is the speed's default; 0x10005 does not fit 16 bits, which lets a test see that
// only the low half is kept.
constexpr drv::ModelEntry kModels[] = {
    {"Alpha", "VX,MW", {1, -1, 0x10005, 0, 0x1234}},
    {"Beta", "MW", {2, 1, 0, 0, 0}},
    {"Gamma", "GA", {-1, 0, 0, 0, 0}},
    {nullptr, nullptr, {}},
};

constexpr const char* kStocks[] = {"Continuous", "Labels", "Notched Tag"};
constexpr const char* kSpeeds[] = {"Slow", "Fast"};
constexpr const char* kSpeedsOfBeta[] = {"Slow", "Fast", "Faster"};

// Logs before storing, so the tests can see that an option's value is applied before OptionApplied
// is called for it.
void LogStock(RequestBlock& b, std::int32_t v) {
  calls.push_back("stock=" + std::to_string(v));
  drv::Sets<&FakeState::stock>(b, v);
}

// The range defined and the range used differ: 12 is used as it is, while 7 lies below applyLow
// and 1200 above applyHigh, so both are used as 0.
constexpr drv::OptionRow CountRow() {
  drv::OptionRow row{1, drv::kAllSubTypes,           "Count:", drv::kOptionNumber, {}, 0, 999, 5,
                     3, drv::Sets<&FakeState::count>};
  row.applyRange = true;  // defined as 0-999, used only from 10, else 0
  row.applyLow = 10;
  row.applyHigh = 999;
  row.applyFallback = 0;
  return row;
}

// The sub-type sets keep apart two rows with the same option number 2, so a model finds one speed
// list.
constexpr drv::OptionRow SpeedRow(std::uint32_t subTypes, std::span<const char* const> choices) {
  drv::OptionRow row = drv::MenuRow(2, subTypes, "Speed:", choices, 0, drv::Sets<&FakeState::speed>);
  row.defaultModelWord = 1;  // the default is the model's second word when it is a choice
  return row;
}

// Index 3 belongs to sub-type 2 alone and has no function to apply it, so its value is found only
// in optionValues. Models of other sub-types end their list earlier.
constexpr drv::OptionRow kOptionRows[] = {
    drv::MenuRow(0, drv::kAllSubTypes, "Stock Type:", kStocks, 1, LogStock),
    CountRow(),
    SpeedRow(drv::SubTypes({1}), kSpeeds),
    SpeedRow(drv::SubTypes({2}), kSpeedsOfBeta),
    {3, drv::SubTypes({2}), "Margin:", drv::kOptionMeasure, {}, 0, 40000, 1000, 5, nullptr},
};
// A choice list too long for the dialog's table stops the build, where EditOptions would quietly
// leave choices out.
static_assert(drv::ChoicesFit(kOptionRows));

FakeState& Fake(RequestBlock& b) { return drv::StateOf<FakeState>(b); }

std::int16_t FakeInit(RequestBlock& b) {
  auto& s = Fake(b);
  s.dpiX = 203;
  s.dpiY = fakeDpiY;
  s.maxCopies = 10;
  s.originMode = 3;
  // The value that the end of a graphic download must bring back after FakeGraphicBegin has
  // changed it.
  s.recallMode = drv::kModeJob;
  for (int i = 0; i < 5; ++i) {
    drv::DriverFontEntry e{};
    e.height = 80;
    e.width = 40;
    // The first font has no word of its own, so the 2 that the listing puts in its place can be
    // told from the 7 of the others.
    e.driverWord = static_cast<std::uint16_t>(i == 0 ? 0 : 7);
    e.fontFlags = 0x1E00;
    e.charClasses = drv::kClassesBasic | drv::kClassesHigh | drv::kClassesControl;
    drv::AddFont(s, "F", e);
  }
  // The three entries differ in the flag words that FillBarcodeInfo decodes: none of bits 10 to
  // 13, a top-bits value of 2, and bit 10 alone among bits 10 to 13.
  drv::AddBarcode(s, {sym::kUpcA, 0x03FF, 99, 0, 0x1423, 5000, 0, nullptr});
  drv::AddBarcode(s, {sym::kPostnet, 0x80F0, 0, 0, 0, 120, 0, nullptr});
  drv::AddBarcode(s, {sym::kCode93, 0x04FF, 99, 0, 0x1053, 5000, 0, nullptr});
  s.maxWidth = 4000;
  s.maxLength = 30000;
  s.defaultWidth = 4000;
  s.defaultLength = 3150;
  calls.push_back("init");
  return 0;
}

std::int16_t FakeApplied(RequestBlock&, std::int16_t i) {
  calls.push_back("applied " + std::to_string(i));
  return 0;
}

std::int16_t FakeMeasure(RequestBlock&, std::int16_t, std::int32_t, std::int32_t, std::int16_t, std::int16_t shade,
                         std::int16_t rotation, const char*) {
  calls.push_back("measure " + std::to_string(shade) + " " + std::to_string(rotation));
  return measureAnswer;
}

std::int16_t FakeBox(RequestBlock& b, std::int32_t x0, std::int32_t y0, std::int32_t, std::int32_t, std::uint16_t,
                     std::uint16_t) {
  // The flag is read from the state at the time of the call, so the log shows what the bar itself
  // was given.
  calls.push_back("box " + std::to_string(x0) + "," + std::to_string(y0) + " variable " +
                  std::to_string(drv::StateOf(b).dataFlag));
  return 0;
}

std::int16_t FakeBarcode(RequestBlock& b) {
  // For this hook the block's args point to the record that the framework made, not to the
  // BarcodeArgs the host sent.
  const auto& r = *static_cast<const drv::BarcodeFieldRecord*>(b.args);
  calls.push_back("barcode " + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.barHeight) +
                  " ratio " + std::to_string(r.ratio) + " text " + std::to_string(r.textPlacement) + " word " +
                  std::to_string(r.minusDataFlag) + " variable " + std::to_string(r.dataFlag));
  return 0;
}

std::int16_t FakeLabelBegin(RequestBlock&, std::uint16_t page) {
  calls.push_back("begin " + std::to_string(page));
  return 0;
}
std::int16_t FakeLabelEnd(RequestBlock&, std::uint16_t page) {
  calls.push_back("end " + std::to_string(page));
  return 0;
}
std::int16_t FakeRepeat(RequestBlock&, std::uint16_t n) {
  calls.push_back("repeat " + std::to_string(n));
  return 0;
}
std::int16_t FakeDone(RequestBlock&, std::uint16_t n) {
  calls.push_back("done " + std::to_string(n));
  return 0;
}
std::int16_t FakeCopies(RequestBlock& b, std::uint16_t n) {
  calls.push_back("copies " + std::to_string(n));
  // Goes on to the framework's own step, which stores the count in the state; logging alone would
  // leave it unset.
  return drv::SetCopyCount(b, n);
}
std::int16_t replyAnswer = 0;
std::string replyText;
std::int16_t FakeJobStart(RequestBlock& b) {
  drv::EmitBytes(b, "~HS\0!");
  drv::SendCommand(b, "%s?", "status");
  char buf[8] = {};
  // Asks for 16 bytes with room for 8, to show that the count is cut to the buffer.
  replyAnswer = drv::ReadPrinterReply(b, buf, 16, '\n');
  replyText.assign(buf, sizeof buf);
  return 0;
}
std::int16_t FakeGraphicBegin(RequestBlock& b, const drv::GraphicField& g) {
  calls.push_back(std::string("graphic ") + g.name + " mode " + std::to_string(drv::StateOf(b).mode));
  drv::StateOf(b).recallMode = 3;  // a hook may change it during a download
  return 0;
}
std::int32_t FakeToDeviceX(RequestBlock& b, std::int32_t v) { return drv::ToDeviceX(b, v) + centring; }

drv::DriverHooks FakeHooks() {
  drv::DriverHooks h = drv::Skeleton<FakeState, 1500>();
  h.graphicsStoredAnswer = 1;
  h.models = kModels;
  h.options = kOptionRows;
  h.InitModel = FakeInit;
  h.OptionApplied = FakeApplied;
  h.MeasureText = FakeMeasure;
  h.Box = FakeBox;
  h.Barcode = FakeBarcode;
  h.LabelBegin = FakeLabelBegin;
  h.LabelEnd = FakeLabelEnd;
  h.RepeatLabel = FakeRepeat;
  h.CopiesDone = FakeDone;
  h.SetCopyCount = FakeCopies;
  h.GraphicBegin = FakeGraphicBegin;
  h.JobStart = FakeJobStart;
  h.PrintCopies = drv::PrintCopies;
  h.StoreFormat = drv::StoreFormat;
  h.ToDeviceX = FakeToDeviceX;
  return h;
}

// Built before the tests run and kept for the whole program, as the hosts call through it.
const drv::DriverHooks kHooks = FakeHooks();
std::int32_t FakeDispatch(RequestBlock* b) { return drv::Dispatch(kHooks, b); }

// The same driver with its own recall step.
const drv::DriverHooks kRecallHooks = [] {
  drv::DriverHooks h = FakeHooks();
  // Its answer of 7 differs from the begin step's 0, so the test can tell whose result came back.
  h.GraphicRecall = [](RequestBlock& b) -> std::int16_t {
    calls.push_back("own recall, mode " + std::to_string(drv::StateOf(b).mode));
    return 7;
  };
  return h;
}();
std::int32_t RecallDispatch(RequestBlock* b) { return drv::Dispatch(kRecallHooks, b); }

class Framework : public ::testing::Test {
 protected:
  // The hooks' settings are globals, so what one test sets must be undone for the next. The host
  // is a member and exists already, but no model is opened before this runs.
  void SetUp() override {
    calls.clear();
    measureAnswer = 0;
    fakeDpiY = 203;
    centring = 0;
  }
  FakeState& St() { return *static_cast<FakeState*>(host.state()); }
  // Empties the log as it returns it, so a test can check one request after another.
  std::string Calls() {
    std::string all;
    for (const std::string& c : calls) all += c + "; ";
    calls.clear();
    return all;
  }
  DriverHost host{FakeDispatch};
};

TEST_F(Framework, OpenFindsTheModelExactlyAndCopiesLowWords) {
  // The 1500 fixed bytes plus 40 for the option values.
  EXPECT_EQ(host.Send(DRV_STATE_SIZE), 1540);
  EXPECT_EQ(host.Open("alpha"), 0);
  std::vector<std::uint8_t> zero(static_cast<std::size_t>(host.stateSize), 0);
  EXPECT_EQ(std::memcmp(host.state(), zero.data(), zero.size()), 0) << "a failed open changes nothing";
  ShapeArgs early{0, 0, 0, 0, 0, 0, 100};
  EXPECT_EQ(host.Send(DRV_BAR, &early), 0);
  EXPECT_TRUE(calls.empty()) << "no hook runs before a successful open";
  ASSERT_EQ(host.Open("Alpha"), 1);
  EXPECT_EQ(St().modelWords[0], 1);
  EXPECT_EQ(St().modelWords[1], -1);
  // 0x10005 without its upper half is 5.
  EXPECT_EQ(St().modelWords[2], 5);
  EXPECT_EQ(host.Send(CAP_MODEL_PARAM), 0x1234);
  EXPECT_NE(St().object, nullptr);
  EXPECT_EQ(host.Close(), 1);
}

TEST_F(Framework, MeasureTextTimesTenOrLeavesItToTheHost) {
  ASSERT_EQ(host.Open("Alpha"), 1);
  calls.clear();
  FontSpec font;
  font.averageWidth = 9;
  MeasureArgs args{"abc", &font, 0};
  measureAnswer = 17;
  EXPECT_EQ(host.Send(DRV_MEASURE_TEXT, &args), 170);
  EXPECT_EQ(args.width, 170);
  EXPECT_EQ(Calls(), "measure 100 0; ") << "a solid shade, upright";
  measureAnswer = 0;
  host.services.clear();
  EXPECT_EQ(host.Send(DRV_MEASURE_TEXT, &args), 0);
  EXPECT_EQ(args.width, 27) << "the host measured";
  // The request is handed on under its own number, and just once.
  EXPECT_EQ(host.services, std::vector<std::uint16_t>{DRV_MEASURE_TEXT});
}

TEST_F(Framework, FitFontSkipsFixedKindsAndSetsTheAscent) {
  ASSERT_EQ(host.Open("Alpha"), 1);
  FontSpec font;
  font.kind = 3;
  font.height = 140;
  font.ascent = 1;
  SpecArgs args{&font, 0};
  host.Send(DRV_FIT_FONT, &args);
  EXPECT_EQ(int(font.ascent), 1);
  font.kind = 2;
  host.Send(DRV_FIT_FONT, &args);
  // 140 * 11 / 14 = 110, the same proportion that the font listing uses.
  EXPECT_EQ(int(font.ascent), 110);
}

TEST_F(Framework, ALabelOfNCopiesIsNLabels) {
  ASSERT_EQ(host.Open("Alpha"), 1);
  PageGeometry g;
  g.requestedWidth = 2000;
  g.requestedLength = 1000;
  struct Row {
    std::uint16_t copies;
    const char* calls;
  } rows[] = {
      {0, "copies 0; begin 1; end 1; done 0; "},
      {1, "copies 1; begin 1; end 1; done 1; "},
      {3, "copies 3; begin 1; end 1; repeat 3; repeat 3; done 3; "},
  };
  // Three copies are one label and two repeats, and the repeats are each handed the full count,
  // not what is left. Zero still runs the label's begin and end.
  for (const Row& r : rows) {
    calls.clear();
    LabelArgs label{1, 1, r.copies, &g};
    host.Send(DRV_LABEL_BEGIN, &label);
    EXPECT_EQ(St().mode, drv::kModeLabel);
    EXPECT_EQ(St().labelLength, 1000);
    host.Send(DRV_LABEL_END, &label);
    EXPECT_EQ(Calls(), r.calls) << r.copies << " copies";
  }
}

TEST_F(Framework, DotsBecomeThousandthsTruncatedTowardZero) {
  // Differs from the 203 across, so a mix-up of the two axes shows.
  fakeDpiY = 200;
  ASSERT_EQ(host.Open("Alpha"), 1);
  calls.clear();
  // At 203 dpi, 203 dots are 1000 thousandths and 1 dot is 4.9, cut to 4; for -1 the result is -4,
  // not -5.
  for (int x : {203, 1, -1}) {
    ShapeArgs bar{x, 0, 0, 0, 0, 0, 100};
    host.Send(DRV_BAR, &bar);
  }
  EXPECT_EQ(Calls(), "box 1000,0 variable 0; box 4,0 variable 0; box -4,0 variable 0; ");
  // The host scales a bar height with the vertical resolution: 200 dots at
  // 200 dpi down are 1000 thousandths.
  BarcodeSpec desc;
  desc.height = 200;
  desc.options = 8;  // no ratio bit: 3:1 as the host reads it
  desc.textMode = 2;
  BarcodeArgs bc{"1", &desc, 0, 200, 0, 0, 0};
  host.Send(DRV_BARCODE, &bc);
  desc.options = 3;
  desc.textMode = 7;
  host.Send(DRV_BARCODE, &bc);
  EXPECT_EQ(Calls(),
            "barcode 0,1000,1000 ratio 2 text 2 word 0 variable 0; "
            "barcode 0,1000,1000 ratio 0 text 0 word 0 variable 0; ");
  PageGeometry g;
  g.maxWidth = 4000;
  g.maxLength = 30000;
  g.requestedWidth = 100;
  g.requestedLength = 1000;
  GeometryArgs ga{&g};
  host.Send(DRV_FIT_PAGE, &ga);
  EXPECT_EQ(g.lengthDots, 200);
  // The least width is now above the greatest; the greatest wins, and the state's label width
  // follows it.
  g.minWidth = 2000;
  g.maxWidth = 1500;
  host.Send(DRV_FIT_PAGE, &ga);
  EXPECT_EQ(g.requestedWidth, 1500);
  EXPECT_EQ(St().labelWidth, 1500);
}

TEST_F(Framework, EveryBarAndBarCodeCarriesItsOwnVariability) {
  ASSERT_EQ(host.Open("Alpha"), 1);
  PageGeometry g;
  LabelArgs label{2, 1, 1, &g};
  host.Send(DRV_LABEL_BEGIN, &label);
  // A constant text before them leaves the flag 0, a variable one 1: neither
  // decides for the bars and bar codes that follow.
  FontSpec font;
  font.index = 0;
  for (std::uint16_t textWord : {0, 0xFFFF}) {
    SCOPED_TRACE(textWord);
    calls.clear();
    TextArgs text{"T", &font, 0, 0, 0, 0, 100, textWord};
    struct Row {
      std::uint16_t request;
      std::uint16_t word;
      const char* call;
    } rows[] = {
        {DRV_BAR, 0, "box 0,0 variable 0; "},
        {DRV_BAR, 0xFFFF, "box 0,0 variable 1; "},
        // Lines and rectangles come back from the host as bars with their word.
        {DRV_LINE, 0xFFFF, "box -4,-4 variable 1; "},
        {DRV_RECT, 0, "box -4,-4 variable 0; box -4,-4 variable 0; box -4,4 variable 0; box -4,4 variable 0; "},
        {DRV_RECT, 0xFFFF, "box -4,-4 variable 1; box -4,-4 variable 1; box -4,4 variable 1; box -4,4 variable 1; "},
    };
    for (const Row& r : rows) {
      // Sent again before each shape, so the flag left by a text is there for the shape to inherit
      // by mistake.
      host.Send(DRV_TEXT, &text);
      // Bars get no thickness; lines and rectangles get 2 dots, so the point at 0 grows by 1 dot
      // each way, and one dot is 4 thousandths: hence the -4 and 4.
      ShapeArgs shape{0, 0, 0, 0, r.request == DRV_BAR ? 0 : 2, 0, 100, r.word};
      host.Send(r.request, &shape);
      EXPECT_EQ(Calls(), r.call) << r.request << " word " << r.word;
    }
    BarcodeSpec desc;
    desc.options = 4;
    for (std::uint16_t word : {0, 0xFFFF, 0x8005}) {
      host.Send(DRV_TEXT, &text);
      BarcodeArgs bc{"1", &desc, 0, 0, 0, 0, 0, word};
      host.Send(DRV_BARCODE, &bc);
      EXPECT_EQ(Calls(),
                "barcode 0,0,0 ratio 2 text 0 word " + std::to_string(word) + " variable " + (word ? "1" : "0") + "; ");
    }
  }
}

TEST_F(Framework, EnumModelsComparesLetterPairsOnly) {
  std::vector<std::string> names;
  EnumArgs args;
  // The callback is a plain function without captures, so the list of names reaches it through
  // context.
  args.context = &names;
  args.callback = [](RequestBlock* b) -> std::int32_t {
    auto* a = static_cast<EnumArgs*>(b->args);
    static_cast<std::vector<std::string>*>(a->context)->push_back(static_cast<const char*>(a->item));
    return 0;
  };
  ASSERT_EQ(host.Open("Alpha"), 1);
  // Alpha carries the pair second in "VX,MW", so the search must go beyond the first pair.
  args.productCode = EnumArgs::ProductCode('M', 'W');
  host.Send(DRV_ENUM_MODELS, &args);
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Beta"}));
  names.clear();
  // These two characters stand side by side in "VX,MW" but lie across two pairs, so they must not
  // match.
  args.productCode = EnumArgs::ProductCode('X', ',');
  host.Send(DRV_ENUM_MODELS, &args);
  EXPECT_TRUE(names.empty());
}

TEST_F(Framework, ListsFontsAndBarcodesWithinTheirOwnCaps) {
  ASSERT_EQ(host.Open("Alpha"), 1);
  const auto fonts = drivertest::List<FontSpec>(host, DRV_ENUM_FONTS);
  ASSERT_EQ(fonts.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(int(fonts[i].index), i);
    EXPECT_EQ(int(fonts[i].kind), 2);
  }
  EXPECT_EQ(int(fonts[0].driverWord), 2) << "0 is listed as 2";
  EXPECT_EQ(int(fonts[0].ascent), 62);
  EXPECT_EQ(int(fonts[0].rotationCaps), 15);
  EXPECT_EQ(int(fonts[0].filter.classes), 127);

  const auto codes = drivertest::List<BarcodeSpec>(host, DRV_ENUM_BARCODES);
  ASSERT_EQ(codes.size(), 3u);
  EXPECT_EQ(int(codes[0].moduleWidth), 3);
  // From 0x03FF: 8 as the base, 16 and 32 for bits 8 and 9, and 4 because bits 10 to 13 are clear.
  EXPECT_EQ(int(codes[0].optionCaps), 0x3C);
  // 15 from bits 4 to 7 of the first flag word, with 0x1000 and 0x2000 added from 0x1423.
  EXPECT_EQ(int(codes[0].rotationCaps), 0x300F);
  EXPECT_EQ(int(codes[1].flags), 8);
  EXPECT_EQ(int(codes[1].optionCaps), 0x0C);
  EXPECT_EQ(int(codes[2].optionCaps), 0x09) << "2:1 only";
  // A bar code made from the listing passes the image check: its options lie
  // within its option caps.
  for (const BarcodeSpec& c : codes) {
    EXPECT_EQ(c.options & c.optionCaps, c.options) << c.symbology;
    EXPECT_NE(c.options, 0);
  }
  EXPECT_EQ(int(codes[0].options), 12);
  EXPECT_EQ(int(codes[2].options), 8);

  BarcodeSpec desc;
  desc.index = 0;
  SpecArgs usable{&desc, 0};
  EXPECT_EQ(host.Send(CAP_BARCODE_USABLE, &usable), 1);
  desc.checkDigitMode = 1;
  EXPECT_EQ(host.Send(CAP_BARCODE_USABLE, &usable), 0);
  desc.checkDigitMode = 0;
  desc.index = 3;
  EXPECT_EQ(host.Send(CAP_BARCODE_USABLE, &usable), 0);
}

TEST_F(Framework, ListingsStopWhenFull) {
  drv::DriverState s{};
  for (int i = 0; i < drv::kMaxFonts; ++i) EXPECT_TRUE(drv::AddFont(s, "F", {}));
  // A refused entry must leave the count as it was, because the listings loop up to it.
  EXPECT_FALSE(drv::AddFont(s, "G", {}));
  EXPECT_EQ(s.fontCount, drv::kMaxFonts);
  for (int i = 0; i < drv::kMaxBarcodes; ++i) EXPECT_TRUE(drv::AddBarcode(s, {}));
  EXPECT_FALSE(drv::AddBarcode(s, {}));
  EXPECT_EQ(s.barcodeCount, drv::kMaxBarcodes);
}

TEST_F(Framework, QueriesAndTheRecallModeOfEachPrinter) {
  ASSERT_EQ(host.Open("Alpha"), 1);
  EXPECT_EQ(host.Send(CAP_FLIP_X), 0);
  EXPECT_EQ(host.Send(CAP_FLIP_Y), 0);
  EXPECT_EQ(host.Send(CAP_RESERVED), -1);
  EXPECT_EQ(host.Send(CAP_GRAPHICS_STORED), 1);
  EXPECT_EQ(host.Send(CAP_REPLICATES), 1);
  EXPECT_EQ(host.Send(CAP_COLOR), 0) << "passed to the host";
  EXPECT_EQ(host.Send(CAP_MAX_GRAPHICS), 0) << "answered from the state";
  EXPECT_EQ(host.Send(CAP_BITMAPS), 0) << "the host's default asks the driver";

  // Two printers on one library: a download on the second keeps the first's
  // recall mode apart.
  DriverHost other(FakeDispatch);
  ASSERT_EQ(other.Open("Alpha"), 1);
  GraphicRequest g;
  g.name = "a";
  auto& second = *static_cast<FakeState*>(other.state());
  // Made different from the first printer's mode, so a value restored from the wrong printer
  // shows.
  second.recallMode = 0;
  host.Send(DRV_GRAPHIC_STORE_BEGIN, &g);
  EXPECT_EQ(St().recallMode, 3);
  // The two downloads overlap on purpose: a saved mode shared between printers would be
  // overwritten here, before the first one ends.
  other.Send(DRV_GRAPHIC_STORE_BEGIN, &g);
  host.Send(DRV_GRAPHIC_STORE_END, &g);
  // FakeGraphicBegin left 3 in the field; the end of the download puts the earlier mode back, for
  // this printer alone.
  EXPECT_EQ(St().recallMode, drv::kModeJob);
  EXPECT_EQ(second.recallMode, 3);
  other.Send(DRV_GRAPHIC_STORE_END, &g);
  EXPECT_EQ(second.recallMode, 0);
}

TEST_F(Framework, TheRecallRequestHasASlotOfItsOwn) {
  ASSERT_EQ(host.Open("Alpha"), 1);
  PageGeometry page;
  LabelArgs label{1, 1, 1, &page};
  // Puts the state in label mode, which is the 3 that both logs show.
  host.Send(DRV_LABEL_BEGIN, &label);
  calls.clear();
  GraphicRequest g;
  g.name = "b";
  EXPECT_EQ(host.Send(DRV_GRAPHIC_RECALL, &g), 0);
  EXPECT_EQ(Calls(), "graphic b mode 3; ") << "by default the begin step, the mode unchanged";

  DriverHost own(RecallDispatch);
  ASSERT_EQ(own.Open("Alpha"), 1);
  own.Send(DRV_LABEL_BEGIN, &label);
  calls.clear();
  EXPECT_EQ(own.Send(DRV_GRAPHIC_RECALL, &g), 7);
  EXPECT_EQ(Calls(), "own recall, mode 3; ");
}

TEST_F(Framework, OptionRowsDefineApplyAndKeepTheValueHanded) {
  struct Row {
    const char* model;
    std::map<std::string, std::string> ini;
    std::int32_t values[4];  // the option values kept
    std::int16_t stock, count, speed;
    // Null where the order of the calls is not checked.
    const char* calls;
  } rows[] = {
      // Nothing stored: the defaults; the speed's from the model word (-1 is
      // no choice, so the row's own 0).
      {"Alpha", {}, {1, 5, 0, 0}, 1, 0, 0, "init; stock=1; applied 0; applied 1; applied 2; "},
      // Beta's second model word 1 is a choice of its speed list.
      {"Beta", {}, {1, 5, 1, 1000}, 1, 0, 1, "init; stock=1; applied 0; applied 1; applied 2; applied 3; "},
      // Stored values: a menu by its exact text; a number as it came, 12 is
      // defined but below the count's use (0); 1200 outside both.
      {"Alpha", {{"Stock Type:", "Labels"}, {"Count:", "12"}}, {1, 12, 0, 0}, 1, 12, 0, nullptr},
      {"Alpha", {{"Stock Type:", "labels"}, {"Count:", "7"}}, {1, 7, 0, 0}, 1, 0, 0, nullptr},
      {"Alpha", {{"Count:", "1200 or so"}}, {1, 1200, 0, 0}, 1, 0, 0, nullptr},
      {"Beta", {{"Speed:", "Faster"}, {"Margin:", "41000"}}, {1, 5, 2, 41000}, 1, 0, 2, nullptr},
      // Sub-type -1 has no bit: only the rows of every sub-type serve it.
      {"Gamma",
       {{"Stock Type:", "Continuous"}, {"Speed:", "Fast"}},
       {0, 5, 0, 0},
       0,
       0,
       0,
       "init; stock=0; applied 0; applied 1; "},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.model);
    calls.clear();
    DriverHost h(FakeDispatch);
    h.options = r.ini;
    ASSERT_EQ(h.Open(r.model), 1);
    auto& s = *static_cast<FakeState*>(h.state());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.optionValues[i], r.values[i]) << "option " << i;
    EXPECT_EQ(s.stock, r.stock);
    EXPECT_EQ(s.count, r.count);
    EXPECT_EQ(s.speed, r.speed);
    if (r.calls) {
      EXPECT_EQ(Calls(), r.calls);
    }
    h.Close();
    // Saved as kept: the text of the choice, the number as handed.
    EXPECT_EQ(h.saved["Count:"], std::to_string(r.values[1]));
  }
}

TEST_F(Framework, OptionsEditedThroughTheDialogAreAppliedAndSaved) {
  ASSERT_EQ(host.Open("Alpha"), 1);
  St().optionValues[0] = 9;  // only a dialog could return this
  std::vector<std::uint16_t> counts;
  host.optionDialog = [&](void* table) {
    auto* t = static_cast<drv::OptionTable*>(table);
    counts.push_back(t->count);
    EXPECT_EQ(std::string(t->options[0].label), "Stock Type:");
    // 11, 7 and 12 bytes with their NULs, then the NUL that closes the list: 31.
    EXPECT_EQ(std::memcmp(t->options[0].choices, "Continuous\0Labels\0Notched Tag\0\0", 31), 0);
    EXPECT_EQ(t->options[1].type, drv::kOptionNumber);
    EXPECT_EQ(int(t->options[1].range), 3);
    EXPECT_EQ(t->options[3].type, 0) << "the list ends";
    // The dialog edits the table in place; EditOptions reads the values back once the call
    // returns.
    t->options[1].value = 25;
  };
  OptionsDialogArgs dialog{0, "VTX.INI"};
  host.Send(DRV_EDIT_OPTIONS, &dialog);
  // Alpha's three options and the closing entry; one element also shows that the dialog ran once.
  EXPECT_EQ(counts, std::vector<std::uint16_t>{4});
  EXPECT_EQ(host.saved["Stock Type:"], "Labels") << "a value outside the choices is saved as the default";
  EXPECT_EQ(host.saved["Count:"], "25");
  EXPECT_EQ(St().count, 25);

  // Every choice list of every driver fits; a longer one would not.
  static constexpr const char* kLong[] = {
      "forty characters of choice text, and one", "forty characters of choice text, and two",
      "forty characters of choice text, and six", "forty characters of choice text, and ten",
      "forty characters of choice text, and 100", "forty characters of choice text, and 101",
      "forty characters of choice text, and 102"};
  // Seven texts of 40 characters take 41 bytes each with the NUL, and 288 with the closing one.
  constexpr drv::OptionRow kTooLong[] = {drv::MenuRow(0, drv::kAllSubTypes, "Long:", kLong, 0, nullptr)};
  static_assert(!drv::ChoicesFit(kTooLong));
}

TEST_F(Framework, PrintCopiesRunsBatchesOfMaxCopies) {
  host.withClient = true;
  // The run ignores this answer and goes by the record's labelCount of 1.
  host.clientAnswers[CLIENT_LABEL_COUNT] = 42;
  ASSERT_EQ(host.Open("Alpha"), 1);
  calls.clear();
  ClientRunArgs run;
  run.page = 4;
  run.copies = 25;
  run.labelCount = 1;
  EXPECT_EQ(host.Send(DRV_PRINT_COPIES, &run), 1);
  // maxCopies is 10, so 25 copies make batches of 10, 10 and 5, with begin and end around each.
  EXPECT_EQ(Calls(), "copies 10; begin 4; end 4; copies 10; begin 4; end 4; copies 5; begin 4; end 4; ");
  int batches = 0;
  for (auto c : host.ClientNumbers()) batches += c == CLIENT_BATCH_BEGIN;
  EXPECT_EQ(batches, 3);
  ASSERT_GE(host.clientLog.size(), 3u);
  EXPECT_EQ(host.clientLog[0].number, CLIENT_LABEL_COUNT);
  ASSERT_TRUE(host.clientLog[0].run);
  EXPECT_EQ(host.clientLog[0].run->copies, 25);
  EXPECT_EQ(host.clientLog[2].number, CLIENT_SELECT_LABEL);
  // Entry 1 is the batch begin. The index arrives as a plain number in the argument, not as a
  // pointer to one.
  EXPECT_EQ(host.clientLog[2].arg, 1) << "the label index itself";
  ASSERT_TRUE(host.clientLog[3].render);
  EXPECT_EQ(host.clientLog[3].render->secondMask, 31);
  RequestBlock client;
  client.client = [](RequestBlock*) -> std::int32_t { return -3; };
  EXPECT_EQ(drv::CallClient(client, CLIENT_RUN_END, 5), -3) << "the client's answer comes back";
  host.clientLog.clear();
  host.Send(DRV_FINISH_RUN, &run);
  EXPECT_EQ(host.ClientNumbers(), std::vector<std::uint16_t>{CLIENT_RUN_END});
}

TEST_F(Framework, PrinterBytesAndRepliesGoThroughTheHost) {
  ASSERT_EQ(host.Open("Alpha"), 1);
  host.reply = "0123456789\n";
  host.services.clear();
  host.Send(DRV_JOB_START);
  EXPECT_EQ(host.TakeOutput(), std::string("~HS\0!status?", 12)) << "the NUL inside a command counts";
  EXPECT_EQ(replyAnswer, 8) << "never more than the buffer holds";
  EXPECT_EQ(replyText, "01234567");
  EXPECT_EQ(host.services, (std::vector<std::uint16_t>{HOST_WRITE, HOST_WRITE, HOST_READ_REPLY}));
  host.reply = "AB\nC";
  host.Send(DRV_JOB_START);
  // The host's own negative answers come back unchanged, so a hook can tell them from a byte
  // count.
  EXPECT_EQ(replyAnswer, -1);
  host.portOpen = false;
  host.Send(DRV_JOB_START);
  EXPECT_EQ(replyAnswer, -2);
  // The literal is split after \x1b because the A would otherwise be read as one more hex digit of
  // the escape.
  EXPECT_EQ(drivertest::Readable(std::string("\x1b"
                                             "A\x02\0\r\n\x7f",
                                             7)),
            "<ESC>A<STX><NUL><CR><LF>\n<0x7F>");
}

// --- Text-run clipping ----------------------------------------------------------

struct ClipRow {
  const char* what;
  drv::PrintArea area;
  std::int32_t x, y, advance;
  std::uint16_t rotation;
  std::string text;
  bool proportional;
  // 1 means that the run lies outside the area across its writing direction, and text and position
  // are left as they were. A run cut to nothing along its direction still answers 0, with an empty
  // text.
  std::int16_t answer;
  std::int32_t xOut, yOut;
  const char* textOut;
};

// Areas in dots: left, top, right, bottom.
const ClipRow kClipRows[] = {
    // Writing to the right: characters that start left of the area go, with
    // one more when the distance is a whole number of characters; those
    // that pass the right edge are cut.
    {"left edge", {100, 0, 400, 300}, 55, 100, 10, 0, "ABCDEFGHIJ", false, 0, 105, 100, "FGHIJ"},
    {"left edge, whole characters", {100, 0, 400, 300}, 60, 100, 10, 0, "ABCDEFGHIJ", false, 0, 110, 100, "FGHIJ"},
    {"right edge", {100, 0, 400, 300}, 350, 100, 10, 0, "ABCDEFGHIJ", false, 0, 350, 100, "ABCDE"},
    {"both edges", {100, 0, 130, 300}, 95, 100, 10, 0, "ABCDEFGHIJ", false, 0, 105, 100, "BC"},
    {"wholly right of the area", {100, 0, 400, 300}, 450, 100, 10, 0, "ABC", false, 0, 450, 100, ""},
    {"below the area", {100, 0, 400, 300}, 150, 301, 10, 0, "ABC", false, 1, 150, 301, "ABC"},
    {"above the area", {100, 10, 400, 300}, 150, 9, 10, 0, "ABC", false, 1, 150, 9, "ABC"},
    // Upwards, to the left and downwards.
    {"upwards", {0, 100, 300, 400}, 150, 450, 10, 1, "ABCDEFGHIJ", false, 0, 150, 390, "GHIJ"},
    {"upwards past the top", {0, 100, 300, 400}, 150, 130, 10, 1, "ABCDEFGHIJ", false, 0, 150, 130, "ABC"},
    {"upwards right of the area", {0, 100, 300, 400}, 301, 200, 10, 1, "AB", false, 1, 301, 200, "AB"},
    {"to the left", {100, 0, 400, 300}, 450, 100, 10, 2, "ABCDEFGHIJ", false, 0, 390, 100, "GHIJ"},
    {"to the left past the edge", {100, 0, 400, 300}, 130, 100, 10, 2, "ABCDEFGHIJ", false, 0, 130, 100, "ABC"},
    {"downwards", {0, 100, 300, 400}, 150, 50, 10, 3, "ABCDEFGHIJ", false, 0, 150, 110, "GHIJ"},
    {"downwards left of the area", {10, 100, 300, 400}, 5, 150, 10, 3, "AB", false, 1, 5, 150, "AB"},
    // What is never clipped.
    {"proportional font", {100, 0, 400, 300}, 50, 100, 10, 0, "ABCDEFGHIJ", true, 0, 50, 100, "ABCDEFGHIJ"},
    {"advance 0", {100, 0, 400, 300}, 50, 100, 0, 0, "ABCDEFGHIJ", false, 0, 50, 100, "ABCDEFGHIJ"},
    {"negative advance", {100, 0, 400, 300}, 50, 100, -3, 0, "ABC", false, 0, 50, 100, "ABC"},
    {"rotation 4", {100, 0, 400, 300}, 50, 100, 10, 4, "ABC", false, 0, 50, 100, "ABC"},
    // A long run of wide characters, whose length passes 16 bits, is still
    // cut at the right edge.
    {"255 characters of 200 dots", {0, 0, 1000, 300}, 0, 100, 200, 0, std::string(255, 'A'), false, 0, 0, 100, "AAAAA"},
};

// A distance of 45 dots at 10 a character drops 45 / 10 + 1 = 5, and so does 40, which is why a
// whole number costs one more character.
TEST(ClipTextRun, ByRotationAndEdge) {
  for (const ClipRow& r : kClipRows) {
    SCOPED_TRACE(r.what);
    drv::DriverState s{};
    s.printArea = r.area;
    // Copies, as ClipTextRun changes the position and the text in place and the table is constant.
    std::int32_t x = r.x, y = r.y;
    std::string text = r.text;
    EXPECT_EQ(drv::ClipTextRun(s, x, y, r.advance, r.rotation, text, r.proportional), r.answer);
    EXPECT_EQ(x, r.xOut);
    EXPECT_EQ(y, r.yOut);
    EXPECT_EQ(text, r.textOut);
  }
}

TEST_F(Framework, ClippingUsesTheAreaTheDriversOwnConversionStored) {
  // A driver that centres its labels converts the area as it converts every
  // position: a text anchored at 1 inch on a centred label lies inside.
  centring = 849;
  ASSERT_EQ(host.Open("Alpha"), 1);
  PrintAreaArgs area{0, 0, 3150, 3000};
  host.Send(DRV_SET_PRINT_AREA, &area);
  EXPECT_EQ(St().printArea.left, 849);
  // 3150 * 203 / 1000 = 639 before the shift.
  EXPECT_EQ(St().printArea.right, 849 + 639);
  // Without the shift the right edge would be 639, and this anchor at 1052 would fall outside it.
  std::int32_t x = 849 + 203, y = 100;  // the anchor at 1 inch, converted the same way
  std::string text = "AB1";
  EXPECT_EQ(drv::ClipTextRun(St(), x, y, 20, 0, text), 0);
  EXPECT_EQ(text, "AB1");
}

TEST(OrderPair, RectanglesSortEachAxisLinesSortWholePoints) {
  std::int32_t a0 = 5, b0 = 1, a1 = 2, b1 = 9;
  drv::OrderPair(1, a0, b0, a1, b1);
  // The first coordinates change places and the second ones, already in order, stay.
  EXPECT_EQ((std::vector<int>{a0, b0, a1, b1}), (std::vector<int>{2, 1, 5, 9}));
  // Now the points move as a whole, so the line keeps its slope.
  a0 = 5, b0 = 9, a1 = 2, b1 = 1;
  drv::OrderPair(0, a0, b0, a1, b1);
  EXPECT_EQ((std::vector<int>{a0, b0, a1, b1}), (std::vector<int>{2, 1, 5, 9}));
}

}  // namespace
