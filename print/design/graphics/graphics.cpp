#include "print/design/graphics/graphics.h"

#include "kit/dialog/msgbox.h"
#include "print/design/graphics/graphicfile.h"

sBmp::~sBmp() = default;

zClassRecord& sBmp::Record() {
  static zClassRecord record = zClassRecord::For<sBmp>("sBmp");
  return record;
}

zClassRecord& sEmbeddedBmp::Record() {
  static zClassRecord record = zClassRecord::For<sEmbeddedBmp>("sEmbeddedBmp");
  return record;
}

sFileBmp::sFileBmp(const zString& graphicName, sBmpHandler* registry) : sBmp(graphicName, registry) { Load(); }

zClassRecord& sFileBmp::Record() {
  static zClassRecord record = zClassRecord::For<sFileBmp>("sFileBmp");
  return record;
}

void sFileBmp::Load() {
  GraphicFileResult result = ReadGraphicFile(name);
  // A file that cannot be opened keeps the code the graphic had, but a
  // graphic without a picture always carries one, so its image is in error.
  if (result.opened || errorCode == 0) errorCode = result.errorCode;
  bitmap = std::move(result.bitmap);
  loaded = result.loaded;
}

win::HBITMAP sFileBmp::Bitmap() {
  if (!loaded) Load();
  return bitmap.Get();
}

sBmpHandler::~sBmpHandler() = default;

zClassRecord& sBmpHandler::Record() {
  static zClassRecord record = zClassRecord::For<sBmpHandler>("sBmpHandler");
  return record;
}

sBmp* sBmpHandler::Add(std::unique_ptr<sBmp> graphic) {
  if (!graphic) return nullptr;
  if (count >= kMaxGraphics) {
    win::MessageBox(nullptr, "Too Many Graphics Loaded", "Graphic Error", win::MB_OK);
    return nullptr;
  }
  graphic->SetHandler(this);
  ++count;
  return graphics.Append(std::move(graphic));
}

sBmp* sBmpHandler::Find(const zString& graphicName) const {
  for (sBmp* g : graphics)
    if (g->name == graphicName) return g;
  return nullptr;
}

std::unique_ptr<sBmp> sBmpHandler::Remove(const sBmp* graphic) {
  std::unique_ptr<sBmp> out = graphics.Release(graphic);
  if (out) {
    --count;
    out->SetHandler(nullptr);
  }
  return out;
}
