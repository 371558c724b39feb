// Frame, pane and button windows. A window is a plain object that the
// backend mirrors on screen (or not at all, headless); the program talks to
// the window object only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/app/app.h"

struct zRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const zRect&, const zRect&) = default;
};

struct zSize {
  int width = 0;
  int height = 0;
};

struct zColour {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const zColour&, const zColour&) = default;
};

inline constexpr zColour kLightGrey{192, 192, 192};
inline constexpr zColour kWhite{255, 255, 255};
inline constexpr zColour kBlack{0, 0, 0};

// What a window paints with while it serves WM_PAINT.
class zPaintContext {
 public:
  virtual ~zPaintContext() = default;
  // The area to be painted.
  virtual zRect PaintArea() const = 0;
  virtual void FillRect(const zRect& r, zColour c) = 0;
  // Width and height of text in the current font.
  virtual zSize TextExtent(std::string_view text) = 0;
  virtual void TextOut(int x, int y, std::string_view text, bool transparent) = 0;
};

namespace win {

// Window styles a frame is created with.
inline constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;
inline constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000;

}  // namespace win

class zWindow {
 public:
  explicit zWindow(zWindow* parent, std::string_view text = {});
  virtual ~zWindow();
  zWindow(const zWindow&) = delete;
  zWindow& operator=(const zWindow&) = delete;

  zWindow* Parent() const { return parent_; }

  const std::string& Text() const { return text_; }
  void SetText(std::string_view text);

  // Shows the window with a show command (SW_...); SW_HIDE hides it.
  void Show(int showCommand = win::SW_SHOWNORMAL);
  void Hide() { Show(win::SW_HIDE); }
  bool IsVisible() const { return showState_ != win::SW_HIDE; }
  bool IsMinimised() const;
  int ShowState() const { return showState_; }

  void Enable(bool on);
  bool IsEnabled() const { return enabled_; }

  void Move(const zRect& r);
  zRect WindowRect() const { return rect_; }
  // The drawing area, at (0, 0).
  virtual zRect ClientRect() const { return {0, 0, rect_.width, rect_.height}; }

  // Marks the window for repainting; WM_PAINT comes when the queue is empty.
  void Invalidate();

  // Serves one message; answers its result.
  virtual std::int64_t HandleMessage(unsigned message, std::uint64_t wParam, std::int64_t lParam);

  // Command handler: answers whether the command was handled.
  virtual bool OnCommand(int id, std::int64_t param);
  virtual void Paint(zPaintContext& pc);
  // WM_CLOSE: a plain window hides.
  virtual void OnClose();

 private:
  zWindow* parent_;
  std::string text_;
  zRect rect_;
  int showState_ = win::SW_HIDE;
  bool enabled_ = true;
};

// A top-level frame. The first frame of the program becomes the
// application's main window; closing that one ends the message loop.
class zFrame : public zWindow {
 public:
  zFrame(std::string_view caption, std::uint32_t style);
  ~zFrame() override;

  std::uint32_t Style() const { return style_; }
  // The icon resource shown for the frame (0: none).
  void SetIcon(int resourceId) { icon_ = resourceId; }
  int Icon() const { return icon_; }

  void OnClose() override;

 private:
  std::uint32_t style_;
  int icon_ = 0;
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

 private:
  int id_;
};
