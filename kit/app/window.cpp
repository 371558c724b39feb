/*
 * Implements windows as plain objects that the current backend is told about. A process-wide table
 * holds the existing windows with the focus, the capture and the active window, as pointers that
 * own nothing. Setters store the new state first and then notify the backend. Input is posted to
 * the application's queue and ends in HandleMessage, which unpacks it and calls the virtual
 * handlers; repaint marks are kept by the application until the queue or Update serves them. A
 * backend must be in place whenever windows are changed or destroyed, while a missing application
 * only turns posting and invalidating into no-ops.
 */
#include "kit/app/window.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kit/backend/backend.h"

namespace {

// Every window that exists, for IsWindow: the system's window table, with
// the focus, the capture and the active window.
struct WindowTable {
  // Filled by the zWindow constructor and emptied by its destructor; nothing else changes it.
  std::unordered_set<const zWindow*> windows;
  zWindow* focus = nullptr;
  zWindow* capture = nullptr;
  zWindow* active = nullptr;
};

// Built on first use, so it is ready no matter how early the first window is constructed.
WindowTable& Table() {
  static WindowTable table;
  return table;
}

bool Activates(int showCommand) { return showCommand == win::SW_SHOWNORMAL || showCommand == win::SW_SHOWMINIMIZED; }

// A window counts as lying in itself, and a null w lies in nothing.
bool LiesIn(const zWindow* w, const zWindow* ancestor) {
  for (; w; w = w->Parent())
    if (w == ancestor) return true;
  return false;
}

}  // namespace

// Compares the address without following it, so a pointer to a destroyed window may be asked
// about.
bool win::IsWindow(const zWindow* w) { return w && Table().windows.contains(w); }

// The parent is not owned and is followed later by TopLevel, TakesInput and ScreenOrigin, so it
// has to outlive this window.
zWindow::zWindow(zWindow* parent, std::string_view text) : parent_(parent), text_(text) {
  Table().windows.insert(this);
}

// The derived parts are already gone here, so focus and activation are cleared in the table
// directly, with no message to a handler.
zWindow::~zWindow() {
  kit::CurrentBackend().WindowDestroyed(*this);
  WindowTable& t = Table();
  t.windows.erase(this);
  if (t.focus == this) t.focus = nullptr;
  if (t.capture == this) t.capture = nullptr;
  if (t.active == this) t.active = nullptr;
  if (zApp* app = zApp::Current()) app->Forget(this);
}

zWindow& zWindow::TopLevel() {
  zWindow* w = this;
  while (w->parent_) w = w->parent_;
  return *w;
}

void zWindow::SetText(std::string_view text) {
  text_ = text;
  kit::CurrentBackend().WindowChanged(*this);
}

void zWindow::Show(int showCommand) {
  const bool wasVisible = IsVisible();
  showState_ = showCommand;
  kit::CurrentBackend().WindowChanged(*this);
  // Must follow the change of showState_, because Invalidate ignores a window that is still
  // hidden.
  if (IsVisible()) Invalidate();
  // Activation belongs to top-level windows; a child is finished here.
  if (parent_) return;
  WindowTable& t = Table();
  if (IsVisible() && Activates(showCommand)) {
    win::SetActiveWindow(this);
  } else if (!IsVisible() && wasVisible && t.active == this) {
    // Sent before the active window is cleared. SetActiveWindow(next) then finds no previous
    // window, so this one is told only once.
    win::SendMessage(this, win::WM_ACTIVATE, win::WA_INACTIVE, 0);
    t.active = nullptr;
    // The focus may be on a window deep inside this one; it is dropped without a WM_KILLFOCUS.
    if (LiesIn(t.focus, this)) t.focus = nullptr;
    zApp* app = zApp::Current();
    zWindow* next = app ? app->MainWindow() : nullptr;
    if (next && next->IsVisible() && next != this) win::SetActiveWindow(next);
  }
}

bool zWindow::IsMinimised() const {
  return showState_ == win::SW_SHOWMINIMIZED || showState_ == win::SW_SHOWMINNOACTIVE;
}

void zWindow::Enable(bool on) {
  enabled_ = on;
  kit::CurrentBackend().WindowChanged(*this);
  // Windows inside are marked too, because whether they take input depends on this one. Invalidate
  // skips the hidden ones.
  for (const zWindow* w : Table().windows)
    if (LiesIn(w, this)) const_cast<zWindow*>(w)->Invalidate();
}

bool zWindow::TakesInput() const {
  for (const zWindow* w = this; w; w = w->parent_)
    if (!w->enabled_) return false;
  return true;
}

void zWindow::Move(const zRect& r) {
  rect_ = r;
  kit::CurrentBackend().WindowChanged(*this);
}

// Adds up the offsets of all windows outwards, with zSize carrying x and y: a child at (110,10) in
// a frame at (100,100) gives (210,110).
zSize zWindow::ScreenOrigin() const {
  zSize o = parent_ ? parent_->ScreenOrigin() : zSize{};
  return {o.width + rect_.x, o.height + rect_.y};
}

void zWindow::Invalidate() {
  if (!IsVisible()) return;
  if (zApp* app = zApp::Current()) app->Invalidate(this);
}

void zWindow::Update() {
  zApp* app = zApp::Current();
  if (!app) return;
  // Outer windows first, so that the windows inside paint over them.
  std::vector<std::pair<int, zWindow*>> pending;
  for (const zWindow* w : Table().windows) {
    // The order of the two tests matters: TakePaint uses up the mark, so asking it for a window
    // outside this one would lose that window's paint.
    if (!LiesIn(w, this) || !app->TakePaint(w)) continue;
    int depth = 0;
    // The window itself gets 0, its children 1, their children 2.
    for (const zWindow* p = w; p != this; p = p->Parent()) ++depth;
    pending.emplace_back(depth, const_cast<zWindow*>(w));
  }
  // The table has no order of its own, so the depth has to provide it. Messages go out only after
  // the walk, since a Paint handler may create or destroy windows and so change the set.
  std::stable_sort(pending.begin(), pending.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [depth, w] : pending) win::SendMessage(w, win::WM_PAINT, 0, 0);
  kit::CurrentBackend().UpdateWindow(*this);
}

// The result is 1 for a command or key press that was handled, and 0 for everything else here.
std::int64_t zWindow::HandleMessage(unsigned message, std::uint64_t wParam, std::int64_t lParam) {
  switch (message) {
    case win::WM_COMMAND:
      kit::TraceCommand(static_cast<int>(wParam));
      return OnCommand(static_cast<int>(wParam), lParam) ? 1 : 0;
    case win::WM_PAINT:
      // Checked again because the window may have been hidden since it was marked.
      if (IsVisible()) {
        std::unique_ptr<zPaintContext> pc = kit::CurrentBackend().BeginPaint(*this);
        if (pc) Paint(*pc);
      }
      return 0;
    case win::WM_CLOSE: OnClose(); return 0;
    case win::WM_ACTIVATE: OnActivate(wParam != win::WA_INACTIVE); return 0;
    case win::WM_SETFOCUS:
    case win::WM_KILLFOCUS: OnFocus(message == win::WM_SETFOCUS); return 0;
    case win::WM_GETDLGCODE: return 0;
    case win::WM_MOUSEMOVE: OnMouseMove(kit::UnpackMouse(message, wParam, lParam)); return 0;
    case win::WM_LBUTTONDOWN:
    case win::WM_RBUTTONDOWN: OnMouseDown(kit::UnpackMouse(message, wParam, lParam)); return 0;
    case win::WM_LBUTTONUP:
    case win::WM_RBUTTONUP: OnMouseUp(kit::UnpackMouse(message, wParam, lParam)); return 0;
    case win::WM_KEYDOWN:
    case win::WM_KEYUP: {
      // A negative key state means held. The modifiers are read when the message is served, not
      // stored in its parameters.
      zKeyEvent e{static_cast<int>(wParam), win::GetKeyState(win::VK_SHIFT) < 0, win::GetKeyState(win::VK_CONTROL) < 0,
                  win::GetKeyState(win::VK_MENU) < 0};
      if (message == win::WM_KEYUP) {
        OnKeyUp(e);
        return 0;
      }
      return OnKeyDown(e) ? 1 : 0;
    }
    case kit::WM_KIT_ACTIVATE: win::SetActiveWindow(this); return 0;
    case kit::WM_KIT_SETFOCUS:
      // A hidden window, or one inside a disabled window, is refused the focus.
      if (IsVisible() && TakesInput()) win::SetFocus(this);
      return 0;
    default: return 0;
  }
}

bool zWindow::OnCommand(int, std::int64_t) { return false; }

void zWindow::Paint(zPaintContext&) {}

void zWindow::OnClose() { Hide(); }

void zWindow::OnMouseMove(const zMouseEvent&) {}
void zWindow::OnMouseUp(const zMouseEvent&) {}
void zWindow::OnMouseDown(const zMouseEvent&) {}
void zWindow::OnFocus(bool) {}
void zWindow::OnKeyUp(const zKeyEvent&) {}
void zWindow::OnActivate(bool) {}

bool zWindow::OnKeyDown(const zKeyEvent& e) {
  if (e.alt && !e.ctrl && e.vk == win::VK_F4) {
    // Posted rather than sent, so the close runs after the key handler has returned.
    win::PostMessage(&TopLevel(), win::WM_CLOSE, 0, 0);
    return true;
  }
  return false;
}

namespace win {

zWindow* SetFocus(zWindow* w) {
  WindowTable& t = Table();
  zWindow* before = t.focus;
  // Null is accepted and clears the focus; a destroyed window is ignored.
  if (w == before || (w && !IsWindow(w))) return before;
  // Stored before any message goes out, so a handler that calls GetFocus sees the new state.
  t.focus = w;
  if (before) SendMessage(before, WM_KILLFOCUS, 0, 0);
  // The WM_KILLFOCUS handler may have moved the focus or destroyed w; then w must not be told that
  // it gained it.
  if (w && t.focus == w) {
    SendMessage(w, WM_SETFOCUS, 0, 0);
    kit::CurrentBackend().FocusChanged(w);
  }
  return before;
}

zWindow* GetFocus() { return Table().focus; }

zWindow* SetCapture(zWindow* w) {
  zWindow* before = Table().capture;
  Table().capture = IsWindow(w) ? w : nullptr;
  return before;
}

void ReleaseCapture() { Table().capture = nullptr; }

zWindow* GetCapture() { return Table().capture; }

zWindow* SetActiveWindow(zWindow* w) {
  WindowTable& t = Table();
  zWindow* before = t.active;
  // Any window may be passed; the top-level window it lies in is the one activated.
  if (w) w = &w->TopLevel();
  if (w == before) return before;
  t.active = w;
  if (before) SendMessage(before, WM_ACTIVATE, WA_INACTIVE, 0);
  // The deactivation handler may have activated another window, in which case w gets no message.
  if (w && t.active == w) SendMessage(w, WM_ACTIVATE, WA_ACTIVE, 0);
  return before;
}

zWindow* GetActiveWindow() { return Table().active; }

}  // namespace win

namespace kit {

// x goes in the low 32 bits, y in the high ones. The cast through uint32 stops a negative x from
// spreading into y: -7 becomes 0xFFFFFFF9 and no more.
std::int64_t PackPoint(int x, int y) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 32) |
                                   static_cast<std::uint32_t>(x));
}

zMouseEvent UnpackMouse(unsigned message, std::uint64_t wParam, std::int64_t lParam) {
  const auto bits = static_cast<std::uint64_t>(lParam);
  zMouseEvent e;
  // Going back through int32 restores the sign, so 0xFFFFFFF9 is -7 again.
  e.x = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
  e.y = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32));
  e.keys = static_cast<unsigned>(wParam);
  if (message == win::WM_LBUTTONDOWN || message == win::WM_LBUTTONUP) e.button = 1;
  if (message == win::WM_RBUTTONDOWN || message == win::WM_RBUTTONUP) e.button = 2;
  return e;
}

void PostMouse(zWindow* w, unsigned message, int x, int y, unsigned keys, std::uint8_t modifiers) {
  if (zApp* app = zApp::Current()) app->Post({w, message, keys, PackPoint(x, y), modifiers});
}

void PostKey(zWindow* w, unsigned message, int vk, std::uint8_t modifiers) {
  // The receiver is settled when the key is posted; a later change of focus does not redirect it.
  zWindow* target = win::GetFocus() ? win::GetFocus() : w;
  if (zApp* app = zApp::Current()) app->Post({target, message, static_cast<std::uint64_t>(vk), 0, modifiers});
}

void RouteInput(zMessage& m) {
  zWindow* capture = win::GetCapture();
  // Messages numbered below WM_MOUSEMOVE pass unchanged. The target must still exist, because its
  // screen origin is needed for the conversion.
  if (m.message < win::WM_MOUSEMOVE || !capture || capture == m.window || !win::IsWindow(m.window)) return;
  zMouseEvent e = UnpackMouse(m.message, m.wParam, m.lParam);
  const zSize from = m.window->ScreenOrigin();
  const zSize to = capture->ScreenOrigin();
  // Goes through screen coordinates: (5,5) in a window at (50,20) becomes (-25,15) for a capture
  // window at (80,10).
  m.lParam = PackPoint(e.x + from.width - to.width, e.y + from.height - to.height);
  m.window = capture;
}

ModalScope::ModalScope(zWindow* owner, bool mainWindowToo) : focus_(win::GetFocus()) {
  // The modal window takes the keyboard; the focus comes back after it.
  if (focus_) win::SetFocus(nullptr);
  zApp* app = zApp::Current();
  zWindow* candidates[2] = {(app && mainWindowToo) ? app->MainWindow() : nullptr, owner ? &owner->TopLevel() : nullptr};
  for (int i = 0; i < 2; ++i) {
    zWindow* w = candidates[i];
    // Only a window found enabled is recorded, so one that was disabled by an outer scope stays
    // disabled when this one ends.
    if (w && w->IsEnabled() && (i == 0 || w != disabled_[0])) {
      w->Enable(false);
      disabled_[i] = w;
    }
  }
}

ModalScope::~ModalScope() {
  // IsWindow filters out both the empty slots and windows destroyed during the modal run.
  for (zWindow* w : disabled_)
    if (win::IsWindow(w)) w->Enable(true);
  // Must come after the loop, as TakesInput fails while the surrounding window is disabled. A
  // focus set by someone else meanwhile is kept.
  if (win::IsWindow(focus_) && !win::GetFocus() && focus_->IsVisible() && focus_->TakesInput()) win::SetFocus(focus_);
}

void TraceCommand(int id) {
  // The environment is read once, at the first command; later changes to it have no effect.
  static const bool on = [] {
    const char* v = std::getenv("VTX_TRACE_COMMANDS");
    return v && std::string_view(v) == "1";
  }();
  if (on) std::cerr << "command " << id << '\n' << std::flush;
}

}  // namespace kit

zFrame::zFrame(std::string_view caption, std::uint32_t style) : zWindow(nullptr, caption), style_(style) {
  zApp* app = zApp::Current();
  if (app && !app->MainWindow()) app->SetMainWindow(this);
}

zFrame::~zFrame() {
  zApp* app = zApp::Current();
  // Clearing the main window lets a frame created later take its place.
  if (app && app->MainWindow() == this) app->SetMainWindow(nullptr);
}

void zFrame::SetIcon(int resourceId, std::optional<zBitmap> picture) {
  icon_ = resourceId;
  iconPicture_ = std::move(picture);
  kit::CurrentBackend().WindowChanged(*this);
}

void zFrame::OnClose() {
  Hide();
  zApp* app = zApp::Current();
  // Closing any other frame only hides it; the main one also ends the loop with code 0.
  if (app && app->MainWindow() == this) win::PostQuitMessage(0);
}

zPane::zPane(zWindow* parent) : zWindow(parent) {}

// With a parent, the pane's own rectangle is not used, and nested panes pass the question
// outwards.
zRect zPane::ClientRect() const {
  if (Parent()) return Parent()->ClientRect();
  return zWindow::ClientRect();
}

zButton::zButton(zWindow* parent, int id, std::string_view text, const zRect& r) : zWindow(parent, text), id_(id) {
  Move(r);
}

bool zButton::Press() {
  if (!IsVisible() || !TakesInput() || !Parent()) return false;
  // Sent, not posted, so the parent's handler has finished on return. The answer true means sent,
  // whatever the handler answered.
  win::SendMessage(Parent(), win::WM_COMMAND, static_cast<std::uint64_t>(id_), 0);
  return true;
}

// Lets a press arrive through the queue, in order with other input, and run the same checks as a
// direct call to Press.
std::int64_t zButton::HandleMessage(unsigned message, std::uint64_t wParam, std::int64_t lParam) {
  if (message == kit::WM_KIT_PRESS) return Press() ? 1 : 0;
  return zWindow::HandleMessage(message, wParam, lParam);
}
