// PostScript units, numbers and strings, and the path primitives that keep
// the interpreter's state in a cache, so that nothing is written twice.
#include <cstdint>
#include <cstdlib>

#include "drivers/ps/ps.h"

namespace ps {

using namespace std::string_view_literals;

// Thousandths of an inch to tenths of a point, 720 to the inch: 50 gives 36500 / 1000 = 36. The
// product is taken in 64 bits because large coordinates would overflow 32.
std::int32_t PsToTenthPoints(RequestBlock&, std::int32_t v) {
  return static_cast<std::int32_t>((std::int64_t{v} * 720 + 500) / 1000);
}

std::int32_t PsToDeviceX(RequestBlock& block, std::int32_t v) { return PsToTenthPoints(block, v); }
std::int32_t PsToDeviceY(RequestBlock& block, std::int32_t v) { return PsToTenthPoints(block, v); }

std::string Tenths(std::int64_t v) {
  // The sign is written apart, since -5 / 10 is 0 and would lose it: -5 becomes "-0.5".
  const std::int64_t a = std::llabs(v);
  return drv::Format("%s%lld.%lld", v < 0 ? "-" : "", static_cast<long long>(a / 10), static_cast<long long>(a % 10));
}

void ResetCache(State& s) {
  // The -1 entries match no real setting, so the next one is written out. Rotation 0 is taken as
  // fact, so the interpreter must be unturned here.
  s.pathState = kNoPath;
  s.curLineCap = -1;
  s.curPointSize = -1;
  s.curFont = -1;
  s.curLineWidth = -1;
  s.curRotation = 0;
}

void PsNewPath(RequestBlock& block) {
  State& s = S(block);
  if (s.pathState == kNoPath) drv::EmitBytes(block, "newpath\r\n"sv);
  // A drawn path drops back to begun, so a PsLineTo must follow or PsStroke will skip it.
  s.pathState = kPathBegun;
}

void PsStroke(RequestBlock& block) {
  State& s = S(block);
  if (s.pathState != kPathDrawn) return;
  drv::EmitBytes(block, "  stroke\r\n"sv);
  s.pathState = kNoPath;
}

void PsSetLineCap(RequestBlock& block, std::int16_t cap) {
  State& s = S(block);
  if (cap == s.curLineCap) return;
  // The interpreter applies the cap when it strokes, so lines already drawn are stroked under the
  // old one first.
  PsStroke(block);
  PsNewPath(block);
  s.curLineCap = cap;
  drv::SendCommand(block, "%d setlinecap  ", static_cast<int>(cap));
}

void PsSetLineWidth(RequestBlock& block, std::int32_t width) {
  State& s = S(block);
  if (width < 1) width = 1;
  if (width == s.curLineWidth) return;
  PsStroke(block);
  PsNewPath(block);
  s.curLineWidth = width;
  drv::SendCommand(block, "  %s setlinewidth", Tenths(width).c_str());
}

void PsRotate(RequestBlock& block, std::int16_t rotation) {
  State& s = S(block);
  if (rotation == s.curRotation) return;
  // The turn is relative to the current one: from 1 to 3 writes 180, from 3 to 0 writes -270.
  drv::SendCommand(block, "  %d rotate\r\n", (rotation - s.curRotation) * 90);
  s.curRotation = rotation;
}

// A point of the unturned label in the user space turned by curRotation
// quarter turns.
void PsPoint(RequestBlock& block, std::int32_t x, std::int32_t y, const char* op) {
  const std::int64_t x0 = x, y0 = y;
  std::int64_t u = x0, v = y0;
  switch (S(block).curRotation) {
    case 1:
      // After one quarter turn the label point (100, 200) is written as "20.0 -10.0".
      u = y0;
      v = -x0;
      break;
    case 2:
      u = -x0;
      v = -y0;
      break;
    case 3:
      u = -y0;
      v = x0;
      break;
    default: break;
  }
  drv::SendCommand(block, "  %s %s %s\r\n", Tenths(u).c_str(), Tenths(v).c_str(), op);
}

void PsMoveTo(RequestBlock& block, std::int32_t x, std::int32_t y) { PsPoint(block, x, y, "moveto"); }

void PsLineTo(RequestBlock& block, std::int32_t x, std::int32_t y) {
  PsPoint(block, x, y, "lineto");
  S(block).pathState = kPathDrawn;
}

void PsClosePath(RequestBlock& block) {
  drv::EmitBytes(block, "  closepath"sv);
  PsStroke(block);
}

void AppendStringByte(std::string& out, unsigned char c) {
  if (c == '(' || c == ')' || c == '\\') {
    out += '\\';
    out += static_cast<char>(c);
  } else if (c < 0x20) {
    // Always three octal digits, so that a digit after the escape is not read into it: a line feed
    // becomes \012.
    out += drv::Format("\\%03o", static_cast<unsigned>(c));
  } else {
    out += static_cast<char>(c);
  }
}

bool AppendUnit(std::string& out, std::string_view unit) {
  // A unit that does not fit leaves out untouched, so no escape is cut in half.
  if (out.size() + unit.size() > kDataLimit) return false;
  out += unit;
  return true;
}

}  // namespace ps
