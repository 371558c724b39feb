// Exports for the library loading tests: one upper-case, one lower-case and
// one mixed-case name. It calls into the C library so that its dependencies
// export malloc, which the own-export lookup must not answer.
#include <cstdlib>

extern "C" {

__attribute__((visibility("default"))) int DISPATCH(int request) { return request + 1000; }

__attribute__((visibility("default"))) int lowercase_only() {
  void* p = std::malloc(1);
  const bool ok = p != nullptr;
  std::free(p);
  return ok ? 7 : 0;
}

__attribute__((visibility("default"))) int MixedCase() { return 9; }
}
