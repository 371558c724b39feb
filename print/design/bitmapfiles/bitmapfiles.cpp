// Opening graphics files and choosing the reader by extension.
#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

#include "platform/paths/paths.h"
#include "print/design/bitmapfiles/bitmapfiles.h"

namespace {

// A BMP file larger than this is not read (a 24-bit picture of the largest
// bitmap side squared would be over 3 GB).
constexpr std::uintmax_t kMaxBmpFile = std::uintmax_t{1} << 28;
// The PCX loader refuses more than 32767 bytes after the header; one byte
// beyond that is enough to tell.
constexpr std::uintmax_t kPcxReadLimit = kPcxHeaderSize + 32768;

// Reads at most limit bytes of a regular file (a FIFO or a device named by a
// design must not block the program); nothing when it cannot be opened.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& path, std::uintmax_t limit,
                                                  std::uintmax_t& size) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(size, limit)));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

}  // namespace

BitmapFileResult LoadBmpFile(const std::filesystem::path& path) {
  std::uintmax_t size = 0;
  const auto bytes = ReadFile(path, kMaxBmpFile, size);
  if (!bytes) return {std::nullopt, kGraphicUnreadable, false};
  if (size > kMaxBmpFile) return {std::nullopt, kGraphicUnreadable, true};
  return LoadBmp(*bytes);
}

BitmapFileResult LoadPcxFile(const std::filesystem::path& path) {
  std::uintmax_t size = 0;
  const auto bytes = ReadFile(path, kPcxReadLimit, size);
  if (!bytes) return {std::nullopt, kGraphicUnreadable, false};
  return LoadPcx(*bytes);
}

BitmapFileResult LoadBitmapFile(std::string_view name) {
  if (name.size() < 3) return {std::nullopt, kGraphicUnreadable, false};
  std::string ext(name.substr(name.size() - 3));
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (ext == "BMP") return LoadBmpFile(win::LinuxPath(name));
  if (ext == "PCX") return LoadPcxFile(win::LinuxPath(name));
  return {std::nullopt, kGraphicUnreadable, false};
}
