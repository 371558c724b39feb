#include "print/design/elements/recordstore.h"

#include "kit/string/zstring.h"

namespace {

constexpr int16_t kRecordVersion = 100;

// The version word of a record; older versions read the same fields.
void PersistRecordVersion(zStoreStream& s) {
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

void PersistBarcodeSpec(zStoreStream& s, BarcodeSpec& spec) {
  PersistRecordVersion(s);
  if (s.IsWriting()) {
    s.PutInt(spec.size).PutInt(spec.flags).PutInt(spec.index).PutInt(spec.symbology);
    s.PutInt(spec.height).PutInt(spec.extent).PutInt(spec.moduleWidth).PutInt(spec.barOption);
    s.PutInt(spec.checkDigitMode).PutInt(spec.textMode);
    s.PutLong(spec.options).PutLong(spec.optionCaps).PutLong(spec.rotationCaps);
  } else {
    s.GetInt(spec.size).GetInt(spec.flags).GetInt(spec.index).GetInt(spec.symbology);
    s.GetInt(spec.height).GetInt(spec.extent).GetInt(spec.moduleWidth).GetInt(spec.barOption);
    s.GetInt(spec.checkDigitMode).GetInt(spec.textMode);
    s.GetLong(spec.options).GetLong(spec.optionCaps).GetLong(spec.rotationCaps);
  }
  PersistCharFilter(s, spec.filter);
  PersistFontSpec(s, spec.textFont);
}
