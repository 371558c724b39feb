// EncodeBarcode with any data, family, option, UPC-E variant, Code 128 set
// and NUL marker: it must never write outside its buffers.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "print/fielddata/symbology/symbology.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  if (size < 4) return 0;
  auto& encoder = BarcodeEncoder();
  const auto family = static_cast<int16_t>(bytes[0] % 17);
  const auto option = static_cast<int16_t>(bytes[1] % 4);
  encoder.upceVariant = static_cast<int16_t>(bytes[2] % 3);
  encoder.code128Set = static_cast<int16_t>(bytes[2] / 3 % 4);
  encoder.nulMarker = bytes[3];
  const std::string_view data(reinterpret_cast<const char*>(bytes + 4), size - 4);
  const int16_t result = EncodeBarcode(data, family, option);
  if (result != 0 && result != 1) __builtin_trap();
  if (encoder.ModuleBuffer.count > kMaxModules) __builtin_trap();
  return 0;
}
