// The data-file handle: kind detection, open, copying and measuring reads,
// repositioning, and the two text readers (delimited ASCII and DIF).
#include <gtest/gtest.h>

#include <string>

#include "print/fielddata/datafile/datafile.h"
#include "print/fielddata/datafile/tests/helpers.h"

namespace {

using namespace datafile_test;

// One file content and the kind DetectKind must report for it; 0 means the file was read but
// matches no known kind.
struct DetectCase {
  const char* what;
  std::string bytes;
  int16_t kind;
};

// Every content goes under the same name "f", each write replacing the last, so neither a name nor
// an extension can influence the answer.
TEST(DataFileDetect, KindFromContent) {
  // Literals such as "\x1A" "a,b\n" are split because a hex escape takes in every hex digit after
  // it, and a would be one. In the last case the control bytes stand behind Ctrl-Z, so they do not
  // count against the first line, whereas the form feed inside a first line does.
  const DetectCase cases[] = {
      {"delimited, CR LF", "a,b\r\nc,d\r\n", 5},
      {"delimited, tab and a lone CR", "a\tb\rc\n", 5},
      {"delimited with a byte-order mark", "\xEF\xBB\xBFName,City\n", 5},
      {"DIF", "TABLE\n0,1\n\"\"\n", 4},
      {"DIF with CR LF, any case", "table\r\n0,1\r\n\"\"\r\n", 4},
      {"TABLE without 0, after it", "TABLE\n1,0\n", 0},
      {"TABLE with more on its line", "TABLES\n0,1\n", 5},
      {"form feed in the first line", "a,b\fc\n", 0},
      {"empty first line", "\na,b\n", 0},
      {"Ctrl-Z first",
       "\x1A"
       "a,b\n",
       0},
      {"empty file", "", 0},
      {"Ctrl-Z ends the first line", "a,b\x1A\x01\x02", 5},
  };
  TempDir dir;
  for (const auto& c : cases) {
    EXPECT_EQ(DataFile::DetectKind(dir.Write("f", c.bytes)), c.kind) << c.what;
  }
  // A path that cannot be read as a file gives -1, which keeps it apart from the empty file above
  // with its 0.
  EXPECT_EQ(DataFile::DetectKind(dir.path() / "missing"), -1);
  EXPECT_EQ(DataFile::DetectKind(dir.path()), -1) << "a folder";
  EXPECT_EQ(DataFile::DetectKind(""), -1);
  EXPECT_EQ(DataFile::DetectKind(Fixture("dbase/people.dbf")), 3);
  EXPECT_EQ(DataFile::DetectKind(Fixture("wk1/sheetjs.wk1")), 1);
  EXPECT_EQ(DataFile::DetectKind(Fixture("dif/gnumeric.dif")), 4);
  EXPECT_EQ(DataFile::DetectKind(Fixture("dif/gnumeric-crlf.dif")), 4);
  EXPECT_EQ(DataFile::DetectKind(Fixture("ascii/bom.csv")), 5);
}

// Open answers 1 when the detected kind equals the one set in the handle, 0 when the file is
// missing, and -2 when the kinds differ or the content is not recognised. The kind must therefore
// be set before Open is called.
TEST(DataFileOpen, AnswersAndKindCheck) {
  TempDir dir;
  const auto csv = dir.Write("a.csv", "a,b\n");
  const auto ff = dir.Write("ff.txt", "a\fb\n");
  struct {
    fs::path name;
    int16_t kind;
    int16_t answer;
  } cases[] = {
      {csv, 5, 1},
      {csv, 4, -2},
      {dir.path() / "missing.csv", 5, 0},
      {ff, 5, -2},                           // not recognised
      {Fixture("dbase/people.dbf"), 2, -2},  // detection reports 3 for every table
      {Fixture("dbase/people.dbf"), 3, 1},
      {Fixture("dbase/people.dbf"), 5, -2},
      {Fixture("wk1/sheetjs.wk1"), 1, 1},
      {Fixture("dif/gnumeric.dif"), 4, 1},
      {csv, 9, -2},
  };
  for (const auto& c : cases) {
    DataFile f;
    f.kind = c.kind;
    EXPECT_EQ(f.Open(c.name), c.answer) << c.name << " as " << c.kind;
    EXPECT_EQ(f.IsOpen(), c.answer == 1);
    // Close answers 1 after a refused Open too, so a caller may close without asking first whether
    // the file opened.
    EXPECT_EQ(f.Close(), 1);
    EXPECT_FALSE(f.IsOpen());
  }
}

// No file is opened here at all. Answering with the end of the data lets a loop that reads until
// kEndOfData stop instead of spinning.
TEST(DataFileOpen, ReadsOnAKindOutsideTheRangeEndTheData) {
  DataFile f;
  f.kind = 7;
  std::string text;
  EXPECT_EQ(f.ReadField(text), DataFile::kEndOfData);
  f.kind = 5;  // never opened
  EXPECT_EQ(f.ReadField(text), DataFile::kEndOfData);
}

// The delimiter is a character code, 44 being the comma. It stands last so that most cases can
// leave it out.
struct AsciiCase {
  const char* what;
  std::string bytes;
  Transcript answers;
  int16_t delimiter = 44;
};

TEST(DelimitedReader, AnswersPerFile) {
  // A field holds at most 256 characters. The 300 x's are cut to this, and the rest is skipped up
  // to the delimiter, so "y" still comes out as the next field.
  const std::string cut(256, 'x');
  // An escape is a tilde and up to three digits: in "~065~12" code 65 gives A, the closing tilde
  // is swallowed and 12 follows as text. A letter, blank or quote also ends an escape but stays in
  // the field. Values of 0 or above 255 leave the text as typed, and the cut still applies: 254
  // x's and "~999~" keep only "~9", making 256. Doubled quotes vanish here ("a""b" gives ab),
  // unlike in ParseCsv. A last record without a line end still gets its end-of-record marker.
  const AsciiCase cases[] = {
      {"CR LF", "a,b\r\nc,d\r\n", {"a", "b", kEor, "c", "d", kEor, kEod}},
      {"LF alone ends cleanly", "a,b\nc,d\n", {"a", "b", kEor, "c", "d", kEor, kEod}},
      {"no final line end", "a,b\r\nc,d", {"a", "b", kEor, "c", "d", kEor, kEod}},
      {"blank lines between records", "a\r\n\r\n\nb\r\n\r\n", {"a", kEor, "b", kEor, kEod}},
      {"delimiter at a line end", "a,b,\nc,d\n", {"a", "b", "", kEor, "c", "d", kEor, kEod}},
      {"delimiter at a CR LF line end", "a,\r\nc\r\n", {"a", "", kEor, "c", kEor, kEod}},
      {"delimiter at the end of the data", "a,b,", {"a", "b", "", kEor, kEod}},
      {"empty fields", ",,x\n", {"", "", "x", kEor, kEod}},
      {"apostrophe inside a field", "O'Brien,Smith,12\n", {"O'Brien", "Smith", "12", kEor, kEod}},
      {"quotes inside a field", "5\" pipe,x\n", {"5\" pipe", "x", kEor, kEod}},
      {"double quotes keep the delimiter", "\"a,b\",c\n", {"a,b", "c", kEor, kEod}},
      {"apostrophes quote at a field start", "'a, b',c\n", {"a, b", "c", kEor, kEod}},
      {"the other quote inside quotes", "\"it's\",'say \"x\"'\n", {"it's", "say \"x\"", kEor, kEod}},
      {"doubled quotes", "\"a\"\"b\"\n", {"ab", kEor, kEod}},
      {"blanks", "  lead  ,\"  in  \"  ,  \n", {"lead", "  in  ", "", kEor, kEod}},
      {"escape with a closing tilde", "~065~12\n", {"A12", kEor, kEod}},
      {"escape ended by a letter", "~65x,~9\n", {"Ax", "\t", kEor, kEod}},
      {"escape above 255", "~999,~999~\n", {"~999", "~999~", kEor, kEod}},
      {"four digits", "~1234\n", {"~1234", kEor, kEod}},
      {"two tildes, a lone tilde", "~~,x~\n", {"~", "x~", kEor, kEod}},
      {"escape of value 0 stays", "~0~,~000,a~00b\n", {"~0~", "~000", "a~00b", kEor, kEod}},
      {"escape ended by a blank or a quote", "~66 x,~67\"\n", {"B x", "C\"", kEor, kEod}},
      {"Ctrl-Z ends the data",
       "ab\x1A"
       "cd,e\n",
       {"ab", kEor, kEod}},
      {"Ctrl-Z after a line end",
       "a\r\n\x1A"
       "b\r\n",
       {"a", kEor, kEod}},
      {"tab delimiter", "a\tb c\t\n", {"a", "b c", "", kEor, kEod}, 9},
      {"semicolon delimiter keeps commas", "1,5;2\n", {"1,5", "2", kEor, kEod}, ';'},
      {"long field is cut", std::string(300, 'x') + ",y\n", {cut, "y", kEor, kEod}},
      {"escapes at the cut stay bounded",
       std::string(254, 'x') + "~999~,y\n",
       {std::string(254, 'x') + "~9", "y", kEor, kEod}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    // The field count of 3 does not shape the answers: records end at line ends, so a line with
    // one field gives one field and no padding.
    DataFile f = Opened(dir.Write("t.csv", c.bytes), 5, 3, c.delimiter);
    EXPECT_EQ(ReadAll(f), c.answers) << c.what;
    f.Close();
    // The second pass starts on a fresh handle and measures before each read. Measuring must leave
    // the field in place, and reports its length plus 3, so "A12" measures 6.
    DataFile g = Opened(dir.Write("t.csv", c.bytes), 5, 3, c.delimiter);
    EXPECT_EQ(ReadAll(g, true), c.answers) << c.what << " (measured first)";
  }
}

TEST(DelimitedReader, TheEndOfTheDataHolds) {
  TempDir dir;
  DataFile f = Opened(dir.Write("t.csv",
                                "a\x1A"
                                "b\n"),
                      5);
  // ReadAll stops at the first end of the data. The two reads after it must not run on into the
  // "b" behind Ctrl-Z.
  EXPECT_EQ(ReadAll(f), (Transcript{"a", kEor, kEod}));
  std::string text;
  EXPECT_EQ(f.ReadField(text), DataFile::kEndOfData);
  EXPECT_EQ(f.ReadField(text), DataFile::kEndOfData);
}

// Files written by python3's csv module: CR LF, LF alone, and UTF-8 with a
// byte-order mark, all three the same records.
TEST(DelimitedReader, PythonCsvFiles) {
  const Transcript expected = {"Name", "City",  "Qty", kEor, "O'Brien", "Dublin, IE", "12",
                               kEor,   "Smith", "",    "3",  kEor,      kEod};
  for (const char* name : {"ascii/crlf.csv", "ascii/lf.csv", "ascii/bom.csv"}) {
    DataFile f = Opened(Fixture(name), 5, 3);
    EXPECT_EQ(ReadAll(f), expected) << name;
  }
}

TEST(DelimitedReader, SeekToAnOffset) {
  TempDir dir;
  const auto p = dir.Write("t.csv", "a,b\r\nc,d\r\n");
  DataFile f = Opened(p, 5, 2);
  int32_t position = -1;
  // For delimited text a position is a byte offset: "a,b\r\n" takes 5 bytes, so the second record
  // starts at 5.
  EXPECT_EQ(f.RecordPosition(position), 1);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(f.SeekRecord(p, 5), 1);
  EXPECT_EQ(f.RecordPosition(position), 1);
  EXPECT_EQ(position, 5);
  EXPECT_EQ(ReadAll(f), (Transcript{"c", "d", kEor, kEod}));
  // The previous ReadAll ran to the end of the data, so this seek must also clear that state, or
  // the first read would answer kEndOfData.
  EXPECT_EQ(f.SeekRecord(p, 0), 1);
  EXPECT_EQ(ReadAll(f), (Transcript{"a", "b", kEor, "c", "d", kEor, kEod}));
  // A negative offset is refused with 0. Text files report a record count of 0, whatever they
  // hold.
  EXPECT_EQ(f.SeekRecord(p, -4), 0);
  EXPECT_EQ(f.RecordCount(), 0);

  // Back to the start of a file with a byte-order mark: the mark stays out.
  const auto bom = Fixture("ascii/bom.csv");
  DataFile g = Opened(bom, 5, 3);
  std::string text;
  g.ReadField(text);
  EXPECT_EQ(g.SeekRecord(bom, 0), 1);
  EXPECT_EQ(g.ReadField(text), 0);
  EXPECT_EQ(text, "Name");
}

TEST(DelimitedReader, SeekKeepsAPendingMarker) {
  TempDir dir;
  const auto p = dir.Write("t.csv", "a\r\nb\r\n");
  DataFile f = Opened(p, 5, 1);
  std::string text;
  ASSERT_EQ(f.ReadField(text), 0);  // "a", its line end pending
  EXPECT_EQ(f.SeekRecord(p, 3), 1);
  // The marker belongs to the record left behind, not to the one at offset 3, so a caller who
  // seeks in the middle of a record gets this one answer first.
  EXPECT_EQ(f.ReadField(text), DataFile::kEndOfRecord);
  EXPECT_EQ(ReadAll(f), (Transcript{"b", kEor, kEod}));
}

TEST(DataFileRead, CopyIsBoundedByLengthAndBuffer) {
  TempDir dir;
  DataFile f = Opened(dir.Write("t.csv", "abcdefgh,ijklmnop,qr\n"), 5, 3);
  char small[5];
  // On input, length limits the characters copied and leaves out the terminator, while the span's
  // size includes it: 5 chars hold "abcd". The uncopied rest of the field is dropped, so the next
  // read starts at "ijklmnop".
  int16_t length = 256;
  EXPECT_EQ(f.ReadField(small, length), 0);
  EXPECT_STREQ(small, "abcd");
  char big[20];
  length = 2;
  EXPECT_EQ(f.ReadField(big, length), 0);
  EXPECT_STREQ(big, "ij");
  EXPECT_EQ(length, 2);
  // An empty buffer with a length of 0 or more still consumes the field: "qr" is gone and the next
  // answer is the marker. Only a negative length, as ReadAll passes, asks for a measurement.
  length = 256;
  EXPECT_EQ(f.ReadField(std::span<char>(big, 0), length), 0);  // no room: nothing written
  length = 256;
  big[0] = 'z';
  EXPECT_EQ(f.ReadField(big, length), DataFile::kEndOfRecord);
  EXPECT_STREQ(big, "") << "the buffer is emptied before a marker";
  length = -1;
  EXPECT_EQ(f.ReadField(big, length), DataFile::kEndOfData);
  EXPECT_EQ(length, -1) << "a marker is not measured";
}

TEST(DataFileOpen, OpenAgainReplacesTheReader) {
  TempDir dir;
  const auto a = dir.Write("a.csv", "a1\n");
  const auto b = dir.Write("b.csv", "b1\n");
  DataFile f = Opened(a, 5, 1);
  // There is no Close in between: Open itself must drop the reader on a.csv, or "a1" would come
  // first.
  EXPECT_EQ(f.Open(b), 1);
  EXPECT_EQ(ReadAll(f), (Transcript{"b1", kEor, kEod}));
}

TEST(DataFileOpen, SeveralFilesOpenAtOnce) {
  TempDir dir;
  // The reads alternate between two readers of different kinds, so a buffer or position shared
  // between handles would spoil "a2" or "Price".
  DataFile f = Opened(dir.Write("a.csv", "a1,a2\na3\n"), 5, 2);
  DataFile g = Opened(Fixture("dif/gnumeric.dif"), 4, 3);
  std::string text;
  f.ReadField(text);
  EXPECT_EQ(text, "a1");
  g.ReadField(text);
  EXPECT_EQ(text, "Name");
  f.ReadField(text);
  EXPECT_EQ(text, "a2");
  g.ReadField(text);
  EXPECT_EQ(text, "Price");
}

// The DIF files gnumeric wrote, against gnumeric's own reading of them:
// each row a record, each value a field, the long string cut to 256 with
// the fields after it in place; the same with CR LF line ends.
TEST(DifReader, GnumericFiles) {
  const auto rows = ParseCsv(ReadBytes(Fixture("dif/gnumeric.expected.csv")));
  ASSERT_EQ(rows.size(), 5u);
  for (const char* name : {"dif/gnumeric.dif", "dif/gnumeric-crlf.dif"}) {
    DataFile f = Opened(Fixture(name), 4, 3);
    const Transcript t = ReadAll(f);
    // Index into the flat transcript, which holds each row's values followed by one marker. It is
    // checked against the size before each use, since a short transcript would otherwise be read
    // past its end.
    std::size_t i = 0;
    for (const auto& row : rows) {
      for (const auto& value : row) {
        ASSERT_LT(i, t.size());
        const std::string expected = value.substr(0, 256);
        // Numbers may be spelled differently by the two programs, so they are compared by value.
        EXPECT_TRUE(SameValue(t[i], expected)) << name << " answer " << i << ": " << t[i] << " vs " << expected;
        ++i;
      }
      ASSERT_LT(i, t.size());
      EXPECT_EQ(t[i++], kEor) << name;
    }
    // Exactly one answer may remain after the last row, which rules out an extra empty record.
    ASSERT_EQ(t.size(), i + 1) << name;
    EXPECT_EQ(t[i], kEod);
  }
}

TEST(DifReader, TuplesByHand) {
  // The header ends with the BOT that opens the first row, so each case's data starts inside a
  // record.
  const std::string header = "TABLE\n0,1\n\"\"\nDATA\n0,0\n\"\"\n-1,0\nBOT\n";
  // A tuple is two lines, type and number, then text. "0,3" with NA gives an empty field because
  // the indicator is not V; "0,  7 junk" gives 7. Blanks after the opening quote are dropped and
  // those before the closing one kept. A later BOT ends the record, while XYZ and type 2 each give
  // an empty field. A file that stops without EOD gives no end-of-record marker, unlike delimited
  // text. The rest of the 600-character line must be skipped, or the line pairs would slip and "5"
  // be lost.
  const struct {
    const char* what;
    std::string data;
    Transcript answers;
  } cases[] = {
      {"values", "1,0\n\"word\"\n0,12.5\nV\n0,3\nNA\n-1,0\nEOD\n", {"word", "12.5", "", kEor, kEod}},
      {"indicator in lower case, blanks", "0,  7 junk\nv\n1,0\n  \"  x \" \n-1,0\nEOD\n", {"7", "x ", kEor, kEod}},
      {"one character after the closing quote",
       "1,0\n\"abc\" \n1,0\n\"d\"x\n1,0\nab\"\n-1,0\nEOD\n",
       {"abc", "d", "ab", kEor, kEod}},
      {"other specials and kinds",
       "-1,0\nXYZ\n2,0\nabc\n-1,0\nBOT\n1,0\n\"r2\"\n-1,0\nEOD\n",
       {"", "", kEor, "r2", kEor, kEod}},
      {"end of file inside a tuple", "1,0\n\"a\"\n1,0\n", {"a", kEod}},
      {"Ctrl-Z ends the file",
       "1,0\n\"a\"\n\x1A"
       "1,0\n\"b\"\n",
       {"a", kEod}},
      {"a line longer than the buffer",
       "1,0\n\"" + std::string(600, 'y') + "\"\n0,5\nV\n-1,0\nEOD\n",
       {std::string(256, 'y'), "5", kEor, kEod}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    DataFile f = Opened(dir.Write("t.dif", header + c.data), 4, 3);
    EXPECT_EQ(ReadAll(f), c.answers) << c.what;
    DataFile g = Opened(dir.Write("t.dif", header + c.data), 4, 3);
    EXPECT_EQ(ReadAll(g, true), c.answers) << c.what << " (measured first)";
  }
}

TEST(DifReader, SeekBackToARecordStart) {
  const auto p = Fixture("dif/gnumeric.dif");
  DataFile f = Opened(p, 4, 3);
  std::string text;
  int32_t start = 0;
  EXPECT_EQ(f.RecordPosition(start), 1);
  // Open has already passed the header, so the first position is the start of the data and not 0.
  EXPECT_EQ(start, f.dataStart);
  while (f.ReadField(text) == 0) {
  }  // row 1 and its end
  ASSERT_EQ(f.ReadField(text), 0);
  EXPECT_EQ(text, "Widget, large");
  int32_t second = 0;
  // One field of row 2 has been read, yet the position is still the row's start: seeking to it
  // below brings "Widget, large" again.
  f.RecordPosition(second);
  EXPECT_GT(second, start);
  // Running to the end first shows that a seek also revives a finished reader.
  while (f.ReadField(text) != DataFile::kEndOfData) {
  }
  EXPECT_EQ(f.SeekRecord(p, second), 1);
  // The limit of 4 covers the row's three fields and its marker.
  EXPECT_EQ(ReadAll(f, false, 4), (Transcript{"Widget, large", "12.5", "42", kEor}));
  EXPECT_EQ(f.SeekRecord(p, -1), 0);
}

}  // namespace
