// The line command, which no request reaches (the host turns lines into
// bars), called as a hook of the driver linked into this test.
#include <gtest/gtest.h>

#include <string>

#include "drivers/semi/semi.h"
#include "testing/driverhost/driver_host.h"

namespace {

std::string written;

std::int32_t Host(RequestBlock* block) {
  if (block->number == HOST_WRITE) {
    const auto* a = static_cast<const WriteArgs*>(block->args);
    written.append(a->bytes, static_cast<std::size_t>(a->length));
  }
  return 1;
}

TEST(SemiLine, DrawsOnEvenDotsWidenedByHalfItsThickness) {
  drivertest::DriverHost host(DISPATCH);
  ASSERT_EQ(host.Open("RJS Thermabar - 5 mil head"), 1);
  host.Send(DRV_JOB_START);
  PageGeometry g;
  g.requestedWidth = 6000;
  g.requestedLength = 4000;
  LabelArgs label{1, 1, 1, &g};
  host.Send(DRV_LABEL_BEGIN, &label);
  RequestBlock block;
  block.state = host.state();
  block.head = DISPATCH;
  block.next = Host;
  struct Row {
    std::int32_t x0, y0, x1, y1, thickness;
    const char* bytes;
  } rows[] = {
      {1000, 1000, 3000, 1000, 100, "HBR;190;VBR;105;DDL;0;0;400;0;\r\n"},
      {1000, 1000, 1000, 3000, 100, "HBR;190;VBR;95;DDL;0;0;0;200;\r\n"},
      {1005, 1000, 3000, 1500, 0, "HBR;200;VBR;100;DDL;0;0;400;50;\r\n"},  // an odd dot falls to the even one
  };
  for (const Row& r : rows) {
    written.clear();
    EXPECT_EQ(semi::SemiLine(block, r.x0, r.y0, r.x1, r.y1, r.thickness), 0);
    EXPECT_EQ(written, r.bytes);
  }
  // Not outside a label, and not on a page the printer re-uses.
  semi::State& s = semi::S(block);
  s.pageNumber = 2;
  s.labelHasGraphics = 1;
  written.clear();
  semi::SemiLine(block, 1000, 1000, 3000, 1000, 100);
  EXPECT_EQ(written, "");
  s.pageNumber = 1;
  s.mode = drv::kModeJob;
  semi::SemiLine(block, 1000, 1000, 3000, 1000, 100);
  EXPECT_EQ(written, "");
}

}  // namespace
