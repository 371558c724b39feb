// The data-file handle: one reader state per open data file, whatever its
// format (Lotus worksheet, dBase III, DIF, delimited ASCII). It recognises
// the format from the content and hands out the contents one field at a
// time with two markers, the end of a record and the end of the data.
//
// Each data source holds its own DataFile, so several files can be open at
// once; every reader keeps its state (and its field buffer) in the handle.
// File names are Linux paths; the caller maps DOS paths.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

struct DbaseTable;
struct WorksheetState;

class DataFile {
 public:
  // File kinds, as the data sources store them.
  static constexpr int16_t kWorksheet = 1;
  static constexpr int16_t kDbase = 2;  // stored by old designs; detection never reports it
  static constexpr int16_t kDbaseIII = 3;
  static constexpr int16_t kDif = 4;
  static constexpr int16_t kDelimited = 5;

  // Answers of ReadField.
  static constexpr int16_t kField = 0;
  static constexpr int16_t kEndOfRecord = -2;
  static constexpr int16_t kEndOfData = -1;

  // The longest field text; longer fields are cut.
  static constexpr std::size_t kFieldLength = 256;

  DataFile();
  ~DataFile();
  DataFile(DataFile&&) noexcept;
  DataFile& operator=(DataFile&&) noexcept;
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  // -1 missing or unreadable, 0 not recognised, else the kind (never kDbase).
  static int16_t DetectKind(const std::filesystem::path& name);

  // With kind, fieldCount and delimiter set: 1 open, 0 not opened, -2 the
  // content is not of `kind`. An open handle is closed first.
  int16_t Open(const std::filesystem::path& name);
  int16_t Close();  // 1
  bool IsOpen() const;

  // One field: kField, kEndOfRecord or kEndOfData. With length >= 0 the text
  // goes into buffer, at most length characters and never more than the
  // buffer holds with its terminating NUL. With a negative length nothing is
  // copied: length becomes the field's length + 3 and the same field is read
  // again by the next call.
  int16_t ReadField(std::span<char> buffer, int16_t& length);
  // The same, copying the whole field text (at most kFieldLength).
  int16_t ReadField(std::string& text);

  // Positions are those RecordPosition hands out: worksheet row * 65536 +
  // column, dBase 0-based record index, DIF and delimited ASCII a file
  // offset. 1 repositioned, 0 failed.
  int16_t SeekRecord(const std::filesystem::path& name, int32_t position);
  int16_t RecordPosition(int32_t& position) const;  // 1
  int32_t RecordCount() const;                      // dBase: the table's records; 0 otherwise

  // The reader state, set by the data source before Open and kept by the
  // readers as they go.
  int16_t kind = 0;
  int16_t fieldIndex = 0;   // next field in the record (a worksheet's column)
  int32_t recordIndex = 0;  // dBase: current record
  int16_t fieldCount = 0;   // fields per record (dBase: the table's)
  int32_t recordCount = 0;  // dBase: the table's records
  int32_t dataStart = 0;    // DIF: after the header; ASCII: after a byte-order mark
  int16_t delimiter = 44;   // delimited ASCII
  int32_t recordStart = 0;  // position of the current record
  int32_t row = 0;          // worksheet row of the current record
  int16_t state = 0;        // pending marker of the ASCII and DIF readers

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

  int16_t ReadInto(std::string& field);
  // Open's steps for the two text kinds; false when the file does not open.
  bool OpenDif(const std::filesystem::path& name);
  bool OpenDelimited(const std::filesystem::path& name);
  // ReadAscii's step at the start of a field: the answer when a record or
  // the data ends here (or an empty field stands), else none, the field
  // to be read from c on.
  std::optional<int16_t> AsciiFieldStart(int& c);
  int16_t ReadAscii(std::string& field);
  int16_t ReadDif(std::string& field);

  FilePtr handle_;  // delimited ASCII
  FilePtr stream_;  // DIF
  std::unique_ptr<WorksheetState> worksheet_;
  std::unique_ptr<DbaseTable> dbase_;
  std::string field_;  // the field buffer
};
