// The label limit /C= end to end: exactly that many labels reach the
// printer, its own copies (^PQ) and serial numbers (^SN) counted, and the
// counters saved continue where the printer stopped.
#include <algorithm>
#include <string>
#include <vector>

#include "print/engine/batch/tests/batch_fixture.h"

namespace {

std::vector<long> Numbers(int from, int count) {
  std::vector<long> out;
  out.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) out.push_back(from + i);
  return out;
}

// The printed serial numbers in order of their value.
std::vector<long> Sorted(const std::vector<std::string>& printed) {
  std::vector<long> out;
  out.reserve(printed.size());
  for (const std::string& p : printed) out.push_back(std::stol(p));
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(BatchTest, LabelLimitGivesExactlyThatManyLabels) {
  struct Case {
    const char* what;
    int16_t across;
    bool counter;
    std::vector<std::string> args;
    int labels;
  } cases[] = {
      {"constant", 1, false, {"/C=5"}, 5},
      {"constant two a page", 2, false, {"/C=5"}, 5},
      {"counter", 1, true, {"/C=3", "/P=10", "/I=Y"}, 3},
      {"counter two a page", 2, true, {"/C=3", "/P=10", "/I=Y"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ref<sConfig> doc = Design(c.across);
    if (c.counter)
      Counter(*doc, "00001");
    else
      Text(*doc, "SAME");
    const std::string name = std::string(c.counter ? "COUNT" : "CONST") + std::to_string(c.across) + ".LBX";
    Save(*doc, name);
    doc = nullptr;

    std::vector<std::string> args{name};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string zpl;
    ASSERT_EQ(Print(args, zpl), 0);
    const std::vector<std::string> printed = Printed(zpl);
    if (!c.counter) {
      EXPECT_EQ(printed, std::vector<std::string>(static_cast<std::size_t>(c.labels), "SAME")) << zpl;
      continue;
    }
    EXPECT_EQ(Sorted(printed), Numbers(1, c.labels)) << zpl;
    // The next run goes on from the number after the last one printed.
    ASSERT_EQ(Print(args, zpl), 0);
    EXPECT_EQ(Sorted(Printed(zpl)), Numbers(1 + c.labels, c.labels)) << zpl;
  }
}

}  // namespace
