#include "print/design/stream/designheader.h"

#include <gtest/gtest.h>

#include <string>

#include "print/design/stream/tests/testsupport.h"

namespace streamtest {
namespace {

// The header rows as a design file holds them: text, CR LF Ctrl-Z, NULs to 50.
Bytes HeaderBytes(std::string_view text) {
  Bytes out(text.begin(), text.end());
  for (uint8_t b : {0x0D, 0x0A, 0x1A}) out.push_back(b);
  out.resize(kDesignHeaderBytes, 0);
  return out;
}

struct HeaderRow {
  FileVersion v;
  const char* text;
};

const HeaderRow kRows[] = {
    {{4, 100}, "No header provided in LBN v1.00 "}, {{5, 100}, "Veltrascribe for Windows v1.00  "},
    {{6, 101}, "Quillforge Design File v1.01    "}, {{6, 102}, "Quillforge Design File v3.00"},
    {{7, 102}, "Markwright Design File v3.00"},
};

class DesignHeaderTest : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { RemoveTempFiles(); }
  std::string Path() const {
    return TempPath(std::string("header-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  // Reads the header of a file holding bytes; answers the version found and
  // the stream position after it.
  std::pair<FileVersion, uint64_t> Read(const Bytes& bytes, int16_t* error = nullptr) const {
    WriteFile(Path(), bytes);
    zStoreStream s(Path(), false);
    FileVersion v{9, 9};
    ReadDesignHeader(s, v);
    if (error) *error = s.Error();
    return {v, s.Tell()};
  }
};

TEST_F(DesignHeaderTest, EveryRowIsWrittenAndRecognised) {
  for (const HeaderRow& row : kRows) {
    SCOPED_TRACE(row.text);
    {
      zStoreStream s(Path(), true);
      WriteDesignHeader(s, row.v);
      s.Close();
      ASSERT_TRUE(s.IsOk());
    }
    EXPECT_EQ(ReadFile(Path()), HeaderBytes(row.text));
    Bytes file = Cat({HeaderBytes(row.text), Int16(1)});
    auto [v, at] = Read(file);
    EXPECT_EQ(v, row.v);
    EXPECT_EQ(at, kDesignHeaderBytes);
  }
}

TEST_F(DesignHeaderTest, CurrentHeaderBytes) {
  const Bytes want = {'Q', 'u', 'i', 'l', 'l', 'f', 'o', 'r', 'g', 'e', ' ', 'D',  'e',  's',  'i', 'g', 'n',
                      ' ', 'F', 'i', 'l', 'e', ' ', 'v', '3', '.', '0', '0', 0x0D, 0x0A, 0x1A, 0,   0,   0,
                      0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    0,    0,    0,   0};  // 19 NULs
  zStoreStream s(Path(), true);
  WriteDesignHeader(s, kCurrentDesignVersion);
  s.Close();
  EXPECT_EQ(ReadFile(Path()), want);
}

TEST_F(DesignHeaderTest, UnknownVersionWritesNothing) {
  zStoreStream s(Path(), true);
  WriteDesignHeader(s, {6, 103});
  WriteDesignHeader(s, {0, 0});
  s.Close();
  EXPECT_TRUE(s.IsOk());
  EXPECT_TRUE(ReadFile(Path()).empty());
}

TEST_F(DesignHeaderTest, OneChangedByteIsNoHeaderAndTheStreamMovesBack) {
  for (const HeaderRow& row : kRows) {
    const std::size_t length = std::string_view(row.text).size();
    // The first and last character, a trailing space where there is one, and
    // the CR LF Ctrl-Z ending.
    for (std::size_t at : {std::size_t{0}, length - 1, length, length + 2}) {
      SCOPED_TRACE(std::string(row.text) + " byte " + std::to_string(at));
      Bytes file = Cat({HeaderBytes(row.text), Int16(1)});
      file[at] = static_cast<uint8_t>(file[at] ^ 0x20);
      int16_t error = -1;
      auto [v, position] = Read(file, &error);
      EXPECT_EQ(v, (FileVersion{0, 0}));
      EXPECT_EQ(position, 0u);
      EXPECT_EQ(error, zStoreStream::kNoError);
    }
  }
}

TEST_F(DesignHeaderTest, TextIsComparedUpToItsFirstNul) {
  // Bytes after the terminating NUL are not part of the text.
  Bytes file = HeaderBytes("Quillforge Design File v3.00");
  file[49] = 'x';
  EXPECT_EQ(Read(file).first, (FileVersion{6, 102}));
  // A header cut short by a NUL is another text.
  file = HeaderBytes("Quillforge Design File v3.00");
  file[27] = 0;
  EXPECT_EQ(Read(file).first, (FileVersion{0, 0}));
}

TEST_F(DesignHeaderTest, FileWithoutHeaderStartsAgainAtTheBeginning) {
  // An object stream right at the start, as a file without a header row has.
  Bytes file = Cat({NewRef(0, "sConfig"), Int16(103), Bytes(60, 0)});
  WriteFile(Path(), file);
  zStoreStream s(Path(), false);
  FileVersion v{6, 102};
  ReadDesignHeader(s, v);
  EXPECT_EQ(v, (FileVersion{0, 0}));
  EXPECT_EQ(s.Tell(), 0u);
  uint8_t tag = 0;
  int32_t index = -1;
  s.GetByte(tag).GetLong(index);
  EXPECT_TRUE(s.IsOk());
  EXPECT_EQ(tag, 1);
  EXPECT_EQ(index, 0);
}

TEST_F(DesignHeaderTest, FileShorterThanAHeaderGivesNoVersion) {
  int16_t error = 0;
  Bytes file = HeaderBytes("Quillforge Design File v3.00");
  file.resize(40);
  EXPECT_EQ(Read(file, &error).first, (FileVersion{0, 0}));
  EXPECT_EQ(error, zStoreStream::kFileError);
}

}  // namespace
}  // namespace streamtest
