// Message boxes, the open and save file dialogs and the folder dialog on
// screen.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "kit/dialog/msgbox.h"
#include "kit/screen/screen_internal.h"
#include "kit/string/ansi.h"

namespace kit {

namespace {

// The box's icon: a stop sign, a question, an exclamation or information.
class IconBox : public Fl_Widget {
 public:
  IconBox(int x, int y, unsigned icon) : Fl_Widget(x, y, 32, 32), icon_(icon) {}
  void draw() override {
    const char* glyph = "i";
    Fl_Color disc = fl_rgb_color(0, 0, 192);
    // The icon arrives already masked with MB_ICONMASK, so plain equality is enough; a value
    // matching none of the three cases keeps the blue disc with the "i".
    if (icon_ == win::MB_ICONSTOP) {
      glyph = "X";
      disc = fl_rgb_color(192, 0, 0);
    } else if (icon_ == win::MB_ICONQUESTION) {
      glyph = "?";
    } else if (icon_ == win::MB_ICONEXCLAMATION) {
      // The exclamation is a yellow triangle rather than a disc, so this branch draws everything
      // itself and returns before the disc code. The mark's area starts 6 pixels down, which puts
      // it in the wider part of the triangle.
      fl_color(fl_rgb_color(255, 224, 0));
      fl_polygon(x() + 16, y() + 1, x() + 31, y() + 30, x() + 1, y() + 30);
      fl_color(FL_BLACK);
      fl_loop(x() + 16, y() + 1, x() + 31, y() + 30, x() + 1, y() + 30);
      fl_font(FL_HELVETICA_BOLD, 20);
      fl_draw("!", x(), y() + 6, 32, 26, FL_ALIGN_CENTER);
      return;
    }
    fl_color(disc);
    fl_pie(x(), y(), 32, 32, 0, 360);
    fl_color(FL_WHITE);
    fl_font(FL_HELVETICA_BOLD, 20);
    fl_draw(glyph, x(), y(), 32, 32, FL_ALIGN_CENTER);
  }

 private:
  unsigned icon_;
};

struct BoxButton {
  const char* label;
  int answer;
};

std::vector<BoxButton> ButtonsOf(unsigned flags) {
  // The order here is the order on screen, and the first entry gets the focus. A type without a
  // case of its own falls back to a lone OK, so the list is never empty.
  switch (flags & win::MB_TYPEMASK) {
    case win::MB_OKCANCEL: return {{"OK", win::IDOK}, {"Cancel", win::IDCANCEL}};
    case win::MB_YESNOCANCEL: return {{"&Yes", win::IDYES}, {"&No", win::IDNO}, {"Cancel", win::IDCANCEL}};
    case win::MB_YESNO: return {{"&Yes", win::IDYES}, {"&No", win::IDNO}};
    default: return {{"OK", win::IDOK}};
  }
}

// The answer of Escape and the close box: Cancel where it is offered, OK
// for a box with only OK; none for Yes and No.
int EscapeAnswer(const std::vector<BoxButton>& buttons) {
  for (const BoxButton& b : buttons)
    if (b.answer == win::IDCANCEL) return win::IDCANCEL;
  // Yes and No give 0, which the window's callback takes as nothing to do, so such a box stays
  // open until one of its buttons is pressed.
  return buttons.size() == 1 ? buttons[0].answer : 0;
}

// Shared by MessageBox, its buttons and the window's callback. An answer of 0 means the box is
// still open; any other value ends the wait in MessageBox.
struct BoxState {
  int answer = 0;
  int escape = 0;
};

class BoxButtonWidget : public Fl_Button {
 public:
  BoxButtonWidget(int x, int y, int w, int h, BoxState& state, int answer)
      : Fl_Button(x, y, w, h), state_(state), answer_(answer) {
    set_flag(SHORTCUT_LABEL);
    // Pressing only records the answer. The window stays up until the wait in MessageBox sees it
    // and hides the box.
    callback(
        [](Fl_Widget*, void* d) {
          auto* self = static_cast<BoxButtonWidget*>(d);
          self->state_.answer = self->answer_;
        },
        this);
  }
  // Lets Enter, on the main keys or the keypad, press the focused button; FLTK's own button
  // answers to Space.
  int handle(int event) override {
    if (event == FL_KEYBOARD && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
      do_callback();
      return 1;
    }
    return Fl_Button::handle(event);
  }

 private:
  BoxState& state_;
  int answer_;
};

// Windows paths in a file dialog's filter are Windows patterns: "*.*" is
// every file.
std::string FilterText(const std::vector<win::FileFilter>& filters) {
  // Builds the tab-separated "description (pattern)" list that FLTK's chooser reads. "All files
  // (*.*)" with the pattern "*.*" loses its own parenthesis and the space before it, and comes out
  // as "All files (*)". No filters give an empty string, which FileDialog handles.
  std::string out;
  for (const win::FileFilter& f : filters) {
    std::string description = AnsiToUtf8(f.description);
    std::string pattern = f.pattern == "*.*" ? "*" : f.pattern;
    // Only the last parenthesis is cut: "Logs (old) (*.log)" keeps "Logs (old)".
    const std::size_t open = description.rfind('(');
    if (open != std::string::npos) description.erase(open);
    while (!description.empty() && description.back() == ' ') description.pop_back();
    if (!out.empty()) out += '\t';
    out.append(description).append(" (").append(pattern).append(")");
  }
  return out;
}

// The row of buttons from x at y, left to right, in the group being built
// (which owns them); answers the first, which takes the focus.
Fl_Widget* AddButtons(const std::vector<BoxButton>& buttons, BoxState& state, const FontTable::Choice& font, int x,
                      int y, int bw, int bh, int gap) {
  Fl_Widget* first = nullptr;
  for (const BoxButton& b : buttons) {
    // FLTK adds a new widget to the current group, so this must run between the window's begin()
    // and end().
    auto* w = new BoxButtonWidget(x, y, bw, bh, state, b.answer);
    w->copy_label(b.label);
    w->labelfont(font.font);
    w->labelsize(font.size);
    if (!first) first = w;
    x += bw + gap;
  }
  return first;
}

void CentreOnScreen(Fl_Window& window) {
  int dx = 0, dy = 0, dw = 0, dh = 0;
  Fl::screen_xywh(dx, dy, dw, dh, 0);
  // The screen's own origin is added because it need not be 0. On a screen 1920 wide starting at
  // 0, a window 400 wide goes to x = 760.
  window.position(dx + (dw - window.w()) / 2, dy + (dh - window.h()) / 2);
}

}  // namespace

// Blocks until state.answer is set, while ServeUntil keeps the kit's messages and the screen's
// events going. The layout is worked out from the measured text first, because the window is
// created at its final size.
int ScreenBackend::MessageBox(zWindow*, std::string_view text, std::string_view caption, unsigned flags) {
  const std::vector<BoxButton> buttons = ButtonsOf(flags);
  const unsigned icon = flags & win::MB_ICONMASK;
  const std::string body = AnsiToUtf8(text);
  const std::string title = AnsiToUtf8(caption);
  const FontTable::Choice font = fonts_.DialogFont();
  // fl_measure and fl_height answer for the current font, so the font of the labels has to be set
  // before either is called.
  fl_font(font.font, font.size);
  // fl_measure takes tw as the width to wrap at and writes back the size the text needs, so long
  // text grows downwards instead of past 360 pixels.
  int tw = 360, th = 0;
  fl_measure(body.c_str(), tw, th, 0);
  tw = std::max(tw + 8, 60);  // the label's own margins
  th = std::max(th, icon ? 32 : 0);
  const int textX = icon ? 60 : 16;
  const int bw = 80, bh = std::max(24, fl_height() + 10), gap = 8;
  // The last button has no gap after it: two buttons take 2 * 88 - 8 = 168 pixels, which makes the
  // box at least 200 wide.
  const int buttonsWidth = static_cast<int>(buttons.size()) * (bw + gap) - gap;
  const int width = std::max(textX + tw + 16, buttonsWidth + 32);
  const int height = 16 + th + 16 + bh + 12;

  // A window made while another group is being built would become that group's child, so the
  // current group is cleared here and put back after end().
  Fl_Group* const saved = Fl_Group::current();
  Fl_Group::current(nullptr);
  // Declared before the window so that it outlives it: the buttons hold a reference to it and the
  // window's callback a pointer.
  BoxState state;
  state.escape = EscapeAnswer(buttons);
  Fl_Double_Window window(width, height);
  window.copy_label(title.c_str());
  window.color(ToFl(kWhite));
  window.begin();
  if (icon) new IconBox(16, 16, icon);
  auto* label = new Fl_Box(textX, 16, tw, th);
  label->copy_label(body.c_str());
  label->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_WRAP);
  label->labelfont(font.font);
  label->labelsize(font.size);
  Fl_Widget* const first = AddButtons(buttons, state, font, (width - buttonsWidth) / 2, height - bh - 12, bw, bh, gap);
  window.end();
  Fl_Group::current(saved);
  // Replaces FLTK's default callback, which would hide the window and leave the answer at 0, so
  // that the wait below would not end.
  window.callback(
      [](Fl_Widget*, void* d) {
        auto* s = static_cast<BoxState*>(d);
        if (s->escape) s->answer = s->escape;
      },
      &state);
  CentreOnScreen(window);
  window.set_modal();
  window.show();
  if (first) first->take_focus();
  ServeUntil([&state] { return state.answer != 0; });
  window.hide();
  return state.answer;
}

// Answers true with the chosen path in ofn.file, or false with ofn untouched when nothing was
// chosen.
bool ScreenBackend::FileDialog(bool save, win::OpenFileName& ofn) {
  // The initial name: a pattern shows the folder's matching files; a path
  // is offered as it stands (the file system's bytes, never converted).
  std::string initial = ofn.file;
  std::string filter = FilterText(ofn.filters);
  const bool pattern = initial.find_first_of("*?") != std::string::npos;
  std::string directory = ".";
  if (pattern) {
    const std::filesystem::path p(initial);
    if (p.has_parent_path()) directory = p.parent_path().string();
    if (filter.empty()) filter = p.filename().string();
  }
  const std::string title = AnsiToUtf8(ofn.title);
  Fl_Group* const saved = Fl_Group::current();
  Fl_Group::current(nullptr);
  Fl_File_Chooser chooser(directory.c_str(), filter.empty() ? "*" : filter.c_str(),
                          save ? Fl_File_Chooser::CREATE : Fl_File_Chooser::SINGLE, title.c_str());
  Fl_Group::current(saved);
  if (!pattern && !initial.empty()) chooser.value(initial.c_str());
  chooser.show();
  // show() returns at once, so the wait is for the chooser to go away, whether by OK or by Cancel;
  // the check after it tells the two apart.
  ServeUntil([&chooser] { return !chooser.shown(); });
  if (chooser.count() < 1 || !chooser.value()) return false;
  ofn.file = chooser.value();
  return true;
}

// Works as FileDialog does: bf.folder changes only when a folder was chosen, and an empty one
// starts the dialog in the current directory.
bool ScreenBackend::FolderDialog(win::BrowseFolder& bf) {
  // The folder offered is listed and stands in the name field, so that OK
  // keeps it; paths stay the file system's bytes.
  const std::string start = bf.folder.empty() ? std::string(".") : bf.folder;
  const std::string title = AnsiToUtf8(bf.title);
  Fl_Group* const saved = Fl_Group::current();
  Fl_Group::current(nullptr);
  Fl_File_Chooser chooser(start.c_str(), "*", Fl_File_Chooser::DIRECTORY, title.c_str());
  Fl_Group::current(saved);
  chooser.show();
  ServeUntil([&chooser] { return !chooser.shown(); });
  const char* chosen = chooser.count() >= 1 ? chooser.value() : nullptr;
  // An empty name counts as no choice, just like a missing one.
  if (!chosen || !*chosen) return false;
  bf.folder = chosen;
  return true;
}

}  // namespace kit
