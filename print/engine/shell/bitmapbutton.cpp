/*
 * Draws buttons from a strip bitmap that holds a grid of equal frames, with a column and a row
 * choosing the picture shown. The base class loads the strip, paints the chosen frame and keeps
 * the value and the capture flag, while the derived buttons turn mouse, focus and key events into
 * frames and values. A press takes the mouse capture, moves switch between the pressed and resting
 * look, and a release drops the capture and acts if the pointer is inside. Results reach the
 * parent as posted WM_COMMAND messages.
 */
#include "print/engine/shell/bitmapbutton.h"

#include <algorithm>

#include "print/resources/art/art.h"

namespace {

// Modulo that stays in 0..n-1 for negative v too: Wrap(-1, 4) is 3, where plain % gives -1. n must
// be above 0.
std::int16_t Wrap(int v, int n) { return static_cast<std::int16_t>(((v % n) + n) % n); }

bool NoModifier(const zKeyEvent& e) { return !e.shift && !e.ctrl && !e.alt; }

// The range test works because the codes run left, up, right, down without a gap.
bool IsArrow(int vk) { return vk >= win::VK_LEFT && vk <= win::VK_DOWN; }

}  // namespace

BitmapButton::BitmapButton(zWindow* parent, zPoint position, int resourceId, int columns, int rows)
    : zWindow(parent),
      columns_(static_cast<std::int16_t>(std::max(1, columns))),
      rows_(static_cast<std::int16_t>(std::max(1, rows))) {
  std::optional<zBitmap> bitmap = LoadBitmapResource(resourceId);
  // Without the resource a blank strip of one pixel per frame stands in, so the divisions below
  // still give 1 x 1 frames.
  if (!bitmap) bitmap = zBitmap::Create(columns_, rows_);
  strip_ = std::make_unique<zMemoryDC>(std::move(*bitmap));
  frameWidth_ = static_cast<std::int16_t>(strip_->Bitmap().Width() / columns_);
  frameHeight_ = static_cast<std::int16_t>(strip_->Bitmap().Height() / rows_);
  Move({position.x, position.y, frameWidth_, frameHeight_});
  Invalidate();
}

BitmapButton::~BitmapButton() {
  if (win::GetCapture() == this) win::ReleaseCapture();
  strip_.reset();
}

zRect BitmapButton::ShownFrame() const {
  // The greyed row replaces row_ for painting only; row_ is kept and shows again once input is
  // taken.
  const std::int16_t row = (greyedRow_ >= 0 && !TakesInput()) ? greyedRow_ : row_;
  return {column_ * frameWidth_, row * frameHeight_, frameWidth_, frameHeight_};
}

void BitmapButton::Paint(zPaintContext& pc) { strip_->CopyTo(pc, ShownFrame(), 0, 0); }

std::int64_t BitmapButton::HandleMessage(unsigned message, std::uint64_t wParam, std::int64_t lParam) {
  std::int64_t answer = zWindow::HandleMessage(message, wParam, lParam);
  if (message == win::WM_GETDLGCODE) answer |= win::DLGC_WANTCHARS | win::DLGC_WANTTAB;
  return answer;
}

bool BitmapButton::ForwardKey(const zKeyEvent& e) { return Parent() && Parent()->OnKeyDown(e); }

void BitmapButton::SetFrame(std::int16_t column, std::int16_t row) {
  // Clamping lets callers pass one number for both axes: on a strip of 2 columns and 1 row,
  // SetFrame(1, 1) shows column 1, row 0.
  column_ = std::clamp<std::int16_t>(column, 0, static_cast<std::int16_t>(columns_ - 1));
  row_ = std::clamp<std::int16_t>(row, 0, static_cast<std::int16_t>(rows_ - 1));
  Invalidate();
}

void BitmapButton::SetColumn(std::int16_t column) {
  column = std::clamp<std::int16_t>(column, 0, static_cast<std::int16_t>(columns_ - 1));
  if (column == column_) return;
  column_ = column;
  Invalidate();
}

void BitmapButton::SetRow(std::int16_t row) {
  row = std::clamp<std::int16_t>(row, 0, static_cast<std::int16_t>(rows_ - 1));
  if (row == row_) return;
  row_ = row;
  Invalidate();
}

void BitmapButton::SendCommand() {
  // Posted, not sent, so the parent handles it after the current event handler has returned. An id
  // of 0 means no command.
  if (commandId_ != 0 && Parent())
    win::PostMessage(Parent(), win::WM_COMMAND, static_cast<std::uint64_t>(commandId_), 0);
}

bool BitmapButton::Inside(const zMouseEvent& e) const {
  const zRect r = ClientRect();
  return e.x >= 0 && e.y >= 0 && e.x <= r.width && e.y <= r.height;
}

void BitmapButton::Capture() {
  win::SetCapture(this);
  captured_ = 1;
}

// Brings v into 0..count_-1, or to -1 for no value when bit 0 of flags_ is set. With count_ 4, 5
// becomes 1, and -3 becomes -1 or, without the bit, 0.
void BitmapButton::SetValueInRange(std::int16_t v) {
  if (v < 0)
    v = (flags_ & 1) ? std::int16_t{-1} : std::int16_t{0};
  else if (v >= count_)
    v = Wrap(v, count_);
  value_ = v;
  // No value has its own frame after the last real one, the extra column the constructors add for
  // bit 0.
  SetColumn(v == -1 ? count_ : v);
}

void BitmapButton::PressLeft(const zMouseEvent& e, std::int16_t pressed) {
  if (quiet_ || e.button != 1) return;
  Capture();
  SetFrame(pressed, pressed);
}

void BitmapButton::TrackPress(const zMouseEvent& e, std::int16_t pressed, std::int16_t rest) {
  if (!captured_) return;
  const std::int16_t c = Inside(e) ? pressed : rest;
  SetFrame(c, c);
}

void BitmapButton::Release() {
  // Another window may have taken the capture since the press, and its capture must not be
  // dropped; captured_ is cleared either way.
  if (win::GetCapture() == this) win::ReleaseCapture();
  captured_ = 0;
}

// The cycle button.

BitmapCycleButton::BitmapCycleButton(zWindow* parent, zPoint position, int resourceId, int commandId, int count,
                                     int flags)
    : BitmapButton(parent, position, resourceId, std::max(1, count) + (flags & 1),
                   2 + ((flags >> 1) & 1) + ((flags >> 2) & 1)) {
  commandId_ = static_cast<std::int16_t>(commandId);
  count_ = static_cast<std::int16_t>(std::max(1, count));
  flags_ = static_cast<std::int16_t>(flags);
  captured_ = 0;
  quiet_ = 0;
  // The greyed row is the last one, whether or not bit 1 added a row before it.
  if (flags & 4) greyedRow_ = static_cast<std::int16_t>(rows_ - 1);
  // Needs count_ and flags_ set above; starts at no value if bit 0 allows it, else at 0.
  SetValue(-1);
}

void BitmapCycleButton::SetValue(std::int16_t v) { SetValueInRange(v); }

// From no value, either direction leads to 0. With quiet_ set the value still changes but no
// command goes out.
void BitmapCycleButton::Step(std::int16_t d) {
  std::int16_t next = 0;
  if (value_ != -1) {
    // Counting 0 as count_ keeps the sum from going negative on a step back: with 4 values, 4 - 1
    // gives 3 and 4 + 1 wraps to 1.
    const int b = value_ == 0 ? count_ : value_;
    next = Wrap(b + d, count_);
  }
  SetValue(next);
  if (!quiet_) SendCommand();
}

void BitmapCycleButton::OnMouseDown(const zMouseEvent& e) {
  if (quiet_ || (e.button != 1 && e.button != 2)) return;
  Capture();
  SetRow(1);
  // Comes after Capture because OnFocus leaves the row alone while captured_ is set, so the
  // pressed row stays.
  if (flags_ & 2) win::SetFocus(this);
}

void BitmapCycleButton::OnMouseMove(const zMouseEvent& e) {
  if (!captured_) return;
  SetRow(Inside(e) ? std::int16_t{1} : RestRow());
}

void BitmapCycleButton::OnMouseUp(const zMouseEvent& e) {
  if (!captured_) return;
  Release();
  if (Inside(e)) {
    if (e.button == 1) Step(1);
    if (e.button == 2) Step(-1);
  }
  SetRow(RestRow());
}

void BitmapCycleButton::OnFocus(bool gained) {
  focused_ = gained ? 1 : 0;
  if (!captured_) SetRow(RestRow());
}

bool BitmapCycleButton::OnKeyDown(const zKeyEvent& e) {
  if (!NoModifier(e) || !IsArrow(e.vk)) return ForwardKey(e);
  if (!captured_) SetRow(1);
  // Left and Up step forward, Right and Down back. The pressed row stays until OnKeyUp.
  Step(e.vk == win::VK_LEFT || e.vk == win::VK_UP ? 1 : -1);
  return true;
}

void BitmapCycleButton::OnKeyUp(const zKeyEvent& e) {
  if (IsArrow(e.vk) && !captured_) SetRow(RestRow());
}

// The push button.

BitmapPushButton::BitmapPushButton(zWindow* parent, zPoint position, int resourceId, int commandId)
    : BitmapButton(parent, position, resourceId, 2, 1) {
  commandId_ = static_cast<std::int16_t>(commandId);
}

void BitmapPushButton::OnMouseDown(const zMouseEvent& e) { PressLeft(e, 1); }

void BitmapPushButton::OnMouseMove(const zMouseEvent& e) { TrackPress(e, 1, 0); }

void BitmapPushButton::OnMouseUp(const zMouseEvent& e) {
  if (!captured_) return;
  Release();
  SetFrame(0, 0);
  if (Inside(e) && IsEnabled()) SendCommand();
}

// The toggle button.

BitmapToggleButton::BitmapToggleButton(zWindow* parent, zPoint position, int resourceId, int commandId)
    : BitmapButton(parent, position, resourceId, 3, 1) {
  commandId_ = static_cast<std::int16_t>(commandId);
}

void BitmapToggleButton::OnMouseDown(const zMouseEvent& e) { PressLeft(e, 2); }

// Dragged outside, the button shows its present value again, since value_ doubles as the resting
// column; column 2 is the pressed look.
void BitmapToggleButton::OnMouseMove(const zMouseEvent& e) { TrackPress(e, 2, value_); }

void BitmapToggleButton::OnMouseUp(const zMouseEvent& e) {
  if (!captured_) return;
  Release();
  if (Inside(e)) {
    // Flipped before the command is posted, so a parent that reads the value on receipt finds the
    // new one.
    value_ = value_ ? 0 : 1;
    SetFrame(value_, value_);
    if (IsEnabled()) SendCommand();
  } else {
    SetFrame(value_, value_);
  }
}

// The state button.

BitmapStateButton::BitmapStateButton(zWindow* parent, zPoint position, int resourceId, int commandId, int states,
                                     bool withNoValue)
    : BitmapButton(parent, position, resourceId, std::max(1, states) + (withNoValue ? 1 : 0), 3) {
  commandId_ = static_cast<std::int16_t>(commandId);
  count_ = static_cast<std::int16_t>(std::max(1, states));
  // Same meaning as bit 0 in SetValueInRange, matching the extra column passed to the base.
  flags_ = withNoValue ? 1 : 0;
}

void BitmapStateButton::SetValue(std::int16_t v) { SetValueInRange(v); }

void BitmapStateButton::StepValue(int d) {
  // Leaving no value always lands on 0; otherwise the step wraps, so with 3 states 0 - 1 gives 2.
  SetValue(value_ == -1 ? std::int16_t{0} : Wrap(value_ + d, count_));
  if (IsEnabled() && !quiet_) SendCommand();
}

void BitmapStateButton::OnMouseDown(const zMouseEvent& e) {
  if (quiet_ || (e.button != 1 && e.button != 2)) return;
  Capture();
  SetRow(1);
  win::SetFocus(this);
}

void BitmapStateButton::OnMouseMove(const zMouseEvent& e) {
  if (!captured_) return;
  SetRow(Inside(e) ? 1 : 2);
}

void BitmapStateButton::OnMouseUp(const zMouseEvent& e) {
  if (!captured_) return;
  Release();
  if (Inside(e)) StepValue(e.button == 2 ? -1 : 1);
  SetRow(2);
}

void BitmapStateButton::OnFocus(bool gained) {
  focused_ = gained ? 1 : 0;
  SetRow(gained ? 2 : 0);
}

bool BitmapStateButton::OnKeyDown(const zKeyEvent& e) {
  if (!IsArrow(e.vk)) return ForwardKey(e);
  StepValue(-1);
  return true;
}
