/*
 * Converts points, sizes and rectangles between two coordinate systems, in both directions. A
 * point is shifted, divided by one scale into 12-bit fixed point, turned, multiplied by the other
 * scale and shifted again; the reverse direction undoes these steps in opposite order. Sizes skip
 * the shifts and the fixed point. The 16-bit functions widen their values, run the 32-bit methods
 * and narrow the results, and the rectangle methods build on them.
 */
#include "print/transform/transform.h"

#include <utility>

namespace {

// Each step of the mapping is one signed 32-bit operation; wide intermediates
// wrapped back to 32 bits give that arithmetic without undefined behaviour.
using i64 = std::int64_t;
std::int32_t W(i64 v) { return static_cast<std::int32_t>(v); }

// v << 12 in 32 bits.
std::int32_t Fix(std::int32_t v) { return W(static_cast<i64>(v) * 4096); }
// (v * scale + 2048) >> 12: back from fixed point, rounding half up.
std::int32_t Unfix(std::int32_t v, std::int32_t scale) {
  // The sum wraps to 32 bits before the shift, so a larger v * scale loses its high bits. The
  // shift rounds down: 1.5 becomes 2, -1.5 becomes -1.
  return W(static_cast<i64>(W(static_cast<i64>(v) * scale + 2048)) >> 12);
}
// (v + d / 2) / d, truncating toward zero.
std::int32_t RoundDiv(std::int32_t v, std::int32_t d) { return W((static_cast<i64>(v) + d / 2) / d); }
// Zero is not checked here; callers test IsDegenerate first. The 64-bit quotient keeps the lowest
// value over -1 defined.
std::int32_t Div(std::int32_t v, std::int32_t d) { return W(static_cast<i64>(v) / d); }
std::int32_t Neg(std::int32_t v) { return W(-static_cast<i64>(v)); }
std::int32_t Sub(std::int32_t a, std::int32_t b) { return W(static_cast<i64>(a) - b); }
std::int32_t Add(std::int32_t a, std::int32_t b) { return W(static_cast<i64>(a) + b); }
std::int32_t Mul(std::int32_t a, std::int32_t b) { return W(static_cast<i64>(a) * b); }

std::int16_t Low16(std::int32_t v) { return static_cast<std::int16_t>(v); }

void Order(ShortRect& r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
}

}  // namespace

// Both pairs count, because mapping divides by the source scales and unmapping by the target
// scales.
bool Transform::IsDegenerate() const {
  return sourceScale.x == 0 || sourceScale.y == 0 || targetScale.x == 0 || targetScale.y == 0;
}

void Transform::MapPoint(std::int32_t& x, std::int32_t& y) const {
  if (IsDegenerate()) return;
  // With scales 1000 and 203, 500 becomes 2048 here and 102 after Unfix. Differences outside
  // -524288..524287 wrap in Fix.
  std::int32_t u = Div(Fix(Sub(x, offset.x)), sourceScale.x);
  std::int32_t v = Div(Fix(Sub(y, offset.y)), sourceScale.y);
  // The stored value is negated: SetRotation(1) leaves -1, whose two low bits are both set, so
  // both branches run.
  if (rotation & 2) {
    u = Neg(u);
    v = Neg(v);
  }
  if (rotation & 1) {
    const std::int32_t w = u;
    u = Neg(v);
    v = w;
  }
  x = Add(Unfix(u, targetScale.x), origin.x);
  y = Add(Unfix(v, targetScale.y), origin.y);
}

void Transform::UnmapPoint(std::int32_t& x, std::int32_t& y) const {
  if (IsDegenerate()) return;
  std::int32_t u = Div(Fix(Sub(x, origin.x)), targetScale.x);
  std::int32_t v = Div(Fix(Sub(y, origin.y)), targetScale.y);
  if (rotation & 2) {
    u = Neg(u);
    v = Neg(v);
  }
  // Inverse of MapPoint's quarter turn: (1, 0) maps to (0, 1) and comes back here.
  if (rotation & 1) {
    const std::int32_t w = u;
    u = v;
    v = Neg(w);
  }
  x = Add(Unfix(u, sourceScale.x), offset.x);
  y = Add(Unfix(v, sourceScale.y), offset.y);
}

void Transform::ScaleVector(std::int32_t& x, std::int32_t& y) const {
  if (IsDegenerate()) return;
  std::int32_t f = Mul(x, targetScale.x);
  std::int32_t g = Mul(y, targetScale.y);
  if (rotation & 2) {
    f = Neg(f);
    g = Neg(g);
  }
  if (rotation & 1) {
    const std::int32_t w = f;
    f = Neg(g);
    g = w;
  }
  // The sign is already applied, so over 1000 a product of 1500 gives 2 and -1500 gives -1.
  x = RoundDiv(f, sourceScale.x);
  y = RoundDiv(g, sourceScale.y);
}

void Transform::UnscaleVector(std::int32_t& x, std::int32_t& y) const {
  if (IsDegenerate()) return;
  const std::int32_t f = Mul(x, sourceScale.x);
  const std::int32_t g = Mul(y, sourceScale.y);
  if (rotation & 1) {
    x = RoundDiv(f, targetScale.y);
    y = RoundDiv(g, targetScale.x);
  } else {
    x = RoundDiv(f, targetScale.x);
    y = RoundDiv(g, targetScale.y);
  }
}

// Two opposite corners suffice, since quarter turns keep edges parallel to the axes; a turn or
// negative scale can swap them, hence Order.
void Transform::MapRect(ShortRect& rect) const {
  ShortPoint a{rect.left, rect.top};
  ShortPoint b{rect.right, rect.bottom};
  TransformPoint(*this, a);
  TransformPoint(*this, b);
  rect = {a.x, a.y, b.x, b.y};
  Order(rect);
}

void Transform::UnmapRect(ShortRect& rect) const {
  ShortPoint a{rect.left, rect.top};
  ShortPoint b{rect.right, rect.bottom};
  UntransformPoint(*this, a);
  UntransformPoint(*this, b);
  rect = {a.x, a.y, b.x, b.y};
  Order(rect);
}

void TransformPoint(const Transform& t, ShortPoint& p) {
  std::int32_t x = p.x;
  std::int32_t y = p.y;
  t.MapPoint(x, y);
  p = {Low16(x), Low16(y)};
}

void UntransformPoint(const Transform& t, ShortPoint& p) {
  std::int32_t x = p.x;
  std::int32_t y = p.y;
  t.UnmapPoint(x, y);
  p = {Low16(x), Low16(y)};
}

void ScaleShortPoint(const Transform& t, std::int16_t& x, std::int16_t& y) {
  std::int32_t wx = x;
  std::int32_t wy = y;
  t.ScaleVector(wx, wy);
  x = Low16(wx);
  y = Low16(wy);
}

void UnscaleShortPoint(const Transform& t, std::int16_t& x, std::int16_t& y) {
  std::int32_t wx = x;
  std::int32_t wy = y;
  t.UnscaleVector(wx, wy);
  x = Low16(wx);
  y = Low16(wy);
}

void ScalePoint(const Transform& t, ShortPoint& p) { ScaleShortPoint(t, p.x, p.y); }

void UnscalePoint(const Transform& t, ShortPoint& p) { UnscaleShortPoint(t, p.x, p.y); }
