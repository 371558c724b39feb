// The graphics registry of a design and its graphics: file graphics read
// from .BMP or .PCX files, and embedded graphics whose bits the design file
// holds. This header holds the classes and their fields; graphics_store.cpp
// the stored forms.
#pragma once

#include <cstdint>
#include <memory>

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

  virtual win::HBITMAP Bitmap() { return bitmap.Get(); }
  virtual void SetHandler(sBmpHandler* registry) { handler = registry; }
  virtual sBmpHandler* Handler() const { return handler; }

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
};

class sFileBmp : public sBmp {
 public:
  sFileBmp() = default;
  // Reads the file at once.
  sFileBmp(const zString& graphicName, sBmpHandler* registry);

  static zClassRecord& Record();
  const zClassRecord& ClassRecord() const override { return Record(); }
  void Persist(zStoreStream& stream) override;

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

  // Registers a graphic; a third is refused with a message and null.
  sBmp* Add(std::unique_ptr<sBmp> graphic);
  // The graphic whose name equals name exactly, or null.
  sBmp* Find(const zString& graphicName) const;
  // Takes graphic out of the registry (count follows) and hands it back;
  // null when it is not registered.
  std::unique_ptr<sBmp> Remove(const sBmp* graphic);

  sConfig* document = nullptr;  // not owned
  int16_t count = 0;
  zOwnerList<sBmp> graphics;
};
