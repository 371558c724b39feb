#include "kit/backend/backend.h"

#include "kit/backend/headless.h"

namespace kit {

namespace {
Backend* installed = nullptr;

// The program's own backend. Only the headless one exists so far; a screen
// backend is chosen here when a display is there and VTX_HEADLESS is not 1.
Backend& DefaultBackend() {
  static HeadlessBackend headless;
  return headless;
}
}  // namespace

void Backend::WindowChanged(zWindow&) {}
void Backend::WindowDestroyed(zWindow&) {}

Backend& CurrentBackend() { return installed ? *installed : DefaultBackend(); }

ScopedBackend::ScopedBackend(Backend& b) : previous_(installed) { installed = &b; }
ScopedBackend::~ScopedBackend() { installed = previous_; }

}  // namespace kit
