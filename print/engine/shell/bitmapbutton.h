// Buttons drawn entirely from a strip of bitmap frames: the base and its four
// kinds. A button is a child window; it tells its parent about a completed
// click by posting the command, as a menu command arrives (the parent may
// replace the button while it serves the command).
//
// Frame (c, r) is the rectangle at (c * frame width, r * frame height) of the
// strip; column and row are kept inside the strip. While the button's window
// (the button or a window it lies in) takes no input, a kind with a greyed row
// shows that row instead.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/app/window.h"

class BitmapButton : public zWindow {
 public:
  // Loads bitmap resource resourceId into the strip, with columns x rows
  // frames; the window sits at position with the frame's size.
  BitmapButton(zWindow* parent, zPoint position, int resourceId, int columns, int rows);
  ~BitmapButton() override;

  // Copies the current frame to (0, 0).
  void Paint(zPaintContext& pc) override;
  // WM_GETDLGCODE: the default answer with DLGC_WANTCHARS and DLGC_WANTTAB.
  std::int64_t HandleMessage(unsigned message, std::uint64_t wParam, std::int64_t lParam) override;
  // Hands a key to the parent's key handler; answers whether it was handled.
  bool ForwardKey(const zKeyEvent& e);

  void SetFrame(std::int16_t column, std::int16_t row);
  // These two repaint only when the value changes.
  void SetColumn(std::int16_t column);
  void SetRow(std::int16_t row);

  std::int16_t Column() const { return column_; }
  std::int16_t Row() const { return row_; }
  // The frame that Paint copies now.
  zRect ShownFrame() const;
  zSize FrameSize() const { return {frameWidth_, frameHeight_}; }
  const zMemoryDC& Strip() const { return *strip_; }
  std::int16_t CommandId() const { return commandId_; }
  std::int16_t Value() const { return value_; }
  std::int16_t Count() const { return count_; }
  std::int16_t Flags() const { return flags_; }
  bool Captured() const { return captured_ != 0; }
  bool Focused() const { return focused_ != 0; }
  void SetQuiet(bool on) { quiet_ = on ? 1 : 0; }

 protected:
  // Posts the command to the parent (nothing for command 0).
  void SendCommand();
  // The pointer lies in the client rectangle, its right and bottom edges
  // included.
  bool Inside(const zMouseEvent& e) const;
  // Starts the press: the capture, the captured flag.
  void Capture();
  void Release();
  // The value of a kind with count values and, with flags bit 0, the
  // no-value column: a negative v is -1 (with bit 0) or 0, one not below the
  // count wraps into range; the column follows.
  void SetValueInRange(std::int16_t v);
  // The one-row kinds: a left press captures and shows frame (pressed,
  // pressed); a move while captured shows it inside, (rest, rest) outside.
  void PressLeft(const zMouseEvent& e, std::int16_t pressed);
  void TrackPress(const zMouseEvent& e, std::int16_t pressed, std::int16_t rest);

  std::unique_ptr<zMemoryDC> strip_;
  std::int16_t columns_;
  std::int16_t rows_;
  std::int16_t frameWidth_;
  std::int16_t frameHeight_;
  std::int16_t column_ = 0;
  std::int16_t row_ = 0;
  std::int16_t commandId_ = 0;
  std::int16_t captured_ = 0;
  std::int16_t value_ = 0;
  std::int16_t count_ = 0;
  std::int16_t flags_ = 0;
  std::int16_t quiet_ = 0;
  std::int16_t focused_ = 0;
  std::int16_t greyedRow_ = -1;  // none
};

// Values 0 to count - 1 in the columns (and the no-value column); rows
// normal, pressed, focused and, with flags bit 2, greyed. Flags: bit 0 the
// no-value column (value -1), bit 1 three rows and a press takes the focus,
// bit 2 the greyed row. A completed left click steps +1, a right click -1;
// Left and Up step +1, Right and Down -1 (without Shift, Ctrl or Alt; the
// pressed frame shows while the key is down); every other key goes to the
// parent. Each step sends the command.
class BitmapCycleButton : public BitmapButton {
 public:
  BitmapCycleButton(zWindow* parent, zPoint position, int resourceId, int commandId, int count, int flags);

  // A negative value becomes -1 with flags bit 0, else 0; one not below the
  // count wraps into range.
  void SetValue(std::int16_t v);
  void Step(std::int16_t d);

  void OnMouseMove(const zMouseEvent& e) override;
  void OnMouseUp(const zMouseEvent& e) override;
  void OnMouseDown(const zMouseEvent& e) override;
  void OnFocus(bool gained) override;
  bool OnKeyDown(const zKeyEvent& e) override;
  void OnKeyUp(const zKeyEvent& e) override;

 private:
  std::int16_t RestRow() const { return focused_ ? 2 : 0; }
};

// Two columns, one row: a left press shows column 1, a release inside shows
// column 0 and sends the command when the button is enabled.
class BitmapPushButton : public BitmapButton {
 public:
  BitmapPushButton(zWindow* parent, zPoint position, int resourceId, int commandId);
  void OnMouseMove(const zMouseEvent& e) override;
  void OnMouseUp(const zMouseEvent& e) override;
  void OnMouseDown(const zMouseEvent& e) override;
};

// Three columns, one row, an on/off value: a left press shows column 2, a
// release inside flips the value, shows its column and sends the command
// when the button is enabled.
class BitmapToggleButton : public BitmapButton {
 public:
  BitmapToggleButton(zWindow* parent, zPoint position, int resourceId, int commandId);
  void OnMouseMove(const zMouseEvent& e) override;
  void OnMouseUp(const zMouseEvent& e) override;
  void OnMouseDown(const zMouseEvent& e) override;
};

// states columns (one more, the no-value column, with withNoValue) and three
// rows: a left or right press shows row 1 and takes the focus; a release
// inside moves the value by +1 or -1 with wrap-around, shows its column,
// sends the command when the button is enabled and shows row 2. The four
// arrow keys move the value down by one and send the command; other keys go
// to the parent.
class BitmapStateButton : public BitmapButton {
 public:
  BitmapStateButton(zWindow* parent, zPoint position, int resourceId, int commandId, int states, bool withNoValue);
  void SetValue(std::int16_t v);
  void OnMouseMove(const zMouseEvent& e) override;
  void OnMouseUp(const zMouseEvent& e) override;
  void OnMouseDown(const zMouseEvent& e) override;
  void OnFocus(bool gained) override;
  bool OnKeyDown(const zKeyEvent& e) override;

 private:
  void StepValue(int d);
};
