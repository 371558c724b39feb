// Bar-code records and data from the input, prepared and drawn without a
// driver: every size and layout field must stay inside its buffers.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "print/fielddata/render/render.h"

namespace {
int16_t Read16(const uint8_t*& p, std::size_t& n) {
  if (n < 2) return 0;
  int16_t v;
  std::memcpy(&v, p, 2);
  p += 2;
  n -= 2;
  return v;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const uint8_t* p = data;
  std::size_t n = size;
  BarcodeSpec desc;
  desc.symbology = static_cast<int16_t>(Read16(p, n) % 24);
  desc.moduleWidth = static_cast<int16_t>(Read16(p, n) % 40);
  desc.height = Read16(p, n);
  desc.checkDigitMode = static_cast<int16_t>(Read16(p, n) % 12);
  desc.textMode = static_cast<int16_t>(Read16(p, n) % 3);
  desc.options = Read16(p, n);
  desc.rotationCaps = Read16(p, n) & 0x7FFF;
  desc.flags = Read16(p, n);
  zString text(std::string_view(reinterpret_cast<const char*>(p), n));
  BarcodeRenderContext context;
  PrepareBarcode(desc, nullptr, "", text, context);
  win::UniqueBitmap bitmap = BarcodeToBitmap(context);
  if (bitmap) {
    const win::Bitmap* b = win::BitmapFromHandle(bitmap.Get());
    if (!b || b->Width() != context.bitmapWidth || b->Height() != context.bitmapRows) __builtin_trap();
  }
  return 0;
}
