// The BMP reader on any bytes.
#include <cstddef>
#include <cstdint>

#include "print/design/bitmapfiles/bitmapfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  (void)LoadBmp(std::span<const std::uint8_t>(data, size));
  return 0;
}
