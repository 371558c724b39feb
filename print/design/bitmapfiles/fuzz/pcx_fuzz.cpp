// The PCX loader and the in-memory PCX picture on any bytes; what loads is
// encoded again.
#include <cstddef>
#include <cstdint>

#include "print/design/bitmapfiles/bitmapfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const BitmapFileResult r = LoadPcx(bytes);
  if (r.ok()) (void)BitmapToPcx(*r.bitmap);
  (void)PictureFromPcx(bytes);
  return 0;
}
