// Small storable classes and file helpers for the stream's tests and fuzz
// target.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/list/zlist.h"
#include "kit/string/zstring.h"
#include "print/design/stream/storableclasses.h"
#include "print/design/stream/stream.h"
#include "testing/files/files.h"

namespace streamtest {

using Bytes = std::vector<uint8_t>;

struct TestLeaf;
struct TestOther;

// A node: a number, a text, a list of children it owns (nodes and leaves)
// and an optional reference to a node it does not own.
struct TestNode : zStorable {
  static zClassRecord classRecord;
  const zClassRecord& ClassRecord() const override { return classRecord; }
  void Persist(zStoreStream& s) override;

  int16_t number = 0;
  zString text;
  zOwnerList<zStorable> children;
  TestNode* link = nullptr;
};

struct TestLeaf : zStorable {
  static zClassRecord classRecord;
  const zClassRecord& ClassRecord() const override { return classRecord; }
  void Persist(zStoreStream& s) override {
    if (s.IsWriting())
      s.PutLong(value);
    else
      s.GetLong(value);
  }
  int32_t value = 0;
};

// A class that is never allowed inside a node.
struct TestOther : zStorable {
  static zClassRecord classRecord;
  const zClassRecord& ClassRecord() const override { return classRecord; }
  void Persist(zStoreStream&) override {}
};

inline zClassRecord TestNode::classRecord = zClassRecord::For<TestNode>("TestNode");
inline zClassRecord TestLeaf::classRecord = zClassRecord::For<TestLeaf>("TestLeaf");
inline zClassRecord TestOther::classRecord = zClassRecord::For<TestOther>("TestOther");

// The design model's classes first (ids 1-16), then the test classes.
inline void RegisterTestClasses() {
  RegisterStorableClasses();
  zClassRecord::Register(TestNode::classRecord);
  zClassRecord::Register(TestLeaf::classRecord);
  zClassRecord::Register(TestOther::classRecord);
}

inline ClassSet NodeClasses() { return ClassSet{TestNode::classRecord.id}; }
inline ClassSet ChildClasses() { return ClassSet{TestNode::classRecord.id, TestLeaf::classRecord.id}; }

inline void TestNode::Persist(zStoreStream& s) {
  if (s.IsWriting()) {
    s.PutInt(number);
    text.WriteTo(s);
    PersistList(s, children, ChildClasses());
    s.PutInt(link ? 1 : 0);
    if (link) s.PutPointer(link);
    return;
  }
  s.GetInt(number);
  text.ReadFrom(s);
  PersistList(s, children, ChildClasses());
  int16_t hasLink = 0;
  s.GetInt(hasLink);
  if (hasLink) s.GetPointer(link, NodeClasses());
}

// ---- Bytes as the tests spell them ----

inline Bytes LE32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}
inline Bytes Int16(int16_t v) { return LE32(static_cast<uint32_t>(int32_t{v})); }
inline Bytes Str(std::string_view text) {
  Bytes out = LE32(static_cast<uint32_t>(text.size()));
  out.insert(out.end(), text.begin(), text.end());
  return out;
}
// Tag 1, the index, the class name with its NUL (the body follows).
inline Bytes NewRef(int32_t index, std::string_view name) {
  Bytes out{ObjectRef::kNew};
  for (uint8_t b : LE32(static_cast<uint32_t>(index))) out.push_back(b);
  for (uint8_t b : LE32(static_cast<uint32_t>(name.size() + 1))) out.push_back(b);
  out.insert(out.end(), name.begin(), name.end());
  out.push_back(0);
  return out;
}
inline Bytes BackRef(int32_t index) {
  Bytes out{ObjectRef::kBack};
  for (uint8_t b : LE32(static_cast<uint32_t>(index))) out.push_back(b);
  return out;
}
inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// ---- Files ----

// A folder of this process's own, removed by RemoveTempFiles.
inline std::filesystem::path TempDir() {
  return std::filesystem::temp_directory_path() / ("vtx-stream-" + std::to_string(::getpid()));
}
inline std::string TempPath(std::string_view name) {
  std::filesystem::create_directories(TempDir());
  return (TempDir() / name).string();
}
inline void RemoveTempFiles() {
  std::error_code ignored;
  std::filesystem::remove_all(TempDir(), ignored);
}
inline void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
inline Bytes ReadFile(const std::string& path) { return testing_support::ReadFileBytes(path); }

}  // namespace streamtest
