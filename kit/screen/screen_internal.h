// The screen backend's parts: the backend with its mirrors, the toolkit's
// fonts for the kit's, and the paint context over the toolkit's drawing.
#pragma once

#include <FL/Enumerations.H>
#include <FL/Fl_Widget.H>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>

#include "kit/backend/backend.h"
#include "kit/dialog/dialog.h"
#include "kit/draw/paint.h"

class Fl_Window;
class Fl_Group;

namespace kit {

Fl_Color ToFl(zColour c);

// The toolkit's font and size for a kit font; the system font is the
// dialogs' 8-point font.
class FontTable {
 public:
  struct Choice {
    Fl_Font font;
    Fl_Fontsize size;
  };
  Choice For(const zFont& font);
  Choice DialogFont();
  // The dialog base units of the dialog font (Windows' rule: the average of
  // the 52 letters' widths, rounded, and the font's height).
  zSize BaseUnits();

 private:
  Fl_Font Face(const std::string& face, bool bold, bool italic);
  std::map<std::tuple<std::string, bool, bool>, Fl_Font> faces_;
  std::map<std::tuple<Fl_Font, int>, Fl_Fontsize> sizes_;
  std::deque<std::string> names_;  // the toolkit keeps the pointers
  Fl_Font next_ = FL_FREE_FONT;
  std::optional<zSize> base_;
};

// Draws for a kit window inside the toolkit's draw() of its widget.
class ScreenPaint : public zPaintContext {
 public:
  ScreenPaint(FontTable& fonts, Fl_Widget& widget, zRect client);
  ~ScreenPaint() override;
  zRect PaintArea() const override { return area_; }
  void FillRect(const zRect& r, zColour c) override;
  zSize TextExtent(std::string_view text) override;
  void TextOut(int x, int y, std::string_view text, bool transparent) override;
  void DrawBitmap(const zBitmap& bitmap, const zRect& from, const zRect& to) override;
  void DrawMonoBitmap(const win::Bitmap& bitmap, const zRect& from, const zRect& to) override;

 private:
  void UseFont();
  FontTable& fonts_;
  int ox_;
  int oy_;
  zRect area_;
};

class ScreenBackend : public Backend {
 public:
  ScreenBackend();
  ~ScreenBackend() override;

  int MessageBox(zWindow* owner, std::string_view text, std::string_view caption, unsigned flags) override;
  bool FileDialog(bool save, win::OpenFileName& ofn) override;
  bool FolderDialog(win::BrowseFolder& bf) override;
  void RunModal(zDialog& dialog) override;
  void Idle(zApp& app) override;
  void Poll() override;
  std::unique_ptr<zPaintContext> BeginPaint(zWindow& w) override;
  bool IsDialogMessage(zWindow& w, const zMessage& m) override;
  zRect Desktop() const override;
  zSize DialogBaseUnits() const override;
  void Beep() override;
  void WindowChanged(zWindow& w) override;
  void UpdateWindow(zWindow& w) override;
  void WindowDestroyed(zWindow& w) override;
  void ControlChanged(Control& c) override;
  void FocusChanged(zWindow* w) override;

  FontTable& Fonts() { return fonts_; }
  // Serves the kit's queue and the screen's events until done answers true,
  // waiting (never spinning) while nothing happens.
  void ServeUntil(const std::function<bool()>& done);
  // Waits for the screen's next event (or a short time).
  void Wait();
  // Gives the dialog's focus control the toolkit's focus, with its selection.
  void FocusControl(zDialog& d);

 private:
  Fl_Widget* Ensure(zWindow& w);
  Fl_Widget* MakeMirror(zWindow& w);
  void Update(zWindow& w, Fl_Widget& widget);
  // Update's two kinds: a top-level window, and a window inside another.
  void UpdateTop(zWindow& w, Fl_Window& top);
  void UpdateChild(zWindow& w, Fl_Widget& widget);
  void MakeControls(zDialog& d, Fl_Window& window);
  void UpdateControl(const Control& c, Fl_Widget& widget);
  Fl_Group* GroupOf(zWindow& w);

  mutable FontTable fonts_;
  std::unordered_map<const zWindow*, Fl_Widget*> mirrors_;
  std::unordered_map<const Control*, Fl_Widget*> controls_;
  bool inEvents_ = false;
};

// The virtual key of the toolkit's key event (0 when it has none).
int VirtualKey(int flKey);
// The Shift, Ctrl and Alt state of the toolkit's event.
std::uint8_t Modifiers();

}  // namespace kit
