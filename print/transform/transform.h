// A mapping of points and sizes between two coordinate systems: per-axis
// scales, an offset subtracted before scaling, an origin added after, and a
// rotation by quarter turns. Points go through 12-bit fixed point; sizes are
// scaled with rounded integer division. The arithmetic is that of signed
// 32-bit integers (a result that leaves 32 bits wraps, it is never undefined).
//
// Used with thousandths of an inch to printer dots (a driver object), design
// units to the dots of a label position (a print job), and an image's own
// drawing coordinates, y upward, to label coordinates.
#pragma once

#include <cstdint>

// A point and a rectangle with 16-bit coordinates, as the images and the page
// records keep them.
struct ShortPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
};
struct ShortRect {
  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t right = 0;
  std::int16_t bottom = 0;
};

class Transform {
 public:
  struct Pair {
    std::int32_t x = 0;
    std::int32_t y = 0;
  };

  // The divisor pair of the forward mapping: source units per reference unit.
  Pair sourceScale{1000, 1000};
  // Subtracted from a source point before scaling.
  Pair offset{0, 0};
  // The multiplier pair: target units per reference unit; negative mirrors.
  Pair targetScale{1000, 1000};
  // Added to the mapped point.
  Pair origin{0, 0};
  // The negated quarter turns: bit 1 a half turn, bit 0 a further quarter.
  std::int16_t rotation = 0;

  void SetSourceScale(std::int32_t x, std::int32_t y) { sourceScale = {x, y}; }
  void SetOffset(std::int32_t x, std::int32_t y) { offset = {x, y}; }
  void SetTargetScale(std::int32_t x, std::int32_t y) { targetScale = {x, y}; }
  void SetOrigin(std::int32_t x, std::int32_t y) { origin = {x, y}; }
  // r quarter turns; stored negated.
  void SetRotation(std::int16_t r) { rotation = static_cast<std::int16_t>(-r); }

  // A scale of 0 (a driver that answered no resolution) makes the transform
  // map nothing: every operation leaves its values as they are.
  bool IsDegenerate() const;

  void MapPoint(std::int32_t& x, std::int32_t& y) const;
  void UnmapPoint(std::int32_t& x, std::int32_t& y) const;
  // A size or displacement: scaled and turned, no offset or origin.
  void ScaleVector(std::int32_t& x, std::int32_t& y) const;
  // A size measured along the turned axes back to a size: the divisors follow
  // the turn, the signs and the order of the values do not.
  void UnscaleVector(std::int32_t& x, std::int32_t& y) const;

  // Both corners mapped, then ordered: left <= right, top <= bottom.
  void MapRect(ShortRect& rect) const;
  void UnmapRect(ShortRect& rect) const;
};

// The 16-bit operations: values widened with their sign, the low 16 bits of
// the results stored back (a result outside -32768..32767 wraps).
void TransformPoint(const Transform& t, ShortPoint& p);
void UntransformPoint(const Transform& t, ShortPoint& p);
void ScaleShortPoint(const Transform& t, std::int16_t& x, std::int16_t& y);
void UnscaleShortPoint(const Transform& t, std::int16_t& x, std::int16_t& y);
void ScalePoint(const Transform& t, ShortPoint& p);
void UnscalePoint(const Transform& t, ShortPoint& p);
