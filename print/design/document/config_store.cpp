// The document's stored form.
#include "print/design/document/config.h"
#include "print/design/stream/storableclasses.h"

namespace {

void Int(zStoreStream& s, int16_t& v) { s.IsWriting() ? s.PutInt(v) : s.GetInt(v); }
void Long(zStoreStream& s, int32_t& v) { s.IsWriting() ? s.PutLong(v) : s.GetLong(v); }
void Str(zStoreStream& s, zString& v) { s.IsWriting() ? v.WriteTo(s) : v.ReadFrom(s); }

}  // namespace

// One routine serves both directions, so the order of these calls is the file format: moving,
// adding or dropping one makes existing designs unreadable unless it is tied to the version.
void sConfig::Persist(zStoreStream& s) {
  int16_t version = kVersion;
  if (s.IsWriting()) {
    s.PutInt(version);
  } else {
    version = 0;
    s.GetInt(version);
    // A failed read leaves valid at 1; the failure shows only in the stream's state.
    if (!s.IsOk()) return;
    if (version < kOldestVersion || version > kVersion) {
      valid = 0;  // nothing more of the body is read
      return;
    }
  }
  Str(s, auxTexts[0]);
  Str(s, auxTexts[1]);
  Long(s, pageHeight);
  Long(s, pageWidth);
  Long(s, labelHeight);
  Long(s, labelWidth);
  Long(s, leftMargin);
  Long(s, topMargin);
  Long(s, horizontalGap);
  Long(s, verticalGap);
  Int(s, labelsAcross);
  Int(s, labelsDown);
  s.IsWriting() ? s.PutByte(labelDirection) : s.GetByte(labelDirection);
  Int(s, auxWord3);
  // The stored word is read to keep the position in the stream, then dropped.
  if (!s.IsWriting()) auxWord3 = 0;
  Int(s, auxWord1);
  Int(s, auxWord2);
  Str(s, auxText1);
  Str(s, auxText2);
  Long(s, auxLong1);
  Long(s, auxLong2);
  PersistList(s, dataSources, kDataSourceClasses);
  PersistList(s, images, kImageClasses);
  s.IsWriting() ? s.PutObject(graphics) : s.GetObject(graphics);
  Str(s, printerName);
  Str(s, port);
  Int(s, minDuplicates);
  Int(s, maxDuplicates);
  // Versions 100 and 101 end before this text, so reading it there would run past the document.
  if (s.IsWriting() || version >= 102) Str(s, auxText3);
}
