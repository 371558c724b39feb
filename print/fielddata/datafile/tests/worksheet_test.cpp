// The Lotus worksheet reader: a WK1 file written by SheetJS against
// gnumeric's reading of it, cell kinds, the number text, damaged files, and
// repositioning.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "print/fielddata/datafile/datafile.h"
#include "print/fielddata/datafile/tests/helpers.h"
#include "print/fielddata/datafile/worksheet.h"

namespace {

using namespace datafile_test;

// A worksheet laid out record by record.
class Sheet {
 public:
  explicit Sheet(uint16_t version = 0x0406) { Record(0, W(version)); }
  static std::string W(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
  static std::string D(double v) {
    std::string s(8, '\0');
    std::memcpy(s.data(), &v, 8);
    return s;
  }
  static std::string At(int col, int row) { return "\xFF" + W(col) + W(row); }
  Sheet& Record(int type, const std::string& body) {
    bytes += W(type) + W(static_cast<int>(body.size())) + body;
    return *this;
  }
  Sheet& Int(int col, int row, int16_t v) { return Record(13, At(col, row) + W(v)); }
  Sheet& Num(int col, int row, double v) { return Record(14, At(col, row) + D(v)); }
  Sheet& Label(int col, int row, const std::string& t) { return Record(15, At(col, row) + t + '\0'); }
  Sheet& Formula(int col, int row, double v, const std::string& code) {
    return Record(16, At(col, row) + D(v) + W(static_cast<int>(code.size())) + code);
  }
  Sheet& Date(int col, int row, int year, int month, int day) {
    return Formula(col, row, 36234, "\x05" + W(year - 1900) + "\x05" + W(month) + "\x05" + W(day) + "\x36\x03");
  }
  Sheet& String(int col, int row, const std::string& t) { return Record(51, At(col, row) + t + '\0'); }
  Sheet& End() { return Record(1, ""); }
  std::string bytes;
};

TEST(WorksheetNumber, GcvtLikeText) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {42, "42."},
      {12.5, "12.5"},
      {-3.25, "-3.25"},
      {0, "0."},
      {0.1, "0.1"},
      {0.5, "0.5"},
      {1.0 / 3, "0.3333333333333333"},
      {0.05, "5.e-002"},
      {-0.0001234, "-1.234e-004"},
      {1e15, "1000000000000000."},
      {9999999999999998, "9999999999999998."},
      {1e16, "1.e+016"},
      {1.5e300, "1.5e+300"},
      {123456789, "123456789."},
  };
  for (const auto& c : cases) EXPECT_EQ(WorksheetNumberText(c.value), c.text) << c.value;
}

// SheetJS's WK1 against gnumeric's CSV of it: labels lose their prefix (a
// single blank becomes ""), numbers print in the gcvt-like form, an empty
// cell gives "", and the last row, whose last cells are empty, still gives
// its record.
TEST(WorksheetReader, SheetJsFile) {
  const auto rows = ParseCsv(ReadBytes(Fixture("wk1/sheetjs.expected.csv")));
  ASSERT_EQ(rows.size(), 6u);
  Transcript expected;
  for (const auto& row : rows) {
    for (const auto& v : row) expected.push_back(v == " " ? "" : v);
    expected.push_back(kEor);
  }
  expected.push_back(kEod);
  for (bool measure : {false, true}) {
    DataFile f = Opened(Fixture("wk1/sheetjs.wk1"), 1, 4);
    const Transcript t = ReadAll(f, measure);
    ASSERT_EQ(t.size(), expected.size());
    for (std::size_t i = 0; i < t.size(); ++i)
      EXPECT_TRUE(SameValue(t[i], expected[i])) << "answer " << i << ": " << t[i] << " vs " << expected[i];
    EXPECT_EQ(t[6], "12.5");
    EXPECT_EQ(t[7], "42.");
    EXPECT_EQ(t[8], "^up");
    EXPECT_EQ(t[11], "-5.e-002");
    EXPECT_EQ(t[13], "") << "a label of a single blank";
    EXPECT_EQ(t[16], "") << "an empty cell";
    EXPECT_EQ(t[21], "1.e+020");
    EXPECT_EQ(t[22], "123456789.");
    EXPECT_EQ(t[25], "Last");
  }
}

TEST(WorksheetReader, CellKinds) {
  Sheet s;
  s.Label(0, 0, "^Name")
      .Record(8, std::string("\x00\x00\x0A", 3))  // a column width: passed over
      .Num(1, 0, 12.5)
      .Int(2, 0, -42)
      .Date(3, 0, 1999, 3, 15)
      .Formula(0, 1, 7.25, "\x01" + Sheet::D(7.25) + "\x03")
      .Formula(1, 1, 0, "\x01" + Sheet::D(0) + "\x03")
      .String(1, 1, "^12")
      .Label(2, 1, "' ")
      .Label(3, 1, std::string(1000, 'z'))
      .End();
  TempDir dir;
  DataFile f = Opened(dir.Write("t.wk1", s.bytes), 1, 5);
  EXPECT_EQ(ReadAll(f), (Transcript{"Name", "12.5", "-42.", "19990315", "", kEor, "7.25", "^12", "",
                                    std::string(256, 'z'), "", kEor, kEod}));
}

// WorksheetScan's conversions over one row of every cell kind, one
// conversion per cell (a conversion of another column's letter between).
TEST(WorksheetScan, ConversionsByCellKind) {
  Sheet s;
  s.Num(0, 0, 12.75)
      .Int(1, 0, -7)
      .Label(2, 0, "'34.5x")
      .Formula(3, 0, 0, "\x01" + Sheet::D(0) + "\x03")
      .String(3, 0, "9z")
      .Date(4, 0, 1999, 3, 15)
      .Record(13, Sheet::At(6, 0))  // an integer cell too short for its value
      .Num(1, 1, -40000.9)
      .End();
  TempDir dir;
  const auto path = dir.Write("t.wk1", s.bytes);
  // Columns 0 number, 1 integer, 2 label, 3 string value, 4 date, 5 empty,
  // 6 another kind.
  struct Row {
    const char* format;
    std::vector<std::string> want;  // per column; kNone: nothing stored
  };
  const std::string kNone = "(none)";
  const Row rows[] = {
      {"%s", {"12.75", "-7.", "'34.5x", "9z", "19990315", "", ""}},
      {"%d", {"12", "-7", "34", "9", kNone, "0", "0"}},
      {"%ld", {"12", "-7", "34", "9", kNone, "0", "0"}},
      {"%D", {"12", "-7", "34", "9", kNone, "0", "0"}},
      {"%u", {"12", "65529", "34", "9", kNone, "0", "0"}},
      {"%f", {"12.75", "-7", "34.5", "9", kNone, "0", "0"}},
      {"%lf", {"12.75", "-7", "34.5", "9", kNone, "0", "0"}},
      {"%c", {"1", "-", "3", "9", "9", " ", " "}},
  };
  for (const Row& row : rows) {
    for (int column = 0; column < 7; ++column) {
      SCOPED_TRACE(testing::Message() << row.format << " column " << column);
      WorksheetState ws;
      ASSERT_TRUE(WorksheetOpen(ws, path));
      std::string text;
      char c = 0;
      int16_t i16 = 99;
      int32_t i32 = 99;
      uint16_t u16 = 99;
      float f = 99;
      double d = 99;
      const std::string_view conversion = row.format;
      WorksheetOutput out;
      if (conversion == "%s") out = &text;
      if (conversion == "%d") out = &i16;
      if (conversion == "%ld" || conversion == "%D") out = &i32;
      if (conversion == "%u") out = &u16;
      if (conversion == "%f") out = &f;
      if (conversion == "%lf") out = &d;
      if (conversion == "%c") out = &c;
      int32_t col = column, r = 0;
      const int16_t stored = WorksheetScan(ws, col, r, 3, row.format, std::span(&out, 1));
      EXPECT_EQ(col, 3);
      EXPECT_EQ(r, 1);
      const std::string& want = row.want[static_cast<std::size_t>(column)];
      EXPECT_EQ(stored, want == kNone ? 0 : 1);
      if (want == kNone) continue;  // a date stores no number
      std::ostringstream got;
      if (conversion == "%s") got << text;
      if (conversion == "%d") got << i16;
      if (conversion == "%ld" || conversion == "%D") got << i32;
      if (conversion == "%u") got << u16;
      if (conversion == "%f") got << f;
      if (conversion == "%lf") got << d;
      if (conversion == "%c") got << c;
      EXPECT_EQ(got.str(), want);
      WorksheetClose(ws);
    }
  }
  // A number beyond 16 bits is truncated, then cut to the output's width.
  WorksheetState ws;
  ASSERT_TRUE(WorksheetOpen(ws, path));
  int16_t cut = 0;
  const WorksheetOutput out = &cut;
  int32_t column = 1, row = 1;
  EXPECT_EQ(WorksheetScan(ws, column, row, 0, "%d", std::span(&out, 1)), 1);
  EXPECT_EQ(cut, static_cast<int16_t>(-40000));
  WorksheetClose(ws);
}

TEST(WorksheetScan, SeveralCellsInOneScanAndTheEndOfTheData) {
  Sheet s;
  s.Label(0, 0, "^Name").Num(1, 0, 2.5).Int(3, 0, 9).Int(4, 0, 300).Int(0, 1, 1).End();
  TempDir dir;
  WorksheetState ws;
  ASSERT_TRUE(WorksheetOpen(ws, dir.Write("t.wk1", s.bytes)));
  std::string name;
  double price = 0;
  int16_t skipped = 5;
  int16_t qty = 0;
  const WorksheetOutput outs[] = {&name, &price, &skipped, &qty};
  int32_t column = 0, row = 0;
  // One cell per conversion: x takes its output and stores nothing, * takes
  // none; the blank and the word between conversions are passed over.
  EXPECT_EQ(WorksheetScan(ws, column, row, 0, "%s %lf and%x%*%d", outs), 3);
  EXPECT_EQ(name, "^Name");
  EXPECT_EQ(price, 2.5);
  EXPECT_EQ(skipped, 5);
  EXPECT_EQ(qty, 300);
  EXPECT_EQ(row, 1);
  // A type that is not the conversion's stores nothing.
  int32_t wrong = 0;
  const WorksheetOutput mismatched[] = {&wrong};
  EXPECT_EQ(WorksheetScan(ws, column, row, 0, "%d", mismatched), 0);
  // The row after the last cell: the end of the data at the first conversion.
  EXPECT_EQ(WorksheetScan(ws, column, row, 0, "%s", std::span(outs).first(1)), -1);
  // Going back to an earlier row sets the file back to its start.
  row = 0;
  column = 1;
  EXPECT_EQ(WorksheetScan(ws, column, row, 0, "%lf", std::span(outs).subspan(1, 1)), 1);
  EXPECT_EQ(price, 2.5);
  WorksheetClose(ws);
}

TEST(WorksheetReader, VersionCheck) {
  TempDir dir;
  for (const auto& [version, ok] : {std::pair{0x0404, true}, {0x0406, true}, {0x0405, false}}) {
    Sheet s(static_cast<uint16_t>(version));
    s.Label(0, 0, "'a").End();
    const auto p = dir.Write("t.wk1", s.bytes);
    WorksheetState ws;
    EXPECT_EQ(WorksheetOpen(ws, p), ok) << version;
    EXPECT_EQ(ws.error, ok ? 0 : kWorksheetNotWorksheet);
    WorksheetClose(ws);
    EXPECT_EQ(DataFile::DetectKind(p) == 1, ok) << version;
  }
  WorksheetState ws;
  EXPECT_FALSE(WorksheetOpen(ws, ""));
  EXPECT_EQ(ws.error, kWorksheetNoName);
  EXPECT_FALSE(WorksheetOpen(ws, dir.path() / "missing.wk1"));
  EXPECT_EQ(ws.error, kWorksheetCannotOpen);
}

// Damaged files end the data after the cells they hold whole, instead of
// giving empty records without end.
TEST(WorksheetReader, DamagedFilesEnd) {
  Sheet s;
  s.Label(0, 0, "'a").Int(1, 0, 1).Label(0, 1, "'b");
  const std::string cells = s.bytes;
  const std::string tooLong = Sheet::W(15) + Sheet::W(4000) + std::string(4000, 'x');
  const struct {
    const char* what;
    std::string bytes;
    Transcript answers;
  } cases[] = {
      {"no end record", cells, {"a", "1.", kEor, "b", "", kEor, kEod}},
      {"cut inside a record", cells + Sheet::W(15) + Sheet::W(20) + "\xFF", {"a", "1.", kEor, "b", "", kEor, kEod}},
      {"a record longer than the buffer",
       cells + tooLong + Sheet().Label(0, 5, "'z").End().bytes,
       {"a", "1.", kEor, "b", "", kEor, kEod}},
      {"no cells at all", Sheet().End().bytes, {kEod}},
      {"cells out of order", Sheet().Label(1, 0, "'b").Label(0, 0, "'a").End().bytes, {"", "b", kEor, kEod}},
      {"a row without cells",
       Sheet().Label(0, 0, "'a").Label(1, 2, "'c").End().bytes,
       {"a", "", kEor, "", "", kEor, "", "c", kEor, kEod}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    DataFile f = Opened(dir.Write("t.wk1", c.bytes), 1, 2);
    EXPECT_EQ(ReadAll(f, false, 100), c.answers) << c.what;
    DataFile g = Opened(dir.Write("t.wk1", c.bytes), 1, 2);
    EXPECT_EQ(ReadAll(g, true, 100), c.answers) << c.what << " (measured first)";
  }
}

// A reposition opens the file again; reading goes on from the cell the
// position names, also the same cell again.
TEST(WorksheetReader, SeekToRowAndColumn) {
  Sheet s;
  s.Label(0, 0, "'a0").Label(1, 0, "'b0").Label(0, 1, "'a1").Label(1, 1, "'b1").Label(0, 2, "'a2").End();
  TempDir dir;
  const auto p = dir.Write("t.wk1", s.bytes);
  DataFile f = Opened(p, 1, 2);
  std::string text;
  for (int i = 0; i < 4; ++i) f.ReadField(text);  // a0 b0 <-2> a1
  int32_t position = 0;
  f.RecordPosition(position);
  EXPECT_EQ(position, 65536);
  EXPECT_EQ(f.SeekRecord(p, 65536 + 1), 1);
  EXPECT_EQ(ReadAll(f), (Transcript{"b1", kEor, "a2", "", kEor, kEod}));
  EXPECT_EQ(f.SeekRecord(p, 1), 1);
  EXPECT_EQ(ReadAll(f, false, 1), (Transcript{"b0"}));
  EXPECT_EQ(f.SeekRecord(p, 1), 1);
  EXPECT_EQ(ReadAll(f, false, 1), (Transcript{"b0"})) << "the same cell again";
  EXPECT_EQ(f.SeekRecord(p, 2 * 65536), 1);
  EXPECT_EQ(ReadAll(f), (Transcript{"a2", "", kEor, kEod}));
  EXPECT_EQ(f.SeekRecord(dir.path() / "gone.wk1", 0), 0);
  EXPECT_EQ(f.ReadField(text), DataFile::kEndOfData) << "a worksheet that no longer opens has no data";
}

// A worksheet that can no longer be read from its start (here: written over
// while open) ends the data when a cell before the passed one is asked for.
TEST(WorksheetReader, FailedRewindEndsTheData) {
  Sheet s;
  s.Label(0, 0, "'a0");
  // Records passed over, so that the file's start is out of any read buffer.
  for (int i = 0; i < 10; ++i) s.Record(99, std::string(2000, 'f'));
  s.Label(0, 1, "'a1").Label(0, 2, "'a2").End();
  TempDir dir;
  const auto p = dir.Write("t.wk1", s.bytes);
  DataFile f = Opened(p, 1, 1);
  EXPECT_EQ(ReadAll(f, false, 4), (Transcript{"a0", kEor, "a1", kEor}));
  dir.Write("t.wk1", std::string(s.bytes.size(), 'x'));
  f.row = 0;
  f.fieldIndex = 0;
  std::string text;
  EXPECT_EQ(f.ReadField(text), DataFile::kEndOfData);
  f.row = 2;
  f.fieldIndex = 0;
  EXPECT_EQ(f.ReadField(text), DataFile::kEndOfData);
}

}  // namespace
