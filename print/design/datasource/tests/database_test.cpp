/*
 * Runs sDatabase against real files: delimited text that a test writes to a temporary folder, and
 * dBase tables kept as fixtures. A test describes a source by file name, kind and field count,
 * opens it, moves it with Advance or GoToRecord, and then compares the field texts, recordNumber
 * and AtEnd. Kind 5 is delimited text here and kind 3 is dBase. Opening loads no record, so a move
 * has to come before the fields hold data.
 */
#include "print/design/datasource/database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "print/settings/settings.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(VTX_TEST_DATA_DIR) / "tests" / "fixtures";

// The process id in the folder name keeps test runs that overlap in time from overwriting each
// other's files.
fs::path WriteFile(const std::string& name, const std::string& bytes) {
  const fs::path dir = fs::temp_directory_path() / ("vtx_database_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path path = dir / name;
  // Binary mode keeps the line ends exactly as given. The stream is a temporary, so it is flushed
  // and closed at the end of this statement, before a source opens the path.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// A source of fieldCount fields over file, not yet open.
void Describe(sDatabase& source, const fs::path& file, int16_t kind, int16_t fieldCount) {
  source.fileName = zString(file.string());
  source.fileKind = kind;
  source.fieldCount = fieldCount;
}

// Copies the texts out, so a result stays as it was when the source moves on.
std::vector<std::string> Values(sDatabase& source) {
  std::vector<std::string> out;
  for (int16_t i = 0; i < source.fieldCount; ++i) out.emplace_back(source.fieldAt(i).value.view());
  return out;
}

using Fields = std::vector<std::string>;

// The line end after "g,h,i" must not count as a fourth, empty record. AtEnd therefore stays 0 on
// the third record and turns 1 only when a fourth is asked for.
TEST(DataSource, DelimitedFileEndsAfterItsLastLineWhateverTheLineEnds) {
  for (const std::string eol : {"\r\n", "\n"}) {
    SCOPED_TRACE(eol.size() == 2 ? "CR LF" : "LF");
    sDatabase source;
    Describe(source,
             WriteFile("three.csv",
                       std::string("a,b,c").append(eol).append("d,e,f").append(eol).append("g,h,i").append(eol)),
             5, 3);
    ASSERT_EQ(source.Open(), 1);
    EXPECT_EQ(source.recordNumber, 0);
    const std::vector<Fields> want = {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}};
    for (const Fields& line : want) {
      source.Advance(1);
      EXPECT_EQ(Values(source), line);
      EXPECT_EQ(source.AtEnd(), 0);
    }
    EXPECT_EQ(source.Advance(1), DataFile::kEndOfData);
    EXPECT_EQ(source.AtEnd(), 1);
    // Running off the end empties the fields; the texts of the last record do not linger.
    EXPECT_EQ(Values(source), (Fields{"", "", ""}));
    EXPECT_EQ(source.Close(), 1);
    // A closed source is at -1, which tells it apart from an open one that has not moved yet, at
    // 0.
    EXPECT_EQ(source.recordNumber, -1);
  }
}

TEST(DataSource, ShortRecordsEmptyTheirLaterFieldsAndLongRecordsDropTheirExtraFields) {
  sDatabase source;
  Describe(source, WriteFile("ragged.csv", "a,b,c\r\nx\r\n1,2,3,4\r\np,q,r\r\n"), 5, 3);
  ASSERT_EQ(source.Open(), 1);
  source.Advance(1);
  source.Advance(1);
  EXPECT_EQ(Values(source), (Fields{"x", "", ""}));  // nothing of "a,b,c" stays
  source.Advance(1);
  EXPECT_EQ(Values(source), (Fields{"1", "2", "3"}));
  // The surplus "4" is consumed with its own line, so this move starts at "p" and not in the
  // middle of the record before.
  source.Advance(1);
  EXPECT_EQ(Values(source), (Fields{"p", "q", "r"}));
}

// Split at the comma, the line would give "a;b" and "c"; split at the semicolon it gives "a" and
// "b,c".
TEST(DataSource, DelimiterComesFromTheSettings) {
  Settings settings;
  settings.delimiter = ';';
  SetProgramSettings(&settings);
  sDatabase source;
  Describe(source, WriteFile("semi.csv", "a;b,c\r\n"), 5, 2);
  ASSERT_EQ(source.Open(), 1);
  source.Advance(1);
  // The settings object is local to this test, so the program-wide pointer to it is cleared before
  // it goes out of scope.
  SetProgramSettings(nullptr);
  EXPECT_EQ(Values(source), (Fields{"a", "b,c"}));
}

// The answer of Open is also kept in status: -1 for a file that is not there, -2 for one that does
// not suit the kind. Moving or closing a source that never opened answers 0.
TEST(DataSource, OpenFailuresLeaveTheSourceClosed) {
  sDatabase missing;
  Describe(missing, "/nonexistent/folder/none.csv", 5, 1);
  EXPECT_EQ(missing.Open(), -1);
  EXPECT_EQ(missing.status, -1);
  EXPECT_EQ(missing.isOpen, 0);
  EXPECT_EQ(missing.Advance(1), 0);
  EXPECT_EQ(missing.GoToRecord(1), 0);
  EXPECT_EQ(missing.Close(), 0);

  // A dBase table described as delimited text: the file exists, so the failure has to differ from
  // that of a missing one.
  sDatabase wrongKind;
  Describe(wrongKind, kFixtures / "ten.dbf", 5, 1);
  EXPECT_EQ(wrongKind.Open(), -2);
  EXPECT_EQ(wrongKind.status, -2);
  EXPECT_EQ(wrongKind.isOpen, 0);
}

TEST(DataSource, DosFileNamesAreMapped) {
  const fs::path file = WriteFile("dos.csv", "z\r\n");
  sDatabase source;
  Describe(source, file, 5, 1);
  // Every slash of the path becomes a backslash, the leading one too, and the source must still
  // reach the same file.
  std::string dos = file.string();
  for (char& c : dos)
    if (c == '/') c = '\\';
  source.fileName = zString(dos);
  ASSERT_EQ(source.Open(), 1);
  source.Advance(1);
  EXPECT_EQ(Values(source), Fields{"z"});
}

TEST(DataSource, OnlyDbaseSourcesSkipOrMoveBack) {
  sDatabase ascii;
  Describe(ascii, WriteFile("two.csv", "a\r\nb\r\nc\r\n"), 5, 1);
  ASSERT_EQ(ascii.Open(), 1);
  // A refused move still sets AtEnd, while recordNumber stays at 0 although three records are
  // left.
  EXPECT_EQ(ascii.Advance(2), 0);
  EXPECT_EQ(ascii.AtEnd(), 1);
  EXPECT_EQ(ascii.recordNumber, 0);

  struct Row {
    int32_t from, count;
    int16_t atEnd;
    int32_t record;
    std::string value;
  };
  // Record n has index n - 1. From 8 by 2 the target is 7 + 2 = 9, the last index; from 9 by 2 it
  // is 10, past the end; from 2 by -2 it is -1. A target outside the table sets AtEnd and keeps
  // the record and its text.
  const Row rows[] = {
      {8, 2, 0, 10, "R10"},  // index 9 is below the count of 10
      {9, 2, 1, 9, "R9"},    // index 10 is not
      {5, -3, 0, 2, "R2"},
      {2, -2, 1, 2, "R2"},  // before the first record
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.from) + " by " + std::to_string(row.count));
    sDatabase source;
    Describe(source, kFixtures / "ten.dbf", 3, 1);
    ASSERT_EQ(source.Open(), 1);
    source.GoToRecord(row.from);
    EXPECT_EQ(source.fieldAt(0).value, "R" + std::to_string(row.from));
    source.Advance(row.count);
    EXPECT_EQ(source.AtEnd(), row.atEnd);
    EXPECT_EQ(source.recordNumber, row.record);
    EXPECT_EQ(source.fieldAt(0).value, row.value);
  }
}

TEST(DataSource, LargeDbaseTablesSeekPastSixteenBits) {
  sDatabase source;
  Describe(source, kFixtures / "large.dbf", 3, 1);
  ASSERT_EQ(source.Open(), 1);
  source.GoToRecord(32766);
  EXPECT_EQ(source.fieldAt(0).value, "32766");
  source.Advance(234);  // index 32999: negative as 16 bits
  EXPECT_EQ(source.AtEnd(), 0);
  EXPECT_EQ(source.fieldAt(0).value, "33000");
  // A jump past the end answers 0 and sets AtEnd, but the source stays on the record it had
  // reached.
  EXPECT_EQ(source.GoToRecord(40000), 0);
  EXPECT_EQ(source.AtEnd(), 1);
  EXPECT_EQ(source.recordNumber, 33000);
}

TEST(DataSource, GoToRecordReachesRecordNOfEveryKind) {
  struct Row {
    const char* what;
    fs::path file;
    int16_t kind;
  };
  const fs::path csv = WriteFile("five.csv", "R1\nR2\nR3\nR4\nR5\n");
  const Row rows[] = {{"delimited", csv, 5}, {"dBase", kFixtures / "ten.dbf", 3}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    sDatabase source;
    Describe(source, row.file, row.kind, 1);
    ASSERT_EQ(source.Open(), 1);
    // The order covers a jump ahead, a step back, a step of one and a skip, so delimited files
    // must reach earlier records here although Advance cannot move them back.
    for (int32_t n : {4, 2, 3, 5}) {
      source.GoToRecord(n);
      EXPECT_EQ(source.recordNumber, n);
      EXPECT_EQ(source.fieldAt(0).value, "R" + std::to_string(n));
      EXPECT_EQ(source.AtEnd(), 0);
    }
    // Records count from 1, so 0 is refused just like a number past the end.
    EXPECT_EQ(source.GoToRecord(0), 0);
    EXPECT_EQ(source.AtEnd(), 1);
  }
  sDatabase past;
  Describe(past, csv, 5, 1);
  ASSERT_EQ(past.Open(), 1);
  EXPECT_EQ(past.GoToRecord(9), 0);
  EXPECT_EQ(past.AtEnd(), 1);
}

TEST(DataSource, FieldTexts) {
  EXPECT_EQ(sDatabase::FieldText(nullptr, 0), "");
  EXPECT_EQ(sDatabase::FieldStoredText(nullptr, 0), "<No Data>");

  sDatabase source;
  Describe(source, WriteFile("one.csv", "live\r\n"), 5, 1);
  source.fieldAt(0).sampleText = zString("sample");
  // Before the source is open, FieldText falls back on the sample; with a record loaded it gives
  // the live value. FieldStoredText gives the sample in both states.
  EXPECT_EQ(sDatabase::FieldText(&source, 0), "sample");
  ASSERT_EQ(source.Open(), 1);
  source.Advance(1);
  EXPECT_EQ(sDatabase::FieldText(&source, 0), "live");
  EXPECT_EQ(sDatabase::FieldStoredText(&source, 0), "sample");
  // A negative field number selects no field.
  EXPECT_EQ(sDatabase::FieldText(&source, -1), "");
  EXPECT_EQ(sDatabase::FieldStoredText(&source, -1), "");
  // Writing through a negative field number must neither grow the table nor reach field 0.
  source.fieldAt(-1).value = zString("stray");
  EXPECT_EQ(source.fields.Count(), 1);
  EXPECT_EQ(sDatabase::FieldText(&source, 0), "live");
}

TEST(DataSource, FieldTableGrowsToTheFieldAsked) {
  sDatabase source;
  for (int16_t i = 0; i < 3; ++i) source.fieldAt(i).value = zString(std::string(1, static_cast<char>(0x61 + i)));
  EXPECT_EQ(source.fields.Count(), 3);
  // Merely asking for field 7 grows the table from 3 entries to 8. The earlier texts survive and
  // the entries in between start out empty.
  source.fieldAt(7);
  EXPECT_EQ(source.fields.Count(), 8);
  EXPECT_EQ(source.fieldAt(2).value, "c");
  for (int16_t i = 3; i < 8; ++i) {
    EXPECT_EQ(source.fieldAt(i).value, "");
    EXPECT_EQ(source.fieldAt(i).word2, 0);
  }
}

TEST(DataSource, KindListPositions) {
  // Kinds 5, 3, 4 and 1 have positions of their own; the others tried, negative and unknown ones
  // included, share position 4.
  const std::pair<int16_t, int16_t> rows[] = {{5, 0}, {3, 1}, {4, 2}, {1, 3}, {2, 4}, {0, 4}, {-1, 4}, {9, 4}};
  for (auto [kind, position] : rows) {
    sDatabase source;
    source.fileKind = kind;
    EXPECT_EQ(source.KindListPosition(), position) << kind;
  }
}

}  // namespace
