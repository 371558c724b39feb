/*
 * Reads dBase III tables: the header and descriptors are checked once on opening, then
 * fixed-length records pass one at a time through recordBuffer, and field texts and typed values
 * are cut from that buffer by offset and width. DbaseOpen comes first, an optional DbaseSeek moves
 * the file, and DbaseReadRecord must fill the buffer before a field is asked for. ReadDbaseField
 * drives the same steps for a DataFile, whose fieldIndex and recordIndex say what comes next.
 * Failures leave their code in table.error.
 */
#include "print/fielddata/datafile/dbase.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <locale>
#include <sstream>
#include <string_view>

#include "print/fielddata/datafile/datafile.h"

namespace {

constexpr int16_t kBadDescriptor = 8;

// The low byte comes first, whatever the host's byte order: 0x61 0x00 gives 97.
uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Long(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

bool ReadExact(std::FILE* f, void* data, std::size_t size) { return std::fread(data, 1, size, f) == size; }

// Print formats by type, as the table keeps them for writing.
std::string FieldFormat(const DbaseField& f) {
  // The doubled percent signs leave one in the result: an 'N' field of width 8 with 1 decimal gets
  // "%8.1lf", a 'C' field of width 8 "%8c".
  char text[32];
  switch (f.type) {
    case 'C': std::snprintf(text, sizeof text, "%%%dc", f.width); break;
    case 'D':
    case 'M': std::snprintf(text, sizeof text, "%%%dld", f.width); break;
    case 'N': std::snprintf(text, sizeof text, "%%%d.%dlf", f.width, f.decimals); break;
    default: std::snprintf(text, sizeof text, "%%c"); break;
  }
  return text;
}

int16_t Fail(DbaseTable& t, int16_t code) {
  t.error = code;
  return code;
}

// A field descriptor of the header, the field starting at recordLength,
// which moves past it.
void DescribeField(DbaseTable& t, const uint8_t* d, DbaseField& field, int32_t& recordLength) {
  // The name ends at the first NUL or fills all 11 bytes. An empty one keeps the placeholder
  // ReadHeader put there.
  const auto nameEnd = std::find(d, d + 11, 0);
  if (nameEnd != d) field.name.assign(d, nameEnd);
  if (d[11] != 0) field.type = static_cast<char>(d[11]);
  if (field.type == 'N') {
    field.decimals = d[17];
  } else if (d[17] != 0) {
    t.error = kDbaseDecimalsIgnored;  // noted; the table still opens
  }
  field.width = d[16];
  // Offsets are running sums of the widths: from 1, fields of widths 8 and 6 lie at 1 and 9, and
  // recordLength ends at 15.
  field.offset = recordLength;
  recordLength += field.width;
  std::copy(d + 12, d + 16, field.reserved1.begin());
  std::copy(d + 18, d + 32, field.reserved2.begin());
  field.format = FieldFormat(field);
}

// The header's record count is believed only as far as the file holds
// whole records.
int32_t RecordsHeld(const DbaseTable& t, int64_t stated) {
  // Needs headerLength and recordLength set; the latter is at least 1, so the division holds. With
  // a 65-byte header and 5-byte records, a 78-byte file holds (78 - 65) / 5 = 2 records, whatever
  // the header states. If fstat fails, the count is 0.
  struct stat st {};
  int64_t held = 0;
  if (fstat(fileno(t.fd.get()), &st) == 0 && st.st_size > t.headerLength)
    held = (static_cast<int64_t>(st.st_size) - t.headerLength) / t.recordLength;
  return static_cast<int32_t>(std::min<int64_t>({stated, held, INT32_MAX}));
}

int16_t ReadHeader(DbaseTable& t) {
  std::FILE* f = t.fd.get();
  uint8_t h[32];
  if (!ReadExact(f, h, sizeof h)) return Fail(t, kDbaseShortHeader);
  // The top bit is masked off, so 0x83 (with memo) passes like 0x03, while 0x04 is refused.
  if ((h[0] & 0x7F) != 3) return Fail(t, kDbaseNotDbase3);
  const uint16_t headerRecordLength = Word(h + 10);
  t.headerLength = Word(h + 8);
  // A header shorter than one block describes no fields.
  const int n = t.headerLength >= 32 ? t.headerLength / 32 - 1 : 0;
  t.fieldCount = static_cast<uint16_t>(n);
  std::copy(std::begin(h), std::end(h), t.header.begin());
  t.version = h[0];

  // The extra entry 0 stands for the deletion mark, so descriptors are numbered from 1. A 97-byte
  // header gives 97 / 32 - 1 = 2 fields and three entries.
  t.fields.assign(static_cast<std::size_t>(n) + 1, DbaseField{});
  t.fields[0].name = "deleted?";
  t.fields[0].type = '*';
  t.fields[0].width = 1;
  t.fields[0].offset = 0;
  for (auto& d : t.fields) {
    if (&d != &t.fields[0]) d.name = "***NULL***";
    d.format = "%c";
  }
  // Starts at 1 because the deletion mark takes the first byte of each record.
  int32_t recordLength = 1;
  for (int i = 1; i <= n; ++i) {
    uint8_t d[32];
    if (!ReadExact(f, d, sizeof d)) return Fail(t, kDbaseShortHeader);
    DescribeField(t, d, t.fields[static_cast<std::size_t>(i)], recordLength);
  }
  // This equality keeps every field's offset plus width inside the record buffer, which
  // DbaseFieldText relies on.
  if (recordLength != headerRecordLength) return Fail(t, kDbaseBadRecordLength);
  t.recordLength = recordLength;
  uint8_t terminator = 0;
  if (!ReadExact(f, &terminator, 1)) return Fail(t, kDbaseShortHeader);
  if (terminator != 0x0D) return Fail(t, kDbaseNoTerminator);
  if (std::fseek(f, t.headerLength, SEEK_SET) != 0 || std::ftell(f) != t.headerLength)
    return Fail(t, kDbaseCannotPosition);

  t.recordCount = RecordsHeld(t, Long(h + 4));
  t.recordBuffer.assign(static_cast<std::size_t>(t.recordLength) + 1, ' ');
  t.recordBuffer.back() = '\0';
  return 0;
}

}  // namespace

bool DbaseOpen(DbaseTable& table, const std::filesystem::path& name) {
  // Closes a file the table still held and resets logicalDefault too, so a caller sets that after
  // opening.
  table = DbaseTable{};
  if (name.empty()) {
    table.error = kDbaseNoName;
    return false;
  }
  table.fd.reset(std::fopen(name.c_str(), "rb"));
  if (!table.fd) {
    table.error = kDbaseCannotOpen;
    return false;
  }
  table.mode = 'r';
  const int16_t code = ReadHeader(table);
  // The file and descriptors are dropped, but table.error keeps the reason.
  if (code != 0) {
    table.fd.reset();
    table.fields.clear();
    return false;
  }
  table.position = table.headerLength;
  return true;
}

int16_t DbaseClose(DbaseTable& table) {
  // The descriptors and the buffer go in any case; a failed close is told.
  const bool failed = table.fd && std::fclose(table.fd.release()) != 0;
  table.fields.clear();
  table.recordBuffer.clear();
  return failed && table.error != 0 ? table.error : (failed ? int16_t{-1} : int16_t{0});
}

// Moves only the file; recordBuffer keeps the old record until DbaseReadRecord. The offset is
// computed in 64 bits: record 39999 of 6 bytes after a 65-byte header lies at 240059.
int16_t DbaseSeek(DbaseTable& table, int32_t index) {
  if (index < 0 || index >= table.recordCount) return -1;
  const int64_t offset = table.headerLength + static_cast<int64_t>(index) * table.recordLength;
  if (!table.fd || std::fseek(table.fd.get(), static_cast<long>(offset), SEEK_SET) != 0) {
    table.error = kDbaseSeekFailed;
    return kDbaseSeekFailed;
  }
  table.position = offset;
  return 0;
}

// Reads wherever the file stands, so successive calls walk the table. position advances only after
// a whole record.
int16_t DbaseReadRecord(DbaseTable& table) {
  const auto length = static_cast<std::size_t>(table.recordLength);
  if (!table.fd || table.recordBuffer.size() < length ||
      std::fread(table.recordBuffer.data(), 1, length, table.fd.get()) != length) {
    table.error = kDbaseShortRecord;
    return kDbaseShortRecord;
  }
  table.position += table.recordLength;
  return 0;
}

// Leading blanks stay: "   lead " gives "   lead". After DbaseClose the descriptor list is empty,
// so any number ends in the error branch.
std::string DbaseFieldText(DbaseTable& table, int fieldNumber) {
  if (fieldNumber < 1 || fieldNumber > table.fieldCount ||
      static_cast<std::size_t>(fieldNumber) >= table.fields.size()) {
    table.error = kBadDescriptor;
    return {};
  }
  const DbaseField& f = table.fields[static_cast<std::size_t>(fieldNumber)];
  const char* start = table.recordBuffer.data() + f.offset;
  // The text stops at a NUL, as the field's C string did.
  const char* end = std::find(start, start + f.width, '\0');
  std::string text(start, end);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

DbaseValue DbaseFieldValue(DbaseTable& table, int fieldNumber) {
  if (fieldNumber < 0 || fieldNumber > table.fieldCount ||
      static_cast<std::size_t>(fieldNumber) >= table.fields.size() || table.recordBuffer.empty()) {
    table.error = kBadDescriptor;
    return std::string();
  }
  const DbaseField& f = table.fields[static_cast<std::size_t>(fieldNumber)];
  if (fieldNumber == 0) return static_cast<uint8_t>(table.recordBuffer[0] == '*' ? 1 : 0);
  const std::string text = DbaseFieldText(table, fieldNumber);
  // A blank field has no non-blank character, and find_first_not_of gives npos; the min turns that
  // into the text's end, since substr would throw on npos.
  const std::size_t start = std::min(text.size(), text.find_first_not_of(' '));
  const std::string_view digits = std::string_view(text).substr(start);
  switch (f.type) {
    case 'L':
      switch (digits.empty() ? ' ' : digits[0]) {
        case 'T':
        case 't':
        case 'Y':
        case 'y': return uint8_t{1};
        case 'F':
        case 'f':
        case 'N':
        case 'n': return uint8_t{0};
        default: return table.logicalDefault;
      }
    case 'M': {
      int64_t block = 0;
      for (char c : digits) {
        if (c < '0' || c > '9') break;
        // Capped at each digit, so a long run of digits cannot overflow. "17" gives 17, "x" gives
        // 0.
        block = std::min<int64_t>(block * 10 + (c - '0'), INT32_MAX);
      }
      return static_cast<int32_t>(block);
    }
    case 'N': {
      // The number as the C library reads it, in the "C" locale's notation.
      std::istringstream in{std::string(digits)};
      in.imbue(std::locale::classic());
      double value = 0;
      // Text with no number, such as "abc", or one out of range reads as 0.
      if (!(in >> value)) value = 0;
      return value;
    }
    default: return text;
  }
}

int16_t ReadDbaseField(DataFile& file, DbaseTable& table, std::string& field) {
  field.clear();
  // The end of a record is an answer of its own, given after the last field. Two one-field records
  // answer field, end of record, field, end of record, end of data.
  if (file.fieldIndex >= file.fieldCount) {
    file.fieldIndex = 0;
    if (file.recordIndex < file.recordCount) {
      ++file.recordIndex;
      return DataFile::kEndOfRecord;
    }
    return DataFile::kEndOfData;
  }
  if (file.fieldIndex == 0) {
    if (file.recordIndex >= file.recordCount) return DataFile::kEndOfData;
    // recordStart still names the finished record after recordIndex has moved on. The read below
    // is sequential, so the file must already stand at recordIndex: a reposition has to move both.
    file.recordStart = file.recordIndex;
    // A record the file no longer holds whole ends the data.
    if (DbaseReadRecord(table) != 0) return DataFile::kEndOfData;
  }
  const int number = file.fieldIndex + 1;
  const char type = static_cast<std::size_t>(number) < table.fields.size()
                        ? table.fields[static_cast<std::size_t>(number)].type
                        : ' ';
  // A type not listed, such as 'F', still counts as a field, with empty text.
  switch (type) {
    case 'C':
    case 'L':
    case 'M': field = DbaseFieldText(table, number); break;
    case 'N': {
      field = DbaseFieldText(table, number);
      field.erase(0, std::min(field.size(), field.find_first_not_of(' ')));
      break;
    }
    case 'D': {
      const std::string ymd = DbaseFieldText(table, number);
      // "19990315" becomes "03-15-99"; a blank or shorter date stays empty.
      if (ymd.size() >= 8) field = ymd.substr(4, 2) + '-' + ymd.substr(6, 2) + '-' + ymd.substr(2, 2);
      break;
    }
    default: break;
  }
  if (field.size() > DataFile::kFieldLength) field.resize(DataFile::kFieldLength);
  ++file.fieldIndex;
  return DataFile::kField;
}
