#include <gtest/gtest.h>

#include "drivers/caret2/caret2.h"
#include "drivers/framework/tests/test_host.h"

namespace {

RequestHandler Driver() {
  static RequestHandler d = testhost::LoadDriver(VTX_DRIVER_DIR "/caret2lbl.so");
  return d;
}

TEST(Caret2Job, FirstAndSecondJobOfZebra140) {
  testhost::Host host(Driver());
  ASSERT_TRUE(Driver());
  EXPECT_EQ(host.Send(DRV_STATE_SIZE), 2121);
  ASSERT_EQ(host.Open("Zebra 140"), 1);
  host.Send(DRV_JOB_START);
  EXPECT_EQ(host.TakeOutput(),
            "^XA^IA0^CW1,DOWNLD1\r\n^CW2,DOWNLD2\r\n^CW3,DOWNLD3\r\n^CW4,DOWNLD4\r\n^COY,0\r\n"
            "^XZ       \r\n");
  host.Send(DRV_JOB_END);
  EXPECT_EQ(host.TakeOutput(), "^XA^XZ");
  host.Send(DRV_JOB_START);
  EXPECT_EQ(host.TakeOutput(),
            "^XA^CW1,DOWNLD1\r\n^CW2,DOWNLD2\r\n^CW3,DOWNLD3\r\n^CW4,DOWNLD4\r\n^COY,0\r\n"
            "^XZ       \r\n");
}

}  // namespace
