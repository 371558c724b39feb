// The hooks no request reaches, called directly on a state block the
// driver's own DISPATCH opened (the driver is built into this test): the
// second box entry, the notes of the options page, the end of the option
// list.
#include <gtest/gtest.h>

#include <string>

#include "drivers/esc/esc.h"
#include "testing/driverhost/driver_host.h"

namespace {

using drivertest::DriverHost;
using drivertest::Readable;

std::string captured;

std::int32_t Capture(RequestBlock* block) {
  if (block->number == HOST_WRITE) {
    const auto* a = static_cast<const WriteArgs*>(block->args);
    captured.append(a->bytes, static_cast<std::size_t>(a->length));
  }
  return 1;
}

class Direct : public ::testing::Test {
 protected:
  // A block on the opened state whose printer bytes go to captured.
  RequestBlock Block() {
    RequestBlock b;
    b.state = host.state();
    b.head = DISPATCH;
    b.next = Capture;
    captured.clear();
    return b;
  }
  void InLabel(const char* model) {
    ASSERT_EQ(host.Open(model), 1);
    host.Send(DRV_JOB_START);
    PageGeometry g;
    g.requestedWidth = 4000;
    g.requestedLength = 3000;
    LabelArgs l{1, 1, 1, &g};
    host.Send(DRV_LABEL_BEGIN, &l);
    PrintAreaArgs area{0, 0, 4000, 3000};
    host.Send(DRV_SET_PRINT_AREA, &area);
    host.TakeOutput();
  }
  DriverHost host{DISPATCH};
};

TEST_F(Direct, TheSecondBoxEntryDrawsAsTheFirst) {
  InLabel("Sato 4638 Mark II");
  for (std::uint16_t shade : {100, 10}) {
    ShapeArgs bar{203, 203, 406, 213, 0, 0, shade, kVariableImage};
    host.Send(DRV_BAR, &bar);
    const std::string viaRequest = host.TakeOutput();
    ASSERT_FALSE(viaRequest.empty());
    RequestBlock b = Block();
    EXPECT_EQ(esc::EscShapeBox(b, 1000, 1000, 2000, 1049, 7, 8, shade), 0);
    EXPECT_EQ(Readable(captured), Readable(viaRequest)) << shade;
  }
  // It follows the pass filter as well: a variable box is not the overlay's.
  auto& s = *static_cast<esc::State*>(host.state());
  s.mode = drv::kModeStoredFormat;
  RequestBlock b = Block();
  esc::EscShapeBox(b, 1000, 1000, 2000, 1049, 0, 0, 100);
  EXPECT_EQ(captured, "");
}

TEST_F(Direct, NotesByModel) {
  struct Row {
    const char* model;
    const char* lines[4];
  } rows[] = {
      {"Sato 4638 Mark II",
       {"You must have the Mark II board installed to use this", "Sato printer driver on a Model 4638.  Otherwise, use",
        "the Sato Model 4638 driver.", ""}},
      {"Sato 8450", {"When using overlay, you must turn multi-buffer off.", "", "", ""}},
      {"Sato 4760", {"", "", "", ""}},
  };
  for (const Row& r : rows) {
    DriverHost h(DISPATCH);
    ASSERT_EQ(h.Open(r.model), 1);
    RequestBlock b;
    b.state = h.state();
    for (int line = 0; line < 4; ++line) {
      std::string text = "left by the caller";
      EXPECT_EQ(esc::EscNotesText(b, static_cast<std::int16_t>(line), text), 0);
      EXPECT_EQ(text, r.lines[line]) << r.model << " " << line;
    }
  }
}

TEST_F(Direct, OptionListEndsAtTen) {
  ASSERT_EQ(host.Open("Sato 8400"), 1);
  RequestBlock b = Block();
  drv::OptionDefinition def;
  def.value = -1;
  drv::DefineOption(b, 9, def);
  EXPECT_EQ(def.label, "Store STX/ETX:");
  EXPECT_EQ(def.value, 1) << "the default";
  drv::OptionDefinition end;
  end.value = 5;
  drv::DefineOption(b, 10, end);
  EXPECT_EQ(end.type, 0);
  EXPECT_EQ(end.label, "");
  EXPECT_EQ(end.value, 0);
}

TEST_F(Direct, WidthsOfTextsInEveryKindOfFont) {
  ASSERT_EQ(host.Open("Sato 4638 Mark II", "LPT1:"), 1);
  RequestBlock b = Block();
  EXPECT_EQ(esc::EscTextWidth(b, 7, 100, "AB"), 230);
  // A bitmap font: whole cells, at least one.
  EXPECT_EQ(esc::EscTextWidth(b, 0, 100, "AB"), 204);
  EXPECT_EQ(esc::EscTextWidth(b, 0, 5, "AB"), 68);
  // A fixed vector font: each character as wide as its command makes it.
  auto& s = *static_cast<esc::State*>(host.state());
  s.fonts[7].fontFlags &= static_cast<std::uint16_t>(~drv::kFontOwnWidths);
  EXPECT_EQ(esc::EscTextWidth(b, 7, 100, "AB"), 440);
  EXPECT_EQ(esc::EscTextWidth(b, 15, 100, "AB"), 0);
}

}  // namespace
