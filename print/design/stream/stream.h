// The persistent object stream of the design file: storable classes, their
// class records and registry, and the binary stream that writes and reads
// typed values, strings, object references and typed lists in the design
// file's little-endian encodings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/list/zlist.h"
#include "kit/string/zstring.h"

class zStoreStream;
struct zClassRecord;

// Base of every class saved in a design file. Persist writes or reads the
// same fields in the same order, asking the stream's direction.
class zStorable {
 public:
  virtual const zClassRecord& ClassRecord() const = 0;
  virtual void Persist(zStoreStream& stream) = 0;
  virtual ~zStorable() = default;

 protected:
  zStorable() = default;
  zStorable(const zStorable&) = default;
  zStorable& operator=(const zStorable&) = default;
};

// One per storable class: the name written into files and the factory that
// makes a default object when a file names the class.
struct zClassRecord {
  using Factory = std::unique_ptr<zStorable> (*)();

  zClassRecord(const char* className, int16_t size, Factory make) : name(className), objectSize(size), factory(make) {}
  zClassRecord(const zClassRecord&) = delete;
  zClassRecord& operator=(const zClassRecord&) = delete;

  // A record for class T, whose factory default-constructs a T.
  template <class T>
  static zClassRecord For(const char* className);

  // Links the record at the head of the registry and gives it the next id
  // (1 for the first). A record that is already registered keeps its id.
  static void Register(zClassRecord& record);
  // The first record from the head whose name equals name byte for byte.
  static const zClassRecord* Find(std::string_view name);
  static const zClassRecord* Head();
  static int16_t Count();

  int16_t id = 0;
  const char* name;
  int16_t objectSize;
  Factory factory;
  const zClassRecord* next = nullptr;
};

template <class T>
zClassRecord zClassRecord::For(const char* className) {
  constexpr std::size_t size = sizeof(T) < 32767 ? sizeof(T) : 32767;
  return zClassRecord(className, static_cast<int16_t>(size), []() -> std::unique_ptr<zStorable> {
    try {
      return std::make_unique<T>();
    } catch (const std::bad_alloc&) {
      return nullptr;  // the stream reports the file as unreadable
    }
  });
}

// The classes allowed at one place of a file, by class id (1 to 63).
class ClassSet {
 public:
  constexpr ClassSet() = default;
  constexpr ClassSet(std::initializer_list<int16_t> ids) {
    for (int16_t id : ids)
      if (id > 0 && id < 64) bits_ |= uint64_t{1} << id;
  }
  static constexpr ClassSet Any() {
    ClassSet s;
    s.bits_ = ~uint64_t{1};
    return s;
  }
  constexpr bool Contains(int16_t id) const { return id > 0 && id < 64 && ((bits_ >> id) & 1) != 0; }
  friend constexpr ClassSet operator|(ClassSet a, ClassSet b) {
    a.bits_ |= b.bits_;
    return a;
  }

 private:
  uint64_t bits_ = 0;
};

// The head of a stored object reference: tag 1 and the index start a new
// object (its class name and body follow), any other tag refers back to the
// object entered under the index.
struct ObjectRef {
  static constexpr uint8_t kBack = 0;
  static constexpr uint8_t kNew = 1;
  uint8_t tag = kBack;
  int32_t index = 0;
};

class zStoreStream {
 public:
  // Error word values.
  static constexpr int16_t kNoError = 0;
  static constexpr int16_t kFileError = 2;  // not opened, or fewer bytes moved than asked
  static constexpr int16_t kDamaged = 4;    // unknown class, or a reference or length the file cannot hold
  static constexpr int32_t kMaxObjects = 32767;
  // How deep object bodies may nest inside one another.
  static constexpr int kMaxNesting = 100;

  zStoreStream() = default;
  zStoreStream(const std::string& path, bool writing) { Open(path, writing); }
  ~zStoreStream();
  zStoreStream(const zStoreStream&) = delete;
  zStoreStream& operator=(const zStoreStream&) = delete;

  // Opens for writing ("wb") or reading ("rb"); only regular files are read.
  // Error word 2 when the file cannot be opened.
  void Open(const std::string& path, bool writing);
  // Flushes and closes the file; a failed flush sets error word 2, which
  // stays readable after closing. Objects read through references that do
  // not own them and that no owner claimed are deleted here.
  void Close();
  int IsWriting() const { return writing_ ? 1 : 0; }
  int IsOk() const { return error_ == kNoError ? 1 : 0; }
  int16_t Error() const { return error_; }
  // Sets the error word unless it is already set (the first error stays).
  void SetError(int16_t error);

  // Byte offset in the file, and moving to one (used to give back a header
  // row that is not one).
  uint64_t Tell() const { return position_; }
  zStoreStream& Seek(uint64_t offset);
  // Bytes left to read.
  uint64_t Remaining() const { return position_ < size_ ? size_ - position_ : 0; }
  // True when count items of at least minBytesEach bytes each can still be in
  // the file; otherwise the file is damaged (error word 4).
  bool CheckCount(int64_t count, uint64_t minBytesEach);

  zStoreStream& PutInt(int16_t value);
  zStoreStream& GetInt(int16_t& value);
  zStoreStream& PutUInt(uint16_t value);
  zStoreStream& GetUInt(uint16_t& value);
  zStoreStream& PutChar(int8_t value);
  zStoreStream& GetChar(int8_t& value);
  zStoreStream& PutByte(uint8_t value);
  zStoreStream& GetByte(uint8_t& value);
  zStoreStream& PutLong(int32_t value);
  zStoreStream& GetLong(int32_t& value);
  zStoreStream& PutULong(uint32_t value);
  zStoreStream& GetULong(uint32_t& value);
  zStoreStream& PutBytes(std::span<const uint8_t> bytes);
  zStoreStream& GetBytes(std::span<uint8_t> bytes);
  // Reads a block whose length came from the file: a length beyond the rest
  // of the file makes the file damaged instead of being allocated.
  zStoreStream& GetBlock(std::vector<uint8_t>& bytes, uint64_t length);
  // A counted byte block: its length as a uint16, then the bytes. A block
  // of more than 65535 bytes cannot be written (error word 2).
  zStoreStream& PutCountedBytes(std::span<const uint8_t> bytes);
  // Reads a counted block into buffer; the length goes to length when it is
  // given. A block longer than buffer reads nothing and makes the file
  // damaged.
  zStoreStream& GetCountedBytes(std::span<uint8_t> buffer, uint16_t* length = nullptr);
  // The same into a new buffer of the block's length.
  zStoreStream& GetCountedBytes(std::vector<uint8_t>& bytes, uint16_t* length = nullptr);

  // By value: only the object's body, no index.
  zStoreStream& PutObject(zStorable& object);
  zStoreStream& GetObject(zStorable& object);

  // By reference: written in full where first met, then as a back-reference.
  zStoreStream& PutPointer(zStorable* object);

  // Reads a reference that owns its object: a new object, or one met
  // before only through references that do not own it. The object's class
  // must be in allowed (and be a T); a second owner, or a class not allowed,
  // makes the file damaged and yields nothing.
  template <class T>
  zStoreStream& GetPointer(std::unique_ptr<T>& out, ClassSet allowed);
  // Reads a reference that does not own its object (older files refer to
  // images this way). A new object met here is kept by the stream until an
  // owning reference claims it, TakeUnclaimed hands it out, or Close.
  template <class T>
  zStoreStream& GetPointer(T*& out, ClassSet allowed);

  // The objects read through references that do not own them and that no
  // owning reference claimed, in the order they were read.
  std::vector<std::unique_ptr<zStorable>> TakeUnclaimed();

  // Makes the objects of one class that this stream reads with make, in
  // place of the class's factory (a reader's document is laid out for the
  // reader's printer). make answers null when it cannot.
  using Maker = std::function<std::unique_ptr<zStorable>()>;
  void MakeWith(const zClassRecord& record, Maker make);

 private:
  using Fits = bool (*)(const zStorable*);
  struct Entry {
    zStorable* object = nullptr;
    std::unique_ptr<zStorable> held;  // while no owner claimed the object
    bool owned = false;
    bool reading = false;  // its body is being read
  };
  struct Depth;

  bool Write(const void* data, std::size_t n);
  bool Read(void* data, std::size_t n);
  zStorable* ReadReference(ClassSet allowed, Fits fits, std::unique_ptr<zStorable>* owner);
  zStorable* ReadNewObject(int32_t index, ClassSet allowed, Fits fits, std::unique_ptr<zStorable>* owner);
  zStorable* ReadBackReference(int32_t index, ClassSet allowed, Fits fits, std::unique_ptr<zStorable>* owner);
  std::unique_ptr<zStorable> Make(const zClassRecord& record) const;

  std::FILE* file_ = nullptr;
  bool writing_ = false;
  int16_t error_ = kNoError;
  uint64_t position_ = 0;
  uint64_t size_ = 0;
  int depth_ = 0;
  std::vector<Entry> table_;                               // reading
  std::unordered_map<const zStorable*, int32_t> written_;  // writing
  std::vector<std::pair<const zClassRecord*, Maker>> makers_;
};

template <class T>
zStoreStream& zStoreStream::GetPointer(std::unique_ptr<T>& out, ClassSet allowed) {
  std::unique_ptr<zStorable> owner;
  zStorable* object = ReadReference(
      allowed, [](const zStorable* p) { return dynamic_cast<const T*>(p) != nullptr; }, &owner);
  if (object) out.reset(dynamic_cast<T*>(owner.release()));
  return *this;
}

template <class T>
zStoreStream& zStoreStream::GetPointer(T*& out, ClassSet allowed) {
  zStorable* object = ReadReference(
      allowed, [](const zStorable* p) { return dynamic_cast<const T*>(p) != nullptr; }, nullptr);
  if (object) out = dynamic_cast<T*>(object);
  return *this;
}

// Typed lists: uint32 count, then one object reference per element in list
// order (the count ends at the first null element). Reading appends to the
// list as it stands; references that yield nothing are not appended.
namespace stream_detail {

template <class List>
void WriteList(zStoreStream& stream, const List& list) {
  uint32_t count = 0;
  for (const auto* item : list) {
    if (!item) break;
    ++count;
  }
  stream.PutULong(count);
  for (uint32_t i = 0; i < count; ++i) stream.PutPointer(list.At(i));
}

// Reads the count, checked against the rest of the file, then calls
// readOne for each reference.
template <class ReadOne>
void ReadList(zStoreStream& stream, ReadOne readOne) {
  uint32_t count = 0;
  stream.GetULong(count);
  if (!stream.CheckCount(count, sizeof(uint8_t) + sizeof(int32_t))) return;
  for (uint32_t i = 0; i < count && stream.IsOk(); ++i) readOne();
}

}  // namespace stream_detail

template <class T>
void PersistList(zStoreStream& stream, zOwnerList<T>& list, ClassSet allowed) {
  if (stream.IsWriting()) return stream_detail::WriteList(stream, list);
  stream_detail::ReadList(stream, [&] {
    std::unique_ptr<T> item;
    stream.GetPointer(item, allowed);
    if (item) list.Append(std::move(item));
  });
}

template <class T>
void PersistList(zStoreStream& stream, zLinkList<T>& list, ClassSet allowed) {
  if (stream.IsWriting()) return stream_detail::WriteList(stream, list);
  stream_detail::ReadList(stream, [&] {
    T* item = nullptr;
    stream.GetPointer(item, allowed);
    if (item) list.Append(item);
  });
}
