// Data sources at print time: opening the data file, moving from record to
// record and copying each record's fields into the field records.
#include "print/design/datasource/database.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "platform/paths/paths.h"
#include "print/settings/settings.h"

zClassRecord& sDatabaseField::Record() {
  static zClassRecord record = zClassRecord::For<sDatabaseField>("sDatabaseField");
  return record;
}

sDatabase::~sDatabase() = default;

zClassRecord& sDatabase::Record() {
  static zClassRecord record = zClassRecord::For<sDatabase>("sDatabase");
  return record;
}

namespace {

bool IsDbase(int16_t kind) { return kind == DataFile::kDbase || kind == DataFile::kDbaseIII; }

}  // namespace

int16_t sDatabase::Open() {
  const Settings* settings = GetSettings();
  file.delimiter = settings ? settings->delimiter : 44;
  file.fieldIndex = 0;
  file.recordIndex = 0;
  file.kind = fileKind;
  file.fieldCount = fieldCount;
  const int16_t result = file.Open(win::LinuxPath(fileName.view()));
  if (result == 0 || result == -2) {
    status = result == 0 ? -1 : -2;
    // The handle is closed after a failed open whatever it held before.
    isOpen = 0;
    recordNumber = -1;
    return static_cast<int16_t>(status);
  }
  isOpen = 1;
  atEnd = 0;
  recordNumber = 0;
  status = 0;
  return 1;
}

int16_t sDatabase::LoadRecord() {
  int16_t answer = DataFile::kField;
  std::string text;
  // A record shorter than fieldCount leaves every later field empty: the
  // previous record's values would put another record's data on this label.
  for (int16_t i = 0; i < fieldCount; ++i) {
    text.clear();
    if (answer == DataFile::kField) {
      answer = file.ReadField(text);
      if (answer != DataFile::kField) text.clear();
      if (answer == DataFile::kEndOfData) atEnd = 1;
    }
    fieldAt(i).value = zString(text);
  }
  // Fields beyond fieldCount are read and dropped, so that the next move
  // starts at the next record.
  while (answer == DataFile::kField) {
    answer = file.ReadField(text);
    if (answer == DataFile::kEndOfData) atEnd = 1;
  }
  return answer;
}

int16_t sDatabase::GoToRecord(int32_t n) {
  if (!isOpen) return 0;
  if (n <= 0) {
    atEnd = 1;
    return 0;
  }
  if (n != static_cast<int64_t>(recordNumber) + 1) {
    if (IsDbase(file.kind)) {
      // A dBase position is the 0-based record index; a record beyond the
      // table is the end of the data, not the record the file was on.
      if (n > file.RecordCount() || !file.SeekRecord(win::LinuxPath(fileName.view()), n - 1)) {
        atEnd = 1;
        return 0;
      }
    } else {
      // The other kinds position by file offset or worksheet cell, not by
      // record number: read the records before n, from the start when n
      // lies behind.
      int32_t at = recordNumber;
      if (n <= recordNumber) {
        if (Open() != 1) return 0;
        at = 0;
      }
      std::string skipped;
      for (; at < n - 1; ++at) {
        int16_t answer;
        do answer = file.ReadField(skipped);
        while (answer == DataFile::kField);
        if (answer == DataFile::kEndOfData) {
          atEnd = 1;
          return 0;
        }
      }
    }
  }
  recordNumber = n;
  return LoadRecord();
}

int16_t sDatabase::Advance(int32_t n) {
  if (!isOpen || n == 0) return 0;
  const int64_t next = static_cast<int64_t>(recordNumber) + n;
  if (next > std::numeric_limits<int32_t>::max()) {
    atEnd = 1;
    return 0;
  }
  if (n != 1) {
    // The target index is 32-bit: tables of more than 32767 records seek
    // to the record asked for.
    const int64_t target = next - 1;
    if (target < 0 || target >= file.RecordCount() ||
        !file.SeekRecord(win::LinuxPath(fileName.view()), static_cast<int32_t>(target))) {
      atEnd = 1;
      return 0;
    }
  }
  recordNumber = static_cast<int32_t>(next);
  return LoadRecord();
}

int16_t sDatabase::Close() {
  const int16_t result = isOpen ? file.Close() : 0;
  isOpen = 0;
  recordNumber = -1;
  return result;
}

const sDatabaseField* sDatabase::FieldIfAny(int16_t n) const {
  if (n < 0 || static_cast<std::size_t>(n) >= fields.entries.size()) return nullptr;
  return &fields.entries[static_cast<std::size_t>(n)];
}

zString sDatabase::FieldText(const sDatabase* source, int16_t n) {
  if (!source) return {};
  const sDatabaseField* field = source->FieldIfAny(n);
  if (!field) return {};  // an entry not yet grown is empty
  return source->isOpen ? field->value : field->sampleText;
}

const zString& sDatabase::FieldStoredText(const sDatabase* source, int16_t n) {
  if (!source) return NoDataText();
  const sDatabaseField* field = source->FieldIfAny(n);
  return field ? field->sampleText : source->fields.defaultField.sampleText;
}

sDatabaseField& sDatabase::fieldAt(int16_t n) {
  // A negative number selects no field; the table holds at most kMaxFields
  // entries so that its count stays an int16.
  if (n < 0 || n >= kMaxFields) return fields.defaultField;
  const auto want = static_cast<std::size_t>(n) + 1;
  if (want > fields.entries.size()) {
    const std::size_t grown = fields.entries.size() + static_cast<std::size_t>(std::max<int16_t>(fields.growStep, 1));
    fields.entries.resize(std::min<std::size_t>(std::max(grown, want), kMaxFields), sDatabaseField{});
  }
  return fields.entries[static_cast<std::size_t>(n)];
}

int16_t sDatabase::KindListPosition() const {
  // List positions: delimited ASCII, dBase III, DIF, worksheet.
  static constexpr std::array<int16_t, 4> kKinds = {5, 3, 4, 1};
  for (std::size_t i = 0; i < kKinds.size(); ++i)
    if (fileKind > 0 && fileKind == kKinds[i]) return static_cast<int16_t>(i);
  return 4;
}
