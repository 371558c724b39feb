// Printer output and replies through the host, the command writer, the
// text-run clipping and the client calls.
#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>

#include "drivers/framework/framework.h"

namespace drv {
namespace {

// Formats in two passes, first to measure and then to write. The measuring pass uses up its
// argument list, so it gets a copy and leaves args for the second. An empty result or a formatting
// error gives an empty string.
std::string FormatList(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out;
  if (n > 0) {
    // vsnprintf also writes a closing NUL, so the string is one longer during the write and is cut
    // back afterwards.
    out.resize(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<std::size_t>(n));
  }
  return out;
}

std::int32_t Clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = FormatList(format, args);
  va_end(args);
  return out;
}

void EmitBytes(RequestBlock& block, std::string_view bytes) {
  // A write carries a 16-bit length; longer texts go in pieces.
  constexpr std::size_t kPiece = 32767;
  // 70000 bytes go out as 32767, 32767 and 4466. An empty text makes no call at all, and a piece's
  // result is not checked before the next is sent.
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    const std::size_t n = std::min(kPiece, bytes.size() - at);
    WriteArgs args;
    args.bytes = bytes.data() + at;
    args.length = static_cast<std::int16_t>(n);
    CallService(block, HOST_WRITE, &args);
  }
}

void SendCommand(RequestBlock& block, const char* format, ...) {
  std::string& text = StateOf(block).object->commandText;
  va_list args;
  va_start(args, format);
  // The new text is complete before it replaces the old one, so an argument may still point into
  // the previous commandText. The buffer is overwritten by each command.
  text = FormatList(format, args);
  va_end(args);
  EmitBytes(block, text);
}

std::int16_t ReadPrinterReply(RequestBlock& block, std::span<char> buffer, std::int16_t count,
                              std::uint8_t terminator) {
  ReadArgs args;
  args.buffer = buffer.data();
  args.count = count;
  // A count larger than the buffer is cut to its size, so 100 wanted with a 64-byte buffer asks
  // for 64. Zero and negative counts go to the host unchanged.
  if (count > 0 && static_cast<std::size_t>(count) > buffer.size()) {
    args.count = static_cast<std::int16_t>(std::min<std::size_t>(buffer.size(), INT16_MAX));
  }
  args.terminator = terminator;
  args.bufferSize = static_cast<std::uint16_t>(std::min<std::size_t>(buffer.size(), UINT16_MAX));
  return static_cast<std::int16_t>(CallService(block, HOST_READ_REPLY, &args));
}

// Cuts a fixed-pitch run to the print area and moves its start to the first character kept.
// Returns 1 when the run lies outside across its writing direction; x and y may have moved by
// then, but the text is untouched. Proportional text and an advance of zero or less are left
// alone.
std::int16_t ClipTextRun(const DriverState& s, std::int32_t& x, std::int32_t& y, std::int32_t advance,
                         std::uint16_t rotation, std::string& text, bool proportional) {
  if (proportional || advance <= 0) return 0;
  const PrintArea& area = s.printArea;
  const std::int64_t a = advance;
  const auto n = static_cast<std::int64_t>(text.size());
  const std::int64_t run = n * a;
  std::int64_t skip = 0, keep = n;
  std::int64_t X = x, Y = y;
  bool outside = false;
  switch (rotation) {
    case 0:  // writing to the right
      // Both counts are taken from the original start. With left 100, right 200, X 75, advance 10
      // and 20 characters, skip is 25 / 10 + 1 = 3 and keep is 125 / 10 = 12, so 9 characters
      // remain, starting at 105.
      if (X < area.left) skip = (area.left - X) / a + 1;
      if (X + run > area.right) keep = (area.right - X) / a;
      X += skip * a;
      outside = Y > area.bottom || Y < area.top;
      break;
    case 1:  // upwards
      if (Y > area.bottom) skip = (Y - area.bottom) / a + 1;
      if (Y - run < area.top) keep = (Y - area.top) / a;
      Y -= skip * a;
      outside = X > area.right || X < area.left;
      break;
    case 2:  // to the left
      if (X > area.right) skip = (X - area.right) / a + 1;
      if (X - run < area.left) keep = (X - area.left) / a;
      X -= skip * a;
      outside = Y > area.bottom || Y < area.top;
      break;
    case 3:  // downwards
      if (Y < area.top) skip = (area.top - Y) / a + 1;
      if (Y + run > area.bottom) keep = (area.bottom - Y) / a;
      Y += skip * a;
      outside = X > area.right || X < area.left;
      break;
    default: return 0;
  }
  x = Clamp32(X);
  y = Clamp32(Y);
  if (outside) return 1;
  keep = std::min(keep, n);
  // A run wholly before or past the area along its direction ends as an empty text with result 0,
  // so callers must expect that.
  text =
      skip < keep ? text.substr(static_cast<std::size_t>(skip), static_cast<std::size_t>(keep - skip)) : std::string();
  return 0;
}

std::int32_t CallClient(RequestBlock& block, std::uint16_t number, std::int32_t labelIndex) {
  // The protocol carries the index in the argument pointer's place.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return ClientCall(block, number, reinterpret_cast<void*>(static_cast<std::intptr_t>(labelIndex)));
}

// A nullptr argument selects this overload, while a plain 0 selects the label index one.
std::int32_t CallClient(RequestBlock& block, std::uint16_t number, void* record) {
  return ClientCall(block, number, record);
}

std::int32_t RenderLabel(RequestBlock& block, int labelIndex, std::int32_t firstMask, std::int32_t secondMask) {
  // The arguments live on the stack and are gone once the client call returns.
  RenderArgs render;
  render.firstMask = firstMask;
  render.secondMask = secondMask;
  render.labelIndex = static_cast<std::int16_t>(labelIndex);
  return ClientCall(block, CLIENT_RENDER_LABEL, &render);
}

}  // namespace drv
