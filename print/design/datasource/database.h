// Data sources: a data file a design reads its variable data from, with one
// field record per field. This header holds the classes and their stored
// fields; database_store.cpp the stored form.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/string/zstring.h"
#include "print/design/stream/stream.h"
#include "print/fielddata/datafile/datafile.h"

class sDatabaseField : public zStorable {
 public:
  static constexpr int16_t kVersion = 100;

  sDatabaseField() = default;
  sDatabaseField(const sDatabaseField&) = default;
  sDatabaseField& operator=(const sDatabaseField&) = default;
  ~sDatabaseField() override = default;

  static zClassRecord& Record();
  const zClassRecord& ClassRecord() const override { return Record(); }
  void Persist(zStoreStream& stream) override;

  int16_t word1 = 0;
  zString text1;
  zString value;
  zString sampleText;
  int16_t word2 = 0;
  int16_t word3 = 0;
};

// The field records of a data source; an entry that cannot be had answers
// the template.
struct FieldTable {
  int16_t growStep = 1;
  sDatabaseField defaultField;
  std::vector<sDatabaseField> entries;

  int16_t Count() const { return static_cast<int16_t>(entries.size()); }
};

class sDatabase : public zStorable {
 public:
  static constexpr int16_t kVersion = 100;
  // Fields a data source can hold: a field count is int16.
  static constexpr int16_t kMaxFields = 32767;

  sDatabase() = default;
  explicit sDatabase(int32_t newKey) : key(newKey) {}
  ~sDatabase() override;

  static zClassRecord& Record();
  const zClassRecord& ClassRecord() const override { return Record(); }
  void Persist(zStoreStream& stream) override;

  int32_t Key() const { return key; }
  int16_t AtEnd() const { return atEnd; }

  // 1 open, else the new status (-1 not opened, -2 not of fileKind).
  int16_t Open();
  // Makes the 1-based record n current and loads its fields.
  int16_t GoToRecord(int32_t n);
  // Moves n records (only dBase sources move other than by 1); the last
  // field-read answer, or 0 when nothing was read.
  int16_t Advance(int32_t n);
  int16_t Close();
  // Field n's value while open, its sample text while closed; "" for no
  // source or a negative n.
  static zString FieldText(const sDatabase* source, int16_t n);
  // Field n's sample text; "<No Data>" for no source.
  static const zString& FieldStoredText(const sDatabase* source, int16_t n);
  // Field record n, the table grown to hold it; a negative n answers the
  // template.
  sDatabaseField& fieldAt(int16_t n);
  const sDatabaseField* FieldIfAny(int16_t n) const;
  void SetFileName(std::string_view name) { fileName = name; }
  // The design program's file-type list position of fileKind.
  int16_t KindListPosition() const;

  int32_t status = 0;
  zString fileName;
  int16_t atEnd = 0;
  int32_t key = 0;
  int32_t recordNumber = -1;
  int16_t isOpen = 0;
  DataFile file;
  FieldTable fields;
  int16_t extraWord = 0;
  int16_t fieldCount = 0;
  int16_t fileKind = 0;

 private:
  int16_t LoadRecord();
};
