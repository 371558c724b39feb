// The printer's end-of-label reply, which "Wait For Page Done:" asks for.
#include <algorithm>

#include "drivers/stx/stx.h"

namespace stx {

// The reply ends with a record separator.
constexpr std::uint8_t kReplyEnd = 0x1E;

// With "Wait For Page Done:" the print program keeps what the printer sends
// until the driver reads it.
std::int16_t StxKeepsPortInput(RequestBlock& block) { return S(block).waitForPageDone; }

// Nothing is read for the first label or without "Wait For Page Done:"
// (the printer then sends no reply). A read that ends without the record
// separator, at the byte limit or when the port stays silent, answers 1.
std::int16_t StxReadLabelReply(RequestBlock& block, std::uint16_t label) {
  if (label < 2 || !S(block).waitForPageDone) return 0;
  auto& reply = WorkOf(block).reply;
  std::fill(reply.begin(), reply.end(), '\0');
  const std::int16_t r = drv::ReadPrinterReply(block, std::span(reply).first(kReplyBytes),
                                               static_cast<std::int16_t>(kReplyBytes), kReplyEnd);
  return r >= 0 ? 1 : 0;
}

}  // namespace stx
