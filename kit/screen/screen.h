// The windowed backend: the kit's windows, dialogs, message boxes and file
// dialogs on an X display through FLTK. The program's logic stays the kit's:
// the screen mirrors windows and controls, and hands what the user does back
// as posted messages and the controls' own entry points (Control::Type), so
// nothing of the program runs inside the toolkit's event handling.
#pragma once

#include <memory>
#include <string_view>

namespace kit {

class ScreenBackend;

// For the lifetime of a program's main: the screen's backend as the kit's
// default, when VTX_HEADLESS is not 1 and the display opens (it is tried
// before the toolkit takes it, so a display that is missing or refuses the
// connection leaves the program headless, with a message on standard error).
class Screen {
 public:
  explicit Screen(std::string_view program);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  bool Active() const { return backend_ != nullptr; }

 private:
  std::unique_ptr<ScreenBackend> backend_;
};

}  // namespace kit
