/*
 * A file name is resolved to a path by FindDriverFile, LoadLibrary turns a path into a Library
 * owning one dlopen reference, and GetProcAddress looks names up through that handle. The
 * destructor and move assignment release through FreeLibrary, which nulls the handle as it closes
 * it, so repeated releases do nothing. Addresses taken from a Library must not be used once the
 * library is unloaded. Case folding covers ASCII letters only.
 */
#include "platform/library/library.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace win {
namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Mapped(std::string_view s, char (*f)(char)) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), f);
  return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// dlsym also answers names of the libraries a library depends on; Windows
// answers only the module's own exports, and so do we.
void* OwnSymbol(void* handle, const std::string& name) {
  dlerror();
  void* address = dlsym(handle, name.c_str());
  if (address == nullptr) return nullptr;
  link_map* own = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &own) != 0 || own == nullptr) return nullptr;
  Dl_info info{};
  void* extra = nullptr;
  // Yields the link map of the object that holds the address. For malloc found through a
  // dependency that is the C library's map, not the handle's own, so the answer is null.
  if (dladdr1(address, &info, &extra, RTLD_DL_LINKMAP) == 0) return nullptr;
  return static_cast<link_map*>(extra) == own ? address : nullptr;
}

bool IsBareFileName(std::string_view name) {
  if (name.empty() || name.find("..") != std::string_view::npos) return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and
    // count as control characters.
    return c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
}

bool IsRegularFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

}  // namespace

Library::Library(Library&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

Library& Library::operator=(Library&& other) noexcept {
  // Moving a Library onto itself would otherwise close the handle it is meant to keep.
  if (this != &other) {
    FreeLibrary(*this);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

Library::~Library() { FreeLibrary(*this); }

Library LoadLibrary(const fs::path& file, std::string* error) {
  // A name without a folder would make dlopen search the library path.
  std::string name = file.string();
  if (!name.empty() && name.find('/') == std::string::npos) name = "./" + name;
  // Drops any older error, so the message read below belongs to this dlopen. An empty name skips
  // dlopen, leaving no message, and the fixed text is used.
  dlerror();
  void* handle = name.empty() ? nullptr : dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr && error != nullptr) {
    const char* message = dlerror();
    *error = message ? message : "no library file";
  }
  return Library(handle);
}

void* GetProcAddress(const Library& library, std::string_view name) {
  // An embedded NUL would end the name early at c_str() and match a shorter export.
  if (!library || name.empty() || name.find('\0') != std::string_view::npos) return nullptr;
  for (const std::string& candidate : {std::string(name), Mapped(name, AsciiUpper), Mapped(name, AsciiLower)}) {
    if (void* address = OwnSymbol(library.handle_, candidate)) return address;
  }
  return nullptr;
}

void FreeLibrary(Library& library) {
  if (library.handle_ != nullptr) dlclose(std::exchange(library.handle_, nullptr));
}

std::optional<fs::path> FindDriverFile(const fs::path& folder, std::string_view fileName) {
  if (!IsBareFileName(fileName)) return std::nullopt;
  const std::size_t dot = fileName.rfind('.');
  // Without a dot, rfind gives npos and substr keeps the whole name; ".DLL" leaves an empty base.
  const std::string_view base = fileName.substr(0, dot);
  if (base.empty()) return std::nullopt;
  const std::string wanted = std::string(base) + ".so";

  for (const std::string& exact : {wanted, Mapped(wanted, AsciiLower)}) {
    if (IsRegularFile(folder / exact)) return folder / exact;
  }
  std::optional<std::string> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    // Directory order is unspecified, so the smallest name is kept: of "TWO.so" and "two.SO" the
    // first wins, as 'T' sorts before 't'.
    if (EqualNoCase(entry, wanted) && (!found || entry < *found) && IsRegularFile(it->path())) found = std::move(entry);
  }
  if (!found) return std::nullopt;
  return folder / *found;
}

}  // namespace win
