// dBase III tables: header and field descriptors checked, records read in
// sequence or by number, the text of each field of the current record.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

class DataFile;

// Error codes of a table (0 = none).
enum DbaseError : int16_t {
  kDbaseNoTable = 1,
  kDbaseDecimalsIgnored = 9,  // a warning: the table still opens
  kDbaseShortRecord = 10,
  kDbaseNoName = 11,
  kDbaseCannotOpen = 13,
  kDbaseShortHeader = 16,
  kDbaseNotDbase3 = 17,
  kDbaseBadRecordLength = 19,
  kDbaseNoTerminator = 20,
  kDbaseCannotPosition = 21,
  kDbaseSeekFailed = 22,
};

struct DbaseField {
  std::string name;  // at most 11 characters
  char type = ' ';
  std::array<uint8_t, 4> reserved1{};
  uint8_t decimals = 0;
  std::array<uint8_t, 14> reserved2{};
  int32_t width = 0;
  int32_t offset = 1;  // in the record; the deletion mark is at 0
  std::string format;  // print format built from type and width (not used when reading)
};

struct DbaseTable {
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, FileCloser> fd;
  char mode = 0;
  uint8_t version = 0;
  int16_t error = 0;
  int32_t recordCount = 0;  // from the header, bounded by the records the file holds
  int64_t position = 0;     // file offset
  uint16_t headerLength = 0;
  int32_t recordLength = 0;  // widths + 1, equal to the header's
  uint16_t fieldCount = 0;
  std::vector<char> recordBuffer;
  // What a logical field whose letter is none of F, N, T, Y reads as
  // (typed reads).
  uint8_t logicalDefault = 0;
  std::array<uint8_t, 32> header{};
  std::vector<DbaseField> fields;  // entry 0 is the deletion mark
};

// True when the table is open; otherwise table.error says why. A warning
// (kDbaseDecimalsIgnored) leaves the table open with the code set.
bool DbaseOpen(DbaseTable& table, const std::filesystem::path& name);
int16_t DbaseClose(DbaseTable& table);
// 0, -1 (index outside the records, no error code) or kDbaseSeekFailed.
int16_t DbaseSeek(DbaseTable& table, int32_t index);
int16_t DbaseReadRecord(DbaseTable& table);  // 0 or kDbaseShortRecord
// The text of descriptor 1..n in the current record, trailing blanks
// dropped; "" (error 8) outside 1..n.
std::string DbaseFieldText(DbaseTable& table, int fieldNumber);

// A typed read of descriptor 0..n in the current record, by the field's
// type: the deletion mark ('*') a flag byte (1 deleted, 0 not), 'L' a byte
// 1 (T, Y) or 0 (F, N, in either case; any other letter the table's
// logicalDefault), 'M' the memo's 32-bit block number (0 for a blank
// field), 'N' a double (0 for a blank field); every other type its text as
// DbaseFieldText gives it. "" (error 8) outside 0..n.
using DbaseValue = std::variant<std::string, uint8_t, int32_t, double>;
DbaseValue DbaseFieldValue(DbaseTable& table, int fieldNumber);

// The dBase reader of the data-file handle: 0 field, -2 end of record, -1
// end of data.
int16_t ReadDbaseField(DataFile& file, DbaseTable& table, std::string& field);
