// Lotus 1-2-3 worksheets (WKS, version 0x0404, and WK1, version 0x0406):
// rows are records and columns fields. The file's records are walked
// forward with one record header read ahead; a cell before the one passed
// last sets the file back to its start.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class DataFile;

// Error codes of a worksheet (0 = none).
enum WorksheetError : int16_t {
  kWorksheetCloseFailed = 25,
  kWorksheetShortRecord = 27,  // a record came back short, or the file ended without its end record
  kWorksheetRewindFailed = 35,
  kWorksheetOutOfOrder = 36,  // noted only
  kWorksheetNoName = 37,
  kWorksheetCannotOpen = 38,
  kWorksheetNotWorksheet = 39,
};

// Record types the reader uses.
enum WorksheetRecord : uint16_t {
  kWksBeginning = 0,
  kWksEnd = 1,
  kWksInteger = 13,
  kWksNumber = 14,
  kWksLabel = 15,
  kWksFormula = 16,
  kWksString = 51,
};

struct WorksheetState {
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  // The largest record body held: the reader's 2071-byte buffer less the
  // current and the next record header.
  static constexpr std::size_t kMaxBody = 2071 - 8;

  std::unique_ptr<std::FILE, FileCloser> fd;
  char mode = 0;
  int16_t error = 0;
  int32_t passedColumn = 0;
  int32_t passedRow = 0;
  // The current record.
  uint16_t type = kWksBeginning;
  std::vector<uint8_t> body;
  // The next record's header, read ahead.
  bool haveNext = false;
  uint16_t nextType = 0;
  uint16_t nextLength = 0;
  // Whether any cell was passed, and the last row that holds one.
  bool anyCell = false;
  int32_t lastCellRow = -1;
};

bool WorksheetOpen(WorksheetState& ws, const std::filesystem::path& name);  // else ws.error
int16_t WorksheetClose(WorksheetState& ws);                                 // 0 or kWorksheetCloseFailed

// Where one conversion of a scan stores its value: 's' a string, 'c' a
// char, 'd' and 'i' an int16_t ('l': int32_t), 'D' and 'I' an int32_t, 'u'
// a uint16_t ('l': uint32_t), 'U' a uint32_t, 'e' and 'f' a float ('l': a
// double). 'o', 'O', 'x' and 'X' take an output and store nothing; '*', 'n'
// and 'p' take none. An output of another type than its conversion's
// stores nothing.
using WorksheetOutput =
    std::variant<std::monostate, std::string*, char*, int16_t*, uint16_t*, int32_t*, uint32_t*, float*, double*>;

// Reads the cells of row from column on, one per conversion of format (a
// '%', size letters 'l' or 'h', a conversion letter; other text is passed
// over), into outputs in order. A cell that is not there stores the empty
// value (0, a blank, ""). Numbers into integers are truncated; a label
// converts without its prefix; a date cell is text only. Answers the
// values stored, or -1 when the row lies beyond the data at the first
// conversion; then column := restartColumn and row + 1.
int16_t WorksheetScan(WorksheetState& ws, int32_t& column, int32_t& row, int32_t restartColumn, std::string_view format,
                      std::span<const WorksheetOutput> outputs);

// A number as the worksheet prints it: 16 significant digits, fixed-point
// with trailing zeros dropped and the point kept ("42."), exponent form
// below 0.1 and from 1e16 on.
std::string WorksheetNumberText(double value);

// The worksheet reader of the data-file handle: 0 field, -2 end of record,
// -1 end of data.
int16_t ReadWorksheetField(DataFile& file, WorksheetState& ws, std::string& field);
