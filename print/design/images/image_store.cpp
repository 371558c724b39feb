// The stored image body, shared by every image class, and the bitmap
// image's tail.
#include "print/design/elements/recordstore.h"
#include "print/design/images/image.h"

namespace {

// Reads and writes the stored image body with one sequence of calls, the stream's direction
// choosing between get and put. That sequence is the stored format, so moving a call breaks
// existing designs.
void Int(zStoreStream& s, int16_t& v) { s.IsWriting() ? s.PutInt(v) : s.GetInt(v); }
void Long(zStoreStream& s, int32_t& v) { s.IsWriting() ? s.PutLong(v) : s.GetLong(v); }
void Str(zStoreStream& s, zString& v) { s.IsWriting() ? v.WriteTo(s) : v.ReadFrom(s); }

}  // namespace

void sImage::Persist(zStoreStream& s) { PersistImage(s); }

void sImage::PersistImage(zStoreStream& s) {
  int16_t version = kVersion;
  if (s.IsWriting()) {
    s.PutInt(version);
  } else {
    // A read image belongs to no document until AttachToDocument binds it.
    document = nullptr;
    // Starting at 0 makes a version that could not be read count as older than 102, so the two
    // later fields are not expected.
    version = 0;
    s.GetInt(version);
  }
  Long(s, x1);
  Long(s, y1);
  Long(s, x2);
  Long(s, y2);
  Long(s, measuredWidth);
  Long(s, auxLong);
  Int(s, colour);
  Int(s, shade);
  Int(s, lineWidth);
  PersistFontSpec(s, font);
  Int(s, rotation);
  s.IsWriting() ? s.PutObject(elements) : s.GetObject(elements);
  PersistBarcodeSpec(s, barcode);
  Str(s, name);
  if (s.IsWriting() || version >= 102) Int(s, justification);
  if (s.IsWriting() || version >= 103) Str(s, textTemplate);
}

void BitmapImage::Persist(zStoreStream& s) {
  PersistImage(s);
  Str(s, graphicName);
  Int(s, pixelWidth);
  Int(s, pixelHeight);
  Long(s, xScale);
  Long(s, yScale);
  Int(s, auxBitmapWord);
  // Sizes that do not fit 32 bits cannot come from the design program.
  if (!s.IsWriting() && (!SizeFits(pixelWidth, xScale) || !SizeFits(pixelHeight, yScale)))
    s.SetError(zStoreStream::kDamaged);
}
