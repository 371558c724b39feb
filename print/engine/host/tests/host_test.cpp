/*
 * Checks how the host finds, loads, queries and releases printer drivers, with a fake driver at
 * the other end. A test sets the fake's answers, fonts, barcodes or hook before it calls Load(),
 * because loading already sends requests that depend on them. The fake records the requests it
 * gets, and tests clear that record after Load() to see only what one call sends. Many
 * expectations concern what the host answers by itself when the driver gives no answer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

#include "platform/profile/profile.h"
#include "print/engine/host/callback.h"
#include "print/engine/host/driver.h"
#include "protocol/symbology.h"
#include "testing/hostfixture/host_fixture.h"

namespace {

TEST(ResolveNameChain, FindsTheDriverFileAndPort) {
  PrinterEntry a1{"A", "A1.DLL", "LPT1:"}, a2{"A", "A2.DLL", "COM1:"}, b{"B", "B.DLL", "COM1:"},
      a3{"A", "A3.DLL", "LPT1:"};
  // The port goes in and comes back out, and the order of the list decides. In the row with a2,
  // a1, a3 and LPT2:, no entry has that port, so the last entry named A, which is a3, gives LPT1:.
  // The file then comes from the first entry with A and LPT1:, which is a1, so the result is
  // A1.DLL and not A3.DLL.
  const struct {
    const char* name;
    const char* port;
    std::vector<const PrinterEntry*> list;
    int result;
    const char* file;
    const char* portAfter;
  } cases[] = {
      {"A", "LPT1:", {&a1, &a2}, 1, "A1.DLL", "LPT1:"},
      {"A", "COM1:", {&a1, &a2}, 1, "A2.DLL", "COM1:"},
      // An unconfigured port binds the printer's last configured port.
      {"A", "LPT2:", {&a1, &a2}, 1, "A2.DLL", "COM1:"},
      {"B", "LPT1:", {&a1, &b}, 1, "B.DLL", "COM1:"},
      // "FILE:" takes the first entry of the name and keeps its port.
      {"A", "FILE:", {&a1, &a2}, 1, "A1.DLL", "FILE:"},
      // Duplicates: the first entry with name and port wins.
      {"A", "LPT1:", {&a1, &a2, &a3}, 1, "A1.DLL", "LPT1:"},
      {"A", "LPT2:", {&a2, &a1, &a3}, 1, "A1.DLL", "LPT1:"},
      {"C", "LPT1:", {&a1, &b}, 0, "", "LPT1:"},
      {"a", "LPT1:", {&a1}, 0, "", "LPT1:"},  // names compare exactly
      {"A", "LPT1:", {}, 0, "", "LPT1:"},
  };
  for (const auto& c : cases) {
    zString file, port(c.port);
    EXPECT_EQ(ResolveNameChain(c.name, file, port, c.list), c.result) << c.name << " " << c.port;
    EXPECT_EQ(file, c.file) << c.name << " " << c.port;
    EXPECT_EQ(port, c.portAfter) << c.name << " " << c.port;
  }
}

TEST_F(HostTest, LoadsTheFakeDriverLikeEveryDriver) {
  fake().answers[CAP_DPI_X] = 203;
  fake().answers[CAP_DPI_Y] = 300;
  fake().fonts.resize(2);
  fake().fonts[1].SetFaceName("Second");
  sPrinterDriver* d = Load();
  ASSERT_TRUE(sPrinterDriver::IsValid(d));
  EXPECT_EQ(d->StateBlock().size(), 64u);
  // Open, fonts, then the scales (answered through the DPI queries).
  EXPECT_EQ(fake().Numbers(), (std::vector<uint16_t>{DRV_STATE_SIZE, DRV_OPEN, DRV_ENUM_FONTS, CAP_SCALE_X, CAP_DPI_X,
                                                     CAP_SCALE_Y, CAP_DPI_Y}));
  EXPECT_EQ(d->BeginFontList().size(), 2u);
  EXPECT_EQ(d->BeginFontList()[1].FaceName(), "Second");
  d->EndFontList();
  d->EndFontList();
  // The transform takes thousandths of an inch to dots: 1000 * 203 / 1000 = 203 across and 1000 *
  // 300 / 1000 = 300 down.
  int32_t x = 1000, y = 1000;
  d->Transform().MapPoint(x, y);
  EXPECT_EQ(x, 203);
  EXPECT_EQ(y, 300);

  // Found again for the same pair; the last release closes it.
  zString port("LPT1:");
  // The lookup adds no reference of its own, so a caller that keeps the pointer calls AddRef().
  // Had it added one, the last release below would leave the driver in the list.
  EXPECT_EQ(FindOrLoadDriver("Fake", port), d);
  sPrinterDriver::AddRef(d);
  sPrinterDriver::Release(d);
  EXPECT_EQ(DriverList().size(), 1u);
  fake().requests.clear();
  sPrinterDriver::Release(d);
  EXPECT_TRUE(DriverList().empty());
  EXPECT_EQ(fake().Numbers(), (std::vector<uint16_t>{DRV_CLOSE}));
}

TEST_F(HostTest, InvalidDriversAnswerNothing) {
  const struct {
    const char* name;
    const char* why;
  } cases[] = {
      {"Nobody", "not configured"},
      {"Escape", "driver file with a path"},
      {"Absent", "no such library"},
  };
  for (const auto& c : cases) {
    fake().requests.clear();
    // A failed load still gives an object that can be queried and must be released. Its Query()
    // answers 0 without sending the driver a request.
    sPrinterDriver* d = Load(c.name, "LPT1:");
    EXPECT_FALSE(sPrinterDriver::IsValid(d)) << c.why;
    EXPECT_EQ(d->Query(CAP_DPI_X), 0) << c.why;
    EXPECT_TRUE(fake().requests.empty()) << c.why;
    sPrinterDriver::Release(d);
  }
  fake().answers[DRV_OPEN] = 0;
  sPrinterDriver* refused = Load();
  EXPECT_FALSE(sPrinterDriver::IsValid(refused)) << "DRV_OPEN answered 0";
  sPrinterDriver::Release(refused);
  fake().answers[DRV_OPEN] = 1;
  // An answer of 0 is not the same as no answer: with none set, the resolution falls back to 1000
  // and the driver is valid, as the first row of CapabilityDefaults shows. DRV_OPEN answers 1
  // again above, so only the resolution can fail this load.
  fake().answers[CAP_DPI_X] = 0;
  sPrinterDriver* noDpi = Load();
  EXPECT_FALSE(sPrinterDriver::IsValid(noDpi)) << "resolution 0";
  sPrinterDriver::Release(noDpi);
}

TEST_F(HostTest, UnconfiguredPortBindsTheConfiguredOne) {
  zString port("LPT2:");
  sPrinterDriver* d = FindOrLoadDriver("Fake", port);
  sPrinterDriver::AddRef(d);
  EXPECT_EQ(port, "COM1:");
  EXPECT_EQ(d->Port(), "COM1:");
  sPrinterDriver::Release(d);
}

TEST_F(HostTest, CapabilityDefaults) {
  // Each row gives the driver's answers, the capability asked for and the result. Where the driver
  // is silent, a related answer can stand in: CAP_DIAGONALS alone makes both CAP_GRAPHICS and
  // CAP_VECTOR answer 1, and CAP_DRAWS_BITMAPS hands on its value 7, not a plain 1. In the last
  // row 70000 comes back as 4464.
  const struct {
    std::map<uint16_t, int32_t> driver;
    uint16_t query;
    int16_t expected;
  } cases[] = {
      {{}, CAP_DPI_X, 1000},
      {{}, CAP_ORIGIN_MODE, 3},
      {{}, CAP_MAX_COPIES, 1},
      {{}, CAP_MAX_GRAPHICS, 1000},
      {{}, CAP_MODEL_PARAM, -1},
      {{}, CAP_STATE_WORD5, -1},
      {{}, CAP_RECTANGLES, 0},
      {{}, CAP_LINES, 0},
      {{}, CAP_BITMAPS, 0},
      {{}, CAP_GRAPHICS, 0},
      {{}, CAP_COLOR, 0},
      {{}, 999, 0},
      {{{CAP_DPI_X, 203}}, CAP_SCALE_X, 203},
      {{{CAP_DPI_X, 203}}, CAP_BITMAP_DPI_X, 203},
      {{{CAP_DPI_Y, 152}}, CAP_SCALE_Y, 152},
      {{{CAP_BARS, 1}}, CAP_LINES, 1},
      {{{CAP_BARS, 1}}, CAP_RECTANGLES, 1},
      {{{CAP_LINES, 1}}, CAP_BARS, 1},
      {{{CAP_GRAPHIC_FILE, 1}}, CAP_BITMAPS, 1},
      {{{CAP_DRAWS_BITMAPS, 7}}, CAP_BITMAPS, 7},
      {{{CAP_GRAPHIC_DOWNLOAD, 1}}, CAP_RASTER, 1},
      {{{CAP_GRAPHIC_DOWNLOAD, 1}}, CAP_GRAPHICS, 1},
      {{{CAP_DIAGONALS, 1}}, CAP_GRAPHICS, 1},
      {{{CAP_DIAGONALS, 1}}, CAP_VECTOR, 1},
      {{{CAP_MAX_COPIES, 99}}, CAP_MAX_COPIES, 99},
      {{{CAP_ORIGIN_MODE, 70000}}, CAP_ORIGIN_MODE, 70000 - 65536},  // read as signed 16-bit
  };
  for (const auto& c : cases) {
    // Drops the answers of the row before, which could otherwise stand in for the ones this row
    // leaves out.
    fake().Reset();
    for (auto [n, a] : c.driver) fake().answers[n] = a;
    sPrinterDriver* d = Load();
    ASSERT_TRUE(sPrinterDriver::IsValid(d));
    EXPECT_EQ(d->Query(c.query), c.expected) << "query " << c.query;
    EXPECT_EQ(CapabilityNestingDepth(), 0);
    sPrinterDriver::Release(d);
  }
}

// With neither capability answered, lines fall back to bars and bars to lines, which would never
// end by itself. The limit stops it after four nested questions, so the driver sees five requests,
// the first and the four below it, and the result is 0.
TEST_F(HostTest, LinesAndBarsAskEachOtherFourLevelsDeep) {
  sPrinterDriver* d = Load();
  fake().requests.clear();
  EXPECT_EQ(d->Query(CAP_LINES), 0);
  EXPECT_EQ(fake().Numbers(), (std::vector<uint16_t>{CAP_LINES, CAP_BARS, CAP_LINES, CAP_BARS, CAP_LINES}));
  EXPECT_EQ(CapabilityNestingDepth(), 0);
  sPrinterDriver::Release(d);
}

// Gathers the DRV_BAR requests in the order they were sent and skips the others. A record is kept
// as bytes, so it is copied into a ShapeArgs and not cast, which keeps its alignment from
// mattering. It must hold at least sizeof(ShapeArgs) bytes.
std::vector<ShapeArgs> BarsSent(const FakeDriverControl& fake) {
  std::vector<ShapeArgs> bars;
  for (const FakeRequest& r : fake.requests)
    if (r.number == DRV_BAR) {
      ShapeArgs s;
      std::memcpy(&s, r.record.data(), sizeof s);
      bars.push_back(s);
    }
  return bars;
}

TEST_F(HostTest, LinesAndBoxesBecomeBars) {
  struct Bar {
    int32_t x0, y0, x1, y1;
  };
  // A line's ends are put in order, then widened by the thickness, with half of it, rounded down,
  // in front. For 10,5 to 2,5 at thickness 3 the half is 1, so x runs from 2 - 1 = 1 to 10 - 1 + 3
  // = 12 and y from 4 to 7. A diagonal gives no bar and answers 0. A box's sides run only between
  // its top and bottom bars, from 2 to 48, so the bars do not overlap.
  const struct {
    uint16_t number;
    ShapeArgs shape;
    int32_t answer;
    std::vector<Bar> bars;
  } cases[] = {
      {DRV_LINE, {10, 5, 2, 5, 3, 0, 100}, 9, {{1, 4, 12, 7}}},
      {DRV_LINE, {5, 10, 5, 2, 4, 0, 100}, 9, {{3, 0, 7, 12}}},
      {DRV_LINE, {0, 0, 10, 10, 2, 0, 100}, 0, {}},
      {DRV_RECT,
       {0, 0, 100, 50, 4, 0, 100},
       1,
       {{-2, -2, 102, 2}, {-2, 48, 102, 52}, {-2, 2, 2, 48}, {98, 2, 102, 48}}},
  };
  for (const auto& c : cases) {
    fake().Reset();
    // The 9 tells the driver's answer from the host's: a line hands on what the bar answered,
    // while a box answers 1.
    fake().answers[DRV_BAR] = 9;
    sPrinterDriver* d = Load();
    fake().requests.clear();
    ShapeArgs s = c.shape;
    EXPECT_EQ(d->Request(c.number, &s), c.answer);
    std::vector<ShapeArgs> bars = BarsSent(fake());
    ASSERT_EQ(bars.size(), c.bars.size());
    for (std::size_t i = 0; i < bars.size(); ++i) {
      EXPECT_EQ((std::array{bars[i].x0, bars[i].y0, bars[i].x1, bars[i].y1}),
                (std::array{c.bars[i].x0, c.bars[i].y0, c.bars[i].x1, c.bars[i].y1}))
          << "bar " << i << " of request " << c.number;
      EXPECT_EQ(bars[i].thickness, 0) << "bars carry no thickness";
    }
    sPrinterDriver::Release(d);
  }
}

TEST_F(HostTest, FitPageClampsWhenTheDriverLeavesIt) {
  sPrinterDriver* d = Load();
  PageGeometry g;
  g.minWidth = 1000;
  g.maxWidth = 4000;
  g.maxLength = 5000;
  g.requestedWidth = 0;
  g.requestedLength = 9000;
  EXPECT_EQ(d->FitPage(g), 1);
  EXPECT_EQ(g.requestedWidth, 1000);
  EXPECT_EQ(g.requestedLength, 5000);
  // The length is still 5000 from the first call, so it now lies below the new minimum of 6000 and
  // must not be raised to it.
  g.requestedWidth = 9000;
  g.minLength = 6000;  // a minimum above its maximum: the maximum wins
  d->FitPage(g);
  EXPECT_EQ(g.requestedWidth, 4000);
  EXPECT_EQ(g.requestedLength, 5000);
  sPrinterDriver::Release(d);
}

TEST_F(HostTest, OptionServiceNeverReachesTheDriversGraphicDelete) {
  // During its job start the driver stores an option through the host.
  fake().hook = [](RequestBlock& block, int32_t& answer) {
    // False leaves the request to the fake's usual handling. The hook is set before Load() and
    // sees its requests too, so it takes over only the one it is meant for.
    if (block.number != DRV_JOB_START) return false;
    char key[] = "Stock Type:";
    char value[] = "Gap";
    OptionArgs args{key, value, 0, 0};
    answer = CallService(block, HOST_PUT_OPTION, &args);
    return true;
  };
  sPrinterDriver* d = Load();
  fake().requests.clear();
  EXPECT_EQ(d->Request(DRV_JOB_START), 1);
  // The option call is made inside DRV_JOB_START and served by the host, so it must not show up as
  // a second request to the driver.
  EXPECT_EQ(fake().Numbers(), (std::vector<uint16_t>{DRV_JOB_START}));
  EXPECT_EQ(win::GetPrivateProfileString("Fake,LPT1:", "Stock Type:", "", 80, "VTX.INI"), "Gap");
  sPrinterDriver::Release(d);
}

TEST_F(HostTest, GraphicDeleteLeftOpenIsNoOptionWrite) {
  sPrinterDriver* d = Load();
  GraphicRequest request;
  request.name = "1a";
  EXPECT_EQ(d->Request(DRV_GRAPHIC_DELETE, &request), 0);  // passed on: answered 0, nothing written
  // The default comes back only when the key is missing, so an entry written without a value would
  // show up too.
  EXPECT_EQ(win::GetPrivateProfileString("Fake,LPT1:", "1a", "none", 80, "VTX.INI"), "none");
  sPrinterDriver::Release(d);
}

TEST_F(HostTest, AllocatedBlocksAreZeroFilledAndSetupDefaults) {
  int32_t setup[10];
  // Filled with 7 so that each -1 found later must have been written by the host, which has no
  // stored setup to load here.
  std::fill(std::begin(setup), std::end(setup), 7);
  bool zeroed = false;
  fake().hook = [&](RequestBlock& block, int32_t& answer) {
    if (block.number != DRV_JOB_START) return false;
    AllocArgs alloc{100, nullptr};
    answer = CallService(block, HOST_ALLOC, &alloc);
    if (alloc.block) {
      const char* p = static_cast<const char*>(alloc.block);
      zeroed = std::all_of(p, p + 100, [](char c) { return c == 0; });
    }
    CallService(block, HOST_FREE, &alloc);
    SetupArgs args{setup};
    CallService(block, HOST_LOAD_SETUP, &args);
    return true;
  };
  sPrinterDriver* d = Load();
  EXPECT_EQ(d->Request(DRV_JOB_START), 1);
  EXPECT_TRUE(zeroed);
  EXPECT_TRUE(std::all_of(std::begin(setup), std::end(setup), [](int32_t v) { return v == -1; }));
  sPrinterDriver::Release(d);
}

TEST_F(HostTest, FitFontTurnsHeightZeroIntoFourteen) {
  // Stays -1 if DRV_FIT_FONT is never sent. The hook only looks and returns false, so it sees the
  // height the host filled in before asking the driver.
  int32_t seen = -1;
  fake().hook = [&](RequestBlock& block, int32_t&) {
    if (block.number == DRV_FIT_FONT) seen = static_cast<SpecArgs*>(block.args)->Font()->height;
    return false;
  };
  sPrinterDriver* d = Load();
  FontSpec f;
  f.height = 0;
  d->FitFont(f);
  EXPECT_EQ(seen, 14);
  sPrinterDriver::Release(d);
}

std::vector<int16_t> Symbologies(const std::vector<BarcodeSpec>& list) {
  std::vector<int16_t> out;
  out.reserve(list.size());
  for (const BarcodeSpec& b : list) out.push_back(b.symbology);
  return out;
}

TEST_F(HostTest, BarcodeListWithoutDriverBarcodesHoldsHostDefaults) {
  sPrinterDriver* d = Load();
  const std::vector<BarcodeSpec>& list = d->BeginBarcodeList();
  // The host's list starts with symbology 0 and then holds each id from kUpcE1 to kPostnet in
  // numeric order. An id added inside that range needs a host default as well, or this comparison
  // fails.
  std::vector<int16_t> expected = {0};
  for (int16_t s = sym::kUpcE1; s <= sym::kPostnet; ++s) expected.push_back(s);
  EXPECT_EQ(Symbologies(list), expected);
  for (const BarcodeSpec& b : list) {
    EXPECT_TRUE(b.flags & BarcodeSpec::kDrawnByHost) << b.symbology;
    EXPECT_NE(+b.filter.classes, 0) << b.symbology;
    if (b.symbology != sym::kPostnet) {
      EXPECT_GT(+b.moduleWidth, 0) << b.symbology;
    }
  }
  EXPECT_EQ(+list.back().height, 120);
  auto code128 =
      std::find_if(list.begin(), list.end(), [](const BarcodeSpec& b) { return b.symbology == sym::kUcc128; });
  EXPECT_EQ(+code128->checkDigitMode, 10);
  EXPECT_EQ(code128->textFont.FaceName(), "Courier New");
  d->EndBarcodeList();
  sPrinterDriver::Release(d);
}

TEST_F(HostTest, BarcodeListDerivesMissingRelatives) {
  // The two widths differ so that a derived entry shows its parent: kExtended39 and kHibc carry 3
  // from kCode39, and kExtended93 carries 2 from kCode93. Each extended form follows its parent,
  // kHibc comes last, and the host's other defaults are not added once the driver lists barcodes
  // of its own.
  fake().barcodes.resize(2);
  fake().barcodes[0].symbology = sym::kCode39;
  fake().barcodes[0].moduleWidth = 3;
  fake().barcodes[1].symbology = sym::kCode93;
  fake().barcodes[1].moduleWidth = 2;
  sPrinterDriver* d = Load();
  const std::vector<BarcodeSpec>& list = d->BeginBarcodeList();
  EXPECT_EQ(Symbologies(list),
            (std::vector<int16_t>{sym::kCode39, sym::kExtended39, sym::kCode93, sym::kExtended93, sym::kHibc}));
  for (const BarcodeSpec& b : list) {
    bool derived = b.symbology == sym::kExtended39 || b.symbology == sym::kExtended93 || b.symbology == sym::kHibc;
    EXPECT_EQ((b.flags & BarcodeSpec::kDerived) != 0, derived) << b.symbology;
    EXPECT_EQ(+b.moduleWidth, b.symbology == sym::kCode93 || b.symbology == sym::kExtended93 ? 2 : 3) << b.symbology;
  }
  d->EndBarcodeList();
  sPrinterDriver::Release(d);
}

}  // namespace
