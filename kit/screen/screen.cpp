#include "kit/screen/screen.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "kit/app/pump.h"
#include "kit/dialog/msgbox.h"
#include "kit/screen/screen_internal.h"
#include "kit/string/ansi.h"
#include "platform/font/font.h"

namespace kit {

namespace {

ScreenBackend* current = nullptr;

std::string Label(std::string_view ansi) { return AnsiToUtf8(ansi); }

void ShowState(Fl_Widget& widget, bool visible, bool enabled) {
  if (visible && !widget.visible()) widget.show();
  if (!visible && widget.visible()) widget.hide();
  if (enabled)
    widget.activate();
  else
    widget.deactivate();
  widget.redraw();
}

// Draws a kit window's own paint, then the widgets inside it (only those
// that changed, when nothing else did).
template <class Group>
class KitDrawn : public Group {
 public:
  using Group::Group;

 protected:
  void DrawKit(zWindow* w, bool fill) {
    const bool whole = this->damage() & ~FL_DAMAGE_CHILD;
    if (whole && fill) fl_rectf(0, 0, this->w(), this->h(), this->color());
    if (whole && w && current) {
      ScreenPaint pc(current->Fonts(), *this, w->ClientRect());
      w->Paint(pc);
    }
    if (whole)
      this->draw_children();
    else
      for (int i = 0; i < this->children(); ++i) this->update_child(*this->child(i));
  }
};

// A top-level kit window (a frame): its close box and keys go to the kit.
class TopWindow : public KitDrawn<Fl_Double_Window> {
 public:
  TopWindow(zWindow& w) : KitDrawn(1, 1), window_(&w) {
    resizable(nullptr);
    box(FL_FLAT_BOX);
    color(ToFl(kLightGrey));
    end();
    callback(&TopWindow::OnCallback, this);
  }
  void Forget() { window_ = nullptr; }
  // The kit places every window itself: the window manager is asked to
  // keep the position, (0, 0) included.
  void KeepPosition() { force_position(1); }

  void draw() override { DrawKit(window_, true); }

  int handle(int event) override {
    if (window_ && event == FL_FOCUS) win::PostMessage(window_, WM_KIT_ACTIVATE, 0, 0);
    const int used = Fl_Double_Window::handle(event);
    if (!used && window_ && (event == FL_KEYDOWN || event == FL_SHORTCUT)) {
      // No widget took the key: the window's own key handling (Alt+F4).
      const int vk = VirtualKey(Fl::event_key());
      if (vk != 0 && Fl::event_key() != FL_Escape) {
        zApp* app = zApp::Current();
        if (app) app->Post({window_, win::WM_KEYDOWN, static_cast<std::uint64_t>(vk), 0, Modifiers()});
        return 1;
      }
    }
    return used;
  }

 private:
  static void OnCallback(Fl_Widget*, void* data) {
    auto* self = static_cast<TopWindow*>(data);
    // Escape does not close a frame; the close box does, through the kit.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    if (self->window_) win::PostMessage(self->window_, win::WM_CLOSE, 0, 0);
  }
  zWindow* window_;
};

// A kit child window (a pane, a bitmap button): painted by the kit, its
// mouse, keys and focus handed to the kit.
class ChildWidget : public KitDrawn<Fl_Group> {
 public:
  ChildWidget(zWindow& w, bool pane) : KitDrawn(0, 0, 1, 1), window_(&w), pane_(pane) {
    resizable(nullptr);
    end();
    box(FL_NO_BOX);
  }
  void Forget() { window_ = nullptr; }

  void draw() override { DrawKit(window_, false); }

  int handle(int event) override {
    if (!window_) return Fl_Group::handle(event);
    if (pane_ && event != FL_KEYDOWN && event != FL_KEYUP) {
      if (Fl_Group::handle(event)) return 1;
      if (event != FL_PUSH && event != FL_RELEASE) return 0;
    }
    const int x = Fl::event_x() - this->x();
    const int y = Fl::event_y() - this->y();
    const unsigned buttons =
        (Fl::event_state() & FL_BUTTON1 ? win::MK_LBUTTON : 0) | (Fl::event_state() & FL_BUTTON3 ? win::MK_RBUTTON : 0);
    switch (event) {
      case FL_PUSH:
      case FL_RELEASE: {
        const bool right = Fl::event_button() == FL_RIGHT_MOUSE;
        if (!right && Fl::event_button() != FL_LEFT_MOUSE) return 1;
        const unsigned message = event == FL_PUSH ? (right ? win::WM_RBUTTONDOWN : win::WM_LBUTTONDOWN)
                                                  : (right ? win::WM_RBUTTONUP : win::WM_LBUTTONUP);
        PostMouse(window_, message, x, y, buttons, Modifiers());
        return 1;
      }
      case FL_DRAG:
      case FL_MOVE: PostMouse(window_, win::WM_MOUSEMOVE, x, y, buttons, Modifiers()); return 1;
      case FL_ENTER:
      case FL_LEAVE: return 1;
      case FL_FOCUS:
        if (win::GetFocus() != window_) win::PostMessage(window_, WM_KIT_SETFOCUS, 0, 0);
        return 1;
      case FL_UNFOCUS: return 1;
      case FL_KEYDOWN:
      case FL_KEYUP: {
        const int vk = VirtualKey(Fl::event_key());
        if (vk == 0) return 0;
        // Tab is the dialog keyboard's unless the window wants it.
        if (vk == win::VK_TAB && !(win::SendMessage(window_, win::WM_GETDLGCODE, 0, 0) & win::DLGC_WANTTAB)) return 0;
        if (zApp* app = zApp::Current())
          app->Post({window_, event == FL_KEYDOWN ? win::WM_KEYDOWN : win::WM_KEYUP, static_cast<std::uint64_t>(vk), 0,
                     Modifiers()});
        return 1;
      }
      default: return 0;
    }
  }

 private:
  zWindow* window_;
  bool pane_;
};

// The kit's plain push button.
class KitButton : public Fl_Button {
 public:
  KitButton(zWindow& w) : Fl_Button(0, 0, 1, 1), window_(&w) {
    set_flag(SHORTCUT_LABEL);
    callback(
        [](Fl_Widget*, void* d) {
          auto* self = static_cast<KitButton*>(d);
          if (self->window_) win::PostMessage(self->window_, WM_KIT_PRESS, 0, 0);
        },
        this);
  }
  void Forget() { window_ = nullptr; }

 private:
  zWindow* window_;
};

// A dialog: controls from its template; the close box, Escape and Enter go
// to the kit as Windows dialogs send them.
class DialogWindow : public Fl_Double_Window {
 public:
  DialogWindow(zDialog& d) : Fl_Double_Window(1, 1), dialog_(&d) {
    resizable(nullptr);
    box(FL_FLAT_BOX);
    end();
    callback(&DialogWindow::OnCallback, this);
  }
  void Forget() { dialog_ = nullptr; }
  zDialog* Dialog() const { return dialog_; }

  int handle(int event) override {
    if (dialog_ && event == FL_FOCUS) win::PostMessage(dialog_, WM_KIT_ACTIVATE, 0, 0);
    const int used = Fl_Double_Window::handle(event);
    // Activated again, the dialog's focus returns to its control.
    if (dialog_ && event == FL_FOCUS && kit::current) kit::current->FocusControl(*dialog_);
    if (used || !dialog_ || (event != FL_SHORTCUT && event != FL_KEYDOWN)) return used;
    const int key = Fl::event_key();
    if (key == FL_Enter || key == FL_KP_Enter) {
      // The focused push button, else the default one.
      int id = -1;
      for (const auto& c : dialog_->Controls()) {
        if (c->Kind() != ControlKind::Button) continue;
        if (c->Id() == dialog_->FocusItem()) {
          id = c->Id();
          break;
        }
        if ((c->Style() & kDefaultButton) && id == -1) id = c->Id();
      }
      if (id != -1) win::PostMessage(dialog_, WM_KIT_PRESS, static_cast<std::uint64_t>(id), 0);
      return 1;
    }
    if ((Fl::event_state() & FL_ALT) && key < 128) return Mnemonic(static_cast<char>(key));
    return 0;
  }

 private:
  // Alt and a static's underlined letter: the focus to the control after it.
  int Mnemonic(char key) {
    const auto& controls = dialog_->Controls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const std::string text = controls[i]->Text();
      const std::size_t amp = text.find('&');
      if (controls[i]->Kind() != ControlKind::Static || amp == std::string::npos || amp + 1 >= text.size()) continue;
      if (std::tolower(static_cast<unsigned char>(text[amp + 1])) != std::tolower(static_cast<unsigned char>(key)))
        continue;
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        if (controls[j]->Kind() == ControlKind::Static || !controls[j]->IsVisible() || !controls[j]->IsEnabled())
          continue;
        dialog_->SetFocusItem(controls[j]->Id());
        return 1;
      }
    }
    return 0;
  }

  static void OnCallback(Fl_Widget*, void* data) {
    auto* self = static_cast<DialogWindow*>(data);
    if (!self->dialog_) return;
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
      win::PostMessage(self->dialog_, win::WM_COMMAND, win::IDCANCEL, 0);
    else
      win::PostMessage(self->dialog_, win::WM_CLOSE, 0, 0);
  }
  zDialog* dialog_;
};

// Controls: what the user does comes back to the kit; what the kit sets is
// mirrored by UpdateControl.
struct ControlLink {
  zDialog* dialog;
  Control* control;
};

void PostPress(Fl_Widget*, void* data) {
  auto* link = static_cast<ControlLink*>(data);
  win::PostMessage(link->dialog, WM_KIT_PRESS, static_cast<std::uint64_t>(link->control->Id()), 0);
}

// A control's widget: the '&' of its text underlines the next letter, and
// when it takes the focus the dialog hears of it (Enter presses a focused
// push button; the focus comes back to it when the dialog is activated).
template <class W>
class KitControl : public W {
 public:
  KitControl(int x, int y, int w, int h, ControlLink* link) : W(x, y, w, h), link_(link) {
    this->set_flag(Fl_Widget::SHORTCUT_LABEL);
  }
  int handle(int event) override {
    if (event == FL_FOCUS)
      win::PostMessage(link_->dialog, WM_KIT_FOCUSITEM, static_cast<std::uint64_t>(link_->control->Id()), 0);
    return W::handle(event);
  }

 protected:
  ControlLink* link_;
};

class DefaultButton : public KitControl<Fl_Button> {
 public:
  using KitControl::KitControl;
  void draw() override {
    Fl_Button::draw();
    fl_color(FL_BLACK);
    fl_rect(x(), y(), w(), h());
  }
};

// A static text as Windows draws it: from the rectangle's very edges (the
// toolkit keeps a label 3 pixels off the sides) and never outside it.
class StaticText : public Fl_Box {
 public:
  StaticText(int x, int y, int w, int h) : Fl_Box(x, y, w, h) { set_flag(SHORTCUT_LABEL); }
  void draw() override {
    draw_box();
    fl_push_clip(x(), y(), w(), h());
    draw_label(x(), y(), w(), h(), align());
    fl_pop_clip();
  }
};

class KitInput : public KitControl<Fl_Input> {
 public:
  KitInput(int x, int y, int w, int h, ControlLink* link) : KitControl(x, y, w, h, link) {
    clear_flag(SHORTCUT_LABEL);
    when(FL_WHEN_CHANGED);
    callback(&KitInput::Changed, this);
  }

 private:
  // The typed text, in Windows ANSI, is the control's through Type; a
  // character without an ANSI code is refused with the beep.
  static void Changed(Fl_Widget*, void* data) {
    auto* self = static_cast<KitInput*>(data);
    Control& c = *self->link_->control;
    const std::string typed(self->value(), static_cast<std::size_t>(self->size()));
    std::optional<std::string> ansi = Utf8ToAnsi(typed);
    if (!ansi) {
      win::MessageBeep(win::MB_ICONASTERISK);
      const std::string back = AnsiToUtf8(c.Text());
      self->value(back.c_str());
      return;
    }
    const int pos = std::clamp(self->position(), 0, self->size());
    std::optional<std::string> before = Utf8ToAnsi(typed.substr(0, static_cast<std::size_t>(pos)));
    c.Type(*ansi, before ? static_cast<int>(before->size()) : -1);
  }
};

std::vector<std::unique_ptr<ControlLink>>& Links() {
  static std::vector<std::unique_ptr<ControlLink>> links;
  return links;
}

}  // namespace

ScreenBackend::ScreenBackend() {
  current = this;
  Fl::visual(FL_RGB);
  Fl::background(192, 192, 192);
  FontTable::Choice c = fonts_.DialogFont();
  FL_NORMAL_SIZE = c.size;
  Fl::set_font(FL_HELVETICA, Fl::get_font(c.font));
}

ScreenBackend::~ScreenBackend() {
  for (auto& [w, widget] : mirrors_)
    if (widget && !widget->parent()) delete widget;
  mirrors_.clear();
  controls_.clear();
  Links().clear();
  current = nullptr;
}

void ScreenBackend::Poll() {
  // Events are read at most every 5 ms; what was painted is drawn at once,
  // so that a long piece of work that pumps shows its latest state.
  static auto last = std::chrono::steady_clock::time_point{};
  const auto now = std::chrono::steady_clock::now();
  if (inEvents_) return;
  inEvents_ = true;
  if (now - last >= std::chrono::milliseconds(5)) {
    last = now;
    Fl::check();
  } else {
    Fl::flush();
  }
  inEvents_ = false;
}

void ScreenBackend::UpdateWindow(zWindow& w) {
  Fl_Window* top = Ensure(w)->top_window();
  if (inEvents_ || !top || !top->shown()) return;
  inEvents_ = true;
  top->wait_for_expose();  // a window just shown is drawn once it is mapped
  Fl::flush();
  inEvents_ = false;
}

void ScreenBackend::Wait() {
  if (inEvents_) return;
  inEvents_ = true;
  Fl::wait(0.5);
  inEvents_ = false;
}

void ScreenBackend::Idle(zApp&) { Wait(); }

void ScreenBackend::ServeUntil(const std::function<bool()>& done) {
  while (!done()) {
    if (PumpMessages(nullptr) != 0 && done()) break;
    if (done()) break;
    Wait();
  }
}

void ScreenBackend::RunModal(zDialog& dialog) {
  zMessage m;
  while (win::IsWindow(&dialog) && !dialog.Ended()) {
    if (!win::PeekMessage(m)) {
      Wait();
      continue;
    }
    if (m.message == win::WM_QUIT) {
      // The main loop must still end: keep the quit and leave the dialog.
      win::PostQuitMessage(static_cast<int>(static_cast<std::int64_t>(m.wParam)));
      return;
    }
    win::TranslateMessage(m);
    win::DispatchMessage(m);
  }
}

std::unique_ptr<zPaintContext> ScreenBackend::BeginPaint(zWindow& w) {
  if (Fl_Widget* widget = Ensure(w)) widget->redraw();
  return nullptr;  // the toolkit draws it, calling the window's Paint
}

bool ScreenBackend::IsDialogMessage(zWindow&, const zMessage&) { return false; }

zRect ScreenBackend::Desktop() const {
  int x = 0, y = 0, w = 0, h = 0;
  Fl::screen_xywh(x, y, w, h, 0);
  return {x, y, w, h};
}

zSize ScreenBackend::DialogBaseUnits() const { return fonts_.BaseUnits(); }

void ScreenBackend::Beep() { fl_beep(FL_BEEP_DEFAULT); }

Fl_Group* ScreenBackend::GroupOf(zWindow& w) { return dynamic_cast<Fl_Group*>(Ensure(w)); }

Fl_Widget* ScreenBackend::Ensure(zWindow& w) {
  auto it = mirrors_.find(&w);
  if (it != mirrors_.end()) return it->second;
  Fl_Widget* widget = MakeMirror(w);
  mirrors_[&w] = widget;
  Update(w, *widget);
  return widget;
}

Fl_Widget* ScreenBackend::MakeMirror(zWindow& w) {
  Fl_Group* const saved = Fl_Group::current();
  Fl_Group::current(nullptr);
  Fl_Widget* widget = nullptr;
  if (auto* d = dynamic_cast<zDialog*>(&w)) {
    auto* window = new DialogWindow(*d);
    window->set_modal();
    MakeControls(*d, *window);
    widget = window;
  } else if (!w.Parent()) {
    widget = new TopWindow(w);
  } else {
    if (dynamic_cast<zButton*>(&w))
      widget = new KitButton(w);
    else
      widget = new ChildWidget(w, dynamic_cast<zPane*>(&w) != nullptr);
    if (Fl_Group* parent = GroupOf(*w.Parent())) parent->add(widget);
  }
  Fl_Group::current(saved);
  return widget;
}

void ScreenBackend::MakeControls(zDialog& d, Fl_Window& window) {
  for (const auto& owned : d.Controls()) {
    Control& c = *owned;
    const zRect r = c.Rect();
    auto link = std::make_unique<ControlLink>(ControlLink{&d, &c});
    Fl_Widget* widget = nullptr;
    switch (c.Kind()) {
      case ControlKind::Static: {
        auto* box = new StaticText(r.x, r.y, r.width, r.height);
        Fl_Align align = FL_ALIGN_INSIDE | FL_ALIGN_WRAP | FL_ALIGN_TOP;
        align |= (c.Style() & kRightAligned) ? FL_ALIGN_RIGHT : (c.Style() & kCentred) ? 0 : FL_ALIGN_LEFT;
        box->align(align);
        if (c.Style() & kBlackFrame) box->box(FL_BORDER_FRAME);
        widget = box;
        break;
      }
      case ControlKind::Edit: {
        auto* input = new KitInput(r.x, r.y, r.width, r.height, link.get());
        input->box(FL_DOWN_BOX);
        input->color(FL_WHITE);
        widget = input;
        break;
      }
      case ControlKind::CheckBox: {
        auto* check = new KitControl<Fl_Check_Button>(r.x, r.y, r.width, r.height, link.get());
        check->callback(
            [](Fl_Widget* w, void* data) {
              auto* l = static_cast<ControlLink*>(data);
              static_cast<Fl_Check_Button*>(w)->value(l->control->Check());  // the kit toggles it
              PostPress(w, data);
            },
            link.get());
        widget = check;
        break;
      }
      case ControlKind::ComboBox: {
        // The drop-down list: the closed box is one item high.
        auto* choice = new KitControl<Fl_Choice>(
            r.x, r.y, r.width, std::min(r.height, fonts_.BaseUnits().height * 12 / 8 + 2), link.get());
        choice->callback(
            [](Fl_Widget* w, void* data) {
              auto* l = static_cast<ControlLink*>(data);
              win::PostMessage(l->dialog, WM_KIT_CHOOSE, static_cast<std::uint64_t>(l->control->Id()),
                               static_cast<Fl_Choice*>(w)->value());
            },
            link.get());
        choice->color(FL_WHITE);
        widget = choice;
        break;
      }
      case ControlKind::Button: {
        Fl_Button* button = nullptr;
        if (c.Style() & kDefaultButton)
          button = new DefaultButton(r.x, r.y, r.width, r.height, link.get());
        else
          button = new KitControl<Fl_Button>(r.x, r.y, r.width, r.height, link.get());
        button->callback(&PostPress, link.get());
        widget = button;
        break;
      }
    }
    widget->labelfont(fonts_.DialogFont().font);
    widget->labelsize(fonts_.DialogFont().size);
    window.add(widget);
    controls_[&c] = widget;
    Links().push_back(std::move(link));
    UpdateControl(c, *widget);
  }
}

void ScreenBackend::UpdateControl(const Control& c, Fl_Widget& widget) {
  const auto* dialog = &c.Dialog();
  std::optional<zColour> bg = dialog->ControlColour(c.Kind());
  switch (c.Kind()) {
    case ControlKind::Static:
    case ControlKind::Button:
    case ControlKind::CheckBox:
      widget.copy_label(Label(c.Text()).c_str());
      widget.color(ToFl(bg.value_or(c.Kind() == ControlKind::Static ? dialog->Background() : kLightGrey)));
      break;
    case ControlKind::Edit: {
      auto& input = static_cast<Fl_Input&>(widget);
      const std::string text = Label(c.Text());
      if (text != std::string(input.value())) input.value(text.c_str());
      // The kit's selection, in characters, as the toolkit's byte positions.
      const std::string all = c.Text();
      auto bytes = [&all](int chars) {
        return static_cast<int>(AnsiToUtf8(std::string_view(all).substr(0, static_cast<std::size_t>(chars))).size());
      };
      input.position(bytes(c.SelectionEnd()), bytes(c.SelectionStart()));
      break;
    }
    case ControlKind::ComboBox: {
      auto& choice = static_cast<Fl_Choice&>(widget);
      bool same = choice.size() - 1 == c.Count();
      for (int i = 0; same && i < c.Count(); ++i) same = choice.text(i) && Label(c.Item(i)) == choice.text(i);
      if (!same) {
        choice.clear();
        for (int i = 0; i < c.Count(); ++i) {
          const int at = choice.add("x");
          choice.replace(at, Label(c.Item(i)).c_str());
        }
      }
      if (c.Selection() >= 0 && c.Selection() < c.Count()) choice.value(c.Selection());
      break;
    }
  }
  if (c.Kind() == ControlKind::CheckBox) static_cast<Fl_Check_Button&>(widget).value(c.Check());
  ShowState(widget, c.IsVisible(), c.IsEnabled());
}

void ScreenBackend::FocusControl(zDialog& d) {
  if (!d.Has(d.FocusItem())) return;
  const Control& c = d.Item(d.FocusItem());
  auto it = controls_.find(&c);
  if (it == controls_.end() || !it->second->visible() || !it->second->active_r()) return;
  if (Fl::focus() != it->second) it->second->take_focus();
  UpdateControl(c, *it->second);  // the toolkit may have moved the selection
}

void ScreenBackend::ControlChanged(Control& c) {
  auto it = controls_.find(&c);
  if (it == controls_.end()) {
    Ensure(c.Dialog());  // made with its dialog
    return;
  }
  UpdateControl(c, *it->second);
}

namespace {

// The frame's icon, magenta standing for clear.
void SetIcon(Fl_Window& top, const zBitmap& icon) {
  std::vector<unsigned char> rgba;
  rgba.reserve(icon.Pixels().size() * 4);
  for (const zColour& c : icon.Pixels()) {
    const bool clear = c == zColour{255, 0, 255};
    rgba.insert(rgba.end(), {c.r, c.g, c.b, static_cast<unsigned char>(clear ? 0 : 255)});
  }
  Fl_RGB_Image image(rgba.data(), icon.Width(), icon.Height(), 4);
  top.icon(&image);  // the window keeps a copy
}

// Shown, minimised or hidden as the window is.
void ShowAsWindow(const zWindow& w, Fl_Window& top) {
  if (w.IsVisible() && !top.shown()) {
    if (w.IsMinimised())
      top.iconize();
    else
      top.show();
  } else if (w.IsVisible() && w.IsMinimised() && top.visible()) {
    top.iconize();
  } else if (!w.IsVisible() && top.shown()) {
    top.hide();
  }
}

}  // namespace

void ScreenBackend::UpdateTop(zWindow& w, Fl_Window& top) {
  const zRect r = w.WindowRect();
  top.copy_label(Label(w.Text()).c_str());
  if (r.width > 0 && r.height > 0) {
    top.resize(r.x, r.y, r.width, r.height);
    top.size_range(r.width, r.height, r.width, r.height);  // neither sized nor maximised
  }
  // A frame without a caption has neither title bar nor border.
  if (auto* frame = dynamic_cast<zFrame*>(&w)) {
    const bool decorated = (frame->Style() & win::WS_CAPTION) != 0;
    if ((top.border() != 0) != decorated) top.border(decorated ? 1 : 0);
    if (auto* t = dynamic_cast<TopWindow*>(&top)) t->KeepPosition();
  }
  if (auto* d = dynamic_cast<zDialog*>(&w)) top.color(ToFl(d->Background()));
  if (auto* frame = dynamic_cast<zFrame*>(&w); frame && frame->IconPicture() && !top.shown())
    SetIcon(top, *frame->IconPicture());
  ShowAsWindow(w, top);
  if (auto* d = dynamic_cast<zDialog*>(&w); d && top.shown()) FocusControl(*d);
}

void ScreenBackend::UpdateChild(zWindow& w, Fl_Widget& widget) {
  const zRect r = w.WindowRect();
  zWindow* parent = w.Parent();
  const Fl_Widget* p = parent ? Ensure(*parent) : nullptr;
  const int px = (p && !dynamic_cast<const Fl_Window*>(p)) ? p->x() : 0;
  const int py = (p && !dynamic_cast<const Fl_Window*>(p)) ? p->y() : 0;
  // The kit places every window itself: a group's resize would move the
  // widgets inside it again.
  if (dynamic_cast<zPane*>(&w) && parent) {
    const zRect c = parent->ClientRect();
    widget.Fl_Widget::resize(px, py, c.width, c.height);
  } else {
    widget.Fl_Widget::resize(px + r.x, py + r.y, std::max(1, r.width), std::max(1, r.height));
  }
  if (dynamic_cast<zButton*>(&w)) widget.copy_label(Label(w.Text()).c_str());
  ShowState(widget, w.IsVisible(), w.IsEnabled());
}

void ScreenBackend::Update(zWindow& w, Fl_Widget& widget) {
  if (auto* top = dynamic_cast<Fl_Window*>(&widget)) {
    UpdateTop(w, *top);
    ShowState(widget, widget.visible(), w.IsEnabled());
  } else {
    UpdateChild(w, widget);
  }
}

void ScreenBackend::WindowChanged(zWindow& w) {
  Fl_Widget* widget = Ensure(w);
  Update(w, *widget);
  // A pane follows its parent's size.
  for (auto& [child, mirror] : mirrors_)
    if (child->Parent() == &w && dynamic_cast<const zPane*>(child)) Update(const_cast<zWindow&>(*child), *mirror);
}

void ScreenBackend::WindowDestroyed(zWindow& w) {
  auto it = mirrors_.find(&w);
  if (it == mirrors_.end()) return;
  Fl_Widget* widget = it->second;
  mirrors_.erase(it);
  // Windows inside it keep their mirrors until they go themselves.
  if (auto* group = dynamic_cast<Fl_Group*>(widget))
    for (auto& [child, mirror] : mirrors_)
      if (mirror->parent() == group) group->remove(mirror);
  if (auto* d = dynamic_cast<zDialog*>(&w)) {
    for (const auto& c : d->Controls()) controls_.erase(c.get());
    std::erase_if(Links(), [d](const auto& l) { return l->dialog == d; });
  }
  if (auto* t = dynamic_cast<TopWindow*>(widget)) t->Forget();
  if (auto* c = dynamic_cast<ChildWidget*>(widget)) c->Forget();
  if (auto* b = dynamic_cast<KitButton*>(widget)) b->Forget();
  if (auto* dw = dynamic_cast<DialogWindow*>(widget)) dw->Forget();
  if (Fl_Group* parent = widget->parent()) parent->remove(widget);
  widget->hide();
  delete widget;
}

void ScreenBackend::FocusChanged(zWindow* w) {
  if (!w) return;
  auto it = mirrors_.find(w);
  if (it != mirrors_.end() && Fl::focus() != it->second) Fl::focus(it->second);
}

Screen::Screen(std::string_view program) {
  const char* headless = std::getenv("VTX_HEADLESS");
  if (headless && std::string_view(headless) == "1") return;
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return;
  // Tried first: the toolkit ends the program when it cannot open one.
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::cerr << program << ": cannot open display \"" << name << "\"; running without windows\n";
    return;
  }
  fl_open_display(display);
  win::ShareFontconfig();  // the toolkit's fonts hold fontconfig's caches to the end
  backend_ = std::make_unique<ScreenBackend>();
  SetDefaultBackend(backend_.get());
}

Screen::~Screen() {
  if (!backend_) return;
  SetDefaultBackend(nullptr);
  backend_.reset();
  fl_close_display();
}

}  // namespace kit
