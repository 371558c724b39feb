#include "print/fielddata/datafile/datafile.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <system_error>

#include "print/fielddata/datafile/dbase.h"
#include "print/fielddata/datafile/worksheet.h"

namespace {

constexpr int kCtrlZ = 26;

// Detection reads the first line as a 255-character line buffer does.
constexpr std::size_t kDetectLine = 255;
// A DIF line is read whole; this much of it is kept, which holds any value
// the field buffer can take.
constexpr std::size_t kDifLine = 4096;

// Reads one line as DOS text mode does: CR LF ends a line as LF alone does,
// and Ctrl-Z ends the file (it stays unread, so the end holds). At most
// `keep` characters are kept; the rest of a longer line is passed over.
// False at the end of the file with nothing read.
bool ReadDosLine(std::FILE* f, std::string& line, std::size_t keep, bool* endedByLf = nullptr) {
  line.clear();
  bool any = false;
  bool crKept = false;  // the last character was a CR and is in `line`
  if (endedByLf) *endedByLf = false;
  for (;;) {
    const int c = std::getc(f);
    if (c == EOF) break;
    if (c == kCtrlZ) {
      std::ungetc(c, f);
      break;
    }
    any = true;
    if (c == '\n') {
      if (crKept) line.pop_back();
      if (endedByLf) *endedByLf = true;
      break;
    }
    crKept = false;
    if (line.size() < keep) {
      line += static_cast<char>(c);
      crKept = c == '\r';
    }
  }
  return any;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// A record of more fields than a 16-bit index counts stays past its start.
void CountField(int16_t& index) {
  if (index < INT16_MAX) ++index;
}

bool IsRegularFile(const std::filesystem::path& name) {
  std::error_code ec;
  return !name.empty() && std::filesystem::is_regular_file(name, ec);
}

}  // namespace

DataFile::DataFile() = default;
DataFile::~DataFile() = default;
DataFile::DataFile(DataFile&&) noexcept = default;
DataFile& DataFile::operator=(DataFile&&) noexcept = default;

int16_t DataFile::DetectKind(const std::filesystem::path& name) {
  if (!IsRegularFile(name)) return -1;
  {
    WorksheetState ws;
    const bool open = WorksheetOpen(ws, name);
    const bool isWorksheet = open && ws.error == 0;
    WorksheetClose(ws);
    if (isWorksheet) return kWorksheet;
  }
  {
    DbaseTable table;
    // A warning (decimals on a field that is not numeric) does not make the
    // table any less dBase.
    const bool open = DbaseOpen(table, name);
    const bool isDbase = open && (table.error == 0 || table.error == kDbaseDecimalsIgnored);
    DbaseClose(table);
    if (isDbase) return kDbaseIII;
  }
  FilePtr f(std::fopen(name.c_str(), "rb"));
  if (!f) return -1;
  std::string line;
  bool endedByLf = false;
  ReadDosLine(f.get(), line, kDetectLine, &endedByLf);
  if (line.empty() || static_cast<unsigned char>(line[0]) <= kCtrlZ) return 0;
  if (endedByLf && line.size() == 5 && StartsWithNoCase(line, "TABLE")) {
    std::string second;
    ReadDosLine(f.get(), second, kDetectLine);
    return second.starts_with("0,") ? kDif : 0;
  }
  const bool control = std::any_of(line.begin(), line.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c < 32 && c != '\r' && c != '\n' && c != '\t';
  });
  return control ? 0 : kDelimited;
}

int16_t DataFile::Open(const std::filesystem::path& name) {
  Close();
  const int16_t k = DetectKind(name);
  if (k < 0) return 0;
  if (k != kind) return -2;
  dataStart = 0;
  recordIndex = 0;
  recordCount = 0;
  switch (kind) {
    case kWorksheet: {
      auto ws = std::make_unique<WorksheetState>();
      if (!WorksheetOpen(*ws, name)) return 0;
      worksheet_ = std::move(ws);
      fieldIndex = 0;
      row = 0;
      recordStart = 0;
      break;
    }
    case kDbaseIII: {
      auto table = std::make_unique<DbaseTable>();
      if (!DbaseOpen(*table, name)) return 0;
      fieldIndex = 0;
      fieldCount = static_cast<int16_t>(std::min<int>(table->fieldCount, INT16_MAX));
      recordCount = table->recordCount;
      recordStart = 0;
      dbase_ = std::move(table);
      break;
    }
    case kDif:
      if (!OpenDif(name)) return 0;
      break;
    case kDelimited:
      if (!OpenDelimited(name)) return 0;
      break;
    default: return 0;
  }
  state = 0;
  return 1;
}

bool DataFile::OpenDif(const std::filesystem::path& name) {
  fieldIndex = 0;
  stream_.reset(std::fopen(name.c_str(), "rb"));
  if (!stream_) return false;
  std::string line;
  while (ReadDosLine(stream_.get(), line, kDifLine) && !StartsWithNoCase(line, "BOT")) {
  }
  dataStart = static_cast<int32_t>(std::min<long>(std::ftell(stream_.get()), INT32_MAX));
  recordStart = dataStart;
  return true;
}

bool DataFile::OpenDelimited(const std::filesystem::path& name) {
  handle_.reset(std::fopen(name.c_str(), "rb"));
  if (!handle_) return false;
  fieldIndex = 0;
  // A UTF-8 byte-order mark is not part of the first field.
  unsigned char mark[3] = {};
  if (std::fread(mark, 1, 3, handle_.get()) == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF) {
    dataStart = 3;
  }
  std::fseek(handle_.get(), dataStart, SEEK_SET);
  recordStart = dataStart;
  return true;
}

int16_t DataFile::Close() {
  if (worksheet_) WorksheetClose(*worksheet_);
  worksheet_.reset();
  if (dbase_) DbaseClose(*dbase_);
  dbase_.reset();
  stream_.reset();
  handle_.reset();
  return 1;
}

bool DataFile::IsOpen() const { return worksheet_ || dbase_ || stream_ || handle_; }

int16_t DataFile::ReadInto(std::string& field) {
  field.clear();
  switch (kind) {
    case kWorksheet: return worksheet_ ? ReadWorksheetField(*this, *worksheet_, field) : kEndOfData;
    case kDbase:
    case kDbaseIII: return dbase_ ? ReadDbaseField(*this, *dbase_, field) : kEndOfData;
    case kDif: return stream_ ? ReadDif(field) : kEndOfData;
    case kDelimited: return handle_ ? ReadAscii(field) : kEndOfData;
    default: return kEndOfData;
  }
}

int16_t DataFile::ReadField(std::span<char> buffer, int16_t& length) {
  const bool measuring = length < 0;
  long offset = 0;
  const int32_t savedRow = row;
  const int16_t savedFieldIndex = fieldIndex;
  const int16_t savedState = state;
  const int32_t savedRecordIndex = recordIndex;
  if (measuring) {
    if (kind == kDelimited && handle_) offset = std::ftell(handle_.get());
    if (kind == kDif && stream_) offset = std::ftell(stream_.get());
  } else if (!buffer.empty()) {
    buffer[0] = '\0';
  }
  const int16_t answer = ReadInto(field_);
  if (answer < 0) return answer;
  if (!measuring) {
    if (!buffer.empty()) {
      const std::size_t n = std::min({static_cast<std::size_t>(length), buffer.size() - 1, field_.size()});
      std::copy_n(field_.begin(), n, buffer.begin());
      buffer[n] = '\0';
    }
    return kField;
  }
  length = static_cast<int16_t>(field_.size() + 3);
  recordIndex = savedRecordIndex;
  row = savedRow;
  fieldIndex = savedFieldIndex;
  state = savedState;
  if (kind == kDelimited && handle_) std::fseek(handle_.get(), offset, SEEK_SET);
  if (kind == kDif && stream_) std::fseek(stream_.get(), offset, SEEK_SET);
  if ((kind == kDbaseIII || kind == kDbase) && dbase_ && savedFieldIndex == 0) DbaseSeek(*dbase_, recordIndex);
  return kField;
}

int16_t DataFile::ReadField(std::string& text) {
  char buffer[kFieldLength + 1];
  int16_t length = kFieldLength;
  const int16_t answer = ReadField(buffer, length);
  text = buffer;
  return answer;
}

int16_t DataFile::SeekRecord(const std::filesystem::path& name, int32_t position) {
  switch (kind) {
    case kWorksheet: {
      // The worksheet is read again from its start; a file that no longer
      // opens has no more data.
      Close();
      if (Open(name) != 1) return 0;
      const auto p = static_cast<uint32_t>(position);
      fieldIndex = static_cast<int16_t>(p & 0xFFFF);
      row = static_cast<int32_t>(p >> 16);
      recordStart = position;
      return 1;
    }
    case kDbase:
    case kDbaseIII:
      if (!dbase_ || DbaseSeek(*dbase_, position) != 0) return 0;
      recordIndex = position;
      fieldIndex = 0;
      recordStart = position;
      return 1;
    case kDif:
    case kDelimited: {
      fieldIndex = 0;
      std::FILE* f = kind == kDif ? stream_.get() : handle_.get();
      // The byte-order mark stays behind the data.
      const int32_t p = kind == kDelimited ? std::max(position, dataStart) : position;
      if (!f || position < 0 || std::fseek(f, p, SEEK_SET) != 0) return 0;
      recordIndex = p;
      recordStart = p;
      return 1;
    }
    default: recordStart = position; return 1;
  }
}

int16_t DataFile::RecordPosition(int32_t& position) const {
  position = recordStart;
  return 1;
}

int32_t DataFile::RecordCount() const { return dbase_ ? recordCount : 0; }

namespace {

bool IsLineEnd(int ch) { return ch == '\r' || ch == '\n'; }

// One field of a delimited file as its characters come: quotes, blanks and
// tilde escapes. At most kFieldLength characters are stored; the rest of a
// field is dropped.
class AsciiField {
 public:
  explicit AsciiField(std::string& field) : field_(field) {}

  bool Quoted() const { return quote_ != 0; }
  void Take(int c) {
    if (c == ' ') {
      Flush(false);
      if (quote_ != 0 || started_) Store(" ");
    } else if (c == '"' || c == '\'') {
      TakeQuote(c);
    } else if (c == '~') {
      if (escape_) {
        Flush(true);
      } else {
        escape_ = true;
        started_ = true;
      }
    } else if (!escape_) {
      StoreChar(c);
      started_ = true;
    } else {
      TakeEscaped(c);
    }
  }
  // The pending escape as it stands; a field outside quotes loses its
  // trailing blanks.
  void Finish() {
    Flush(false);
    if (started_ && quote_ == 0) {
      while (!field_.empty() && field_.back() == ' ') field_.pop_back();
    }
  }

 private:
  void Store(std::string_view text) {
    field_.append(text.substr(0, DataFile::kFieldLength - std::min(DataFile::kFieldLength, field_.size())));
  }
  void StoreChar(int ch) {
    const char one = static_cast<char>(ch);
    Store(std::string_view(&one, 1));
  }
  // A quote opens only at the start of a field, and closes the one opened.
  void TakeQuote(int c) {
    Flush(false);
    if (quote_ == 0 && !started_) {
      quote_ = c;
      started_ = true;
    } else if (c == quote_) {
      quote_ = 0;
      started_ = false;
    } else {
      StoreChar(c);
    }
  }
  // A character after a tilde: up to three digits; a fourth digit leaves
  // them as they stand, anything else ends the escape.
  void TakeEscaped(int c) {
    if (std::isdigit(c) && digits_.size() < 3) {
      digits_ += static_cast<char>(c);
    } else if (std::isdigit(c)) {
      Store("~" + digits_ + static_cast<char>(c));
      escape_ = false;
      digits_.clear();
    } else {
      Flush(false);
      StoreChar(c);
    }
  }
  // The pending escape as it stands: its character, or the tilde and its
  // digits when they give no character (none, 0, or above 255); `closing`
  // is the tilde that ended it.
  void Flush(bool closing) {
    if (!escape_) return;
    escape_ = false;
    const int value = digits_.empty() ? -1 : std::stoi(digits_);
    if (value >= 1 && value <= 255) {
      StoreChar(value);
    } else if (!digits_.empty()) {
      Store("~" + digits_ + (closing ? "~" : ""));
    } else {
      Store("~");
    }
    digits_.clear();
  }

  std::string& field_;
  int quote_ = 0;         // the open quote character, 0 outside quotes
  bool started_ = false;  // a character of the field has come (leading blanks are dropped)
  bool escape_ = false;   // a tilde escape is pending
  std::string digits_;
};

}  // namespace

std::optional<int16_t> DataFile::AsciiFieldStart(int& c) {
  switch (state) {
    case 0: break;
    case 1:
      fieldIndex = 0;
      state = 0;
      return kEndOfRecord;
    case 2:
      fieldIndex = 0;
      state = 3;
      return kEndOfRecord;
    default:
      fieldIndex = 0;
      state = 0;
      return kEndOfData;
  }
  std::FILE* f = handle_.get();
  c = std::getc(f);
  if (IsLineEnd(c)) {
    // A delimiter just before the line end: an empty last field, and the
    // record ends here.
    if (fieldIndex > 0) {
      CountField(fieldIndex);
      state = 1;
      return kField;
    }
    while (IsLineEnd(c)) c = std::getc(f);  // blank lines, the rest of a CR LF
  }
  if (c == kCtrlZ) std::ungetc(c, f);  // the end of the data holds
  if (c == EOF || c == kCtrlZ) {
    // After a record's line end (or at the start) there is no more data;
    // after a delimiter the last field is empty.
    if (fieldIndex == 0) return kEndOfData;
    CountField(fieldIndex);
    state = 2;
    return kField;
  }
  return std::nullopt;
}

int16_t DataFile::ReadAscii(std::string& field) {
  int c = 0;
  if (const std::optional<int16_t> answer = AsciiFieldStart(c)) return *answer;
  std::FILE* f = handle_.get();
  enum class End { kDelimiter, kLine, kData };
  End end = End::kData;
  AsciiField text(field);
  for (;; c = std::getc(f)) {
    if (c == EOF) break;
    if (c == kCtrlZ) {
      std::ungetc(c, f);
      break;
    }
    if (IsLineEnd(c)) {
      end = End::kLine;
      break;
    }
    if (c == delimiter && !text.Quoted()) {
      end = End::kDelimiter;
      break;
    }
    text.Take(c);
  }
  text.Finish();
  CountField(fieldIndex);
  state = end == End::kData ? 2 : end == End::kLine ? 1 : 0;
  return kField;
}

int16_t DataFile::ReadDif(std::string& field) {
  if (state == 1) {
    state = 0;
    return kEndOfData;
  }
  std::FILE* f = stream_.get();
  if (fieldIndex == 0) recordStart = static_cast<int32_t>(std::min<long>(std::ftell(f), INT32_MAX));
  std::string first;
  std::string second;
  if (!ReadDosLine(f, first, kDifLine)) return kEndOfData;
  if (!ReadDosLine(f, second, kDifLine)) return kEndOfData;
  switch (first.empty() ? '\0' : first[0]) {
    case '-':  // special tuple
      if (StartsWithNoCase(second, "BOT")) {
        fieldIndex = 0;
        return kEndOfRecord;
      }
      if (StartsWithNoCase(second, "EOD")) {
        fieldIndex = 0;
        state = 1;
        return kEndOfRecord;
      }
      break;
    case '0': {  // number; a value marked other than V (NA, ERROR) prints as nothing
      if (!StartsWithNoCase(second, "V")) break;
      std::string_view v = std::string_view(first).substr(std::min<std::size_t>(2, first.size()));
      v.remove_prefix(std::min(v.size(), v.find_first_not_of(", \t")));
      field.assign(v.substr(0, v.find_first_of(" \t")));
      break;
    }
    case '1': {  // string
      // Leading quotes and blanks go, and the closing quote, also when one
      // stray character follows it ("abc" and a blank). A text that ends in
      // a quote loses only that one ("Say "hi"" keeps its inner quotes).
      std::string_view s(second);
      s.remove_prefix(std::min(s.size(), s.find_first_not_of("\" \t")));
      if (!s.empty() && s.back() == '"')
        s.remove_suffix(1);
      else if (s.size() >= 2 && s[s.size() - 2] == '"')
        s.remove_suffix(2);
      field.assign(s);
      break;
    }
    default: break;
  }
  if (field.size() > kFieldLength) field.resize(kFieldLength);
  CountField(fieldIndex);
  return kField;
}
