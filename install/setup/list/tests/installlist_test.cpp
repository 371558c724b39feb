/*
 * Table-driven checks of the install-list reader: the compressed names, the splitting of join
 * texts, and whole lists read from literal text. Each list row gives the text with the entries,
 * damaged line and duplicate it must produce, and one loop compares every row with a fresh
 * reading. A last test uses names far longer than the table's.
 */
#include "install/setup/list/installlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct NameCase {
  const char* fileName;
  const char* compressed;
};

// "X.Y.Z" shows that the first dot counts: three characters, "Y.Z", follow it, and the third is
// replaced. "libvtxshared.so" has only two after its dot, so the "_" is appended instead.
const NameCase kNames[] = {
    {"README", "README._"},
    {"A.B", "A.B_"},
    {"A.", "A._"},
    {"NOTES.TXT", "NOTES.TX_"},
    {"A.ABCD", "A.AB_D"},
    {"X.Y.Z", "X.Y._"},
    {"vtxprint", "vtxprint._"},
    {"libvtxshared.so", "libvtxshared.so_"},
};

TEST(InstallListTest, CompressedNamesFollowTheRuleFromTheFirstDot) {
  for (const NameCase& c : kNames) EXPECT_EQ(CompressedName(c.fileName), c.compressed) << c.fileName;
}

// The entry is compared only when the answer is 1, so dropped texts leave it empty.
struct JoinCase {
  const char* text;
  int answer;
  JoinEntry entry;
};

// An "=" ahead of the "+" belongs to the first part, and one after the dividing "=" belongs to the
// target. "A=B" is dropped for want of a "+".
const JoinCase kJoins[] = {
    {" A.EXE + B.EXE = C.EXE", 1, {"A.EXE", "B.EXE", "C.EXE"}},
    {"A+B=C=D", 1, {"A", "B", "C=D"}},
    {"A=B+C=D", 1, {"A=B", "C", "D"}},
    {" + = ", 1, {"", "", ""}},
    {"A+B", 0, {}},
    {"A=B", 0, {}},
    {"", 0, {}},
};

TEST(InstallListTest, JoinTextSplitsAtTheFirstPlusAndTheNextEquals) {
  for (const JoinCase& c : kJoins) {
    JoinEntry e;
    EXPECT_EQ(ParseJoinEntry(c.text, e), c.answer) << c.text;
    if (c.answer == 0) continue;
    EXPECT_EQ(e.firstPart, c.entry.firstPart) << c.text;
    EXPECT_EQ(e.secondPart, c.entry.secondPart) << c.text;
    EXPECT_EQ(e.target, c.entry.target) << c.text;
  }
}

// What one kept file line must become; keepExisting is spelt out only in the row where it is 1.
struct File {
  int disk;
  const char* directory;
  const char* fileName;
  const char* compressed;
  long size;
  int keepExisting = 0;
};

// The row number only labels failure messages, as the texts themselves span lines. The defaults of
// the last two fields describe a usable list.
struct ListCase {
  int row;
  const char* text;
  std::vector<File> files;
  std::vector<JoinEntry> joins;
  int damagedLine = 0;
  const char* duplicate = "";
};

// In row 3 "0x2" is disk 2 and "010" is octal, size 8. In row 7 the first "-" of "--3" opens the
// record and the second is the sign, giving disk -3. Row 11 fails because 40000 exceeds the 16-bit
// limit of 32767, and row 13 because 3000000000 exceeds the 32-bit limit of 2147483647. Rows 10,
// 12 and 15 keep the entry read before the damage. Row 26 has different directories and letter
// case, yet still counts as a duplicate.
const ListCase kLists[] = {
    {1, "Veltrascribe disk set\n\n   \t\n; comment -1 A 5\n", {}, {}},
    {2, "-1 README 100\n", {{1, "", "README", "README._", 100}}, {}},
    {3, "-0x2 SAMPLES\\A.DAT 010\n", {{2, "SAMPLES\\", "A.DAT", "A.DA_", 8}}, {}},
    {4, "-1 X.TXT 0\n-0 Z 5\n-1 Y.TXT 5\n", {{1, "", "Y.TXT", "Y.TX_", 5}}, {}},
    {5, "-J A.EXE + B.EXE = C.EXE\n-1 D 5\n", {{1, "", "D", "D._", 5}}, {{"A.EXE", "B.EXE", "C.EXE"}}},
    {6, "-JA+B=C\n-J A+B\n-j a+b=c\n", {}, {{"a", "b", "c"}}},
    {7,
     "-1 A 5 and the rest of the line\n- 2 B -7\n--3 C 1",
     {{1, "", "A", "A._", 5}, {2, "", "B", "B._", -7}, {-3, "", "C", "C._", 1}},
     {}},
    {8,
     "-1 A\\B\\LONG.NAME 0x10\r\n-1 DRIVERS/caret2lbl.so 70000\r\n",
     {{1, "A\\B\\", "LONG.NAME", "LONG.NA_E", 16}, {1, "DRIVERS/", "caret2lbl.so", "caret2lbl.so_", 70000}},
     {},
     0},
    {9,
     "-1 LABEL.FRM 5\n-1 labels.frm 5\n-1 X.Y.FRM 5\n",
     {{1, "", "LABEL.FRM", "LABEL.FR_", 5, 1},
      {1, "", "labels.frm", "labels.fr_", 5},
      {1, "", "X.Y.FRM", "X.Y._RM", 5}},
     {}},
    // Reading that fails is damage at the line of the record.
    {10, "-1 A 5\n-08 Y.DAT 100\n-1 B 5\n", {{1, "", "A", "A._", 5}}, {}, 2},
    {11, "\n-40000 Z 1\n", {}, {}, 2},
    {12, "-1 A 5\n-1 B", {{1, "", "A", "A._", 5}}, {}, 2},
    {13, "-1 A 3000000000\n", {}, {}, 1},
    {14, "-\n", {}, {}, 1},
    {15, "\n\n-1 A 5\n\n-x\n", {{1, "", "A", "A._", 5}}, {}, 5},
    // Paths that would leave the install directory.
    {16, "-1 ..\\X 5\n", {}, {}, 1},
    {17, "-1 \\ETC\\PASSWD 5\n", {}, {}, 1},
    {18, "-1 /etc/passwd 5\n", {}, {}, 1},
    {19, "-1 C:\\X 5\n", {}, {}, 1},
    {20, "-1 A\\..\\..\\X 5\n", {}, {}, 1},
    {21, "-1 A/../X 5\n", {}, {}, 1},
    {22, "-1 SAMPLES\\ 5\n", {}, {}, 1},
    {23, "-J A+B=..\\T\n", {}, {}, 1},
    {24, "-J \\A+B=T\n", {}, {}, 1},
    {25, "-J A+C:B=T\n", {}, {}, 1},
    // Two files with one compressed name.
    {26,
     "-1 SAMPLES\\A.DAT 5\n-2 DATA\\a.dat 6\n",
     {{1, "SAMPLES\\", "A.DAT", "A.DA_", 5}, {2, "DATA\\", "a.dat", "a.da_", 6}},
     {},
     0,
     "a.da_"},
    {27,
     "-1 NOTES.TXT 5\n-1 NOTES.TXZ 6\n",
     {{1, "", "NOTES.TXT", "NOTES.TX_", 5}, {1, "", "NOTES.TXZ", "NOTES.TX_", 6}},
     {},
     0,
     "NOTES.TX_"},
};

TEST(InstallListTest, ListsReadAsTheStreamReadsThem) {
  for (const ListCase& c : kLists) {
    const ListReading r = ReadInstallList(c.text);
    EXPECT_EQ(r.damagedLine, c.damagedLine) << "row " << c.row;
    // One side is a std::string, so this compares the characters and not the pointers.
    EXPECT_EQ(r.duplicate, c.duplicate) << "row " << c.row;
    EXPECT_EQ(r.Usable(), c.damagedLine == 0 && std::string(c.duplicate).empty()) << "row " << c.row;
    // This has to be an ASSERT: with fewer entries than expected, the loop below would index past
    // the end of the vector.
    ASSERT_EQ(r.list.files.size(), c.files.size()) << "row " << c.row;
    for (std::size_t i = 0; i < c.files.size(); ++i) {
      const FileEntry& e = r.list.files[i];
      const File& f = c.files[i];
      EXPECT_EQ(e.disk, f.disk) << "row " << c.row << " file " << i;
      EXPECT_EQ(e.directory, f.directory) << "row " << c.row << " file " << i;
      EXPECT_EQ(e.fileName, f.fileName) << "row " << c.row << " file " << i;
      EXPECT_EQ(e.compressedName, f.compressed) << "row " << c.row << " file " << i;
      EXPECT_EQ(e.size, f.size) << "row " << c.row << " file " << i;
      EXPECT_EQ(e.keepExisting, f.keepExisting) << "row " << c.row << " file " << i;
      // Reading must leave the progress fields at zero; they are checked together through their
      // sum.
      EXPECT_EQ(e.bytesDone + e.copied + e.skipped, 0) << "row " << c.row;
    }
    ASSERT_EQ(r.list.joins.size(), c.joins.size()) << "row " << c.row;
    for (std::size_t i = 0; i < c.joins.size(); ++i) {
      EXPECT_EQ(r.list.joins[i].firstPart, c.joins[i].firstPart) << "row " << c.row;
      EXPECT_EQ(r.list.joins[i].secondPart, c.joins[i].secondPart) << "row " << c.row;
      EXPECT_EQ(r.list.joins[i].target, c.joins[i].target) << "row " << c.row;
    }
  }
}

// The file name comes to 304 characters and the join parts to 200 and 201. Putting both records in
// one text also shows that a long file line leaves the stream in the right place for the join
// after it.
TEST(InstallListTest, NamesAndJoinTextsOfAnyLength) {
  const std::string name(300, 'N');
  const std::string part(200, 'P');
  const ListReading r = ReadInstallList("-1 " + name + ".DAT 5\n-J " + part + "+" + part + "2=" + part + "3\n");
  ASSERT_EQ(r.list.files.size(), 1u);
  EXPECT_EQ(r.list.files[0].fileName, name + ".DAT");
  ASSERT_EQ(r.list.joins.size(), 1u);
  EXPECT_EQ(r.list.joins[0].target, part + "3");
}

}  // namespace
