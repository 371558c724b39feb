// Bitmap images: the graphic their text names, placed and scaled.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <system_error>

#include "platform/paths/paths.h"
#include "print/design/bitmapfiles/bitmapfiles.h"
#include "print/design/document/config.h"
#include "print/design/graphics/graphics.h"
#include "print/design/images/image.h"
#include "print/printer/printer.h"
#include "print/settings/settings.h"

namespace {

// The picture's size in pixels; a missing picture or a side of 0 counts as
// 1 so that the scales stay defined.
void PictureSize(sBmp& graphic, int16_t& width, int16_t& height) {
  win::BITMAP info;
  width = height = 1;
  if (win::GetObject(graphic.Bitmap(), sizeof info, &info) == 0) return;
  if (info.bmWidth > 0) width = static_cast<int16_t>(std::min<int32_t>(info.bmWidth, INT16_MAX));
  if (info.bmHeight > 0) height = static_cast<int16_t>(std::min<int32_t>(info.bmHeight, INT16_MAX));
}

// The design names its graphic files by DOS paths. Only a regular file is
// tried: a name from the design that leads to a device or a pipe would block
// or read without end.
bool GraphicFileReadable(const zString& name) {
  std::error_code error;
  const std::filesystem::path path = win::LinuxPath(name.str());
  if (!std::filesystem::is_regular_file(path, error)) return false;
  return std::ifstream(path, std::ios::binary).is_open();
}

bool HasPicture(sBmp& graphic) { return win::BitmapFromHandle(graphic.Bitmap()) != nullptr; }

}  // namespace

BitmapImage::~BitmapImage() = default;

void BitmapImage::AttachToDocument(sConfig* doc) {
  sImage::AttachToDocument(doc);
  if (elements.Count() > 0) Layout();
}

void BitmapImage::SetGraphicName(std::string_view text) {
  const CharFilter filter = elements.charFilter;
  elements.Reset(text);
  elements.SetCharFilter(filter);
}

void BitmapImage::FindGraphic() { graphic = Ref<sBmp>(document ? document->graphics.Find(graphicName) : nullptr); }

void BitmapImage::Layout() {
  graphicName = elements.InitialText();
  if (!document || elements.Count() == 0) return;
  sBmpHandler& registry = document->graphics;
  const int32_t h = Height();
  const int32_t w = Width();
  bool bound = true;
  if (sBmp* found = registry.Find(graphicName)) {
    graphic = Ref<sBmp>(found);
    if (found->errorCode != 0)
      pixelWidth = pixelHeight = 1;
    else
      PictureSize(*found, pixelWidth, pixelHeight);
  } else if (GraphicFileReadable(graphicName)) {
    std::unique_ptr<sBmp> loaded = std::make_unique<sFileBmp>(graphicName, &registry);
    // A file that gave no picture counts as failed and is not embedded.
    if (loaded->errorCode == 0 && !HasPicture(*loaded)) loaded->errorCode = kGraphicUnreadable;
    if (GetSettings() && GetSettings()->graphicsInLbx != 0 && loaded->errorCode == 0) {
      if (std::unique_ptr<sEmbeddedBmp> embedded = MakeEmbeddedGraphic(*loaded, &registry)) {
        SetGraphicName(embedded->name.view());
        graphicName = elements.InitialText();
        loaded = std::move(embedded);
      }
    }
    sBmp* r = registry.Add(std::move(loaded));
    const bool added = r && !loaded;  // not one registered under the name before
    if (!r || r->errorCode != 0) {
      graphic = nullptr;
      pixelWidth = pixelHeight = 1;
      // Nobody else holds a graphic that failed here: it leaves the registry.
      if (added && r->refCount == 0) registry.Remove(r);
    } else {
      graphic = Ref<sBmp>(r);
      PictureSize(*r, pixelWidth, pixelHeight);
    }
  } else {
    bound = false;
  }
  if (bound) {
    ScaleToHeight(h);
    ScaleToWidth(w);
  }
}

namespace {

int32_t Held(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

bool BitmapImage::SizeFits(int16_t pixels, int32_t scale) {
  const int64_t size = int64_t{pixels} * scale / 1000;
  return size >= INT32_MIN && size <= INT32_MAX;
}

int32_t BitmapImage::Size(int16_t pixels, int32_t scale) { return Held(int64_t{pixels} * scale / 1000); }

// Sizes and positions in 64 bits, held to 32 bits: a crafted design cannot
// overflow them.
void BitmapImage::ScaleToWidth(int32_t width) {
  int64_t w = width;
  if (w <= 0) {
    switch (rotation) {
      case 0: x1 = Held(x1 + w); break;
      case 1: y1 = Held(y1 + w); break;
      case 2: x1 = Held(x1 - w); break;
      case 3: y1 = Held(y1 - w); break;
      default: break;
    }
    w = -w;
  }
  xScale = Held(w * 1000 / std::max<int16_t>(pixelWidth, 1));
  measuredWidth = Held(w);
}

void BitmapImage::ScaleToHeight(int32_t height) {
  int64_t h = height;
  if (h <= 0) {
    switch (rotation) {
      case 0: y1 = Held(y1 - h); break;
      case 1: x1 = Held(x1 + h); break;
      case 2: y1 = Held(y1 + h); break;
      case 3: x1 = Held(x1 - h); break;
      default: break;
    }
    h = -h;
  }
  yScale = Held(h * 1000 / std::max<int16_t>(pixelHeight, 1));
  auxLong = Held(h);
}

int16_t BitmapImage::FarCorner(ShortPoint& point) {
  point.x = static_cast<int16_t>(Width());
  point.y = static_cast<int16_t>(Height());
  TransformPoint(transform, point);
  return 1;
}

int16_t BitmapImage::NearCorner(ShortPoint& point) {
  point.x = static_cast<int16_t>(x1);
  point.y = static_cast<int16_t>(y1);
  return 1;
}

void BitmapImage::Refit() {
  RotatableImage::Refit();
  SetupTransform();
}

int16_t BitmapImage::isError(zString* message) {
  if (!graphic) return Fail(nullptr, {});
  Printer* driver = Driver();
  if (driver && driver->Query(CAP_BITMAPS) == 0) return Fail(nullptr, {});
  if (graphic->errorCode != 0) {
    Fail(nullptr, {});
    return graphic->errorCode;
  }
  return CornerTest(message);
}

std::unique_ptr<BitmapImage> ImageFromPcx(sConfig& document, const zString& name, std::span<const uint8_t> data,
                                          int32_t x, int32_t y, int32_t width, int32_t height) {
  std::optional<win::Bitmap> picture = PictureFromPcx(data);
  if (!picture) return nullptr;
  win::UniqueBitmap bits(win::AddBitmap(std::move(*picture)));
  if (!bits) return nullptr;
  zString embeddedName("[");
  embeddedName += name;
  embeddedName += "]";
  auto made = std::make_unique<sEmbeddedBmp>(embeddedName, &document.graphics, std::move(bits));
  sBmp* registered = document.graphics.Add(std::move(made));
  made.reset();  // a graphic of that name was there already, or the registry is full
  if (!registered) return nullptr;
  const Ref<sBmp> held(registered);  // while the image binds to it
  auto image = std::make_unique<BitmapImage>();
  image->SetGraphicName(embeddedName.view());
  image->Layout();
  image->AttachToDocument(&document);
  image->ScaleToWidth(width);
  image->ScaleToHeight(height);
  image->x1 = x;
  image->y1 = y;
  return image;
}
