/*
 * Pins down the integer arithmetic of Transform: points, sizes and rectangles mapped between two
 * scales with an offset, an origin and quarter turns. Forms describe a setup and build the
 * Transform under test. Tables fix exact results, including rounding and wrap-around, while loops
 * check that mapping there and back returns the start or stays within a stated error. The last
 * tests cover 16-bit wrappers and scales of zero.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "print/transform/transform.h"

namespace {

// Defaults describe the identity, so a test names just the parts it changes, in the order of
// declaration that designated initialisers require.
struct Form {
  Transform::Pair sourceScale{1000, 1000}, offset{0, 0}, targetScale{1000, 1000}, origin{0, 0};
  std::int16_t turns = 0;

  Transform Make() const {
    Transform t;
    t.SetSourceScale(sourceScale.x, sourceScale.y);
    t.SetOffset(offset.x, offset.y);
    t.SetTargetScale(targetScale.x, targetScale.y);
    t.SetOrigin(origin.x, origin.y);
    // turns counts quarter turns as callers give them; going through the setter matters because
    // the stored value has the opposite sign.
    t.SetRotation(turns);
    return t;
  }
};

TEST(Transform, Defaults) {
  const Transform t;
  EXPECT_EQ(t.sourceScale.x, 1000);
  EXPECT_EQ(t.sourceScale.y, 1000);
  EXPECT_EQ(t.targetScale.x, 1000);
  EXPECT_EQ(t.targetScale.y, 1000);
  // The OR is zero only if all four values are zero.
  EXPECT_EQ(t.offset.x | t.offset.y | t.origin.x | t.origin.y, 0);
  EXPECT_EQ(t.rotation, 0);
}

TEST(Transform, RotationIsStoredNegated) {
  Transform t;
  const std::int16_t stored[] = {0, -1, -2, -3};
  // The low two bits of a negative number give the turn modulo 4: -1 & 3 is 3, and -3 & 3 is 1.
  const int lowBits[] = {0, 3, 2, 1};
  for (std::int16_t r = 0; r < 4; ++r) {
    t.SetRotation(r);
    EXPECT_EQ(t.rotation, stored[r]);
    EXPECT_EQ(t.rotation & 3, lowBits[r]);
  }
}

TEST(Transform, DefaultMapsEveryPointToItself) {
  const Transform t;
  // With 12 fraction bits, a 32-bit value holds whole numbers up to 524287. The range stays just
  // inside that limit.
  for (std::int32_t v = -500000; v <= 500000; ++v) {
    std::int32_t x = v, y = -v;
    t.MapPoint(x, y);
    ASSERT_EQ(x, v);
    ASSERT_EQ(y, -v);
    t.UnmapPoint(x, y);
    ASSERT_EQ(x, v);
    ASSERT_EQ(y, -v);
  }
}

// Worked examples; the image rows are a text image's anchor and turns.
TEST(Transform, MapPointExamples) {
  struct Row {
    const char* what;
    Form setup;
    std::int32_t x, y, mappedX, mappedY;
  };
  // The offset is subtracted first, the result is scaled by target over source and turned, and the
  // origin is added last. On the flipped axis, (1100 - 100) * -203 / 1000 = -203, and 812 - 203 =
  // 609. One turn takes (x, y) to (y, -x), so (10, 20) becomes (20, -10) and lands at (120, 190).
  // The wrapping rows repeat every 2^20 = 1048576: 600000 - 1048576 = -448576.
  const Row rows[] = {
      {"driver at 203 dpi", {.targetScale = {203, 203}}, 1000, 500, 203, 102},
      {"no turn", {.origin = {100, 200}}, 10, 20, 110, 220},
      {"one quarter turn", {.origin = {100, 200}, .turns = 1}, 10, 20, 120, 190},
      {"half turn", {.origin = {100, 200}, .turns = 2}, 10, 20, 90, 180},
      {"three quarter turns", {.origin = {100, 200}, .turns = 3}, 10, 20, 80, 210},
      {"job on a flipped x axis",
       {.offset = {100, 0}, .targetScale = {-203, 203}, .origin = {812, 0}},
       1100,
       0,
       609,
       0},
      {"image, y upward", {.sourceScale = {1000, -1000}, .origin = {500, 800}}, 100, 50, 600, 750},
      {"image turned once", {.sourceScale = {1000, -1000}, .origin = {500, 800}, .turns = 1}, 100, 50, 450, 700},
      {"image turned twice", {.sourceScale = {1000, -1000}, .origin = {500, 800}, .turns = 2}, 100, 50, 400, 850},
      {"image turned three times", {.sourceScale = {1000, -1000}, .origin = {500, 800}, .turns = 3}, 100, 50, 550, 900},
      {"justified image: offset moves the anchor",
       {.sourceScale = {1000, -1000}, .offset = {300, 0}, .origin = {500, 800}},
       300,
       0,
       500,
       800},
      // Far beyond any label: 32-bit wrap, as the arithmetic says.
      {"far coordinates wrap", {}, 600000, -600000, -448576, 448576},
      {"far coordinates at 203 dpi", {.targetScale = {203, 203}}, 3000000, -3000000, -29583, 29583},
  };
  for (const Row& r : rows) {
    const Transform t = r.setup.Make();
    std::int32_t x = r.x, y = r.y;
    t.MapPoint(x, y);
    EXPECT_EQ(x, r.mappedX) << r.what;
    EXPECT_EQ(y, r.mappedY) << r.what;
  }
}

// Unmapping a mapped point gives the point back, for every turn, with a
// mirrored axis, an offset and an origin.
TEST(Transform, PointsRoundTripInEveryRotation) {
  for (std::int16_t turns = 0; turns < 4; ++turns) {
    // Both setups keep scales of size 1000, so no fraction is lost and the round trip must be
    // exact; the second mirrors the y axis.
    for (const Form base : {Form{.offset = {-250, 75}, .origin = {1200, -300}},
                            Form{.sourceScale = {1000, -1000}, .offset = {40, 0}, .origin = {500, 800}}}) {
      Form s = base;
      s.turns = turns;
      const Transform t = s.Make();
      // The step of 37 visits varied values without testing all 40001.
      for (std::int32_t px = -20000; px <= 20000; px += 37) {
        for (std::int32_t py : {-9999, -1, 0, 1, 333, 20000}) {
          std::int32_t x = px, y = py;
          t.MapPoint(x, y);
          t.UnmapPoint(x, y);
          ASSERT_EQ(x, px) << "turns " << turns << " at " << px << "," << py;
          ASSERT_EQ(y, py) << "turns " << turns << " at " << px << "," << py;
        }
      }
    }
  }
}

// Printer dots back to design units and on to dots again land on the same dot
// up to 300 dpi; at 600 dpi the 12-bit fraction is short by up to a dot.
TEST(Transform, DotsRoundTripThroughDesignUnits) {
  for (const std::int32_t dpi : {152, 203, 300, 600}) {
    // A dot is 1000 / dpi design units: about 3.3 at 300 dpi, but less than 2 at 600.
    const int slack = dpi > 300 ? 1 : 0;
    for (std::int16_t turns = 0; turns < 4; ++turns) {
      const Transform t = Form{.targetScale = {dpi, dpi}, .turns = turns}.Make();
      for (std::int32_t d = -3000; d <= 3000; ++d) {
        // y runs from 6000 down to 0 as x rises, so the axes mostly hold different values and an
        // exchange of the two would show.
        std::int32_t x = d, y = 3000 - d;
        t.UnmapPoint(x, y);
        t.MapPoint(x, y);
        ASSERT_LE(std::abs(x - d), slack) << dpi << " turns " << turns << " dot " << d;
        ASSERT_LE(std::abs(y - (3000 - d)), slack) << dpi << " turns " << turns << " dot " << d;
      }
    }
  }
}

TEST(Transform, ScaleVectorExamples) {
  struct Row {
    const char* what;
    Form setup;
    std::int32_t x, y, scaledX, scaledY;
  };
  const Form dpi203{.targetScale = {203, 203}};
  // Different scales for x and y reveal which scale each turn applies to which value.
  const Form mixed{.targetScale = {203, 300}};
  Form mixed1 = mixed, mixed2 = mixed, mixed3 = mixed;
  mixed1.turns = 1;
  mixed2.turns = 2;
  mixed3.turns = 3;
  // Half the source scale is added before the division truncates toward zero. For 3 at 203 that is
  // (609 + 500) / 1000 = 1, and for -8 it is (-1624 + 500) / 1000 = -1. A turn changes the sign
  // before rounding: 10 gives (2030 + 500) / 1000 = 2 unturned, but (-2030 + 500) / 1000 = -1
  // after one turn.
  const Row rows[] = {
      {"1 at 203", dpi203, 1, 1, 0, 0},
      {"3 at 203", dpi203, 3, 3, 1, 1},
      {"-3 at 203 truncates toward zero", dpi203, -3, -3, 0, 0},
      {"-5 at 203", dpi203, -5, -5, 0, 0},
      {"-8 at 203", dpi203, -8, -8, -1, -1},
      // Rounding adds half a divisor before truncating toward zero, so a
      // negative size loses one unit even at an identity scale.
      {"-7 at the identity scale", {}, -7, 7, -6, 7},
      {"1000 at 203", dpi203, 1000, 500, 203, 102},
      {"mixed, no turn", mixed, 10, 10, 2, 3},
      {"mixed, one turn: (-g, f) after the half turn", mixed1, 10, 10, 3, -1},
      {"mixed, half turn", mixed2, 10, 10, -1, -2},
      {"mixed, three turns", mixed3, 10, 10, -2, 2},
      {"image source scale", {.sourceScale = {1000, -1000}}, 100, 50, 100, -49},
      {"no offset or origin", {.offset = {500, 500}, .origin = {7, 7}}, 100, 50, 100, 50},
  };
  for (const Row& r : rows) {
    const Transform t = r.setup.Make();
    std::int32_t x = r.x, y = r.y;
    t.ScaleVector(x, y);
    EXPECT_EQ(x, r.scaledX) << r.what;
    EXPECT_EQ(y, r.scaledY) << r.what;
  }
}

TEST(Transform, UnscaleVectorFollowsTheTurnWithItsDivisorsOnly) {
  struct Row {
    std::int16_t turns;
    std::int32_t x, y, unscaledX, unscaledY;
  };
  // (30 * 1000 + 150) / 300 = 100 and (30 * 1000 + 101) / 203 = 148.
  const Row rows[] = {
      {0, 30, 30, 148, 100}, {1, 30, 30, 100, 148},  {2, 30, 30, 148, 100},
      {3, 30, 30, 100, 148}, {1, -30, 60, -99, 296},  // no sign changed, no values exchanged
  };
  // Odd turns exchange the divisors, so x is divided by 300 and y by 203. In the last row, (-30000
  // + 150) / 300 truncates to -99 and (60000 + 101) / 203 to 296.
  for (const Row& r : rows) {
    const Transform t = Form{.targetScale = {203, 300}, .turns = r.turns}.Make();
    std::int32_t x = r.x, y = r.y;
    t.UnscaleVector(x, y);
    EXPECT_EQ(x, r.unscaledX) << r.turns;
    EXPECT_EQ(y, r.unscaledY) << r.turns;
  }
}

// A size in design units through a driver's dots and back is off by no more
// than half a dot.
TEST(Transform, SizesRoundTripThroughDots) {
  for (const std::int32_t dpi : {152, 203, 300, 600}) {
    const Transform t = Form{.targetScale = {dpi, dpi}}.Make();
    // Half a dot in design units is 500 / dpi, rounded here to the nearest whole number: 3 at 152
    // dpi, 2 at 203 and 300, and 1 at 600.
    const std::int32_t halfDot = (1000 + dpi) / (2 * dpi);
    // Sizes start at 0; negative ones round differently, as the table of ScaleVector examples
    // shows.
    for (std::int32_t v = 0; v <= 20000; ++v) {
      std::int32_t x = v, y = v;
      t.ScaleVector(x, y);
      t.UnscaleVector(x, y);
      ASSERT_LE(std::abs(x - v), halfDot) << dpi << " size " << v;
    }
  }
}

TEST(Transform, MapRectOrdersTheCorners) {
  struct Row {
    const char* what;
    Form setup;
    ShortRect in, out;
  };
  // Turning or mirroring can put the mapped corners in the wrong order, so the result is sorted to
  // keep left <= right and top <= bottom. One turn takes (10, 20) and (30, 40) to (20, -10) and
  // (40, -30); sorting y gives top -30 and bottom -10.
  const Row rows[] = {
      {"half turn swaps both", {.turns = 2}, {10, 20, 30, 40}, {-30, -40, -10, -20}},
      {"quarter turn", {.turns = 1}, {10, 20, 30, 40}, {20, -30, 40, -10}},
      {"flipped x", {.targetScale = {-1000, 1000}}, {10, 20, 30, 40}, {-30, 20, -10, 40}},
      {"image y upward", {.sourceScale = {1000, -1000}, .origin = {0, 100}}, {0, 0, 50, 60}, {0, 40, 50, 100}},
  };
  for (const Row& r : rows) {
    ShortRect rect = r.in;
    r.setup.Make().MapRect(rect);
    EXPECT_EQ(rect.left, r.out.left) << r.what;
    EXPECT_EQ(rect.top, r.out.top) << r.what;
    EXPECT_EQ(rect.right, r.out.right) << r.what;
    EXPECT_EQ(rect.bottom, r.out.bottom) << r.what;
  }
  // And back.
  const Transform t = Form{.turns = 2}.Make();
  // This is the result of the first row, so unmapping it must restore that row's input with its
  // corners in order.
  ShortRect rect{-30, -40, -10, -20};
  t.UnmapRect(rect);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.right, 30);
  EXPECT_EQ(rect.bottom, 40);
}

TEST(Transform, ShortOperationsKeepTheLow16Bits) {
  ShortPoint p{0, 0};
  // The 32-bit result is cut to 16 bits: 40000 - 65536 = -25536, and -40000 + 65536 = 25536.
  TransformPoint(Form{.origin = {40000, -40000}}.Make(), p);
  EXPECT_EQ(p.x, -25536);
  EXPECT_EQ(p.y, 25536);

  // Negative inputs are widened with their sign.
  ShortPoint q{-100, -32768};
  TransformPoint(Transform{}, q);
  EXPECT_EQ(q.x, -100);
  EXPECT_EQ(q.y, -32768);
  // Unmapping subtracts the origin of 5 from the values left by the step above.
  UntransformPoint(Form{.origin = {5, 5}}.Make(), q);
  EXPECT_EQ(q.x, -105);
  EXPECT_EQ(q.y, 32763);  // -32773 wraps

  ShortPoint s{2000, -3};
  // 2000 * 30000 / 1000 = 60000, which exceeds 32767 and becomes 60000 - 65536 = -5536.
  ScalePoint(Form{.targetScale = {30000, 203}}.Make(), s);
  EXPECT_EQ(s.x, -5536);  // 60000
  EXPECT_EQ(s.y, 0);

  std::int16_t x = 203, y = 102;
  // (102 * 1000 + 101) / 203 truncates to 502, not 500, because 102 dots was itself a rounded
  // figure.
  UnscaleShortPoint(Form{.targetScale = {203, 203}}.Make(), x, y);
  EXPECT_EQ(x, 1000);
  EXPECT_EQ(y, 502);
  // Scaling 502 back gives (101906 + 500) / 1000 = 102, so the dots are restored although the
  // design size had moved.
  ScaleShortPoint(Form{.targetScale = {203, 203}}.Make(), x, y);
  EXPECT_EQ(x, 203);
  EXPECT_EQ(y, 102);

  ShortPoint u{1000, 500};
  UnscalePoint(Form{.targetScale = {203, 300}}.Make(), u);
  EXPECT_EQ(u.x, 4926);  // (1000000 + 101) / 203
  EXPECT_EQ(u.y, 1667);  // (500000 + 150) / 300
}

// A driver that answered no resolution (a scale of 0, or 65536 taken as 16
// bits) leaves every value as it was instead of dividing by zero.
TEST(Transform, ZeroScaleMeansNoTransform) {
  // One zero on any of these axes is enough to switch off the whole transform, the other axis
  // included.
  for (const Form s : {Form{.targetScale = {0, 203}}, Form{.targetScale = {203, 0}},
                       Form{.sourceScale = {0, 1000}, .targetScale = {203, 203}}}) {
    const Transform t = s.Make();
    EXPECT_TRUE(t.IsDegenerate());
    std::int32_t x = 1234, y = -567;
    // The four calls run on the same pair, so an unchanged pair at the end shows that none of them
    // altered it in a lasting way.
    t.MapPoint(x, y);
    t.UnmapPoint(x, y);
    t.ScaleVector(x, y);
    t.UnscaleVector(x, y);
    EXPECT_EQ(x, 1234);
    EXPECT_EQ(y, -567);
    ShortRect r{1, 2, 3, 4};
    t.MapRect(r);
    EXPECT_EQ(r.left + r.top + r.right + r.bottom, 10);
  }
  // The identity must not count as degenerate, although it changes nothing either.
  EXPECT_FALSE(Transform{}.IsDegenerate());
}

}  // namespace
