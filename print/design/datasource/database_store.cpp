// Stored forms of the data sources and their field records.
#include "print/design/datasource/database.h"

namespace {

void Int(zStoreStream& s, int16_t& v) { s.IsWriting() ? s.PutInt(v) : s.GetInt(v); }
void Str(zStoreStream& s, zString& v) { s.IsWriting() ? v.WriteTo(s) : v.ReadFrom(s); }

// The version word; every version reads the same fields.
void Version(zStoreStream& s, int16_t current) {
  int16_t version = current;
  Int(s, version);
}

// The smallest stored field record: a version, two words, three empty texts
// and two words, four bytes each.
constexpr uint64_t kMinFieldBytes = 8 * 4;

}  // namespace

void sDatabaseField::Persist(zStoreStream& s) {
  Version(s, kVersion);
  Int(s, word1);
  Str(s, text1);
  Str(s, value);
  Str(s, sampleText);
  Int(s, word2);
  Int(s, word3);
}

void sDatabase::Persist(zStoreStream& s) {
  Version(s, kVersion);
  s.IsWriting() ? s.PutLong(key) : s.GetLong(key);
  Str(s, fileName);
  Int(s, fileKind);
  Int(s, extraWord);
  Int(s, fieldCount);
  if (s.IsWriting()) {
    for (int16_t i = 0; i < fieldCount; ++i) {
      const auto at = static_cast<std::size_t>(i);
      sDatabaseField field = at < fields.entries.size() ? fields.entries[at] : fields.defaultField;
      s.PutObject(field);
    }
    return;
  }
  // A negative count stands for no field records, as a loop up to it reads.
  if (fieldCount <= 0 || !s.CheckCount(fieldCount, kMinFieldBytes)) return;
  for (int16_t i = 0; i < fieldCount && s.IsOk(); ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (at >= fields.entries.size()) fields.entries.resize(at + 1, fields.defaultField);
    s.GetObject(fields.entries[at]);
  }
}
