// What stands behind the windows, dialogs and boxes: headless (plain objects,
// standard input and error) or a real screen. Callers of the kit never see
// it; the kit asks CurrentBackend() wherever a screen would be involved.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "kit/app/window.h"

class zApp;
class zDialog;
struct zMessage;

namespace win {
struct BrowseFolder;
struct OpenFileName;
}  // namespace win

namespace kit {

class Control;

class Backend {
 public:
  virtual ~Backend() = default;

  // A message box (MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL); answers
  // IDOK, IDYES, IDNO or IDCANCEL.
  virtual int MessageBox(zWindow* owner, std::string_view text, std::string_view caption, unsigned flags) = 0;
  // The open or save file dialog; answers whether a file was chosen (into ofn.file).
  virtual bool FileDialog(bool save, win::OpenFileName& ofn) = 0;
  // The folder dialog; answers whether a folder was chosen (into
  // bf.folder). A backend without one keeps the folder offered.
  virtual bool FolderDialog(win::BrowseFolder& bf);
  // Runs dialog modally: returns once it has ended (or left unended: Cancel).
  virtual void RunModal(zDialog& dialog) = 0;
  // The queue is empty: wait for something to happen (input, a close).
  virtual void Idle(zApp& app) = 0;
  // The queue is empty: take what input the screen has, without waiting.
  virtual void Poll();
  // A context to paint w with, for one WM_PAINT.
  virtual std::unique_ptr<zPaintContext> BeginPaint(zWindow& w) = 0;
  // Keyboard handling of dialog w took m.
  virtual bool IsDialogMessage(zWindow& w, const zMessage& m) = 0;
  // The screen's rectangle.
  virtual zRect Desktop() const = 0;
  // The dialog base units: the average character width and the character
  // height of the dialogs' 8-point font, in pixels.
  virtual zSize DialogBaseUnits() const;
  virtual void Beep() = 0;

  // A window's look changed (shown, moved, text, enabled); a screen mirrors it.
  virtual void WindowChanged(zWindow& w);
  // What w painted is to be on screen now (zWindow::Update).
  virtual void UpdateWindow(zWindow& w);
  // A window is being destroyed.
  virtual void WindowDestroyed(zWindow& w);
  // A dialog control's state changed (text, items, selection, check,
  // visibility, enabling); a screen mirrors it. What the user does on a
  // screen comes back through Control::Type and zDialog::Press.
  virtual void ControlChanged(Control& c);
  // The keyboard focus moved to w.
  virtual void FocusChanged(zWindow* w);
};

// The backend in use: the one a ScopedBackend installed, else the program's
// default: the screen's when a program installed one, else headless.
Backend& CurrentBackend();
// The program's default backend from now on (null: headless again). A
// program installs its screen's backend at start-up.
void SetDefaultBackend(Backend* b);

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
