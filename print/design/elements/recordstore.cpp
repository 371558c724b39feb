/*
 * Writes and reads the character-filter, font and bar-code records field by field, with one
 * function for both directions. The records nest: a bar-code record ends with its filter and its
 * text font, and a font record ends with a filter, each led by its own version word. Nothing in
 * the stream names a field, so the two branches of a function must list the same fields in the
 * same order and width.
 */
#include "print/design/elements/recordstore.h"

#include "kit/string/zstring.h"

namespace {

constexpr int16_t kRecordVersion = 100;

// The version word of a record; older versions read the same fields.
void PersistRecordVersion(zStoreStream& s) {
  // When reading, the stored version lands in this local and is dropped, so no caller can branch
  // on it.
  int16_t version = kRecordVersion;
  if (s.IsWriting())
    s.PutInt(version);
  else
    s.GetInt(version);
}

}  // namespace

void PersistCharFilter(zStoreStream& s, CharFilter& filter) {
  PersistRecordVersion(s);
  if (s.IsWriting()) {
    s.PutLong(filter.classes);
    zString(filter.ExtraChars()).WriteTo(s);
    return;
  }
  s.GetLong(filter.classes);
  zString extra(filter.ExtraChars());
  extra.ReadFrom(s);
  filter.SetExtraChars(extra.view());  // cut to the field
}

void PersistFontSpec(zStoreStream& s, FontSpec& font) {
  PersistRecordVersion(s);
  if (s.IsWriting()) {
    s.PutInt(font.size).PutInt(font.kind).PutInt(font.index);
    zString(font.FaceName()).WriteTo(s);
    s.PutInt(font.family);
    s.PutLong(font.height).PutLong(font.ascent).PutLong(font.externalLeading).PutLong(font.averageWidth);
    s.PutLong(font.style).PutLong(font.styleCaps);
  } else {
    s.GetInt(font.size).GetInt(font.kind).GetInt(font.index);
    // The name is read into a string first and reaches the record only through SetFaceName.
    zString face(font.FaceName());
    face.ReadFrom(s);
    font.SetFaceName(face.view());
    s.GetInt(font.family);
    s.GetLong(font.height).GetLong(font.ascent).GetLong(font.externalLeading).GetLong(font.averageWidth);
    s.GetLong(font.style).GetLong(font.styleCaps);
  }
  // rotationCaps, driverWord and the reserved bytes are not stored.
  PersistCharFilter(s, font.filter);
}

void PersistBarcodeSpec(zStoreStream& s, BarcodeSpec& desc) {
  PersistRecordVersion(s);
  if (s.IsWriting()) {
    s.PutInt(desc.size).PutInt(desc.flags).PutInt(desc.index).PutInt(desc.symbology);
    s.PutInt(desc.height).PutInt(desc.extent).PutInt(desc.moduleWidth).PutInt(desc.barOption);
    s.PutInt(desc.checkDigitMode).PutInt(desc.textMode);
    s.PutLong(desc.options).PutLong(desc.optionCaps).PutLong(desc.rotationCaps);
  } else {
    s.GetInt(desc.size).GetInt(desc.flags).GetInt(desc.index).GetInt(desc.symbology);
    s.GetInt(desc.height).GetInt(desc.extent).GetInt(desc.moduleWidth).GetInt(desc.barOption);
    s.GetInt(desc.checkDigitMode).GetInt(desc.textMode);
    s.GetLong(desc.options).GetLong(desc.optionCaps).GetLong(desc.rotationCaps);
  }
  PersistCharFilter(s, desc.filter);
  // The nested font brings a second filter, separate from the bar code's own one above.
  PersistFontSpec(s, desc.textFont);
}
