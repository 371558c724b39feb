// What stands behind the windows, dialogs and boxes: headless (plain objects,
// standard input and error) or a real screen. Callers of the kit never see
// it; the kit asks CurrentBackend() whenever the screen has a part to play.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "kit/app/window.h"

class zApp;
class zDialog;
struct zMessage;

namespace win {
struct OpenFileName;
}

namespace kit {

class Backend {
 public:
  virtual ~Backend() = default;

  // A message box; answers IDOK, IDYES, IDNO or IDCANCEL.
  virtual int MessageBox(zWindow* owner, std::string_view text, std::string_view caption,
                         unsigned flags) = 0;
  // The open or save file dialog; answers whether a file was chosen (into ofn.file).
  virtual bool FileDialog(bool save, win::OpenFileName& ofn) = 0;
  // Runs dialog modally: returns once it has ended (or left unended: Cancel).
  virtual void RunModal(zDialog& dialog) = 0;
  // The queue is empty: wait for something to happen (input, a close).
  virtual void Idle(zApp& app) = 0;
  // A context to paint w with, for one WM_PAINT.
  virtual std::unique_ptr<zPaintContext> BeginPaint(zWindow& w) = 0;
  // Keyboard handling of dialog w took m.
  virtual bool IsDialogMessage(zWindow& w, const zMessage& m) = 0;
  // The screen's rectangle.
  virtual zRect Desktop() const = 0;
  virtual void Beep() = 0;

  // A window's look changed (shown, moved, text, enabled); a screen mirrors it.
  virtual void WindowChanged(zWindow& w);
  // A window is being destroyed.
  virtual void WindowDestroyed(zWindow& w);
};

// The backend in use: the one a ScopedBackend installed, else the program's
// default (headless when VTX_HEADLESS=1 or there is no display).
Backend& CurrentBackend();

// Installs a backend for its lifetime (tests, scripted runs).
class ScopedBackend {
 public:
  explicit ScopedBackend(Backend& b);
  ~ScopedBackend();
  ScopedBackend(const ScopedBackend&) = delete;
  ScopedBackend& operator=(const ScopedBackend&) = delete;

 private:
  Backend* previous_;
};

}  // namespace kit
