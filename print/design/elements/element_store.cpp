// Stored forms of the elements and of their list.
#include "print/design/elements/element.h"
#include "print/design/elements/recordstore.h"
#include "print/design/images/image.h"
#include "print/design/stream/storableclasses.h"

namespace {

void PersistVersion(zStoreStream& s, int16_t current, int16_t& version) {
  if (s.IsWriting()) {
    version = current;
    s.PutInt(version);
  } else {
    s.GetInt(version);
  }
}

void Int(zStoreStream& s, int16_t& v) { s.IsWriting() ? s.PutInt(v) : s.GetInt(v); }
void UInt(zStoreStream& s, uint16_t& v) { s.IsWriting() ? s.PutUInt(v) : s.GetUInt(v); }
void Str(zStoreStream& s, zString& v) { s.IsWriting() ? v.WriteTo(s) : v.ReadFrom(s); }

}  // namespace

void LengthRules::Persist(zStoreStream& s, int16_t version) {
  Int(s, pad);
  Int(s, truncate);
  UInt(s, minLength);
  UInt(s, maxLength);
  Str(s, padText);
  Int(s, padAfter);
  if (version >= 104) Int(s, fixedLength);
}

void sElement::Persist(zStoreStream& s) {
  // A copy link read as an object reference is written back in that older
  // form, the only one that holds a link to an image without a name of its
  // own (or one that no list holds): an element of that version lacks none
  // of the later fields, since they were not read.
  const bool byReference = s.IsWriting() && copyByReference && copySource;
  int16_t version = 0;
  PersistVersion(s, byReference ? readVersion : kVersion, version);
  Str(s, caption);
  Int(s, origin);
  Str(s, currentValue);
  Str(s, initialValue);
  lengthRules.Persist(s, version);
  Int(s, extraWord1);
  Int(s, fromDataFile);
  if (s.IsWriting()) {
    s.PutULong(static_cast<uint32_t>(dataSourceKey));
  } else {
    uint32_t key = static_cast<uint32_t>(dataSourceKey);
    s.GetULong(key);
    dataSourceKey = static_cast<int32_t>(key);
  }
  Int(s, fieldNumber);
  Int(s, fromKeyboard);
  Str(s, prompt);
  Int(s, promptMode);
  Int(s, isCounter);
  Int(s, extraWord2);
  Int(s, counterType);
  Int(s, step);
  Int(s, extraWord3);
  Int(s, resetPerLabel);
  Str(s, minimumValue);
  Str(s, maximumValue);
  Int(s, counterMode);
  Str(s, datePattern);
  Str(s, timePattern);
  if (byReference) {
    s.PutInt(1);
    s.PutPointer(copySource);
  } else if (s.IsWriting()) {
    // An element read without being bound has only the name: it still has
    // a copy source.
    const int16_t hasSource = copySource || !copySourceName.empty() ? 1 : 0;
    s.PutInt(hasSource);
    if (hasSource) copySourceName.WriteTo(s);
  } else {
    readVersion = version;
    int16_t hasSource = 0;
    s.GetInt(hasSource);
    if (hasSource) {
      if (version >= 103) {
        copySourceName.ReadFrom(s);
      } else {
        s.GetPointer(copySource, kImageClasses);  // the design owns images, not the element
        copyByReference = true;
      }
    }
  }
  if (version >= 105) PersistCharFilter(s, charFilter);
}

void sElementCombo::Persist(zStoreStream& s) {
  int16_t version = 0;
  PersistVersion(s, kVersion, version);
  lengthRules.Persist(s, version);
  if (!s.IsWriting()) elements.Clear();  // the stored elements replace the list
  PersistList(s, elements, kElementClasses);
  if (version >= 105) PersistCharFilter(s, charFilter);
}
