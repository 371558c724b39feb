// The dBase III reader: a table written by python3-dbf against
// python3-dbfread's reading of it, header checks, field texts, the end of
// the data, and seeks in tables of more than 32767 records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/fielddata/datafile/datafile.h"
#include "print/fielddata/datafile/dbase.h"
#include "print/fielddata/datafile/tests/helpers.h"

namespace {

using namespace datafile_test;

struct FieldDef {
  std::string name;
  char type;
  int width;
  int decimals = 0;
};

// A table laid out byte by byte: header, descriptors, 0x0D, records (each
// record's text after the deletion mark, padded to the widths by the
// caller).
std::string Table(const std::vector<FieldDef>& fields, const std::vector<std::string>& records, uint8_t version = 3,
                  int statedCount = -1) {
  std::string h(32, '\0');
  const int headerLength = 32 * static_cast<int>(fields.size() + 1) + 1;
  int recordLength = 1;
  for (const auto& f : fields) recordLength += f.width;
  const uint32_t count = statedCount < 0 ? static_cast<uint32_t>(records.size()) : static_cast<uint32_t>(statedCount);
  h[0] = static_cast<char>(version);
  for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<char>((count >> (8 * i)) & 0xFF);
  h[8] = static_cast<char>(headerLength & 0xFF);
  h[9] = static_cast<char>(headerLength >> 8);
  h[10] = static_cast<char>(recordLength & 0xFF);
  h[11] = static_cast<char>(recordLength >> 8);
  for (const auto& f : fields) {
    std::string d(32, '\0');
    d.replace(0, f.name.size(), f.name);
    d[11] = f.type;
    d[16] = static_cast<char>(f.width);
    d[17] = static_cast<char>(f.decimals);
    h += d;
  }
  h += '\x0D';
  for (const auto& r : records) h += r;
  return h;
}

// A fixture of tab-separated lines, split into its fields.
auto ReadTsv(const std::string& name) {
  std::string tsv = ReadBytes(Fixture(name));
  for (char& c : tsv) c = c == '\t' ? ',' : c;
  return ParseCsv(tsv);
}

// The table python3-dbf wrote, field by field as python3-dbfread split it:
// C texts lose their trailing blanks, N texts their leading ones, dates
// become MM-DD-YY (a blank date ""), the deleted record reads like any
// other; then the end of the data.
TEST(DbaseReader, PythonDbfTable) {
  const auto lines = ReadTsv("dbase/people.expected.tsv");
  ASSERT_EQ(lines.size(), 5u);
  const auto& names = lines[0];
  ASSERT_EQ(names, (std::vector<std::string>{"NAME", "PRICE", "QTY", "BORN", "OK"}));
  Transcript expected;
  for (std::size_t r = 1; r < lines.size(); ++r) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::string v = lines[r][i];
      while (!v.empty() && v.back() == ' ') v.pop_back();
      if (names[i] == "PRICE" || names[i] == "QTY") v.erase(0, v.find_first_not_of(' '));
      if (names[i] == "BORN") v = v.size() == 8 ? v.substr(4, 2) + "-" + v.substr(6, 2) + "-" + v.substr(2, 2) : "";
      expected.push_back(v);
    }
    expected.push_back(kEor);
  }
  expected.push_back(kEod);
  ASSERT_EQ(expected[3], "03-15-99");
  ASSERT_EQ(expected[18], "Gone") << "the deleted record is last";

  DataFile f;
  f.kind = 3;
  f.fieldCount = 1;  // replaced by the table's
  ASSERT_EQ(f.Open(Fixture("dbase/people.dbf")), 1);
  EXPECT_EQ(f.fieldCount, 5);
  EXPECT_EQ(f.RecordCount(), 4);
  EXPECT_EQ(ReadAll(f), expected);
  DataFile g = Opened(Fixture("dbase/people.dbf"), 3);
  EXPECT_EQ(ReadAll(g, true), expected) << "measured first";
}

TEST(DbaseReader, FieldTexts) {
  TempDir dir;
  const auto p = dir.Write(
      "t.dbf", Table({{"NAME", 'C', 8}, {"AMOUNT", 'N', 8, 1}, {"WHEN", 'D', 8}, {"FLOAT", 'F', 6}, {"OK", 'L', 1}},
                     {std::string(" ") + "   lead " + "    12.5" + "19990315" + " 1.500" + "T",
                      std::string("*") + "tail    " + "       7" + "        " + "ab    " + "?"}));
  DataFile f = Opened(p, 3);
  EXPECT_EQ(ReadAll(f),
            (Transcript{"   lead", "12.5", "03-15-99", "", "T", kEor, "tail", "7", "", "", "?", kEor, kEod}));
}

// Typed reads of the python3-dbf table against python3-dbfread's typed
// reading: the deletion flag, numbers as doubles, logicals as 1, 0 or the
// table's default ("?" in the expectations).
TEST(DbaseReader, TypedReadsOfThePythonDbfTable) {
  const auto lines = ReadTsv("dbase/people.typed.tsv");
  ASSERT_EQ(lines.size(), 5u);
  DbaseTable table;
  ASSERT_TRUE(DbaseOpen(table, Fixture("dbase/people.dbf")));
  table.logicalDefault = 9;
  for (std::size_t r = 1; r < lines.size(); ++r) {
    SCOPED_TRACE(r);
    const auto& want = lines[r];
    ASSERT_EQ(DbaseReadRecord(table), 0);
    EXPECT_EQ(std::get<uint8_t>(DbaseFieldValue(table, 0)), std::stoi(want[0]));
    EXPECT_EQ(std::get<std::string>(DbaseFieldValue(table, 1)), want[1]);
    EXPECT_EQ(std::get<double>(DbaseFieldValue(table, 2)), std::stod(want[2]));
    EXPECT_EQ(std::get<double>(DbaseFieldValue(table, 3)), std::stod(want[3]));
    EXPECT_EQ(std::get<uint8_t>(DbaseFieldValue(table, 5)), want[4] == "?" ? 9 : std::stoi(want[4]));
  }
  DbaseClose(table);
}

TEST(DbaseReader, TypedReadsByFieldType) {
  TempDir dir;
  const auto p = dir.Write("t.dbf", Table({{"OK", 'L', 1}, {"NOTE", 'M', 10}, {"N", 'N', 6, 2}, {"WHEN", 'D', 8}},
                                          {std::string(" ") + "y" + "        17" + "  -1.5" + "19990315",
                                           std::string("*") + "n" + "          " + "      " + "        ",
                                           std::string(" ") + " " + "x         " + "abc   " + "20241231"}));
  const struct {
    int field;
    DbaseValue record1, record2, record3;
  } rows[] = {
      {0, uint8_t{0}, uint8_t{1}, uint8_t{0}},                               // the deletion flag
      {1, uint8_t{1}, uint8_t{0}, uint8_t{7}},                               // a blank logical: the default
      {2, int32_t{17}, int32_t{0}, int32_t{0}},                              // memo block numbers
      {3, -1.5, 0.0, 0.0},                                                   // numbers; no digits read as 0
      {4, std::string("19990315"), std::string(), std::string("20241231")},  // dates as stored
  };
  DbaseTable table;
  ASSERT_TRUE(DbaseOpen(table, p));
  table.logicalDefault = 7;
  for (int record = 0; record < 3; ++record) {
    ASSERT_EQ(DbaseReadRecord(table), 0);
    for (const auto& row : rows) {
      SCOPED_TRACE(testing::Message() << "record " << record + 1 << " field " << row.field);
      const DbaseValue& want = record == 0 ? row.record1 : record == 1 ? row.record2 : row.record3;
      EXPECT_EQ(DbaseFieldValue(table, row.field), want);
    }
  }
  EXPECT_EQ(DbaseFieldValue(table, 5), DbaseValue(std::string()));
  EXPECT_EQ(table.error, 8);
  EXPECT_EQ(DbaseFieldValue(table, -1), DbaseValue(std::string()));
  DbaseClose(table);
}

TEST(DbaseReader, HeaderChecks) {
  const std::vector<FieldDef> fields = {{"A", 'C', 3}, {"B", 'N', 2}};
  const std::string good = Table(fields, {" abc12"});
  std::string badLength = good;
  badLength[10] = 7;  // record length 7, the widths give 6
  std::string noTerminator = good;
  noTerminator[32 * 3] = ' ';
  const struct {
    const char* what;
    std::string bytes;
    bool opens;
    int16_t error;
  } cases[] = {
      {"dBase III", good, true, 0},
      {"with memo (0x83)", Table(fields, {" abc12"}, 0x83), true, 0},
      {"dBase IV (0x04)", Table(fields, {" abc12"}, 0x04), false, kDbaseNotDbase3},
      {"widths differ from the record length", badLength, false, kDbaseBadRecordLength},
      {"no 0x0D after the descriptors", noTerminator, false, kDbaseNoTerminator},
      {"header cut short", good.substr(0, 20), false, kDbaseShortHeader},
      {"descriptors cut short", good.substr(0, 50), false, kDbaseShortHeader},
      {"decimals on a text field: a warning", Table({{"A", 'C', 3, 2}, {"B", 'N', 2}}, {" abc12"}), true,
       kDbaseDecimalsIgnored},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const auto p = dir.Write("t.dbf", c.bytes);
    DbaseTable t;
    EXPECT_EQ(DbaseOpen(t, p), c.opens) << c.what;
    EXPECT_EQ(t.error, c.error) << c.what;
    DbaseClose(t);
    EXPECT_EQ(DataFile::DetectKind(p) == 3, c.opens) << c.what;
  }
  DbaseTable t;
  EXPECT_FALSE(DbaseOpen(t, ""));
  EXPECT_EQ(t.error, kDbaseNoName);
  EXPECT_FALSE(DbaseOpen(t, dir.path() / "missing.dbf"));
  EXPECT_EQ(t.error, kDbaseCannotOpen);
}

TEST(DbaseReader, TheWarningTableReads) {
  TempDir dir;
  DataFile f = Opened(dir.Write("t.dbf", Table({{"A", 'C', 3, 2}}, {" abc", " def"})), 3);
  EXPECT_EQ(ReadAll(f), (Transcript{"abc", kEor, "def", kEor, kEod}));
}

// A file cut inside its last record, and one whose header states more
// records than it holds: the data ends after the last whole record, which
// is not read again.
TEST(DbaseReader, ShortFilesEndTheData) {
  TempDir dir;
  const std::vector<FieldDef> fields = {{"A", 'C', 4}};
  const std::string whole = Table(fields, {" r1  ", " r2  ", " r3  "});
  for (const std::string& bytes : {whole.substr(0, whole.size() - 2), Table(fields, {" r1  ", " r2  "}, 3, 1000)}) {
    DataFile f = Opened(dir.Write("t.dbf", bytes), 3);
    EXPECT_EQ(f.RecordCount(), 2);
    EXPECT_EQ(ReadAll(f), (Transcript{"r1", kEor, "r2", kEor, kEod}));
    EXPECT_EQ(f.SeekRecord("", 2), 0);
  }
  // A table whose records are gone although the header counts them.
  DataFile g = Opened(dir.Write("t.dbf", Table(fields, {}, 3, 5)), 3);
  EXPECT_EQ(ReadAll(g), (Transcript{kEod}));
}

TEST(DbaseReader, SeekInsideAndOutside) {
  TempDir dir;
  std::vector<std::string> records;
  records.reserve(10);
  for (int i = 0; i < 10; ++i) records.push_back(" r" + std::to_string(i) + " ");
  const auto p = dir.Write("t.dbf", Table({{"A", 'C', 3}}, records));
  DbaseTable t;
  ASSERT_TRUE(DbaseOpen(t, p));
  EXPECT_EQ(DbaseSeek(t, 10), -1);
  EXPECT_EQ(DbaseSeek(t, -1), -1);
  EXPECT_EQ(t.error, 0) << "a seek outside the records sets no error";
  EXPECT_EQ(DbaseSeek(t, 9), 0);
  EXPECT_EQ(DbaseReadRecord(t), 0);
  EXPECT_EQ(DbaseFieldText(t, 1), "r9");
  EXPECT_EQ(DbaseFieldText(t, 2), "");
  EXPECT_EQ(DbaseFieldText(t, -1), "") << "a negative field number selects no field";
  EXPECT_EQ(DbaseReadRecord(t), kDbaseShortRecord);
  DbaseClose(t);

  DataFile f = Opened(p, 3);
  int32_t position = -1;
  EXPECT_EQ(f.SeekRecord(p, 7), 1);
  EXPECT_EQ(f.RecordPosition(position), 1);
  EXPECT_EQ(position, 7);
  EXPECT_EQ(ReadAll(f), (Transcript{"r7", kEor, "r8", kEor, "r9", kEor, kEod}));
  EXPECT_EQ(f.SeekRecord(p, 10), 0);
  EXPECT_EQ(f.SeekRecord(p, 2), 1);
  std::string text;
  EXPECT_EQ(f.ReadField(text), 0);
  EXPECT_EQ(text, "r2");
  EXPECT_EQ(f.SeekRecord(p, 0), 1);  // in the middle of a record
  EXPECT_EQ(ReadAll(f, false, 2), (Transcript{"r0", kEor}));
}

// Counts, targets and positions are 32-bit: a table of 40000 records seeks
// past record 32767 and reports its full count.
TEST(DbaseReader, TablesBeyond32767Records) {
  constexpr int kRecords = 40000;
  std::vector<std::string> records;
  records.reserve(kRecords);
  char text[8];
  for (int i = 0; i < kRecords; ++i) {
    std::snprintf(text, sizeof text, " %05d", i);
    records.emplace_back(text);
  }
  TempDir dir;
  const auto p = dir.Write("big.dbf", Table({{"N", 'N', 5}}, records));
  DataFile f = Opened(p, 3);
  EXPECT_EQ(f.RecordCount(), kRecords);
  for (int32_t target : {32767, 32768, 39999, 65535 - 30000}) {
    ASSERT_EQ(f.SeekRecord(p, target), 1) << target;
    std::snprintf(text, sizeof text, "%05d", target);
    EXPECT_EQ(ReadAll(f, false, 2), (Transcript{text, kEor})) << target;
    int32_t position = 0;
    f.RecordPosition(position);
    EXPECT_EQ(position, target);
  }
  EXPECT_EQ(f.SeekRecord(p, kRecords), 0);
}

}  // namespace
