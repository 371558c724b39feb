// The framework through a small driver of the test's own: requests reach
// DISPATCH from a test host, the hooks record what they were called with.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "drivers/framework/framework.h"
#include "drivers/framework/tests/test_host.h"

namespace {

struct FakeState : drv::DriverState {
  int options;  // how many options DefineOption defines
};

std::vector<std::string> calls;
std::int16_t measureAnswer = 0;
std::uint16_t fakeDpiY = 203;
int fakeOptionCount = 10;

constexpr drv::ModelEntry kModels[] = {
    {"Alpha", "VX,MW", {1, -1, 0x10005, 0, 0x1234}},
    {"Beta", "MW", {2, 0, 0, 0, 0}},
    {nullptr, nullptr, {}},
};

std::int16_t FakeInit(RequestBlock& b) {
  auto& s = drv::StateOf<FakeState>(b);
  s.dpiX = 203;
  s.dpiY = fakeDpiY;
  s.maxCopies = 10;
  s.originMode = 3;
  s.recallMode = 7;
  s.fontCount = 5;
  for (int i = 0; i < 5; ++i) {
    s.fontNames[i] = "F";
    s.fonts[i] = drv::DriverFontEntry{};
    s.fonts[i].height = 80;
    s.fonts[i].width = 40;
    s.fonts[i].driverWord = static_cast<std::uint16_t>(i == 0 ? 0 : 7);
    s.fonts[i].fontFlags = 0x1E00;
    s.fonts[i].charClasses = 0x25F;
  }
  s.barcodeCount = 2;
  s.barcodes[0] = drv::DriverBarcodeEntry{0, 0x03FF, 99, 0, 0x1423, 5000, 0, nullptr};
  s.barcodes[1] = drv::DriverBarcodeEntry{21, 0x80F0, 0, 0, 0, 120, 0, nullptr};
  s.maxWidth = 4000;
  s.maxLength = 30000;
  s.defaultWidth = 4000;
  s.defaultLength = 3150;
  calls.push_back("init");
  return 0;
}

std::int16_t FakeDefine(RequestBlock&, std::int16_t i, drv::OptionDefinition& d) {
  if (i >= fakeOptionCount) {
    d.type = 0;
    return 0;
  }
  if (i == 0) {
    d.label = "Stock Type:";
    d.type = drv::kOptionMenu;
    d.choices = {"Continuous", "Labels", "Notched Tag"};
    if (d.value < 0 || d.value > 2) d.value = 0;
  } else {
    d.label = "Number " + std::to_string(i) + ":";
    d.type = i == 9 ? drv::kOptionMeasure : drv::kOptionNumber;
    d.range = 3;
    if (d.value < 0 || d.value > 999) d.value = 5;
  }
  return 0;
}

std::int16_t FakeApply(RequestBlock&, std::int16_t i, std::int32_t v) {
  calls.push_back("apply " + std::to_string(i) + "=" + std::to_string(v));
  return 0;
}

std::int16_t FakeMeasure(RequestBlock&, std::int16_t, std::int32_t, std::int32_t, std::int16_t,
                         std::int16_t, std::int16_t, const char*) {
  return measureAnswer;
}

std::int16_t FakeBox(RequestBlock&, std::int32_t x0, std::int32_t y0, std::int32_t, std::int32_t,
                     std::uint16_t, std::uint16_t) {
  calls.push_back("box " + std::to_string(x0) + "," + std::to_string(y0));
  return 0;
}

std::int16_t FakeBarcode(RequestBlock& b) {
  const auto& r = *static_cast<const drv::BarcodeFieldRecord*>(b.args);
  calls.push_back("barcode " + std::to_string(r.x) + "," + std::to_string(r.y) + "," +
                  std::to_string(r.barHeight) + " ratio " + std::to_string(r.ratio) + " text " +
                  std::to_string(r.textPlacement));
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
  return drv::SetCopyCount(b, n);
}
std::int16_t replyAnswer = 0;
std::string replyText;
std::int16_t FakeJobStart(RequestBlock& b) {
  drv::EmitBytes(b, "~HS", 3);
  drv::EmitBytes(b, std::string_view("status?"));
  char buf[8] = {};
  replyAnswer = drv::ReadPrinterReply(b, buf, 16, '\n');
  replyText.assign(buf, sizeof buf);
  return 0;
}
std::int16_t FakeGraphicBegin(RequestBlock& b, const drv::GraphicField&) {
  drv::StateOf(b).recallMode = 3;  // a hook may change it during a download
  return 0;
}

const drv::DriverHooks kHooks = [] {
  drv::DriverHooks h;
  h.fixedSize = 1500;
  h.graphicsStoredAnswer = 1;
  h.models = kModels;
  h.InitModel = FakeInit;
  h.DefineOption = FakeDefine;
  h.ApplyOption = FakeApply;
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
  return h;
}();

std::int32_t FakeDispatch(RequestBlock* b) { return drv::Dispatch(kHooks, b); }

class Framework : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    measureAnswer = 0;
    fakeDpiY = 203;
    fakeOptionCount = 10;
  }
  FakeState& St() { return *static_cast<FakeState*>(host.state()); }
  testhost::Host host{FakeDispatch};
};

TEST_F(Framework, OpenFindsTheModelExactlyAndCopiesLowWords) {
  EXPECT_EQ(host.Send(DRV_STATE_SIZE), 1540);
  EXPECT_EQ(host.Open("alpha"), 0);
  std::vector<std::uint8_t> zero(host.state() ? static_cast<std::size_t>(host.stateSize) : 0, 0);
  EXPECT_EQ(std::memcmp(host.state(), zero.data(), zero.size()), 0) << "a failed open changes nothing";
  ShapeArgs early{0, 0, 0, 0, 0, 0, 100};
  EXPECT_EQ(host.Send(DRV_BAR, &early), 0);
  EXPECT_TRUE(calls.empty()) << "no hook runs before a successful open";
  ASSERT_EQ(host.Open("Alpha"), 1);
  EXPECT_EQ(St().modelWords[0], 1);
  EXPECT_EQ(St().modelWords[1], -1);
  EXPECT_EQ(St().modelWords[2], 5);
  EXPECT_EQ(host.Send(CAP_MODEL_PARAM), 0x1234);
  EXPECT_NE(St().extension, nullptr);
  EXPECT_EQ(host.Close(), 1);
}

TEST_F(Framework, MeasureTextTimesTenOrLeavesItToTheHost) {
  ASSERT_EQ(host.Open("Alpha"), 1);
  FontSpec font;
  font.averageWidth = 9;
  MeasureArgs args{"abc", &font, 0};
  measureAnswer = 17;
  EXPECT_EQ(host.Send(DRV_MEASURE_TEXT, &args), 170);
  EXPECT_EQ(args.width, 170);
  measureAnswer = 0;
  host.services.clear();
  EXPECT_EQ(host.Send(DRV_MEASURE_TEXT, &args), 0);
  EXPECT_EQ(args.width, 27) << "the host measured";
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
  EXPECT_EQ(int(font.ascent), 110);
}

TEST_F(Framework, LabelEndRepeatsOncePerCopy) {
  ASSERT_EQ(host.Open("Alpha"), 1);
  calls.clear();
  PageGeometry g;
  g.requestedWidth = 2000;
  g.requestedLength = 1000;
  LabelArgs label{1, 1, 3, &g};
  host.Send(DRV_LABEL_BEGIN, &label);
  EXPECT_EQ(St().mode, 3);
  EXPECT_EQ(St().labelLength, 1000);
  host.Send(DRV_LABEL_END, &label);
  LabelArgs none{2, 1, 0, &g};
  host.Send(DRV_LABEL_END, &none);
  EXPECT_EQ(calls, (std::vector<std::string>{"copies 3", "begin 1", "end 1", "repeat 3", "repeat 3",
                                             "repeat 3", "done 3", "end 2", "done 0"}));
}

TEST_F(Framework, DotsBecomeThousandthsTruncatedTowardZero) {
  fakeDpiY = 200;
  ASSERT_EQ(host.Open("Alpha"), 1);
  calls.clear();
  for (int x : {203, 1, -1}) {
    ShapeArgs bar{x, 0, 0, 0, 0, 0, 100};
    host.Send(DRV_BAR, &bar);
  }
  BarcodeSpec desc;
  desc.height = 203;
  desc.options = 8;  // no ratio bit: 3:1 as the host reads it
  desc.textMode = 2;
  BarcodeArgs bc{"1", &desc, 0, 200, 0, 0, 0};
  host.Send(DRV_BARCODE, &bc);
  desc.options = 3;
  desc.textMode = 7;
  host.Send(DRV_BARCODE, &bc);
  EXPECT_EQ(calls, (std::vector<std::string>{"box 1000,0", "box 4,0", "box -4,0",
                                             "barcode 0,1000,1000 ratio 2 text 2",
                                             "barcode 0,1000,1000 ratio 0 text 0"}));
  PageGeometry g;
  g.maxWidth = 4000;
  g.maxLength = 30000;
  g.requestedWidth = 100;
  g.requestedLength = 1000;
  GeometryArgs ga{&g};
  host.Send(DRV_FIT_PAGE, &ga);
  EXPECT_EQ(g.lengthDots, 200);
  g.minWidth = 2000;
  g.maxWidth = 1500;
  host.Send(DRV_FIT_PAGE, &ga);
  EXPECT_EQ(g.requestedWidth, 1500);
  EXPECT_EQ(St().labelWidth, 1500);
}

TEST_F(Framework, EnumModelsComparesLetterPairsOnly) {
  std::vector<std::string> names;
  struct Ctx {
    std::vector<std::string>* names;
  } ctx{&names};
  EnumArgs args;
  args.context = &ctx;
  args.callback = [](RequestBlock* b) -> std::int32_t {
    auto* a = static_cast<EnumArgs*>(b->args);
    static_cast<Ctx*>(a->context)->names->push_back(static_cast<const char*>(a->item));
    return 0;
  };
  ASSERT_EQ(host.Open("Alpha"), 1);
  args.productCode = EnumArgs::ProductCode('M', 'W');
  host.Send(DRV_ENUM_MODELS, &args);
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Beta"}));
  names.clear();
  args.productCode = EnumArgs::ProductCode('X', ',');
  host.Send(DRV_ENUM_MODELS, &args);
  EXPECT_TRUE(names.empty());
}

TEST_F(Framework, ListsFontsAndBarcodes) {
  ASSERT_EQ(host.Open("Alpha"), 1);
  std::vector<FontSpec> fonts;
  EnumArgs args;
  args.context = &fonts;
  args.callback = [](RequestBlock* b) -> std::int32_t {
    auto* a = static_cast<EnumArgs*>(b->args);
    static_cast<std::vector<FontSpec>*>(a->context)->push_back(*static_cast<const FontSpec*>(a->item));
    return 0;
  };
  host.Send(DRV_ENUM_FONTS, &args);
  ASSERT_EQ(fonts.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(int(fonts[i].index), i);
    EXPECT_EQ(int(fonts[i].kind), 2);
  }
  EXPECT_EQ(int(fonts[0].driverWord), 2) << "0 is listed as 2";
  EXPECT_EQ(int(fonts[0].ascent), 62);
  EXPECT_EQ(int(fonts[0].rotationCaps), 15);
  EXPECT_EQ(int(fonts[0].filter.classes), 127);

  std::vector<BarcodeSpec> codes;
  args.context = &codes;
  args.callback = [](RequestBlock* b) -> std::int32_t {
    auto* a = static_cast<EnumArgs*>(b->args);
    static_cast<std::vector<BarcodeSpec>*>(a->context)->push_back(*static_cast<const BarcodeSpec*>(a->item));
    return 0;
  };
  host.Send(DRV_ENUM_BARCODES, &args);
  ASSERT_EQ(codes.size(), 2u);
  EXPECT_EQ(int(codes[0].moduleWidth), 3);
  EXPECT_EQ(int(codes[0].optionCaps), 0x3C);
  EXPECT_EQ(int(codes[0].rotationCaps), 0x300F);
  EXPECT_EQ(int(codes[1].flags), 8);
  EXPECT_EQ(int(codes[1].optionCaps), 0x0C);

  BarcodeSpec desc;
  desc.index = 0;
  SpecArgs usable{&desc, 0};
  EXPECT_EQ(host.Send(CAP_BARCODE_USABLE, &usable), 1);
  desc.checkDigitMode = 1;
  EXPECT_EQ(host.Send(CAP_BARCODE_USABLE, &usable), 0);
  desc.checkDigitMode = 0;
  desc.index = 2;
  EXPECT_EQ(host.Send(CAP_BARCODE_USABLE, &usable), 0);
}

TEST_F(Framework, QueriesAndTheRecallModeAfterADownload) {
  ASSERT_EQ(host.Open("Alpha"), 1);
  EXPECT_EQ(host.Send(CAP_FLIP_X), 0);
  EXPECT_EQ(host.Send(CAP_FLIP_Y), 0);
  EXPECT_EQ(host.Send(CAP_RESERVED), -1);
  EXPECT_EQ(host.Send(CAP_GRAPHICS_STORED), 1);
  EXPECT_EQ(host.Send(CAP_REPLICATES), 1);
  EXPECT_EQ(host.Send(CAP_COLOR), 0) << "passed to the host";
  GraphicRequest g;
  host.Send(DRV_GRAPHIC_STORE_BEGIN, &g);
  EXPECT_EQ(St().recallMode, 3);
  host.Send(DRV_GRAPHIC_STORE_END, &g);
  EXPECT_EQ(St().recallMode, 7);
}

TEST_F(Framework, OptionsLoadSaveAndEdit) {
  host.options = {{"Stock Type:", "Labels"}, {"Number 1:", "12"}, {"Number 2:", ""},
                  {"Number 3:", "1200"}, {"Number 9:", "1500 thousandths"}};
  ASSERT_EQ(host.Open("Alpha"), 1);
  EXPECT_EQ(St().optionValues[0], 1);
  EXPECT_EQ(St().optionValues[1], 12);
  EXPECT_EQ(St().optionValues[2], 5) << "empty keeps the default";
  EXPECT_EQ(St().optionValues[3], 1200) << "out of range is kept as it came";
  EXPECT_EQ(St().optionValues[9], 1500) << "a measurement reads as a number";
  host.Close();

  host.options = {{"Stock Type:", "labels"}};
  ASSERT_EQ(host.Open("Alpha"), 1);
  EXPECT_EQ(St().optionValues[0], 0) << "case counts";
  St().optionValues[0] = 9;  // only a dialog could return this
  std::vector<std::uint16_t> counts;
  host.optionDialog = [&](void* table) {
    auto* t = static_cast<drv::OptionTable*>(table);
    counts.push_back(t->count);
    EXPECT_EQ(std::string(t->options[0].label), "Stock Type:");
    EXPECT_EQ(std::memcmp(t->options[0].choices, "Continuous\0Labels\0Notched Tag\0\0", 31), 0);
  };
  OptionsDialogArgs dialog{0, "VTX.INI"};
  host.Send(DRV_EDIT_OPTIONS, &dialog);
  EXPECT_EQ(host.saved["Stock Type:"], "Continuous") << "saved as the default choice";
  EXPECT_EQ(host.saved["Number 3:"], "5");
  host.Close();

  fakeOptionCount = 7;
  ASSERT_EQ(host.Open("Alpha"), 1);
  host.Send(DRV_EDIT_OPTIONS, &dialog);
  EXPECT_EQ(counts, (std::vector<std::uint16_t>{10, 8}));
}

TEST_F(Framework, PrintCopiesRunsBatchesOfMaxCopies) {
  host.withClient = true;
  ASSERT_EQ(host.Open("Alpha"), 1);
  calls.clear();
  ClientRunArgs run;
  run.page = 4;
  run.copies = 25;
  run.labelCount = 1;
  EXPECT_EQ(host.Send(DRV_PRINT_COPIES, &run), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"copies 10", "begin 4", "end 4", "copies 10", "begin 4",
                                             "end 4", "copies 5", "begin 4", "end 4"}));
  int batches = 0;
  for (auto c : host.clientCalls) batches += c == CLIENT_BATCH_BEGIN;
  EXPECT_EQ(batches, 3);
  EXPECT_EQ(host.clientCalls.front(), CLIENT_LABEL_COUNT);
  host.clientCalls.clear();
  host.Send(DRV_FINISH_RUN, &run);
  EXPECT_EQ(host.clientCalls, std::vector<std::uint16_t>{CLIENT_RUN_END});
}

TEST_F(Framework, PrinterBytesAndRepliesGoThroughTheHost) {
  ASSERT_EQ(host.Open("Alpha"), 1);
  host.reply = "0123456789\n";
  host.services.clear();
  host.Send(DRV_JOB_START);
  EXPECT_EQ(host.TakeOutput(), "~HSstatus?");
  EXPECT_EQ(replyAnswer, 8) << "never more than the buffer holds";
  EXPECT_EQ(replyText, "01234567");
  EXPECT_EQ(host.services, (std::vector<std::uint16_t>{HOST_WRITE, HOST_WRITE, HOST_READ_REPLY}));
  host.reply = "AB\nC";
  host.Send(DRV_JOB_START);
  EXPECT_EQ(replyAnswer, -1);
  host.portOpen = false;
  host.Send(DRV_JOB_START);
  EXPECT_EQ(replyAnswer, -2);
}

TEST(OrderPair, RectanglesSortEachAxisLinesSortWholePoints) {
  std::int32_t a0 = 5, b0 = 1, a1 = 2, b1 = 9;
  drv::OrderPair(1, a0, b0, a1, b1);
  EXPECT_EQ((std::vector<int>{a0, b0, a1, b1}), (std::vector<int>{2, 1, 5, 9}));
  a0 = 5, b0 = 9, a1 = 2, b1 = 1;
  drv::OrderPair(0, a0, b0, a1, b1);
  EXPECT_EQ((std::vector<int>{a0, b0, a1, b1}), (std::vector<int>{2, 1, 5, 9}));
}

}  // namespace
