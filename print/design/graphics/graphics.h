// The graphics registry of a design and its graphics: file graphics read
// from .BMP or .PCX files, and embedded graphics whose bits the design file
// holds. This header holds the classes and their fields; graphics_store.cpp
// the stored forms.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/list/zlist.h"
#include "kit/string/zstring.h"
#include "platform/bitmap/bitmap.h"
#include "print/design/stream/stream.h"

class sConfig;
class sBmpHandler;

class sBmp : public zStorable {
 public:
  sBmp() = default;
  sBmp(const zString& graphicName, sBmpHandler* registry) : handler(registry), name(graphicName) {}
  ~sBmp() override;

  static zClassRecord& Record();
  const zClassRecord& ClassRecord() const override { return Record(); }
  void Persist(zStoreStream& stream) override;

  // A new graphic like this one (null for the plain base class).
  virtual std::unique_ptr<sBmp> Clone() const { return nullptr; }
  virtual win::HBITMAP Bitmap() { return bitmap.Get(); }
  virtual void SetHandler(sBmpHandler* registry) { handler = registry; }
  virtual sBmpHandler* Handler() const { return handler; }

  const zString& Name() const { return name; }
  int16_t ErrorCode() const { return errorCode; }
  // Counts the bitmap images that use the graphic (Ref<sBmp>); null is
  // ignored. The release that brings the count to 0 takes a registered
  // graphic out of its registry and destroys it; an unregistered graphic
  // stays with whoever owns it. Release answers the count left.
  static void AddRef(sBmp* graphic);
  static int16_t Release(sBmp* graphic);

  sBmpHandler* handler = nullptr;  // not owned
  zString name;
  int16_t refCount = 0;
  win::UniqueBitmap bitmap;
  int16_t errorCode = 0;

 protected:
  void PersistName(zStoreStream& stream);
};

class sEmbeddedBmp : public sBmp {
 public:
  // Stored bits are at most this many bytes.
  static constexpr std::size_t kMaxStoredBytes = 32767;

  sEmbeddedBmp() = default;
  sEmbeddedBmp(const zString& graphicName, sBmpHandler* registry, win::UniqueBitmap bits)
      : sBmp(graphicName, registry) {
    bitmap = std::move(bits);
  }

  static zClassRecord& Record();
  const zClassRecord& ClassRecord() const override { return Record(); }
  void Persist(zStoreStream& stream) override;
  // A copy of the bits under the same name and registry; null when the
  // graphic has no bitmap.
  std::unique_ptr<sBmp> Clone() const override;
};

class sFileBmp : public sBmp {
 public:
  sFileBmp() = default;
  // Reads the file at once.
  sFileBmp(const zString& graphicName, sBmpHandler* registry);

  static zClassRecord& Record();
  const zClassRecord& ClassRecord() const override { return Record(); }
  void Persist(zStoreStream& stream) override;

  // A new file graphic of the same name and registry; it reads the file
  // again.
  std::unique_ptr<sBmp> Clone() const override;
  // Reads the file named by name.
  void Load();
  // Reads the file first while it is not loaded.
  win::HBITMAP Bitmap() override;

  int16_t loaded = 0;
};

// The graphics of one design, in registration order. The registry owns
// them; a graphic leaves it by identity.
class sBmpHandler : public zStorable {
 public:
  static constexpr int16_t kMaxGraphics = 2;

  sBmpHandler() = default;
  ~sBmpHandler() override;

  static zClassRecord& Record();
  const zClassRecord& ClassRecord() const override { return Record(); }
  void Persist(zStoreStream& stream) override;

  // Registers a graphic and answers it; when one of the same name is
  // registered already, answers that one and graphic stays with the caller.
  // A third graphic is refused with a message, and null.
  template <class T>
  sBmp* Add(std::unique_ptr<T>&& graphic) {
    std::unique_ptr<sBmp> held(std::move(graphic));
    sBmp* answer = AddHeld(held);
    if (held) graphic.reset(static_cast<T*>(held.release()));
    return answer;
  }
  // The graphic whose name equals name exactly, or null.
  sBmp* Find(const zString& graphicName) const;
  // Takes graphic out of the registry (count follows) and hands it back;
  // null when it is not registered.
  std::unique_ptr<sBmp> Remove(const sBmp* graphic);
  // Appends the name of every registered graphic, in registration order.
  void CollectNames(std::vector<zString>& names) const;

  sConfig* document = nullptr;  // not owned
  int16_t count = 0;
  zOwnerList<sBmp> graphics;

 private:
  // Add: takes graphic from held only when it registers it.
  sBmp* AddHeld(std::unique_ptr<sBmp>& held);
};

// An embedded copy of any graphic, named "[" + its name + "]", with registry
// as its handler; not registered. Null when the graphic gives no bitmap (a
// file graphic whose file did not load).
std::unique_ptr<sEmbeddedBmp> MakeEmbeddedGraphic(sBmp& graphic, sBmpHandler* registry);
