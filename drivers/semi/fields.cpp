// What text and bar-code fields share: the field memory that carries each
// variable field's place from one page to the next, a field's extent, the
// printer's own counting and the data that may go between quotes.
#include "drivers/semi/semi.h"

namespace semi {

using namespace std::string_view_literals;

// Turns the anchor in e.x, e.y into a rectangle: length runs along the reading direction, height
// across it, and c and d shift the anchor along and across. Rotation 1 with anchor (100, 200),
// length 50, height 20, c 0 and d 20 gives (80, 150) to (100, 200).
void SemiFieldExtent(std::uint16_t rotation, Extent& e, std::int32_t length, std::int32_t height, std::uint16_t c,
                     std::uint16_t d) {
  switch (rotation) {
    case 0:
      e.x -= c;
      e.y -= d;
      e.x2 = e.x + length;
      e.y2 = e.y + height;
      break;
    case 1:
      e.x -= d;
      e.y += c;
      e.y2 = e.y;
      e.y -= length;
      e.x2 = e.x + height;
      break;
    case 2:
      e.x += c;
      e.y += d;
      e.x2 = e.x;
      e.y2 = e.y;
      e.x -= length;
      e.y -= height;
      break;
    case 3:
      e.x += d;
      e.y -= c;
      e.x2 = e.x;
      e.x -= height;
      e.y2 = e.y + length;
      break;
    default: break;
  }
}

bool RememberedField(const State& s, std::int32_t& x, std::int32_t& y, std::uint16_t& length) {
  if (s.fieldIndex >= kFieldMemory) return false;
  x = s.fieldX[s.fieldIndex];
  y = s.fieldY[s.fieldIndex];
  length = s.fieldLength[s.fieldIndex];
  return true;
}

// Writes the current slot without moving on, so ErasePrevious can store a place and read the same
// one back.
void StoreField(State& s, std::int32_t x, std::int32_t y, std::uint16_t length) {
  if (s.fieldIndex >= kFieldMemory) return;
  s.fieldX[s.fieldIndex] = static_cast<std::int16_t>(x);
  s.fieldY[s.fieldIndex] = static_cast<std::int16_t>(y);
  s.fieldLength[s.fieldIndex] = length;
}

// Stops at kFieldMemory, which means "full". SemiLabelBegin rewinds the index, so fields must come
// in the same order on each page to meet their own slots.
void NextField(State& s) {
  if (s.fieldIndex < kFieldMemory) ++s.fieldIndex;
}

void KeepField(State& s, std::int32_t x, std::int32_t y, std::uint16_t length) {
  StoreField(s, x, y, length);
  NextField(s);
}

bool ErasesField(const State& s, std::uint16_t v) {
  return (v != 0 && s.pageNumber > 1 && s.labelHasGraphics) || s.counterMarked;
}

// Unlike ErasesField this has no page test: page 1 must store what page 2 erases.
bool RemembersField(const State& s, std::uint16_t v) { return (v != 0 && s.labelHasGraphics) || s.counterMarked; }

// The low 12 bits are the amount and bit 15 the sign, so 0x8005 gives -5.
std::int16_t CountStep(const State& s, std::uint16_t v) {
  if (!s.counterMarked || v == kVariableImage) return 0;
  const auto step = static_cast<std::int16_t>(v & 0x0FFF);
  return (v & 0x8000) ? static_cast<std::int16_t>(-step) : step;
}

// Must run before CountStep, which answers 0 until the label is marked; SemiLabelEnd clears the
// mark and sends the closing "RET;".
void MarkCounting(RequestBlock& block, std::uint16_t v) {
  State& s = S(block);
  if ((s.featureWord & drv::kFontsUsable) && !s.counterMarked && static_cast<std::int16_t>(s.copyCount) > 1 && v != 0 &&
      v != kVariableImage) {
    s.counterMarked = 1;
    drv::EmitBytes(block, "MRK;"sv);
  }
}

std::string QuotableData(std::string_view data) {
  std::string out;
  out.reserve(data.size());
  for (char ch : data) {
    // A quote inside the data would end the quoted command string early.
    if (ch != '"') out += ch;
  }
  return out;
}

}  // namespace semi
