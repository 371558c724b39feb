// zString in the object stream: uint32 length, then the characters, no NUL.
#include "kit/string/zstring.h"
#include "print/design/stream/stream.h"

void zString::WriteTo(zStoreStream& stream) const {
  stream.PutULong(static_cast<uint32_t>(text_.size()));
  stream.PutBytes({reinterpret_cast<const uint8_t*>(text_.data()), text_.size()});
}

void zString::ReadFrom(zStoreStream& stream) {
  uint32_t length = 0;
  stream.GetULong(length);
  if (!stream.IsOk()) return;
  // Lengths are 16-bit in memory, so a longer one was never written.
  if (length > kMaxLength) {
    stream.SetError(zStoreStream::kDamaged);
    return;
  }
  std::vector<uint8_t> bytes;
  stream.GetBlock(bytes, length);
  if (stream.IsOk()) text_.assign(bytes.begin(), bytes.end());
}
