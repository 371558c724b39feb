/*
 * Chooses which backend answers the kit: an installed one goes before the program's screen, and
 * that before a headless one built at first need. The virtuals defined here are defaults for
 * backends with nothing to mirror.
 */
#include "kit/backend/backend.h"

#include "kit/backend/headless.h"

namespace kit {

namespace {
Backend* installed = nullptr;
Backend* screen = nullptr;

Backend& DefaultBackend() {
  if (screen) return *screen;
  static HeadlessBackend headless;
  return headless;
}
}  // namespace

void Backend::Poll() {}
zSize Backend::DialogBaseUnits() const { return {6, 13}; }
void Backend::WindowChanged(zWindow&) {}
void Backend::UpdateWindow(zWindow&) {}
void Backend::WindowDestroyed(zWindow&) {}
void Backend::ControlChanged(Control&) {}
void Backend::FocusChanged(zWindow*) {}
bool Backend::FolderDialog(win::BrowseFolder&) { return false; }

Backend& CurrentBackend() { return installed ? *installed : DefaultBackend(); }

void SetDefaultBackend(Backend* b) { screen = b; }

// Scopes nest: each restores what it found, so they must end in reverse order of creation.
ScopedBackend::ScopedBackend(Backend& b) : previous_(installed) { installed = &b; }
ScopedBackend::~ScopedBackend() { installed = previous_; }

}  // namespace kit
