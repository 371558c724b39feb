#include "print/fielddata/datafile/worksheet.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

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
    case kWksString:
      return ws.body.size() >= 5;  // format byte, column, row
    default:
      return false;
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

// The cell's text as the "%s" conversion gives it, and the cell's kind.
std::string Decode(WorksheetState& ws, char& kind) {
  switch (ws.type) {
    case kWksInteger:
      kind = 'i';
      if (ws.body.size() < 7) break;
      return WorksheetNumberText(static_cast<int16_t>(Word(&ws.body[5])));
    case kWksNumber:
      kind = 'd';
      if (ws.body.size() < 13) break;
      return WorksheetNumberText(Double(&ws.body[5]));
    case kWksLabel: {
      kind = 's';
      std::string text = Text(ws);
      if (text.empty() || !IsPrefix(text[0])) text.insert(text.begin(), '\'');
      return text;
    }
    case kWksString:
      kind = 'g';
      return Text(ws);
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
      return WorksheetNumberText(Double(&b[5]));
    }
    default:
      break;
  }
  kind = ' ';
  return {};
}

int16_t ScanText(WorksheetState& ws, int32_t column, int32_t row, std::string& text, char& kind) {
  text.clear();
  kind = ' ';
  ws.error = 0;
  if (!ws.fd) return -1;
  if (row < ws.passedRow || (row == ws.passedRow && ws.passedColumn >= column)) {
    if (std::fseek(ws.fd.get(), 0, SEEK_SET) != 0 || !ReadBeginning(ws)) {
      // A file that cannot be read again from its start has no more data.
      EndHere(ws, kWorksheetRewindFailed);
      ws.fd.reset();
      return -1;
    }
    ws.error = 0;
    NextCell(ws);
  }
  // Move on to the cell, passing everything that stands before it. Every
  // read moves on or leaves the end record current, so this ends.
  while (ws.type != kWksEnd && (!IsCell(ws) || Before(CellAt(ws), {column, row}))) NextCell(ws);
  if (ws.type == kWksEnd) {
    // The rows up to the last one that holds a cell are records; the
    // cells missing at their end are empty.
    return ws.anyCell && row <= ws.lastCellRow ? 1 : -1;
  }
  const Cell c = CellAt(ws);
  if (c.column == column && c.row == row) text = Decode(ws, kind);
  return 1;
}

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

int16_t WorksheetScanText(WorksheetState& ws, int32_t column, int32_t row, std::string& text) {
  char kind = ' ';
  return ScanText(ws, column, row, text, kind);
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
