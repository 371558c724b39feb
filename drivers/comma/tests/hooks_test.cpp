// The hooks that no request reaches with all their arguments (the fitting
// hooks' x and narrow-bar width, which the framework passes as scratch) and
// those that no request reaches at all, called directly on an opened driver
// built into this test.
#include <gtest/gtest.h>

#include <string>

#include "drivers/comma/comma.h"
#include "protocol/symbology.h"
#include "testing/driverhost/driver_host.h"

namespace {

class Hooks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(host.Open("Eltron LP-2144"), 1);
    PrintAreaArgs area{0, 0, 4000, 3000};
    host.Send(DRV_SET_PRINT_AREA, &area);
    block.state = host.state();
    block.head = DISPATCH;
    block.next = &Hooks::Capture;
    block.host = reinterpret_cast<sPrinterDriver*>(&out);
  }
  static std::int32_t Capture(RequestBlock* b) {
    if (b->number == HOST_WRITE) {
      const auto* a = static_cast<const WriteArgs*>(b->args);
      reinterpret_cast<std::string*>(b->host)->append(a->bytes, static_cast<std::size_t>(a->length));
    }
    return 1;
  }
  comma::State& St() { return *static_cast<comma::State*>(host.state()); }

  drivertest::DriverHost host{DISPATCH};
  RequestBlock block;
  std::string out;
};

TEST_F(Hooks, FittingMovesXToTheEightDotGrid) {
  // 100 thousandths: 20 dots, to 24 dots, 118 thousandths at 203.2 dots per
  // inch; fitting 118 again (23 dots) moves it to 24 once more: a change.
  drv::FontFit fit{170, 49, 4};
  fit.x = 100;
  EXPECT_EQ(comma::CommaTextMetrics(block, 0, fit), 1);
  EXPECT_EQ(fit.x, 118);
  EXPECT_EQ(comma::CommaTextMetrics(block, 0, fit), 1);
  EXPECT_EQ(fit.x, 118);
  fit.x = 0;
  EXPECT_EQ(comma::CommaTextMetrics(block, 0, fit), 0) << "on the grid and fitted";
  EXPECT_EQ(comma::CommaTextMetrics(block, -1, fit), 0);

  struct Row {
    std::int16_t symbology;
    std::int32_t narrow, fitted;
  } rows[] = {{sym::kCode128B, 20, 20},
              {sym::kUpcA, 20, 15},
              {sym::kEan8, 16, 15},
              {sym::kCode39, 70, 58},
              {sym::kCode39, 2, 5}};
  for (const Row& r : rows) {
    drv::BarcodeFit b;
    b.barHeight = 500;
    b.moduleWidth = 3;
    b.narrowWidth = r.narrow;
    EXPECT_EQ(comma::CommaBarcodeMetrics(block, r.symbology, b), r.narrow != r.fitted ? 1 : 0) << r.narrow;
    EXPECT_EQ(b.narrowWidth, r.fitted) << sym::kNames[r.symbology] << " " << r.narrow;
  }
  drv::BarcodeFit moved;
  moved.x = 100;
  moved.barHeight = 500;
  moved.narrowWidth = 10;
  EXPECT_EQ(comma::CommaBarcodeMetrics(block, sym::kCode39, moved), 1);
  EXPECT_EQ(moved.x, 118);
}

TEST_F(Hooks, BoxOutlinesAreFourRulesCentredOnTheEdges) {
  host.Send(DRV_JOB_START);
  LabelArgs format{0, 1, 0, nullptr};
  host.Send(DRV_FORMAT_BEGIN, &format);
  host.TakeOutput();
  // (985, 985) to (1970, 1970) with 40 thousandths: the edges 196 to 204
  // and 396 to 404 dots, each drawn from the grid point 4 dots left.
  comma::CommaRuleBox(block, 985, 985, 1970, 1970, 40, 100);
  const auto rule = [](const char* lo, const char* at, const char* h) {
    return std::string("LO") + at + "," + lo + "\nLE" + at + ",8," + h + "\nLO" + at + ",4," + h + "\nLE" + at + ",8," +
           h + "\n";
  };
  EXPECT_EQ(out, "FS\"FORM\"\n" + rule("12,208", "392,196", "208") + rule("12,208", "192,196", "208") +
                     rule("212,8", "192,196", "8") + rule("212,8", "192,396", "8"));
}

TEST_F(Hooks, EntriesWithoutARequest) {
  EXPECT_EQ(comma::CommaPrintLabel(block), 0);
  EXPECT_EQ(out, "P\n");
  std::string text = "x";
  EXPECT_EQ(comma::CommaErrorText(block, 101, text), 0);
  EXPECT_EQ(text, "Insufficient Memory For Labels Of This Size");
  EXPECT_EQ(comma::CommaErrorText(block, 999, text), 0);
  EXPECT_EQ(text, "Image Area Is Too Large For Graphics Images");
  EXPECT_EQ(comma::CommaErrorText(block, 102, text), 1);
  EXPECT_EQ(text, "");
  std::string notes;
  for (std::int16_t line = -1; line < 4; ++line) {
    comma::CommaNotesText(block, line, text);
    notes += text + "|";
  }
  EXPECT_EQ(notes,
            "|Text, barcodes, and graphics will print on an|even millimeter boundary.  Move line and box "
            "images|to back to avoid a white area to their left.||");
  std::string field = "12";
  comma::CommaPadField(field, '0', 5);
  EXPECT_EQ(field, "12000");
  field = "123456";
  comma::CommaPadField(field, '0', 3);
  EXPECT_EQ(field, "123");
}

}  // namespace
