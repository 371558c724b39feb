/*
 * Keeps the program's message queue and serves it in one loop. Input the backend collects is
 * posted to the current zApp, Peek takes out one message at a time, Get idles in the backend until
 * there is one, and Run dispatches each to its window until WM_QUIT. The win functions act on
 * whichever zApp is current, and without one they fail or do nothing.
 */
#include "kit/app/app.h"

#include <algorithm>
#include <utility>

#include "kit/app/window.h"
#include "kit/backend/backend.h"

namespace {
zApp* current = nullptr;
}

// Application objects nest: each remembers the one before it and the destructor puts that back, so
// they must be destroyed in reverse order.
zApp::zApp(std::string commandLine, int showCommand)
    : commandLine_(std::move(commandLine)), showCommand_(showCommand), previous_(current) {
  current = this;
}

zApp::~zApp() { current = previous_; }

zApp* zApp::Current() { return current; }

bool zApp::Peek(zMessage& m) {
  // A screen's input becomes posted messages when it is polled.
  if (queue_.empty()) kit::CurrentBackend().Poll();
  if (!queue_.empty()) {
    m = queue_.front();
    queue_.pop_front();
    if (kit::IsInputMessage(m.message)) {
      // Taken as the message leaves the queue, so GetKeyState matches the input being served
      // rather than the keyboard's present state.
      modifiers_ = m.modifiers;
      kit::RouteInput(m);
    }
    return true;
  }
  // Reached only with an empty queue, so messages posted before the quit are still served.
  // Clearing the flag delivers WM_QUIT once.
  if (quitPending_) {
    quitPending_ = false;
    // Widening through a signed type keeps negative codes: -1 becomes all ones and Run narrows it
    // back to -1.
    m = {nullptr, win::WM_QUIT, static_cast<std::uint64_t>(static_cast<std::int64_t>(quitCode_)), 0};
    return true;
  }
  if (!invalid_.empty()) {
    zWindow* w = invalid_.front();
    // Removed before the paint is served, so a window invalidated while painting is queued again.
    invalid_.erase(invalid_.begin());
    m = {w, win::WM_PAINT, 0, 0};
    return true;
  }
  return false;
}

bool zApp::Get(zMessage& m) {
  while (!Peek(m)) kit::CurrentBackend().Idle(*this);
  return m.message != win::WM_QUIT;
}

int zApp::Run() {
  zMessage m;
  while (Get(m)) {
    win::TranslateMessage(m);
    win::DispatchMessage(m);
  }
  exitCode_ = static_cast<int>(static_cast<std::int64_t>(m.wParam));
  return exitCode_;
}

void zApp::Quit(int code) {
  quitPending_ = true;
  quitCode_ = code;
}

void zApp::Invalidate(zWindow* w) {
  // Repeated invalidations of a window merge into one paint.
  if (std::find(invalid_.begin(), invalid_.end(), w) == invalid_.end()) invalid_.push_back(w);
}

bool zApp::TakePaint(const zWindow* w) { return std::erase(invalid_, w) != 0; }

void zApp::Forget(const zWindow* w) {
  // Drops the pointers held here, so a later window at the same address cannot receive the old
  // one's messages.
  std::erase_if(queue_, [w](const zMessage& m) { return m.window == w; });
  std::erase(invalid_, w);
  if (mainWindow_ == w) mainWindow_ = nullptr;
}

namespace kit {

bool IsInputMessage(unsigned message) {
  return (message >= win::WM_KEYDOWN && message <= win::WM_KEYUP) ||
         (message >= win::WM_MOUSEMOVE && message <= win::WM_RBUTTONUP);
}

}  // namespace kit

namespace win {

bool PostMessage(zWindow* w, unsigned message, std::uint64_t wParam, std::int64_t lParam) {
  zApp* app = zApp::Current();
  if (!app) return false;
  app->Post({w, message, wParam, lParam});
  return true;
}

std::int64_t SendMessage(zWindow* w, unsigned message, std::uint64_t wParam, std::int64_t lParam) {
  if (!IsWindow(w)) return 0;
  // Runs at once, past the queue and without the TakesInput test that DispatchMessage applies to
  // input.
  return w->HandleMessage(message, wParam, lParam);
}

void PostQuitMessage(int code) {
  if (zApp* app = zApp::Current()) app->Quit(code);
}

bool PeekMessage(zMessage& m) {
  zApp* app = zApp::Current();
  return app && app->Peek(m);
}

void TranslateMessage(const zMessage&) {}

std::int64_t DispatchMessage(const zMessage& m) {
  // A message whose window has gone is dropped, as Windows drops messages
  // to a destroyed handle; so is input to a window that takes none.
  if (!IsWindow(m.window)) return 0;
  if (kit::IsInputMessage(m.message) && !m.window->TakesInput()) return 0;
  return m.window->HandleMessage(m.message, m.wParam, m.lParam);
}

short GetKeyState(int vk) {
  zApp* app = zApp::Current();
  const std::uint8_t held = app ? app->Modifiers() : 0;
  std::uint8_t bit = 0;
  if (vk == VK_SHIFT) bit = kit::kShift;
  if (vk == VK_CONTROL) bit = kit::kCtrl;
  if (vk == VK_MENU) bit = kit::kAlt;
  // -128 sets the high bit of the low byte and is negative; keys other than the three give 0.
  return (held & bit) ? static_cast<short>(-128) : 0;
}

}  // namespace win
