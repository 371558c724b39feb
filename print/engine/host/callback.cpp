/*
 * Answers the requests a driver passes on to the next handler. DriverCallback sorts them by
 * number: capability queries get a default, often by asking the driver a related query, the HOST_
 * requests reach memory, the output port and the settings, and a few DRV_ requests are worked out
 * here. Lines and boxes go back to the head of the chain as bars, with the caller's own block and
 * shape record rewritten, so neither holds its old contents afterwards.
 */
#include "print/engine/host/callback.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/font/font.h"
#include "print/engine/host/driver.h"
#include "print/engine/host/port.h"

namespace {

// Raised and lowered in pairs by AskNested, so it is 0 whenever no such query is running.
int16_t nesting = 0;

// CAP_LINES and CAP_BARS answer each other at most four levels deep.
int32_t AskNested(RequestBlock& block, uint16_t other) {
  // A driver that answers neither query would send the two defaults round in circles. Depths 0 to
  // 3 are let through; the fifth call answers 0, and that becomes the result of the whole chain.
  if (nesting > 3) return 0;
  ++nesting;
  int32_t answer = AskSubstitute(block, other);
  --nesting;
  return answer;
}

// The defaults build on each other: CAP_GRAPHICS asks CAP_RASTER, which falls back to CAP_BITMAPS,
// which tries the three ways of sending a bitmap. A driver that answers only CAP_GRAPHIC_DOWNLOAD
// thus also counts as able to print graphics. A new default must not close a circle without a
// nesting limit.
int32_t CapabilityDefault(RequestBlock& block) {
  switch (block.number) {
    case CAP_LINES: return AskNested(block, CAP_BARS);
    case CAP_BARS: return AskNested(block, CAP_LINES);
    case CAP_BITMAPS:
      if (AskSubstitute(block, CAP_GRAPHIC_DOWNLOAD)) return 1;
      if (AskSubstitute(block, CAP_GRAPHIC_FILE)) return 1;
      return AskSubstitute(block, CAP_DRAWS_BITMAPS);
    case CAP_GRAPHICS:
      if (AskSubstitute(block, CAP_RASTER)) return 1;
      return AskSubstitute(block, CAP_VECTOR);
    case CAP_RASTER: return AskSubstitute(block, CAP_BITMAPS);
    case CAP_DPI_X:
    case CAP_DPI_Y: return 1000;
    case CAP_SCALE_X:
    case CAP_BITMAP_DPI_X: return AskSubstitute(block, CAP_DPI_X);
    case CAP_SCALE_Y:
    case CAP_BITMAP_DPI_Y: return AskSubstitute(block, CAP_DPI_Y);
    case CAP_MAX_COPIES: return 1;
    case CAP_MAX_GRAPHICS: return 1000;
    case CAP_VECTOR: return AskSubstitute(block, CAP_DIAGONALS);
    case CAP_RECTANGLES: return AskSubstitute(block, CAP_LINES);
    case CAP_ORIGIN_MODE: return 3;
    case CAP_MODEL_PARAM:
    case CAP_STATE_WORD5: return -1;
    default: return 0;
  }
}

// The cast is unchecked: the request number alone decides the record type, so each caller must ask
// for the type that belongs to its number.
template <typename Args>
Args* ArgsOf(RequestBlock& block) {
  return static_cast<Args*>(block.args);
}

// Sends one bar through the head of the chain with the block rewritten.
int32_t SendBar(RequestBlock& block, ShapeArgs& s, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // Overwrites the caller's shape record, so whoever sends several bars must have read the
  // coordinates beforehand. A driver that leaves DRV_BAR open ends in DriverCallback's default of
  // 0, so this does not recurse.
  s.x0 = x0;
  s.y0 = y0;
  s.x1 = x1;
  s.y1 = y1;
  s.thickness = 0;  // DRV_BAR carries no thickness
  block.number = DRV_BAR;
  return block.head ? Answer16(block.head(&block)) : 0;
}

}  // namespace

int16_t CapabilityNestingDepth() { return nesting; }

// Fixed-pitch fonts are measured by count: 10 characters of average width 12 give 120. Other fonts
// are measured by the platform, and a failed measurement gives width 0. A null text counts as
// empty. The answer is 1 in every case.
int16_t MeasureTextDefault(RequestBlock& block) {
  auto* args = ArgsOf<MeasureArgs>(block);
  if (!args || !args->font) return 1;
  const FontSpec& font = *args->font;
  std::string_view text = args->text ? std::string_view(args->text) : std::string_view();
  if (!(font.style & FontSpec::kVariablePitch) || !(font.kind & 1)) {
    args->width = static_cast<int16_t>(static_cast<int32_t>(text.size()) * font.averageWidth);
    return 1;
  }
  int weight = (font.style & FontSpec::kBold) ? win::FW_BOLD : win::FW_DONTCARE;
  std::optional<win::TextExtent> extent = win::MeasureText(font.FaceName(), font.height, weight, text);
  args->width = static_cast<int16_t>(extent ? extent->width : 0);
  return 1;
}

// Widens the line by half its thickness on all sides, the odd unit going right and down. With
// thickness 5, (10, 20) to (50, 20) becomes the bar (8, 18) to (53, 23). The arguments must not be
// null; DriverCallback checks that.
int32_t LineAsBar(RequestBlock& block) {
  ShapeArgs& s = *ArgsOf<ShapeArgs>(block);
  int32_t x0 = s.x0, y0 = s.y0, x1 = s.x1, y1 = s.y1;
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  const int32_t t = s.thickness;
  const int32_t h = t / 2, g = (t + 1) / 2;
  return SendBar(block, s, x0 - h, y0 - h, x1 + g, y1 + g);
}

// Four bars centred on the outline. With thickness 4, the box (10, 10) to (100, 60) gets its top
// at (8, 8) to (102, 12) and its left side at (8, 12) to (12, 58): the sides fit between top and
// bottom and overlap neither.
int16_t BoxAsBars(RequestBlock& block) {
  ShapeArgs& s = *ArgsOf<ShapeArgs>(block);
  const int16_t t = static_cast<int16_t>(s.thickness);
  const int16_t h = static_cast<int16_t>(t / 2);
  // Coordinates wrap to 16 bits, so 40000 becomes -25536.
  auto low16 = [](int32_t v) { return static_cast<int32_t>(static_cast<int16_t>(v)); };
  const int32_t X0 = low16(s.x0 - h), Y0 = low16(s.y0 - h), X1 = low16(s.x1 - h), Y1 = low16(s.y1 - h);
  SendBar(block, s, X0, Y0, low16(X1 + t), low16(Y0 + t));  // top
  SendBar(block, s, X0, Y1, low16(X1 + t), low16(Y1 + t));  // bottom
  SendBar(block, s, X0, low16(Y0 + t), low16(X0 + t), Y1);  // left
  SendBar(block, s, X1, low16(Y0 + t), low16(X1 + t), Y1);  // right
  return 1;
}

// The maximum is applied after the minimum, so it wins if the two contradict each other.
void ClampFormSize(RequestBlock& block) {
  auto* args = ArgsOf<GeometryArgs>(block);
  if (!args || !args->geometry) return;
  PageGeometry& g = *args->geometry;
  if (g.requestedLength < g.minLength) g.requestedLength = g.minLength;
  if (g.requestedWidth < g.minWidth) g.requestedWidth = g.minWidth;
  if (g.requestedLength > g.maxLength) g.requestedLength = g.maxLength;
  if (g.requestedWidth > g.maxWidth) g.requestedWidth = g.maxWidth;
}

namespace {

int32_t MemoryRequest(RequestBlock& block) {
  auto* a = ArgsOf<AllocArgs>(block);
  if (block.number == HOST_FREE) {
    if (a) std::free(a->block);
    return 1;
  }
  if (!a) return 0;
  // The memory is zeroed. A size of 0 still asks for one byte, because calloc may return null for
  // an empty block and that would read as a failure.
  a->block = std::calloc(a->size ? a->size : 1, 1);
  return a->block ? 1 : 0;  // a null block is never answered as success
}

// The bytes to the printer, its replies, and the file a job goes to.
int32_t OutputRequest(RequestBlock& block, sPrinterDriver* driver) {
  switch (block.number) {
    case HOST_WRITE: {
      auto* w = ArgsOf<WriteArgs>(block);
      // The answer below is 1 whether or not anything was written.
      if (w && driver) WriteOutputPort(w->bytes, w->length, *driver);
      return 1;
    }
    case HOST_READ_REPLY: {
      auto* a = ArgsOf<ReadArgs>(block);
      if (!a || !driver) return -2;
      return ReadOutputPort(a->buffer, a->count, a->terminator, a->bufferSize, *driver);
    }
    default: {  // HOST_OUTPUT_FILE
      auto* a = ArgsOf<OutputFileArgs>(block);
      if (!a) return 0;
      a->path = driver && !driver->OutputPath().empty() ? driver->OutputPath().c_str() : nullptr;
      return a->path ? 1 : 0;
    }
  }
}

// The printer's setup and its options, kept in the settings.
int32_t SettingsRequest(RequestBlock& block, sPrinterDriver* driver) {
  // A graphic delete the driver left open arrives with HOST_PUT_OPTION's
  // number.
  if (block.number == HOST_PUT_OPTION && driver && driver->IsGraphicDeleteInFlight(block.args)) return 0;
  if (!driver) return 1;
  if (block.number == HOST_LOAD_SETUP || block.number == HOST_SAVE_SETUP) {
    auto* a = ArgsOf<SetupArgs>(block);
    if (!a || !a->values) return 1;
    if (block.number == HOST_LOAD_SETUP)
      LoadPrinterSetup(a->values, *driver);
    else
      SavePrinterSetup(a->values, *driver);
    return 1;
  }
  auto* a = ArgsOf<OptionArgs>(block);
  if (!a) return 1;
  switch (block.number) {
    case HOST_GET_OPTION: GetPrinterOption(a->key, a->value, a->size, *driver); break;
    case HOST_PUT_OPTION: PutPrinterOption(a->key, a->value, *driver); break;
    case HOST_GET_OPTION_LONG: GetPrinterOptionLong(a->key, a->number, *driver); break;
    default: PutPrinterOptionLong(a->key, a->number, *driver); break;  // HOST_PUT_OPTION_LONG
  }
  return 1;
}

}  // namespace

int32_t DriverCallback(RequestBlock* blockPointer) {
  if (!blockPointer) return 0;
  RequestBlock& block = *blockPointer;
  if (IsCapabilityQuery(block.number)) return CapabilityDefault(block);
  sPrinterDriver* driver = block.host;
  switch (block.number) {
    case DRV_STATE_SIZE: return 16;
    case DRV_MEASURE_TEXT: return MeasureTextDefault(block);
    case DRV_LINE: {
      auto* s = ArgsOf<ShapeArgs>(block);
      // Only horizontal and vertical lines can be shown as one bar; a diagonal is answered with 0.
      if (!s || (s->x0 != s->x1 && s->y0 != s->y1)) return 0;
      return LineAsBar(block);
    }
    case DRV_RECT:
      if (!block.args) return 0;
      return BoxAsBars(block);
    case DRV_FIT_PAGE: ClampFormSize(block); return 1;
    case HOST_ALLOC:
    case HOST_FREE: return MemoryRequest(block);
    case HOST_WRITE:
    case HOST_READ_REPLY:
    case HOST_OUTPUT_FILE: return OutputRequest(block, driver);
    case HOST_LOAD_SETUP:
    case HOST_SAVE_SETUP:
    case HOST_GET_OPTION:
    case HOST_PUT_OPTION:
    case HOST_GET_OPTION_LONG:
    case HOST_PUT_OPTION_LONG: return SettingsRequest(block, driver);
    // Also the end for DRV_BAR, which has no substitute here.
    default: return 0;
  }
}
