#include "platform/lzexpand/lzexpand.h"

#include <fcntl.h>
#include <mspack.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace win {
namespace {

// The two signatures of the format: the usual one and the QBasic variant.
constexpr std::uint8_t kSignature[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr std::uint8_t kQBasicSignature[8] = {'S', 'Z', ' ', 0x88, 0xF0, 0x27, 0x33, 0xD1};

// read() retried after interruptions; -1 on an error.
ssize_t ReadSome(int fd, void* buffer, std::size_t n) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, n);
    if (got >= 0 || errno != EINTR) return got;
  }
}

// Collects bytes into blocks of one size for the sink.
class Blocks {
 public:
  Blocks(std::size_t size, const LzSink& sink) : buffer_(std::max<std::size_t>(size, 1)), sink_(sink) {}

  // False once the sink has asked to stop.
  bool Add(const std::uint8_t* data, std::size_t n) {
    while (n > 0) {
      const std::size_t k = std::min(n, buffer_.size() - filled_);
      std::memcpy(buffer_.data() + filled_, data, k);
      filled_ += k;
      data += k;
      n -= k;
      if (filled_ == buffer_.size() && !Flush()) return false;
    }
    return true;
  }
  bool Flush() {
    if (filled_ == 0) return true;
    const std::size_t n = std::exchange(filled_, 0);
    if (sink_(std::span<const std::uint8_t>(buffer_.data(), n))) return true;
    stopped_ = true;
    return false;
  }
  bool Stopped() const { return stopped_; }

 private:
  std::vector<std::uint8_t> buffer_;
  std::size_t filled_ = 0;
  const LzSink& sink_;
  bool stopped_ = false;
};

// The I/O that libmspack is given: the one input file (its first bytes
// already read into head) and the output into the blocks. The names passed
// to open stand for these two, never for a path.
constexpr char kInput[] = "input";
constexpr char kOutput[] = "output";

struct Io {
  mspack_system system;  // first: libmspack hands back a pointer to it
  int fd;
  std::span<const std::uint8_t> head;
  off_t pos = 0;  // in the input
  Blocks* blocks;
  std::uint64_t written = 0;  // bytes of output
  // The handles libmspack holds; only their addresses matter.
  struct File {
    Io* io;
    bool input;
  } in{this, true}, out{this, false};
};

Io& Of(mspack_file* f) { return *reinterpret_cast<Io::File*>(f)->io; }
bool IsInput(mspack_file* f) { return reinterpret_cast<Io::File*>(f)->input; }

mspack_file* IoOpen(mspack_system* self, const char* name, int mode) {
  Io& io = *reinterpret_cast<Io*>(self);
  if (std::strcmp(name, kInput) == 0 && mode == MSPACK_SYS_OPEN_READ) return reinterpret_cast<mspack_file*>(&io.in);
  if (std::strcmp(name, kOutput) == 0 && mode == MSPACK_SYS_OPEN_WRITE) return reinterpret_cast<mspack_file*>(&io.out);
  return nullptr;
}

void IoClose(mspack_file*) {}

int IoRead(mspack_file* f, void* buffer, int bytes) {
  if (!IsInput(f) || bytes < 0) return -1;
  Io& io = Of(f);
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::size_t want = static_cast<std::size_t>(bytes);
  std::size_t done = 0;
  const auto headSize = static_cast<off_t>(io.head.size());
  if (io.pos < headSize) {
    const std::size_t k = std::min(want, static_cast<std::size_t>(headSize - io.pos));
    std::memcpy(out, io.head.data() + io.pos, k);
    io.pos += static_cast<off_t>(k);
    done = k;
  }
  // libmspack takes a short read for the end of the file: fill what a pipe
  // delivers piecemeal.
  while (done < want) {
    const ssize_t got = ReadSome(io.fd, out + done, want - done);
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
    io.pos += got;
  }
  return static_cast<int>(done);
}

int IoWrite(mspack_file* f, void* buffer, int bytes) {
  if (IsInput(f) || bytes < 0) return -1;
  Io& io = Of(f);
  io.written += static_cast<std::uint64_t>(bytes);
  if (!io.blocks->Add(static_cast<const std::uint8_t*>(buffer), static_cast<std::size_t>(bytes))) return -1;
  return bytes;
}

// Only the start of the input can be sought: the format's header is read
// twice. Past the bytes held in head the input is read in order.
int IoSeek(mspack_file* f, off_t offset, int mode) {
  if (!IsInput(f)) return -1;
  Io& io = Of(f);
  if (mode == MSPACK_SYS_SEEK_CUR)
    offset += io.pos;
  else if (mode != MSPACK_SYS_SEEK_START)
    return -1;
  const auto headSize = static_cast<off_t>(io.head.size());
  if (offset == io.pos || (offset >= 0 && offset <= headSize && io.pos <= headSize)) {
    io.pos = offset;
    return 0;
  }
  return -1;
}

off_t IoTell(mspack_file* f) { return IsInput(f) ? Of(f).pos : 0; }

void IoMessage(mspack_file*, const char*, ...) {}

void* IoAlloc(mspack_system*, std::size_t bytes) { return std::malloc(bytes); }
void IoFree(void* p) { std::free(p); }
void IoCopy(void* src, void* dest, std::size_t bytes) { std::memcpy(dest, src, bytes); }

struct DecompressorDeleter {
  void operator()(msszdd_decompressor* d) const { mspack_destroy_szdd_decompressor(d); }
};

}  // namespace

LzFile::LzFile(UniqueFd fd, std::span<const std::uint8_t> head, bool compressed)
    : fd_(std::move(fd)), headSize_(std::min(head.size(), sizeof head_)), compressed_(compressed) {
  std::memcpy(head_, head.data(), headSize_);
}

std::optional<LzFile> LZOpenFile(const fs::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
  std::uint8_t head[14];
  std::size_t n = 0;
  while (n < sizeof head) {
    const ssize_t got = ReadSome(fd.Get(), head + n, sizeof head - n);
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    n += static_cast<std::size_t>(got);
  }
  const bool compressed =
      n >= 8 && (std::memcmp(head, kSignature, 8) == 0 || std::memcmp(head, kQBasicSignature, 8) == 0);
  return LzFile(std::move(fd), std::span<const std::uint8_t>(head, n), compressed);
}

LzStatus LzFile::Copy(std::size_t blockSize, const LzSink& sink) {
  Blocks blocks(blockSize, sink);
  if (!blocks.Add(head_, headSize_)) return LzStatus::Stopped;
  std::vector<std::uint8_t> buffer(std::max<std::size_t>(blockSize, 1));
  for (;;) {
    const ssize_t got = ReadSome(fd_.Get(), buffer.data(), buffer.size());
    if (got < 0) return LzStatus::Damaged;
    if (got == 0) break;
    if (!blocks.Add(buffer.data(), static_cast<std::size_t>(got))) return LzStatus::Stopped;
  }
  return blocks.Flush() ? LzStatus::Done : LzStatus::Stopped;
}

LzStatus LzFile::Expand(std::size_t blockSize, const LzSink& sink) {
  if (!fd_) return LzStatus::Damaged;
  if (!compressed_) return Copy(blockSize, sink);

  Blocks blocks(blockSize, sink);
  Io io{};
  io.system = {IoOpen, IoClose, IoRead, IoWrite, IoSeek, IoTell, IoMessage, IoAlloc, IoFree, IoCopy, nullptr};
  io.fd = fd_.Get();
  io.head = std::span<const std::uint8_t>(head_, headSize_);
  io.blocks = &blocks;
  io.in = {&io, true};
  io.out = {&io, false};

  int selftest = MSPACK_ERR_OK;
  MSPACK_SYS_SELFTEST(selftest);
  if (selftest != MSPACK_ERR_OK) return LzStatus::Damaged;
  std::unique_ptr<msszdd_decompressor, DecompressorDeleter> szdd(mspack_create_szdd_decompressor(&io.system));
  if (!szdd) return LzStatus::Damaged;
  msszddd_header* header = szdd->open(szdd.get(), kInput);
  if (header == nullptr) return LzStatus::Damaged;
  const int result = szdd->extract(szdd.get(), header, kOutput);
  const auto length = static_cast<std::uint64_t>(header->length);
  szdd->close(szdd.get(), header);
  fd_.Reset();
  if (blocks.Stopped()) return LzStatus::Stopped;
  // libmspack takes the end of the input for the end of the data: a cut
  // file shows in a length short of the one its header gives.
  if (result != MSPACK_ERR_OK || io.written != length) return LzStatus::Damaged;
  return blocks.Flush() ? LzStatus::Done : LzStatus::Stopped;
}

}  // namespace win
