#include "print/fielddata/datafile/worksheet.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>
#include <string_view>
#include <type_traits>

#include "print/fielddata/datafile/datafile.h"

namespace {

// The label prefixes: left, right, centred, repeated, non-printing.
constexpr std::string_view kLabelPrefixes = "'\"^\\|";

bool IsPrefix(char c) { return kLabelPrefixes.find(c) != std::string_view::npos; }

uint16_t Word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

double Double(const uint8_t* p) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
  return std::bit_cast<double>(bits);
}

struct Cell {
  int32_t column;
  int32_t row;
};

bool IsCell(const WorksheetState& ws) {
  switch (ws.type) {
    case kWksInteger:
    case kWksNumber:
    case kWksLabel:
    case kWksFormula:
    case kWksString: return ws.body.size() >= 5;  // format byte, column, row
    default: return false;
  }
}

Cell CellAt(const WorksheetState& ws) { return {Word(&ws.body[1]), Word(&ws.body[3])}; }

bool Before(Cell a, Cell b) { return a.row < b.row || (a.row == b.row && a.column < b.column); }

// Any failure to read on leaves an end record as the current one, so every
// walk stops there.
int16_t EndHere(WorksheetState& ws, int16_t code) {
  ws.type = kWksEnd;
  ws.body.clear();
  ws.haveNext = false;
  ws.error = code;
  return code;
}

bool ReadHeaderAhead(WorksheetState& ws) {
  uint8_t h[4];
  ws.haveNext = std::fread(h, 1, sizeof h, ws.fd.get()) == sizeof h;
  if (ws.haveNext) {
    ws.nextType = Word(h);
    ws.nextLength = Word(h + 2);
  }
  return ws.haveNext;
}

// Makes the next record current: -1 at the end record, 0 otherwise, or an
// error code.
int16_t ReadRecord(WorksheetState& ws) {
  if (IsCell(ws)) {
    const Cell c = CellAt(ws);
    ws.passedColumn = c.column;
    ws.passedRow = c.row;
    ws.anyCell = true;
    ws.lastCellRow = std::max(ws.lastCellRow, c.row);
  }
  if (!ws.haveNext) return EndHere(ws, kWorksheetShortRecord);
  if (ws.nextLength > WorksheetState::kMaxBody) return EndHere(ws, kWorksheetShortRecord);
  ws.type = ws.nextType;
  ws.body.resize(ws.nextLength);
  const std::size_t got = std::fread(ws.body.data(), 1, ws.body.size(), ws.fd.get());
  if (got < ws.body.size() && ws.type != kWksEnd) return EndHere(ws, kWorksheetShortRecord);
  if (ws.type == kWksEnd) {
    ws.haveNext = false;
    return -1;
  }
  ReadHeaderAhead(ws);  // a missing header shows at the next read
  return 0;
}

int16_t NextCell(WorksheetState& ws) {
  if (ws.type == kWksEnd) return -1;
  do {
    const int16_t answer = ReadRecord(ws);
    if (answer != 0) return answer;
  } while (!IsCell(ws));
  const Cell c = CellAt(ws);
  if (Before(c, {ws.passedColumn, ws.passedRow})) {
    ws.error = kWorksheetOutOfOrder;
    return kWorksheetOutOfOrder;
  }
  return 0;
}

// Reads the beginning-of-file record from the file's start.
bool ReadBeginning(WorksheetState& ws) {
  ws.passedColumn = 0;
  ws.passedRow = 0;
  ws.type = kWksBeginning;
  ws.body.clear();
  if (!ReadHeaderAhead(ws) || ws.nextType != kWksBeginning || ws.nextLength != 2) return false;
  ReadRecord(ws);
  if (ws.type != kWksBeginning || ws.body.size() != 2) return false;
  const uint16_t version = Word(ws.body.data());
  return version == 0x0404 || version == 0x0406;
}

std::string Text(const WorksheetState& ws) {
  const auto start = ws.body.begin() + 5;
  return std::string(start, std::find(start, ws.body.end(), 0));
}

// The cell's text as the "%s" conversion gives it, and the cell's kind;
// value receives a number cell's value.
std::string Decode(WorksheetState& ws, char& kind, double* value = nullptr) {
  switch (ws.type) {
    case kWksInteger: {
      kind = 'i';
      if (ws.body.size() < 7) break;
      const double v = static_cast<int16_t>(Word(&ws.body[5]));
      if (value) *value = v;
      return WorksheetNumberText(v);
    }
    case kWksNumber: {
      kind = 'd';
      if (ws.body.size() < 13) break;
      const double v = Double(&ws.body[5]);
      if (value) *value = v;
      return WorksheetNumberText(v);
    }
    case kWksLabel: {
      kind = 's';
      std::string text = Text(ws);
      if (text.empty() || !IsPrefix(text[0])) text.insert(text.begin(), '\'');
      return text;
    }
    case kWksString: kind = 'g'; return Text(ws);
    case kWksFormula: {
      const auto& b = ws.body;
      // @DATE(year, month, day) of three integer constants.
      if (b.size() == 26 && b[15] == 5 && b[18] == 5 && b[21] == 5 && b[24] == 0x36 && b[25] == 3) {
        kind = 't';
        char text[40];
        std::snprintf(text, sizeof text, "%4.4d%2.2d%2.2d", static_cast<int16_t>(Word(&b[16])) + 1900,
                      static_cast<int16_t>(Word(&b[19])), static_cast<int16_t>(Word(&b[22])));
        return text;
      }
      if (ws.haveNext && ws.nextType == kWksString) {
        kind = 'g';
        if (ReadRecord(ws) == 0 && ws.type == kWksString && ws.body.size() >= 5) return Text(ws);
        return {};
      }
      kind = 'f';
      if (b.size() < 13) break;
      const double v = Double(&b[5]);
      if (value) *value = v;
      return WorksheetNumberText(v);
    }
    default: break;
  }
  kind = ' ';
  return {};
}

// Sets the file back to its start when (column, row) lies at or before the
// cell passed last. False when the file cannot be read again.
bool RewindFor(WorksheetState& ws, int32_t column, int32_t row) {
  if (!(row < ws.passedRow || (row == ws.passedRow && ws.passedColumn >= column))) return true;
  if (std::fseek(ws.fd.get(), 0, SEEK_SET) != 0 || !ReadBeginning(ws)) {
    // A file that cannot be read again from its start has no more data.
    EndHere(ws, kWorksheetRewindFailed);
    ws.fd.reset();
    return false;
  }
  ws.error = 0;
  NextCell(ws);
  return true;
}

// Moves on to the cell at (column, row), passing everything that stands
// before it: 1 the cell is current, 0 there is none there, -1 the row lies
// beyond the data. Every read moves on or leaves the end record current, so
// this ends.
int16_t Locate(WorksheetState& ws, int32_t column, int32_t row) {
  while (ws.type != kWksEnd && (!IsCell(ws) || Before(CellAt(ws), {column, row}))) NextCell(ws);
  if (ws.type == kWksEnd) {
    // The rows up to the last one that holds a cell are records; the
    // cells missing at their end are empty.
    return ws.anyCell && row <= ws.lastCellRow ? 0 : -1;
  }
  const Cell c = CellAt(ws);
  return c.column == column && c.row == row ? 1 : 0;
}

int16_t ScanText(WorksheetState& ws, int32_t column, int32_t row, std::string& text, char& kind) {
  text.clear();
  kind = ' ';
  ws.error = 0;
  if (!ws.fd || !RewindFor(ws, column, row)) return -1;
  const int16_t found = Locate(ws, column, row);
  if (found < 0) return -1;
  if (found == 1) text = Decode(ws, kind);
  return 1;
}

// A number into an integer output: truncated toward zero, held to 64 bits,
// then cut to the output's width as the C conversions do.
int64_t Truncated(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 9.2e18) return INT64_MAX;
  if (v <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(v);
}

// The leading number of a text (blanks, a sign, digits), 0 when there is none.
int64_t TextInteger(std::string_view text) { return std::strtoll(std::string(text).c_str(), nullptr, 10); }

double TextFloating(std::string_view text) {
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  double v = 0;
  if (!(in >> v)) v = 0;
  return v;
}

// One decoded cell, or none (kind ' ' and no text).
struct ScannedCell {
  char kind = ' ';
  std::string text;  // as the "%s" conversion gives it
  double value = 0;  // number cells
  // A text cell's text without its label prefix.
  std::string_view Body() const {
    std::string_view b(text);
    if (kind == 's' && !b.empty() && IsPrefix(b[0])) b.remove_prefix(1);
    return b;
  }
};

bool IsNumberCell(const ScannedCell& cell) { return cell.kind == 'd' || cell.kind == 'f' || cell.kind == 'i'; }
bool IsTextCell(const ScannedCell& cell) { return cell.kind == 's' || cell.kind == 'g'; }

int64_t CellInteger(const ScannedCell& cell) {
  if (IsNumberCell(cell)) return Truncated(cell.value);
  if (IsTextCell(cell)) return TextInteger(cell.Body());
  return 0;
}

double CellFloating(const ScannedCell& cell) {
  if (IsNumberCell(cell)) return cell.value;
  if (IsTextCell(cell)) return TextFloating(cell.Body());
  return 0;
}

// The first character of the cell's text (a date's after its mark).
char CellChar(const ScannedCell& cell) {
  char c = ' ';
  if (IsNumberCell(cell) && !cell.text.empty()) c = cell.text[0];
  if (IsTextCell(cell) && !cell.Body().empty()) c = cell.Body()[0];
  if (cell.kind == 't' && cell.text.size() > 1) c = cell.text[1];
  return c;
}

// Beyond a float's range it is infinite, as the conversion would be.
double AsFloat(double v) {
  if (std::isfinite(v) && std::abs(v) > FLT_MAX) v = std::copysign(INFINITY, v);
  return v;
}

// The caller's target of type T, else null.
template <class T>
T* Target(const WorksheetOutput& out) {
  T* const* target = std::get_if<T*>(&out);
  return target ? *target : nullptr;
}

template <class T, class V>
bool Put(T* target, V value) {
  if (!target) return false;
  *target = static_cast<T>(value);
  return true;
}

// Stores one conversion of cell into out; false when nothing was stored.
bool Store(char conversion, bool isLong, const ScannedCell& cell, const WorksheetOutput& out) {
  if (cell.kind == 't' && conversion != 's' && conversion != 'c') return false;  // a date is text only
  switch (conversion) {
    case 's': return Put(Target<std::string>(out), cell.text);
    case 'c': return Put(Target<char>(out), CellChar(cell));
    case 'd':
    case 'i':
      if (isLong) return Put(Target<int32_t>(out), CellInteger(cell));
      return Put(Target<int16_t>(out), CellInteger(cell));
    case 'D':
    case 'I': return Put(Target<int32_t>(out), CellInteger(cell));
    case 'U': return Put(Target<uint32_t>(out), CellInteger(cell));
    case 'u':
      if (isLong) return Put(Target<uint32_t>(out), CellInteger(cell));
      return Put(Target<uint16_t>(out), CellInteger(cell));
    case 'e':
    case 'f':
      if (isLong) return Put(Target<double>(out), CellFloating(cell));
      return Put(Target<float>(out), AsFloat(CellFloating(cell)));
    default: return false;
  }
}

constexpr std::string_view kConversions = "dDiIuUoOxXefcsnp*";

}  // namespace

bool WorksheetOpen(WorksheetState& ws, const std::filesystem::path& name) {
  ws = WorksheetState{};
  if (name.empty()) {
    ws.error = kWorksheetNoName;
    return false;
  }
  ws.fd.reset(std::fopen(name.c_str(), "rb"));
  if (!ws.fd) {
    ws.error = kWorksheetCannotOpen;
    return false;
  }
  ws.mode = 'r';
  if (!ReadBeginning(ws)) {
    ws.fd.reset();
    ws.error = kWorksheetNotWorksheet;
    return false;
  }
  ws.error = 0;
  return true;
}

int16_t WorksheetClose(WorksheetState& ws) {
  if (ws.fd && std::fclose(ws.fd.release()) != 0) {
    ws.error = kWorksheetCloseFailed;
    return kWorksheetCloseFailed;
  }
  return 0;
}

int16_t WorksheetScan(WorksheetState& ws, int32_t& column, int32_t& row, int32_t restartColumn, std::string_view format,
                      std::span<const WorksheetOutput> outputs) {
  ws.error = 0;
  int32_t c = column;
  const int32_t r = row;
  int16_t count = 0;
  bool first = true;
  std::size_t next = 0;  // the next output
  if (ws.fd && !RewindFor(ws, c, r)) return 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;  // text outside conversions is passed over
    std::size_t j = i + 1;
    bool isLong = false;
    while (j < format.size() && (format[j] == 'l' || format[j] == 'h')) isLong = format[j++] == 'l';
    if (j >= format.size() || kConversions.find(format[j]) == std::string_view::npos) {
      i = j - 1;
      continue;
    }
    const char conversion = format[j];
    i = j;
    const int16_t found = ws.fd ? Locate(ws, c, r) : -1;
    if (found < 0 && first) return -1;
    first = false;
    const bool takesOutput = conversion != '*' && conversion != 'n' && conversion != 'p';
    const WorksheetOutput* out = takesOutput && next < outputs.size() ? &outputs[next] : nullptr;
    if (takesOutput) ++next;
    if (out && std::string_view("oOxX").find(conversion) == std::string_view::npos) {
      ScannedCell cell;
      if (found == 1) cell.text = Decode(ws, cell.kind, &cell.value);
      if (Store(conversion, isLong, cell, *out)) ++count;
    }
    if (c < INT32_MAX) ++c;
  }
  column = restartColumn;
  if (row < INT32_MAX) ++row;
  return count;
}

std::string WorksheetNumberText(double value) {
  if (!std::isfinite(value)) {
    char text[16];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
  }
  if (value == 0) return "0.";
  char e[40];
  std::snprintf(e, sizeof e, "%.15e", value);  // [-]d.ddddddddddddddde[+-]xx
  std::string_view s(e);
  std::string out;
  if (s.front() == '-') {
    out += '-';
    s.remove_prefix(1);
  }
  const std::size_t ePos = s.find('e');
  std::string digits;
  digits += s[0];
  digits.append(s.substr(2, ePos - 2));
  const int exponent = std::atoi(std::string(s.substr(ePos + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (exponent < -1 || exponent >= 16) {
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += digits[0];
    out += '.';
    out.append(digits, 1);
    out += tail;
  } else if (exponent == -1) {
    out += "0.";
    out += digits;
  } else {
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() < whole) digits.append(whole - digits.size(), '0');
    out.append(digits, 0, whole);
    out += '.';
    out.append(digits, whole);
  }
  return out;
}

int16_t ReadWorksheetField(DataFile& file, WorksheetState& ws, std::string& field) {
  field.clear();
  if (file.fieldIndex >= file.fieldCount) {
    file.fieldIndex = 0;
    if (file.row < INT32_MAX) ++file.row;
    return DataFile::kEndOfRecord;
  }
  if (file.fieldIndex == 0) file.recordStart = static_cast<int32_t>(static_cast<uint32_t>(file.row) << 16);
  char kind = ' ';
  if (ScanText(ws, file.fieldIndex, file.row, field, kind) < 0) return DataFile::kEndOfData;
  // Only a label carries a prefix; a formula's string value keeps its
  // first character.
  if (kind == 's' && !field.empty() && IsPrefix(field[0])) field.erase(0, 1);
  if (field == " ") field.clear();
  if (field.size() > DataFile::kFieldLength) field.resize(DataFile::kFieldLength);
  ++file.fieldIndex;
  return DataFile::kField;
}
