/*
 * Keeps the graphics of a design under distinct names and counts their users. AddHeld hands a
 * graphic to the registry's list, which owns it from then on, and the Release that ends the last
 * use has the registry remove and destroy it. A file graphic reads its picture when constructed by
 * name and tries again on each Bitmap call until loaded; an embedded one copies its bits from
 * another bitmap's handle.
 */
#include "print/design/graphics/graphics.h"

#include "kit/app/app.h"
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
  // A failed read drops the picture held before, since result.bitmap is then empty.
  bitmap = std::move(result.bitmap);
  loaded = result.loaded;
}

win::HBITMAP sFileBmp::Bitmap() {
  if (!loaded) Load();
  return bitmap.Get();
}

void sBmp::AddRef(sBmp* graphic) {
  if (graphic) ++graphic->refCount;
}

int16_t sBmp::Release(sBmp* graphic) {
  if (!graphic) return 0;
  // A Release with no AddRef before it takes 0 to -1 and so also counts as the last one.
  graphic->refCount = static_cast<int16_t>(graphic->refCount - 1);
  if (graphic->refCount > 0) return graphic->refCount;
  // The registry owns what it holds: it lets go of this graphic by identity,
  // never another of the same name.
  if (graphic->handler) graphic->handler->Remove(graphic);  // destroys the graphic when registered
  return 0;
}

std::unique_ptr<sBmp> sEmbeddedBmp::Clone() const {
  const win::Bitmap* bits = win::BitmapFromHandle(bitmap.Get());
  if (!bits) return nullptr;
  win::UniqueBitmap copy(win::AddBitmap(*bits));
  if (!copy) return nullptr;
  // The copy has its own handle and starts with a refCount of 0, whatever the original's count.
  return std::make_unique<sEmbeddedBmp>(name, handler, std::move(copy));
}

std::unique_ptr<sBmp> sFileBmp::Clone() const { return std::make_unique<sFileBmp>(name, handler); }

std::unique_ptr<sEmbeddedBmp> MakeEmbeddedGraphic(sBmp& graphic, sBmpHandler* registry) {
  // Bitmap is virtual, so a file graphic that is not loaded reads its file here.
  const win::Bitmap* bits = win::BitmapFromHandle(graphic.Bitmap());
  if (!bits) return nullptr;
  win::UniqueBitmap copy(win::AddBitmap(*bits));
  if (!copy) return nullptr;
  zString embeddedName("[");
  embeddedName += graphic.name;
  embeddedName += "]";
  return std::make_unique<sEmbeddedBmp>(embeddedName, registry, std::move(copy));
}

sBmpHandler::~sBmpHandler() = default;

zClassRecord& sBmpHandler::Record() {
  static zClassRecord record = zClassRecord::For<sBmpHandler>("sBmpHandler");
  return record;
}

sBmp* sBmpHandler::AddHeld(std::unique_ptr<sBmp>& graphic) {
  if (!graphic) return nullptr;
  // The name is looked up before the limit is tested, so a full registry still answers a name it
  // holds, without a message.
  if (sBmp* registered = Find(graphic->name)) return registered;
  if (count >= kMaxGraphics) {
    zApp* app = zApp::Current();
    win::MessageBox(app ? app->MainWindow() : nullptr, "Too Many Graphics Loaded", "Graphic Error",
                    win::MB_OK | win::MB_ICONINFORMATION);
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

void sBmpHandler::CollectNames(std::vector<zString>& names) const {
  for (const sBmp* g : graphics) names.push_back(g->name);
}

std::unique_ptr<sBmp> sBmpHandler::Remove(const sBmp* graphic) {
  std::unique_ptr<sBmp> out = graphics.Release(graphic);
  if (out) {
    --count;
    // Without this, a later last Release of the graphic handed back would still call this
    // registry.
    out->SetHandler(nullptr);
  }
  return out;
}
