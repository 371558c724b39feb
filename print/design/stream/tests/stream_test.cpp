/*
 * Checks the object stream in both directions against bytes spelled out by hand: what a writing
 * stream leaves in a file, and what a reading stream makes of the same bytes. Most tests go
 * through the fixture, whose helpers share one temporary file per test, so a later write or read
 * setup in a test replaces the earlier bytes. References are read by class name and checked
 * against sets of class ids, so the classes must be registered before any test runs. The later
 * tests feed damaged or short input and check that the first error stays and that later calls
 * change nothing.
 */
#include "print/design/stream/stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "print/design/stream/storableclasses.h"
#include "print/design/stream/tests/testsupport.h"

namespace streamtest {
namespace {

class StreamTest : public ::testing::Test {
 protected:
  // Runs once, before the first test. The test classes get their ids here, so NodeClasses() and
  // ChildClasses() give usable sets only after it.
  static void SetUpTestSuite() { RegisterTestClasses(); }
  static void TearDownTestSuite() { RemoveTempFiles(); }

  // The running test's name keeps tests out of each other's files. Two calls within one test give
  // the same path, which lets a test write a file and then open it again. With no test running,
  // current_test_info() is null, so this works only inside a test body.
  std::string Path() const { return TempPath(::testing::UnitTest::GetInstance()->current_test_info()->name()); }
  // Writes with put into a fresh file and answers its bytes.
  Bytes Written(const std::function<void(zStoreStream&)>& put) const {
    zStoreStream s(Path(), true);
    put(s);
    // Closing comes before the check and before the file is read, so that bytes still buffered
    // reach the file and a failure on the way shows in IsOk().
    s.Close();
    // An ASSERT returns without a value and cannot stand in a function that returns Bytes, so a
    // failure is recorded and the bytes are still compared.
    EXPECT_TRUE(s.IsOk());
    return ReadFile(Path());
  }
  // Opens a stream for reading on a file holding bytes.
  std::unique_ptr<zStoreStream> Reading(const Bytes& bytes) const {
    WriteFile(Path(), bytes);
    auto s = std::make_unique<zStoreStream>(Path(), false);
    EXPECT_TRUE(s->IsOk());
    return s;
  }
};

// ---- Encodings ----

struct EncodingRow {
  const char* what;
  std::function<void(zStoreStream&)> put;
  std::function<bool(zStoreStream&)> getMatches;  // reads the value back and compares it
  // Serves twice: as the output expected from put and as the input for getMatches.
  Bytes bytes;
};

TEST_F(StreamTest, EncodingsWriteAndReadTheseBytes) {
  // A 16-bit value takes four bytes, low byte first: -2 widens to 0xFFFFFFFE and is stored as FE
  // FF FF FF, while the unsigned 40000 is 0x9C40 and is stored as 40 9C 00 00. Each read target
  // starts with a value other than the expected one, so a read that does nothing fails its row.
  const EncodingRow rows[] = {
      {"int16 -2 sign-extended",
       [](auto& s) { s.PutInt(-2); },
       [](auto& s) {
         int16_t v = 0;
         s.GetInt(v);
         return v == -2;
       },
       {0xFE, 0xFF, 0xFF, 0xFF}},
      {"int16 -1",
       [](auto& s) { s.PutInt(-1); },
       [](auto& s) {
         int16_t v = 0;
         s.GetInt(v);
         return v == -1;
       },
       {0xFF, 0xFF, 0xFF, 0xFF}},
      {"int16 32767",
       [](auto& s) { s.PutInt(32767); },
       [](auto& s) {
         int16_t v = 0;
         s.GetInt(v);
         return v == 32767;
       },
       {0xFF, 0x7F, 0x00, 0x00}},
      {"uint16 40000 zero-extended",
       [](auto& s) { s.PutUInt(40000); },
       [](auto& s) {
         uint16_t v = 0;
         s.GetUInt(v);
         return v == 40000;
       },
       {0x40, 0x9C, 0x00, 0x00}},
      {"uint16 65535",
       [](auto& s) { s.PutUInt(65535); },
       [](auto& s) {
         uint16_t v = 0;
         s.GetUInt(v);
         return v == 65535;
       },
       {0xFF, 0xFF, 0x00, 0x00}},
      {"char -1",
       [](auto& s) { s.PutChar(-1); },
       [](auto& s) {
         int8_t v = 0;
         s.GetChar(v);
         return v == -1;
       },
       {0xFF}},
      {"byte 0x80",
       [](auto& s) { s.PutByte(0x80); },
       [](auto& s) {
         uint8_t v = 0;
         s.GetByte(v);
         return v == 0x80;
       },
       {0x80}},
      {"int32 -123456",
       [](auto& s) { s.PutLong(-123456); },
       [](auto& s) {
         int32_t v = 0;
         s.GetLong(v);
         return v == -123456;
       },
       {0xC0, 0x1D, 0xFE, 0xFF}},
      {"uint32 0x89ABCDEF",
       [](auto& s) { s.PutULong(0x89ABCDEF); },
       [](auto& s) {
         uint32_t v = 0;
         s.GetULong(v);
         return v == 0x89ABCDEF;
       },
       {0xEF, 0xCD, 0xAB, 0x89}},
      {"empty string",
       [](auto& s) { zString("").WriteTo(s); },
       [](auto& s) {
         // Starts non-empty, to show that a stored empty string replaces the old text.
         zString v("x");
         v.ReadFrom(s);
         return v.empty();
       },
       {0x00, 0x00, 0x00, 0x00}},
      {"string abc, no NUL",
       [](auto& s) { zString("abc").WriteTo(s); },
       [](auto& s) {
         zString v;
         v.ReadFrom(s);
         return v == "abc";
       },
       {0x03, 0x00, 0x00, 0x00, 'a', 'b', 'c'}},
      {"block of 3 bytes",
       [](auto& s) {
         const uint8_t b[] = {1, 0, 2};
         s.PutBytes(b);
       },
       [](auto& s) {
         uint8_t b[3] = {};
         s.GetBytes(b);
         return b[0] == 1 && b[1] == 0 && b[2] == 2;
       },
       {1, 0, 2}},
      {"block of 0 bytes moves nothing",
       [](auto& s) { s.PutBytes({}); },
       [](auto& s) {
         s.GetBytes({});
         return s.Remaining() == 0;
       },
       {}},
  };
  for (const EncodingRow& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(Written(row.put), row.bytes);
    // This overwrites the file just written with the row's own bytes, so the read check does not
    // depend on the write having been right.
    auto s = Reading(row.bytes);
    EXPECT_TRUE(row.getMatches(*s));
    EXPECT_TRUE(s->IsOk());
    // Nothing may be left over: a read that took too few bytes could still give the right value
    // but would put the next read out of step.
    EXPECT_EQ(s->Remaining(), 0u);
  }
}

TEST_F(StreamTest, CountedBlocksCarryTheirLength) {
  // The zero in the middle shows that the length, not a zero byte, ends the block.
  const uint8_t three[] = {7, 0, 9};
  const Bytes stored = {3, 0, 0, 0, 7, 0, 9};
  EXPECT_EQ(Written([&](zStoreStream& s) { s.PutCountedBytes(three); }), stored);
  EXPECT_EQ(Written([](zStoreStream& s) { s.PutCountedBytes({}); }), (Bytes{0, 0, 0, 0}));

  struct Row {
    const char* what;
    Bytes file;
    std::size_t buffer;  // 0: a new buffer
    bool ok;
    // The length is reported even when the block is refused: 3 for the buffer that is too small, 9
    // for the block that outruns the file. It stays 0 only where the length word is empty or
    // itself cut short.
    uint16_t length;
    Bytes read;
  };
  const Row rows[] = {
      {"into a new buffer", stored, 0, true, 3, {7, 0, 9}},
      {"into a buffer that holds it", stored, 5, true, 3, {7, 0, 9}},
      {"into a buffer too small", stored, 2, false, 3, {}},
      {"empty block", {0, 0, 0, 0}, 0, true, 0, {}},
      {"longer than the file", {9, 0, 0, 0, 1, 2}, 0, false, 9, {}},
      {"length only half there", {3, 0}, 0, false, 0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    auto s = Reading(row.file);
    uint16_t length = 0;
    Bytes read;
    if (row.buffer == 0) {
      s->GetCountedBytes(read, &length);
    } else {
      Bytes buffer(row.buffer, 0xEE);
      s->GetCountedBytes(std::span<uint8_t>(buffer), &length);
      // Only the first length bytes belong to the block, 3 of the 5 in the larger buffer. After a
      // failure length can exceed the buffer, 3 against 2, so copying then would run past its end.
      if (s->IsOk()) read.assign(buffer.begin(), buffer.begin() + length);
    }
    EXPECT_EQ(s->IsOk() == 1, row.ok);
    EXPECT_EQ(length, row.length);
    if (row.ok) {
      EXPECT_EQ(read, row.read);
    }
  }
  // A block the length word cannot count is not written.
  zStoreStream s(Path(), true);
  // 65536 is one more than 16 bits can count; cut down to 16 bits it would read as a length of 0.
  s.PutCountedBytes(Bytes(65536, 1));
  EXPECT_FALSE(s.IsOk());
}

TEST_F(StreamTest, SixteenBitReadsKeepTheLowHalf) {
  // The upper halves are deliberately not what a writer would store: -2 comes with zeros instead
  // of FF FF, and 40000 with AB CD. The reader must ignore them and raise no error.
  auto s = Reading({0xFE, 0xFF, 0x00, 0x00, 0x40, 0x9C, 0xAB, 0xCD});
  int16_t i = 0;
  uint16_t u = 0;
  s->GetInt(i).GetUInt(u);
  EXPECT_EQ(i, -2);
  EXPECT_EQ(u, 40000);
  EXPECT_TRUE(s->IsOk());
}

// ---- Object references ----

TEST_F(StreamTest, ReferenceMetTwiceIsWrittenInFullOnceThenAsBackReference) {
  TestNode root;
  root.number = 7;
  // The list takes ownership, and the returned pointer is kept only to fill in the node and to
  // link to it.
  auto* child = static_cast<TestNode*>(root.children.Append(std::make_unique<TestNode>()));
  child->text = zString("c");
  root.link = child;
  child->link = &root;  // back to an object whose body is being written
  auto* leaf = static_cast<TestLeaf*>(root.children.Append(std::make_unique<TestLeaf>()));
  leaf->value = 5;

  // Indexes follow the order in which objects are first met: root 0, child 1, leaf 2. An object
  // has its index before its body is written, so the child's link can already name the root as 0.
  // A back-reference is just a tag and an index, without name or body.
  const Bytes expected = Cat({
      NewRef(0, "TestNode"), Int16(7), Str(""),
      LE32(2),  // root's children
      NewRef(1, "TestNode"), Int16(0), Str("c"), LE32(0), Int16(1), BackRef(0), NewRef(2, "TestLeaf"), LE32(5),
      Int16(1), BackRef(1),  // root's link
  });
  EXPECT_EQ(Written([&](zStoreStream& s) { s.PutPointer(&root); }), expected);
  // The class name: length with the NUL, then the name and the NUL.
  EXPECT_THAT(Bytes(expected.begin(), expected.begin() + 18),
              ::testing::ElementsAre(1, 0, 0, 0, 0, 9, 0, 0, 0, 'T', 'e', 's', 't', 'N', 'o', 'd', 'e', 0));

  auto s = Reading(expected);
  std::unique_ptr<TestNode> read;
  s->GetPointer(read, NodeClasses());
  ASSERT_TRUE(s->IsOk());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->number, 7);
  ASSERT_EQ(read->children.Count(), 2u);
  auto* readChild = dynamic_cast<TestNode*>(read->children.At(0));
  ASSERT_NE(readChild, nullptr);
  EXPECT_EQ(readChild->text, "c");
  // Compares addresses: the link must lead to the very object in the list, not to a second copy of
  // it.
  EXPECT_EQ(read->link, readChild);
  EXPECT_EQ(readChild->link, read.get());
  EXPECT_EQ(dynamic_cast<TestLeaf*>(read->children.At(1))->value, 5);
  // The root went to the caller and both children to the list, so the stream has nothing left to
  // hand over.
  EXPECT_TRUE(s->TakeUnclaimed().empty());
}

// Stands in for the document until its class exists: written under the
// registered "sConfig" record.
struct FakeConfig : zStorable {
  // The record comes from the registry, so registration must have run before this object is
  // written.
  const zClassRecord& ClassRecord() const override { return *StorableClass(kConfigClass); }
  // Writes whatever the stream's direction, so this class serves for writing tests only.
  void Persist(zStoreStream& s) override { s.PutInt(103); }
};

TEST_F(StreamTest, FirstObjectGetsIndexZeroAndItsNameWithNul) {
  FakeConfig config;
  // The name length 8 counts the seven letters and the NUL, and the last four bytes are 103, which
  // is 0x67.
  EXPECT_EQ(Written([&](zStoreStream& s) { s.PutPointer(&config); }),
            (Bytes{0x01, 0, 0, 0, 0, 0x08, 0, 0, 0, 's', 'C', 'o', 'n', 'f', 'i', 'g', 0, 0x67, 0, 0, 0}));
}

TEST_F(StreamTest, ObjectByValueGetsNoIndex) {
  TestLeaf leaf;
  leaf.value = 1;
  // PutObject writes the bare body and does not record the leaf. The first PutPointer therefore
  // still writes it in full, under index 0, and only the second becomes a back-reference.
  EXPECT_EQ(Written([&](zStoreStream& s) { s.PutObject(leaf).PutPointer(&leaf).PutPointer(&leaf); }),
            Cat({LE32(1), NewRef(0, "TestLeaf"), LE32(1), BackRef(0)}));
}

TEST_F(StreamTest, ReferenceThatDoesNotOwnIsClaimedByALaterOwningOne) {
  // The root's first child links to a node met here first; the root's list
  // then owns it through a back-reference.
  const Bytes file = Cat({
      NewRef(0, "TestNode"),
      Int16(0),
      Str(""),
      LE32(2),
      NewRef(1, "TestNode"),
      Int16(0),
      Str("a"),
      LE32(0),
      Int16(1),
      NewRef(2, "TestNode"),
      Int16(0),
      Str("b"),
      LE32(0),
      Int16(0),
      BackRef(2),
      Int16(0),
  });
  auto s = Reading(file);
  std::unique_ptr<TestNode> root;
  s->GetPointer(root, NodeClasses());
  ASSERT_TRUE(s->IsOk());
  ASSERT_EQ(root->children.Count(), 2u);
  auto* a = dynamic_cast<TestNode*>(root->children.At(0));
  auto* b = dynamic_cast<TestNode*>(root->children.At(1));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->link, b);
  EXPECT_EQ(b->text, "b");
  // The node was first met through a link that does not own it, so the stream had to hold it until
  // the list took it over. Left here, it would have two owners.
  EXPECT_TRUE(s->TakeUnclaimed().empty());
}

TEST_F(StreamTest, UnclaimedObjectsAreHandedOutOnce) {
  const Bytes file = Cat({NewRef(0, "TestNode"), Int16(0), Str(""), LE32(0), Int16(1), NewRef(1, "TestNode"), Int16(3),
                          Str(""), LE32(0), Int16(0)});
  auto s = Reading(file);
  std::unique_ptr<TestNode> root;
  s->GetPointer(root, NodeClasses());
  ASSERT_TRUE(s->IsOk());
  // No list owns the linked node, so its ownership passes to this vector, which must stay alive
  // while root->link is used.
  auto unclaimed = s->TakeUnclaimed();
  ASSERT_EQ(unclaimed.size(), 1u);
  EXPECT_EQ(unclaimed[0].get(), root->link);
  EXPECT_TRUE(s->TakeUnclaimed().empty());
}

// ---- Lists ----

TEST_F(StreamTest, EmptyListReadsAsNoElementsAndLeavesTheListAsItWas) {
  zOwnerList<zStorable> list;
  EXPECT_EQ(Written([&](zStoreStream& s) { PersistList(s, list, ChildClasses()); }), LE32(0));

  // One element is put in beforehand to show that reading adds to a list and does not clear it
  // first.
  list.Append(std::make_unique<TestLeaf>());
  auto s = Reading(LE32(0));
  PersistList(*s, list, ChildClasses());
  EXPECT_TRUE(s->IsOk());
  EXPECT_EQ(list.Count(), 1u);
}

TEST_F(StreamTest, ListReadingAppendsAndLinkListsDoNotOwn) {
  TestLeaf a, b;
  zLinkList<TestLeaf> links;
  links.Append(&a);
  links.Append(&b);
  links.Append(&a);
  // Three elements but two objects: a takes index 0, b takes index 1, and the second a is a
  // back-reference to 0.
  const Bytes file = Cat({LE32(3), NewRef(0, "TestLeaf"), LE32(0), NewRef(1, "TestLeaf"), LE32(0), BackRef(0)});
  EXPECT_EQ(Written([&](zStoreStream& s) { PersistList(s, links, ChildClasses()); }), file);

  auto s = Reading(file);
  zLinkList<TestLeaf> read;
  // Only the leaf class is allowed here, to match the list's element type.
  PersistList(*s, read, ClassSet{TestLeaf::classRecord.id});
  ASSERT_TRUE(s->IsOk());
  ASSERT_EQ(read.Count(), 3u);
  EXPECT_EQ(read.At(0), read.At(2));
  // Two objects stand behind the three elements. The returned leaves go away with this temporary,
  // so the pointers in the list must not be used after it.
  EXPECT_EQ(s->TakeUnclaimed().size(), 2u);  // the stream held them, no list owned them
}

// ---- Damaged files ----

// A whole file of n nodes, each the only child of the one before.
Bytes Nested(int n) {
  // The first loop writes each node up to its child count, 1 for all but the innermost; the second
  // closes the bodies with one "no link" word each. For n = 2 that is head 0 with count 1, head 1
  // with count 0, then two zero words.
  Bytes file;
  for (int i = 0; i < n; ++i) file = Cat({file, NewRef(i, "TestNode"), Int16(0), Str(""), LE32(i + 1 < n ? 1 : 0)});
  for (int i = 0; i < n; ++i) file = Cat({file, Int16(0)});
  return file;
}

struct DamagedRow {
  const char* what;
  Bytes file;
  bool rootRead;  // the root itself was made before the damage was found
};

TEST_F(StreamTest, DamagedFilesSetErrorWordFour) {
  // Builds a root with the given encoded children around a correct count and a closing "no link"
  // word, so that the fault lies in the children alone.
  auto root = [](std::initializer_list<Bytes> children) {
    Bytes out = Cat({NewRef(0, "TestNode"), Int16(0), Str(""), LE32(static_cast<uint32_t>(children.size()))});
    for (const Bytes& c : children) out.insert(out.end(), c.begin(), c.end());
    return Cat({out, Int16(0)});
  };
  const Bytes leaf = Cat({NewRef(1, "TestLeaf"), LE32(0)});
  Bytes cutName = NewRef(0, "TestNode");
  // Tag, index and length take 1 + 4 + 4 = 9 bytes, which leaves 3 of the 9 name bytes that the
  // length announces.
  cutName.resize(12);

  // Each row should fail for its own reason only. The 70000 characters are all present, so it is
  // the string's length that is refused, not a short file. The disallowed back-reference names a
  // leaf that the list accepts but the link, which takes nodes only, does not.
  const DamagedRow rows[] = {
      {"unregistered class", Cat({NewRef(0, "NoSuchClass"), Int16(0)}), false},
      {"class name in another case", Cat({NewRef(0, "testnode"), Int16(0), Str(""), LE32(0), Int16(0)}), false},
      {"registered class without a factory", Cat({NewRef(0, "sConfig"), Int16(103)}), false},
      {"root of a class not allowed there", Cat({NewRef(0, "TestLeaf"), LE32(0)}), false},
      {"class not allowed in the list", root({NewRef(1, "TestOther")}), true},
      {"back-reference outside the table", root({BackRef(5)}), true},
      {"negative back-reference", root({BackRef(-1)}), true},
      {"new object under a taken index", root({NewRef(0, "TestLeaf"), LE32(0)}), true},
      {"new object under a negative index", root({NewRef(-2, "TestLeaf"), LE32(0)}), true},
      {"new object beyond the object limit", root({NewRef(zStoreStream::kMaxObjects, "TestLeaf"), LE32(0)}), true},
      {"object with two owners", root({leaf, BackRef(1)}), true},
      {"root owned again from inside itself", root({BackRef(0)}), true},
      {"object owned from inside its own body",
       Cat({NewRef(0, "TestNode"), Int16(0), Str(""), LE32(0), Int16(1), NewRef(1, "TestNode"), Int16(0), Str(""),
            LE32(1), BackRef(1), Int16(0)}),
       true},
      {"back-reference of a class not allowed",
       Cat({NewRef(0, "TestNode"), Int16(0), Str(""), LE32(1), leaf, Int16(1), BackRef(1)}), true},
      {"string longer than the rest of the file", Cat({NewRef(0, "TestNode"), Int16(0), LE32(100), Bytes(10, 'x')}),
       true},
      {"string of 65535 or more", Cat({NewRef(0, "TestNode"), Int16(0), LE32(70000), Bytes(70000, 'x')}), true},
      {"negative list count", Cat({NewRef(0, "TestNode"), Int16(0), Str(""), LE32(0xFFFFFFFF), leaf}), true},
      {"list count beyond the rest of the file", Cat({NewRef(0, "TestNode"), Int16(0), Str(""), LE32(1000), leaf}),
       true},
      {"class name longer than the rest of the file", cutName, false},
      {"nesting deeper than the bound", Nested(zStoreStream::kMaxNesting + 1), true},
  };
  // The huge class-name length has to be patched into its bytes.
  Bytes hugeName = NewRef(0, "TestNode");
  // Bytes 5 to 8 are the length word, after the tag and the four index bytes. A reader that
  // reserved this length before comparing it with the file would ask for about 4 GB.
  hugeName[5] = hugeName[6] = hugeName[7] = hugeName[8] = 0xFF;

  for (const DamagedRow& row : rows) {
    SCOPED_TRACE(row.what);
    auto s = Reading(row.file);
    std::unique_ptr<TestNode> read;
    s->GetPointer(read, NodeClasses());
    // A length or count that outruns the file counts as damage, not as a file error, because it
    // can be seen before the bytes are read.
    EXPECT_EQ(s->Error(), zStoreStream::kDamaged);
    EXPECT_FALSE(s->IsOk());
    EXPECT_EQ(read != nullptr, row.rootRead);
  }
  {
    SCOPED_TRACE("class name of 4 GB");
    auto s = Reading(hugeName);
    std::unique_ptr<TestNode> read;
    s->GetPointer(read, NodeClasses());
    EXPECT_EQ(s->Error(), zStoreStream::kDamaged);
  }
}

TEST_F(StreamTest, BackReferenceToAGapYieldsNull) {
  // The highest index is entered first, so all below it stay empty.
  const Bytes file =
      Cat({NewRef(zStoreStream::kMaxObjects - 1, "TestNode"), Int16(0), Str(""), LE32(1), BackRef(1), Int16(0)});
  // Index 1 lies inside the table but holds no object. That is no error, unlike an index outside
  // the table: the reference reads as null and the list gains no element.
  auto s = Reading(file);
  std::unique_ptr<TestNode> read;
  s->GetPointer(read, NodeClasses());
  EXPECT_TRUE(s->IsOk());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->children.Count(), 0u);
}

TEST_F(StreamTest, NestingUpToTheBoundIsRead) {
  // The counterpart of the row in the damaged files that goes one level deeper; together they pin
  // the bound from both sides.
  auto s = Reading(Nested(zStoreStream::kMaxNesting));
  std::unique_ptr<TestNode> read;
  s->GetPointer(read, NodeClasses());
  EXPECT_TRUE(s->IsOk());
  EXPECT_EQ(s->Remaining(), 0u);
}

TEST_F(StreamTest, WritingRefusesWhatCouldNotBeReadBack) {
  // One level more than a reader takes.
  std::vector<std::unique_ptr<TestNode>> chain;
  // The chain holds kMaxNesting + 1 nodes, joined by links that do not own, while the vector owns
  // them all. Starting from chain[1] gives exactly the permitted depth, from chain[0] one level
  // too many.
  chain.push_back(std::make_unique<TestNode>());
  for (int i = 0; i < zStoreStream::kMaxNesting; ++i) {
    auto next = std::make_unique<TestNode>();
    chain.back()->link = next.get();
    chain.push_back(std::move(next));
  }
  {
    // The inner block ends this stream before the next one opens the same path, so the reader
    // finds the complete file.
    zStoreStream s(Path(), true);
    s.PutPointer(chain[1].get());
    EXPECT_TRUE(s.IsOk());
  }
  {
    zStoreStream s(Path(), false);
    std::unique_ptr<TestNode> read;
    s.GetPointer(read, NodeClasses());
    EXPECT_TRUE(s.IsOk());
    // Every node but the first was reached through a link that does not own it, so all except the
    // one in read are left with the stream.
    EXPECT_EQ(s.TakeUnclaimed().size(), static_cast<std::size_t>(zStoreStream::kMaxNesting - 1));
  }
  zStoreStream deep(Path(), true);
  deep.PutPointer(chain[0].get());
  EXPECT_EQ(deep.Error(), zStoreStream::kDamaged);

  // More objects than one stream can number.
  std::vector<TestLeaf> leaves(zStoreStream::kMaxObjects + 1);
  zLinkList<TestLeaf> list;
  for (TestLeaf& leaf : leaves) list.Append(&leaf);
  zStoreStream many(Path(), true);
  PersistList(many, list, ChildClasses());
  EXPECT_EQ(many.Error(), zStoreStream::kDamaged);
}

// ---- Failures and the sticky error word ----

TEST_F(StreamTest, FileEndingEarlyLeavesLaterValuesUnchanged) {
  // The first value is whole, but the second has only two of its four bytes. That read fails, and
  // every later one must leave its target as it was, hence the starting values 9 and "keep".
  auto s = Reading({0x05, 0x00, 0x00, 0x00, 0x01, 0x02});
  int16_t first = 0, second = 9;
  int32_t third = 9;
  zString text("keep");
  std::unique_ptr<TestNode> node;
  s->GetInt(first).GetInt(second).GetLong(third);
  text.ReadFrom(*s);
  s->GetPointer(node, NodeClasses());
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, 9);
  EXPECT_EQ(third, 9);
  EXPECT_EQ(text, "keep");
  EXPECT_EQ(node, nullptr);
  EXPECT_EQ(s->Error(), zStoreStream::kFileError);
}

TEST_F(StreamTest, ErrorWordStaysAtTheFirstError) {
  // The unknown class name sets the first error. Four zero bytes still follow, so a read that went
  // ahead would turn v from 7 into 0.
  auto s = Reading(Cat({NewRef(0, "Unknown"), LE32(0)}));
  std::unique_ptr<TestNode> node;
  s->GetPointer(node, NodeClasses());
  uint32_t v = 7;
  s->GetULong(v);
  s->SetError(zStoreStream::kFileError);
  EXPECT_EQ(v, 7u);
  EXPECT_EQ(s->Error(), zStoreStream::kDamaged);
}

TEST_F(StreamTest, FailedWriteSkipsEveryLaterWrite) {
  // /dev/full takes the open and refuses the bytes once the buffer is flushed.
  zStoreStream s("/dev/full", true);
  ASSERT_TRUE(s.IsOk());
  const Bytes block(64 * 1024, 0xAA);
  s.PutBytes(block);
  s.PutLong(1);
  // The refusal may come with the block or only now, when the buffer is emptied, so the error is
  // checked after closing.
  s.Close();
  EXPECT_EQ(s.IsOk(), 0);
  EXPECT_EQ(s.Error(), zStoreStream::kFileError);
}

TEST_F(StreamTest, OpenFailures) {
  struct Row {
    const char* what;
    std::string path;
    bool writing;
  };
  // On Linux a folder can be opened for reading, and /dev/zero delivers bytes without end, so a
  // successful open alone does not make a usable file.
  const Row rows[] = {
      {"missing file", TempPath("does-not-exist"), false},
      {"folder in place of a file", std::filesystem::temp_directory_path().string(), false},
      {"device that never ends", "/dev/zero", false},
      {"file in a missing folder", TempPath("no/such/folder"), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    zStoreStream s(row.path, row.writing);
    EXPECT_EQ(s.Error(), zStoreStream::kFileError);
    uint8_t b = 3;
    s.GetByte(b).PutByte(1);
    EXPECT_EQ(b, 3);
  }
}

TEST_F(StreamTest, NullReferenceCannotBeWritten) {
  zStoreStream s(Path(), true);
  // A reference has no form for null. A class with an optional one stores a presence word first,
  // as TestNode::Persist does.
  s.PutPointer(nullptr);
  EXPECT_EQ(s.Error(), zStoreStream::kDamaged);
}

// ---- Registry ----

TEST_F(StreamTest, RegistryGivesTheSixteenClassesIdsInTableOrder) {
  RegisterStorableClasses();  // again: nothing changes
  for (int16_t id = 1; id <= 16; ++id) {
    const zClassRecord* r = StorableClass(id);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->id, id);
    // Ids start at 1 and the name table at 0, so id 1 belongs to entry 0.
    EXPECT_STREQ(r->name, kStorableClassNames[static_cast<std::size_t>(id - 1)]);
    EXPECT_EQ(zClassRecord::Find(r->name), r);
  }
  EXPECT_STREQ(StorableClass(kConfigClass)->name, "sConfig");
  EXPECT_STREQ(StorableClass(kBitmapImageClass)->name, "BitmapImage");
  // These checks rest on the order in RegisterTestClasses: TestNode comes right after the sixteen
  // design classes, and TestOther, registered last, stands at the head of the list.
  EXPECT_EQ(TestNode::classRecord.id, 17);
  EXPECT_EQ(zClassRecord::Head(), &TestOther::classRecord);
  EXPECT_EQ(zClassRecord::Find("sconfig"), nullptr);

  int16_t count = zClassRecord::Count();
  // Registering a record again must neither count it twice nor give it a new id, since class sets
  // hold the ids.
  zClassRecord::Register(TestNode::classRecord);
  EXPECT_EQ(zClassRecord::Count(), count);
  EXPECT_EQ(TestNode::classRecord.id, 17);
}

TEST_F(StreamTest, PlaceSetsHoldTheirClasses) {
  for (int16_t id : {kImageClass, kLineImageClass, kBackgroundImageClass, kRectangleImageClass, kTextImageClass,
                     kBarcodeImageClass, kBitmapImageClass})
    EXPECT_TRUE(kImageClasses.Contains(id)) << id;
  EXPECT_FALSE(kImageClasses.Contains(kElementClass));
  EXPECT_FALSE(kImageClasses.Contains(kConfigClass));
  EXPECT_TRUE(kGraphicClasses.Contains(kFileBmpClass));
  EXPECT_FALSE(kGraphicClasses.Contains(kBmpHandlerClass));
  EXPECT_FALSE(kDataSourceClasses.Contains(kDatabaseFieldClass));
  // Ids start at 1, so 0 names no class and even the set of all classes leaves it out.
  EXPECT_FALSE(ClassSet::Any().Contains(0));
}

}  // namespace
}  // namespace streamtest
