#include "testing/fakedriver/fake_driver_access.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/paths/paths.h"

namespace testing_support {

FakeDriverControl& FakeDriver() {
  static FakeDriverControl* control = [] {
    std::filesystem::path file = win::ProgramFile().parent_path() / "DRIVERS" / "fakedrv.so";
    // Kept loaded for the whole test program, so the host's own load and
    // unload always meet the same instance.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) std::abort();
    auto* entry = reinterpret_cast<FakeDriverControlEntry*>(dlsym(handle, "FAKEDRIVER_CONTROL"));
    if (!entry) std::abort();
    return entry();
  }();
  return *control;
}

}  // namespace testing_support
