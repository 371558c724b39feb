// Driver libraries: the stand-ins for LoadLibrary, GetProcAddress and
// FreeLibrary over dlopen, and the lookup of a driver file named in the
// settings. A Windows name ("CARET2LBL.DLL") finds the shared object built
// here ("caret2lbl.so"); nothing but a bare file name inside the given folder
// is ever loaded.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace win {

// A loaded library; closing it (destruction or FreeLibrary) unloads it.
class Library {
 public:
  Library() = default;
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  Library(Library&& other) noexcept;
  Library& operator=(Library&& other) noexcept;
  ~Library();

  explicit operator bool() const { return handle_ != nullptr; }

 private:
  friend Library LoadLibrary(const std::filesystem::path&, std::string*);
  friend void* GetProcAddress(const Library&, std::string_view);
  friend void FreeLibrary(Library&);
  explicit Library(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;
};

// Loads the library file (never searched for along the library path: a bare
// name means the working folder). An empty Library when it cannot be loaded;
// error then receives the loader's message when given.
Library LoadLibrary(const std::filesystem::path& file, std::string* error = nullptr);

// The address of a function that the library itself exports, found without
// regard to case: the exact name, then the name in upper case, then in lower
// case ("dispatch" finds DISPATCH). Null when none is exported by this
// library (names of the libraries it depends on do not count).
void* GetProcAddress(const Library& library, std::string_view name);

// The same, typed: GetProc<DispatchFn>(lib, "dispatch").
template <typename Fn>
Fn* GetProc(const Library& library, std::string_view name) {
  return reinterpret_cast<Fn*>(GetProcAddress(library, name));
}

// Unloads now; the Library is empty afterwards.
void FreeLibrary(Library& library);

// The driver file that a settings value names inside folder: fileName must be
// a bare file name (not empty, no '/', '\\' or ':', no "..", no control
// character); its base name (up to the last '.') followed by ".so" is matched
// without regard to case against the regular files of folder, the exact
// spelling first, then the lower-case one, then the first in name order.
// Nothing when the name is refused or no such file exists.
std::optional<std::filesystem::path> FindDriverFile(const std::filesystem::path& folder, std::string_view fileName);

}  // namespace win
