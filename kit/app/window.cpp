#include "kit/app/window.h"

#include <unordered_set>

#include "kit/backend/backend.h"

namespace {
// Every window that exists, for IsWindow: the system's window table.
std::unordered_set<const zWindow*>& Windows() {
  static std::unordered_set<const zWindow*> windows;
  return windows;
}
}  // namespace

bool win::IsWindow(const zWindow* w) { return w && Windows().contains(w); }

zWindow::zWindow(zWindow* parent, std::string_view text) : parent_(parent), text_(text) {
  Windows().insert(this);
}

zWindow::~zWindow() {
  kit::CurrentBackend().WindowDestroyed(*this);
  Windows().erase(this);
  if (zApp* app = zApp::Current()) app->Forget(this);
}

void zWindow::SetText(std::string_view text) {
  text_ = text;
  kit::CurrentBackend().WindowChanged(*this);
}

void zWindow::Show(int showCommand) {
  showState_ = showCommand;
  kit::CurrentBackend().WindowChanged(*this);
  if (IsVisible()) Invalidate();
}

bool zWindow::IsMinimised() const {
  return showState_ == win::SW_SHOWMINIMIZED || showState_ == win::SW_SHOWMINNOACTIVE;
}

void zWindow::Enable(bool on) {
  enabled_ = on;
  kit::CurrentBackend().WindowChanged(*this);
}

void zWindow::Move(const zRect& r) {
  rect_ = r;
  kit::CurrentBackend().WindowChanged(*this);
}

void zWindow::Invalidate() {
  if (!IsVisible()) return;
  if (zApp* app = zApp::Current()) app->Invalidate(this);
}

std::int64_t zWindow::HandleMessage(unsigned message, std::uint64_t wParam, std::int64_t lParam) {
  switch (message) {
    case win::WM_COMMAND:
      return OnCommand(static_cast<int>(wParam), lParam) ? 1 : 0;
    case win::WM_PAINT:
      if (IsVisible()) {
        std::unique_ptr<zPaintContext> pc = kit::CurrentBackend().BeginPaint(*this);
        if (pc) Paint(*pc);
      }
      return 0;
    case win::WM_CLOSE:
      OnClose();
      return 0;
    default:
      return 0;
  }
}

bool zWindow::OnCommand(int, std::int64_t) { return false; }

void zWindow::Paint(zPaintContext&) {}

void zWindow::OnClose() { Hide(); }

zFrame::zFrame(std::string_view caption, std::uint32_t style) : zWindow(nullptr, caption), style_(style) {
  zApp* app = zApp::Current();
  if (app && !app->MainWindow()) app->SetMainWindow(this);
}

zFrame::~zFrame() {
  zApp* app = zApp::Current();
  if (app && app->MainWindow() == this) app->SetMainWindow(nullptr);
}

void zFrame::OnClose() {
  Hide();
  zApp* app = zApp::Current();
  if (app && app->MainWindow() == this) win::PostQuitMessage(0);
}

zPane::zPane(zWindow* parent) : zWindow(parent) {}

zRect zPane::ClientRect() const {
  if (Parent()) return Parent()->ClientRect();
  return zWindow::ClientRect();
}

zButton::zButton(zWindow* parent, int id, std::string_view text, const zRect& r) : zWindow(parent, text), id_(id) {
  Move(r);
}

bool zButton::Press() {
  if (!IsVisible() || !IsEnabled() || !Parent()) return false;
  win::SendMessage(Parent(), win::WM_COMMAND, static_cast<std::uint64_t>(id_), 0);
  return true;
}
