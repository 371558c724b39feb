// Frame, pane and button windows. A window is a plain object that the
// backend mirrors on screen (or not at all, headless); the program talks to
// the window object only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/app/app.h"
#include "kit/draw/bitmap.h"
#include "kit/draw/paint.h"

namespace win {

// Window styles a frame is created with.
inline constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;
inline constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000;

}  // namespace win

// A mouse message as a handler gets it: the point in the window's client
// area, the button (1 left, 2 right; 0 for a move) and the MK_ bits.
struct zMouseEvent {
  int x = 0;
  int y = 0;
  int button = 0;
  unsigned keys = 0;
};

// A key message: the virtual key and the modifiers held.
struct zKeyEvent {
  int vk = 0;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

class zWindow {
 public:
  explicit zWindow(zWindow* parent, std::string_view text = {});
  virtual ~zWindow();
  zWindow(const zWindow&) = delete;
  zWindow& operator=(const zWindow&) = delete;

  zWindow* Parent() const { return parent_; }
  // The top-level window this one lies in (itself when it has no parent).
  zWindow& TopLevel();

  const std::string& Text() const { return text_; }
  void SetText(std::string_view text);

  // Shows the window with a show command (SW_...); SW_HIDE hides it. A
  // top-level window shown with a command that activates (normal, minimised)
  // becomes the active window; hiding the active window activates its
  // owner's top-level window, else the main window.
  void Show(int showCommand = win::SW_SHOWNORMAL);
  void Hide() { Show(win::SW_HIDE); }
  bool IsVisible() const { return showState_ != win::SW_HIDE; }
  bool IsMinimised() const;
  int ShowState() const { return showState_; }

  // Enabling or disabling repaints the window and everything inside it.
  void Enable(bool on);
  bool IsEnabled() const { return enabled_; }
  // Whether the window and every window it lies in are enabled: only then
  // does it take input.
  bool TakesInput() const;

  void Move(const zRect& r);
  // Relative to the parent's drawing area (the screen for a top-level window).
  zRect WindowRect() const { return rect_; }
  // The drawing area, at (0, 0).
  virtual zRect ClientRect() const { return {0, 0, rect_.width, rect_.height}; }
  // Where the drawing area's (0, 0) lies on the screen.
  virtual zSize ScreenOrigin() const;

  // Marks the window for repainting; WM_PAINT comes when the queue is empty.
  void Invalidate();
  // UpdateWindow: the pending paints of the window and of the windows
  // inside it are served at once, and the screen shows them before this
  // returns (a long piece of work may follow).
  void Update();

  // Serves one message; answers its result. The window procedure: handlers
  // below by message, WM_GETDLGCODE answers 0 (the dialog keyboard handling
  // takes every key).
  virtual std::int64_t HandleMessage(unsigned message, std::uint64_t wParam, std::int64_t lParam);

  // Command handler: answers whether the command was handled.
  virtual bool OnCommand(int id, std::int64_t param);
  virtual void Paint(zPaintContext& pc);
  // WM_CLOSE: a plain window hides.
  virtual void OnClose();
  // The handler table of input: mouse move, button up, button down, focus
  // change, key down (true when handled; the default closes the top-level
  // window for Alt+F4, as its system menu would), key up, activation.
  virtual void OnMouseMove(const zMouseEvent& e);
  virtual void OnMouseUp(const zMouseEvent& e);
  virtual void OnMouseDown(const zMouseEvent& e);
  virtual void OnFocus(bool gained);
  virtual bool OnKeyDown(const zKeyEvent& e);
  virtual void OnKeyUp(const zKeyEvent& e);
  virtual void OnActivate(bool active);

 private:
  zWindow* parent_;
  std::string text_;
  zRect rect_;
  int showState_ = win::SW_HIDE;
  bool enabled_ = true;
};

namespace win {

// The keyboard focus: WM_KILLFOCUS to the window that loses it, then
// WM_SETFOCUS to the one that gains it. Answers the window that had it.
zWindow* SetFocus(zWindow* w);
zWindow* GetFocus();
// While a window holds the capture every mouse message goes to it, wherever
// the pointer is.
zWindow* SetCapture(zWindow* w);
void ReleaseCapture();
zWindow* GetCapture();
// The active top-level window: WM_ACTIVATE (WA_INACTIVE) to the one that
// was active, then WM_ACTIVATE (WA_ACTIVE) to w.
zWindow* SetActiveWindow(zWindow* w);
zWindow* GetActiveWindow();

}  // namespace win

namespace kit {

// The user's input as a screen (or a test) hands it to the kit: posted, and
// served in order by the message loop or the pump. A mouse message names the
// window under the pointer and the point in its client area; it goes to the
// window holding the capture when it is served. A key goes to the window
// with the focus, or to w.
void PostMouse(zWindow* w, unsigned message, int x, int y, unsigned keys = 0, std::uint8_t modifiers = 0);
void PostKey(zWindow* w, unsigned message, int vk, std::uint8_t modifiers = 0);
// Redirects a mouse message to the capture window, its point converted.
void RouteInput(zMessage& m);
// The point of a mouse message's lParam, and back.
std::int64_t PackPoint(int x, int y);
zMouseEvent UnpackMouse(unsigned message, std::uint64_t wParam, std::int64_t lParam);

// A modal run's hold on other windows: the owner's top-level window (and,
// for a dialog, the main window) is disabled for its lifetime; what it found
// enabled is enabled again after. The window that had the focus loses it
// meanwhile and has it again after, as it still can.
class ModalScope {
 public:
  explicit ModalScope(zWindow* owner, bool mainWindowToo = false);
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

 private:
  zWindow* disabled_[2] = {nullptr, nullptr};
  zWindow* focus_;
};

// With VTX_TRACE_COMMANDS=1 in the environment, every command a window
// receives is written to standard error as "command <id>".
void TraceCommand(int id);

}  // namespace kit

// A top-level frame. The first frame of the program becomes the
// application's main window; closing that one ends the message loop.
class zFrame : public zWindow {
 public:
  zFrame(std::string_view caption, std::uint32_t style);
  ~zFrame() override;

  std::uint32_t Style() const { return style_; }
  // The icon resource shown for the frame (0: none) and its picture.
  void SetIcon(int resourceId, std::optional<zBitmap> picture = std::nullopt);
  int Icon() const { return icon_; }
  const std::optional<zBitmap>& IconPicture() const { return iconPicture_; }

  void OnClose() override;

 private:
  std::uint32_t style_;
  int icon_ = 0;
  std::optional<zBitmap> iconPicture_;
};

// A pane filling its parent's drawing area, with a background colour.
class zPane : public zWindow {
 public:
  explicit zPane(zWindow* parent);

  zRect ClientRect() const override;
  void SetBackground(zColour c) { background_ = c; }
  zColour Background() const { return background_; }

 private:
  zColour background_ = kWhite;
};

// A plain push button that sends its command to its parent when pressed.
class zButton : public zWindow {
 public:
  zButton(zWindow* parent, int id, std::string_view text, const zRect& r);

  int Id() const { return id_; }
  // What a click does: WM_COMMAND with the button's id to the parent, unless
  // the button is hidden or disabled. Answers whether it was sent.
  bool Press();
  std::int64_t HandleMessage(unsigned message, std::uint64_t wParam, std::int64_t lParam) override;

 private:
  int id_;
};
