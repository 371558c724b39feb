/*
 * Reads and writes the binary object stream of a design file and keeps the registry that maps
 * class names to records. Typed values pass through Write and Read, which advance the byte
 * position and do nothing once the error word is set, so calls can be chained and checked at the
 * end. PutPointer numbers objects as it meets them, while ReadReference rebuilds that numbering in
 * a table that also tracks who owns each object. Object bodies come from the virtual Persist,
 * which calls back into the stream, so both paths recurse and share one depth counter. Classes
 * must be registered before a file naming them is read.
 */
#include "print/design/stream/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <utility>

namespace {

// The registry: most recently registered first, built before main.
const zClassRecord* registryHead = nullptr;
// Ids start at 1, which leaves 0 free to mean "not registered"; Register and ClassSet::Contains
// both rely on that.
int16_t registryCount = 0;

// Longest class name looked up; no registered name comes near it.
constexpr uint32_t kMaxClassNameBytes = 256;

// Shifting makes the file order independent of the host: 0x01020304 is stored as 04 03 02 01.
void StoreLE32(uint32_t value, std::array<uint8_t, 4>& bytes) {
  for (std::size_t i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t LoadLE32(const std::array<uint8_t, 4>& bytes) {
  uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= uint32_t{bytes[i]} << (8 * i);
  return value;
}

// Opens path for reading only when it is a regular file, so that a design
// named after a FIFO or a device neither blocks nor reads without end.
std::FILE* OpenRegularFile(const std::string& path, uint64_t& size) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // The check is made on the open descriptor, not the path, so it describes the very file that
  // will be read.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
    ::close(fd);
    return nullptr;
  }
  // The non-blocking flag was needed only for the open itself, so it is taken off before stdio
  // uses the descriptor.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  // From here fclose closes the descriptor too; only when fdopen fails must it be closed by hand.
  std::FILE* file = ::fdopen(fd, "rb");
  if (!file) {
    ::close(fd);
    return nullptr;
  }
  // The size is taken once, at opening, and Remaining measures every later length and count
  // against it.
  size = static_cast<uint64_t>(st.st_size);
  return file;
}

}  // namespace

// ---- Registry ----

void zClassRecord::Register(zClassRecord& record) {
  if (record.id != 0) return;  // linking it again would make the registry a loop
  record.next = registryHead;
  ++registryCount;
  record.id = registryCount;
  registryHead = &record;
}

// The search runs from the newest record, so of two records with the same name the one registered
// later is found.
const zClassRecord* zClassRecord::Find(std::string_view name) {
  for (const zClassRecord* r = registryHead; r; r = r->next)
    if (name == r->name) return r;
  return nullptr;
}

const zClassRecord* zClassRecord::Head() { return registryHead; }
int16_t zClassRecord::Count() { return registryCount; }

// ---- Stream: file and error word ----

struct zStoreStream::Depth {
  // Counts one level for as long as the guard lives, so every early return gives the level back.
  // With a limit of 100, the body at level 100 is still handled and the one at level 101 is
  // refused.
  explicit Depth(zStoreStream& s) : stream(s) { ++stream.depth_; }
  ~Depth() { --stream.depth_; }
  Depth(const Depth&) = delete;
  Depth& operator=(const Depth&) = delete;
  bool TooDeep() const { return stream.depth_ > kMaxNesting; }
  zStoreStream& stream;
};

zStoreStream::~zStoreStream() { Close(); }

void zStoreStream::Open(const std::string& path, bool writing) {
  Close();
  table_.clear();
  written_.clear();
  writing_ = writing;
  // Reset only after Close, which may itself have set an error for the previous file. Makers given
  // to MakeWith are kept across Open.
  error_ = kNoError;
  position_ = 0;
  size_ = 0;
  depth_ = 0;
  file_ = writing ? std::fopen(path.c_str(), "wbe") : OpenRegularFile(path, size_);
  if (!file_) error_ = kFileError;
}

void zStoreStream::Close() {
  if (file_) {
    // Buffered bytes may reach the file only now, so a full disk can first show up here; when
    // reading, the result does not matter.
    if (std::fclose(file_) != 0 && writing_) SetError(kFileError);
    file_ = nullptr;
  }
  // Destroys the objects still held by the table, so plain pointers obtained from non-owning
  // references to them end here.
  table_.clear();
  written_.clear();
}

void zStoreStream::SetError(int16_t error) {
  if (error_ == kNoError) error_ = error;
}

zStoreStream& zStoreStream::Seek(uint64_t offset) {
  if (error_ != kNoError) return *this;
  // The offset is checked before the cast because off_t is signed. The position changes only when
  // the seek succeeds.
  if (offset > static_cast<uint64_t>(INT64_MAX) || !file_ ||
      ::fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) {
    SetError(kFileError);
    return *this;
  }
  position_ = offset;
  return *this;
}

bool zStoreStream::CheckCount(int64_t count, uint64_t minBytesEach) {
  if (error_ != kNoError) return false;
  // Dividing avoids the overflow that count * minBytesEach could cause. With 12 bytes left and 5
  // per item, 12 / 5 = 2, so a count of 2 passes and 3 is damage.
  if (count < 0 || (minBytesEach != 0 && static_cast<uint64_t>(count) > Remaining() / minBytesEach)) {
    SetError(kDamaged);
    return false;
  }
  return true;
}

bool zStoreStream::Write(const void* data, std::size_t n) {
  if (error_ != kNoError) return false;
  if (n == 0) return true;
  if (!writing_ || !file_ || std::fwrite(data, 1, n, file_) != n) {
    SetError(kFileError);
    return false;
  }
  position_ += n;
  return true;
}

bool zStoreStream::Read(void* data, std::size_t n) {
  if (error_ != kNoError) return false;
  if (n == 0) return true;
  if (writing_ || !file_ || std::fread(data, 1, n, file_) != n) {
    SetError(kFileError);
    return false;
  }
  position_ += n;
  return true;
}

// ---- Values ----
// Every 16-bit value takes 4 bytes: int16 sign-extended, uint16 zero-extended;
// reading keeps the low 16 bits.

zStoreStream& zStoreStream::PutInt(int16_t value) { return PutLong(value); }

zStoreStream& zStoreStream::GetInt(int16_t& value) {
  uint32_t raw = 0;
  GetULong(raw);
  // The value -2 is stored as FE FF FF FF; the low half, 0xFFFE, turns back into -2. After an
  // error the caller's variable keeps its old value.
  if (error_ == kNoError) value = static_cast<int16_t>(static_cast<uint16_t>(raw));
  return *this;
}

zStoreStream& zStoreStream::PutUInt(uint16_t value) { return PutULong(value); }

zStoreStream& zStoreStream::GetUInt(uint16_t& value) {
  uint32_t raw = 0;
  GetULong(raw);
  if (error_ == kNoError) value = static_cast<uint16_t>(raw);
  return *this;
}

zStoreStream& zStoreStream::PutChar(int8_t value) { return PutByte(static_cast<uint8_t>(value)); }

zStoreStream& zStoreStream::GetChar(int8_t& value) {
  uint8_t raw = 0;
  if (Read(&raw, 1)) value = static_cast<int8_t>(raw);
  return *this;
}

zStoreStream& zStoreStream::PutByte(uint8_t value) {
  Write(&value, 1);
  return *this;
}

zStoreStream& zStoreStream::GetByte(uint8_t& value) {
  uint8_t raw = 0;
  if (Read(&raw, 1)) value = raw;
  return *this;
}

zStoreStream& zStoreStream::PutLong(int32_t value) { return PutULong(static_cast<uint32_t>(value)); }

zStoreStream& zStoreStream::GetLong(int32_t& value) {
  uint32_t raw = 0;
  GetULong(raw);
  if (error_ == kNoError) value = static_cast<int32_t>(raw);
  return *this;
}

zStoreStream& zStoreStream::PutULong(uint32_t value) {
  std::array<uint8_t, 4> bytes{};
  StoreLE32(value, bytes);
  Write(bytes.data(), bytes.size());
  return *this;
}

zStoreStream& zStoreStream::GetULong(uint32_t& value) {
  std::array<uint8_t, 4> bytes{};
  if (Read(bytes.data(), bytes.size())) value = LoadLE32(bytes);
  return *this;
}

zStoreStream& zStoreStream::PutBytes(std::span<const uint8_t> bytes) {
  Write(bytes.data(), bytes.size());
  return *this;
}

zStoreStream& zStoreStream::GetBytes(std::span<uint8_t> bytes) {
  if (error_ != kNoError || bytes.empty()) return *this;
  // Read into a copy so that a short read leaves the destination unchanged.
  std::vector<uint8_t> in(bytes.size());
  if (Read(in.data(), in.size())) std::memcpy(bytes.data(), in.data(), in.size());
  return *this;
}

zStoreStream& zStoreStream::GetBlock(std::vector<uint8_t>& bytes, uint64_t length) {
  if (error_ != kNoError) return *this;
  // Checked before the vector is sized, so a false length cannot ask for more memory than the file
  // has bytes.
  if (length > Remaining()) {
    SetError(kDamaged);
    return *this;
  }
  std::vector<uint8_t> in(static_cast<std::size_t>(length));
  if (Read(in.data(), in.size())) bytes = std::move(in);
  return *this;
}

zStoreStream& zStoreStream::PutCountedBytes(std::span<const uint8_t> bytes) {
  // Refused before the length goes out, so no part of the block is written.
  if (bytes.size() > 0xFFFF) {
    SetError(kFileError);
    return *this;
  }
  return PutUInt(static_cast<uint16_t>(bytes.size())).PutBytes(bytes);
}

zStoreStream& zStoreStream::GetCountedBytes(std::span<uint8_t> buffer, uint16_t* length) {
  uint16_t n = 0;
  if (GetUInt(n).error_ != kNoError) return *this;
  // Reported before the size check, so the caller learns the stored length even when the block
  // does not fit.
  if (length) *length = n;
  if (n > buffer.size()) {
    SetError(kDamaged);
    return *this;
  }
  return GetBytes(buffer.first(n));
}

zStoreStream& zStoreStream::GetCountedBytes(std::vector<uint8_t>& bytes, uint16_t* length) {
  uint16_t n = 0;
  if (GetUInt(n).error_ != kNoError) return *this;
  if (length) *length = n;
  return GetBlock(bytes, n);
}

// ---- Objects ----

zStoreStream& zStoreStream::PutObject(zStorable& object) {
  if (error_ != kNoError) return *this;
  Depth depth(*this);
  if (depth.TooDeep()) {
    SetError(kDamaged);  // a file we could not read back
    return *this;
  }
  object.Persist(*this);
  return *this;
}

zStoreStream& zStoreStream::GetObject(zStorable& object) {
  Depth depth(*this);
  if (depth.TooDeep()) {
    SetError(kDamaged);
    return *this;
  }
  object.Persist(*this);
  return *this;
}

zStoreStream& zStoreStream::PutPointer(zStorable* object) {
  if (error_ != kNoError) return *this;
  if (!object) {
    SetError(kDamaged);  // the format has no null reference
    return *this;
  }
  // Identity is the object's address, so an object must stay alive and in place until the stream
  // is closed.
  if (auto it = written_.find(object); it != written_.end()) {
    PutByte(ObjectRef::kBack).PutLong(it->second);
    return *this;
  }
  auto index = static_cast<int32_t>(written_.size());
  if (index >= kMaxObjects) {
    SetError(kDamaged);
    return *this;
  }
  // Entered before the body is written, so a reference to this object from inside its own body
  // becomes a back-reference instead of endless recursion.
  written_.emplace(object, index);
  std::string_view name = object->ClassRecord().name;
  // The stored length counts the closing NUL: "sBmp" is written as tag 1, the index, the length 5,
  // four letters and a zero byte.
  PutByte(ObjectRef::kNew).PutLong(index).PutULong(static_cast<uint32_t>(name.size() + 1));
  PutBytes({reinterpret_cast<const uint8_t*>(name.data()), name.size()}).PutByte(0);
  return PutObject(*object);
}

zStorable* zStoreStream::ReadReference(ClassSet allowed, Fits fits, std::unique_ptr<zStorable>* owner) {
  if (error_ != kNoError) return nullptr;
  ObjectRef ref;
  GetByte(ref.tag).GetLong(ref.index);
  if (error_ != kNoError) return nullptr;
  return ref.tag == ObjectRef::kNew ? ReadNewObject(ref.index, allowed, fits, owner)
                                    : ReadBackReference(ref.index, allowed, fits, owner);
}

zStorable* zStoreStream::ReadNewObject(int32_t index, ClassSet allowed, Fits fits, std::unique_ptr<zStorable>* owner) {
  uint32_t length = 0;
  GetULong(length);
  if (error_ != kNoError) return nullptr;
  // An index already taken, or beyond what one stream can hold, is damage;
  // a gap before it is left empty, as the table grows as needed.
  std::size_t slot = static_cast<std::size_t>(index);
  // The sign test comes first because a negative index makes slot a huge number.
  if (index < 0 || index >= kMaxObjects || (slot < table_.size() && table_[slot].object) ||
      length > kMaxClassNameBytes || length > Remaining()) {
    SetError(kDamaged);
    return nullptr;
  }
  std::array<char, kMaxClassNameBytes> raw{};
  GetBytes({reinterpret_cast<uint8_t*>(raw.data()), length});
  if (error_ != kNoError) return nullptr;
  // The name ends at its first NUL or at the stored length, so a name stored without a NUL is
  // accepted too.
  std::string_view name(raw.data(), ::strnlen(raw.data(), length));

  const zClassRecord* record = zClassRecord::Find(name);
  // Tested before anything is made, so a class not allowed here is never constructed.
  if (!record || !record->factory || !allowed.Contains(record->id)) {
    SetError(kDamaged);
    return nullptr;
  }
  Depth depth(*this);
  if (depth.TooDeep()) {
    SetError(kDamaged);
    return nullptr;
  }
  std::unique_ptr<zStorable> made = Make(*record);
  // The fits test guarantees that the dynamic_cast in GetPointer succeeds after ownership has been
  // released.
  if (!made || !fits(made.get())) {
    SetError(kDamaged);
    return nullptr;
  }
  // Index 3 in an empty table gives four entries, with 0 to 2 as gaps. This must precede Persist,
  // whose nested references may point back to this object.
  if (slot >= table_.size()) table_.resize(slot + 1);
  zStorable* object = made.get();
  // An owning reference claims the object before its body is read, so that
  // nothing inside the body can own it a second time.
  Entry& entry = table_[slot];
  entry.object = object;
  entry.owned = owner != nullptr;
  if (owner)
    *owner = std::move(made);
  else
    entry.held = std::move(made);
  entry.reading = true;
  object->Persist(*this);
  // Looked up again by index, since nested objects may have resized the table and left the entry
  // reference dangling.
  table_[slot].reading = false;  // the table may have grown meanwhile
  return object;
}

zStorable* zStoreStream::ReadBackReference(int32_t index, ClassSet allowed, Fits fits,
                                           std::unique_ptr<zStorable>* owner) {
  if (index < 0 || static_cast<std::size_t>(index) >= table_.size()) {
    SetError(kDamaged);
    return nullptr;
  }
  Entry& entry = table_[static_cast<std::size_t>(index)];
  // Not an error: the caller's pointer stays as it was, and a list reader skips the element.
  if (!entry.object) return nullptr;  // a gap: nothing was entered there
  if (!allowed.Contains(entry.object->ClassRecord().id) || !fits(entry.object)) {
    SetError(kDamaged);
    return nullptr;
  }
  if (owner) {
    // One owner per object, and none from inside its own body.
    if (entry.owned || entry.reading) {
      SetError(kDamaged);
      return nullptr;
    }
    // The object pointer stays in the entry, so later non-owning references still find it.
    entry.owned = true;
    *owner = std::move(entry.held);
  }
  return entry.object;
}

void zStoreStream::MakeWith(const zClassRecord& record, Maker make) { makers_.emplace_back(&record, std::move(make)); }

std::unique_ptr<zStorable> zStoreStream::Make(const zClassRecord& record) const {
  // The first maker added for a record wins; a later one for the same record is not reached.
  for (const auto& [made, make] : makers_) {
    if (made != &record) continue;
    try {
      return make();
    } catch (const std::bad_alloc&) {
      return nullptr;  // the file counts as unreadable
    }
  }
  return record.factory();
}

std::vector<std::unique_ptr<zStorable>> zStoreStream::TakeUnclaimed() {
  std::vector<std::unique_ptr<zStorable>> out;
  for (Entry& entry : table_)
    if (entry.held) {
      // Marked as owned so that a later owning reference is reported as damage instead of
      // receiving an empty pointer.
      entry.owned = true;
      out.push_back(std::move(entry.held));
    }
  return out;
}
