/*
 * Builds dialogs from templates and runs them, modally or not. A control's setters change its
 * state and then call Redraw, through which the current backend mirrors it. The user's actions
 * come the other way, as Type, Choose and Press or as the messages HandleMessage turns into them;
 * Press sends WM_COMMAND, and OnCommand ends the dialog on OK or Cancel. Every run clears ended_
 * and endedOk_, and EndDialog sets them, which is how a run learns its result.
 */
#include "kit/dialog/dialog.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "kit/backend/backend.h"
#include "kit/dialog/msgbox.h"

namespace kit {

namespace {

// Folds the letters a to z alone, whatever the locale; other bytes are compared as they are.
char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// An empty prefix begins every item, so SelectPrefix("") picks the first item of a list that has
// one.
bool BeginsIgnoringCase(std::string_view item, std::string_view prefix) {
  if (prefix.size() > item.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Fold(item[i]) != Fold(prefix[i])) return false;
  return true;
}

}  // namespace

zRect DialogUnitsToPixels(int x, int y, int width, int height) {
  const zSize base = CurrentBackend().DialogBaseUnits();
  // Multiplying before dividing keeps the fractions: with a base width of 6, 85 units give 510 / 4
  // = 127 pixels, where 85 / 4 * 6 would give 126.
  return {x * base.width / 4, y * base.height / 8, width * base.width / 4, height * base.height / 8};
}

// The pixel rectangle is worked out once, with the backend current at this moment. A combo box
// drops the template's text, because its text is its selected item.
Control::Control(zDialog& dialog, const ControlTemplate& t)
    : dialog_(dialog),
      id_(t.id),
      kind_(t.kind),
      rect_(DialogUnitsToPixels(t.x, t.y, t.width, t.height)),
      style_(t.style),
      text_(t.kind == ControlKind::ComboBox ? std::string_view{} : t.text),
      visible_((t.style & kHidden) == 0) {}

std::string Control::Text() const {
  if (kind_ == ControlKind::ComboBox) return Item(selection_);
  return text_;
}

void Control::SetText(std::string_view text) {
  if (kind_ == ControlKind::ComboBox) {
    SelectPrefix(text);
    return;
  }
  // Setting the same text again stops here, so a change handler that sets its own control's text
  // comes to rest once the text no longer changes.
  if (text_ == text) return;
  text_ = text;
  selStart_ = selEnd_ = 0;
  Redraw();
  // The handler runs last, when the text, the selection and the backend's picture are already up
  // to date.
  Changed();
}

void Control::Show(bool on) {
  visible_ = on;
  Redraw();
}

void Control::Enable(bool on) {
  enabled_ = on;
  Redraw();
}

void Control::SetCheck(int state) {
  checked_ = state;
  Redraw();
}

int Control::Add(std::string_view item) {
  if (kind_ != ControlKind::ComboBox) return -1;
  items_.emplace_back(item);
  Redraw();
  return static_cast<int>(items_.size()) - 1;
}

int Control::SelectPrefix(std::string_view text) {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (BeginsIgnoringCase(items_[i], text)) {
      selection_ = static_cast<int>(i);
      Redraw();
      return selection_;
    }
  }
  return -1;
}

void Control::ResetContent() {
  items_.clear();
  selection_ = -1;
  Redraw();
}

std::string Control::Item(int index) const {
  // Text() relies on this check: with nothing selected it asks for item -1 and gets an empty
  // string.
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return {};
  return items_[static_cast<std::size_t>(index)];
}

void Control::SetSelection(int start, int end) {
  // Windows clamps a selection to the text; -1 as start selects nothing.
  const int n = static_cast<int>(text_.size());
  // A negative or too large position becomes the end of the text. For five characters, (0, -1)
  // selects 0 to 5, and (4, 2) is swapped into 2 to 4.
  auto clamp = [n](int v) { return (v < 0 || v > n) ? n : v; };
  selStart_ = start < 0 ? 0 : clamp(start);
  selEnd_ = start < 0 ? 0 : clamp(end);
  if (selStart_ > selEnd_) std::swap(selStart_, selEnd_);
  Redraw();
}

bool Control::Type(std::string_view text, int caret) {
  if (!visible_ || !enabled_) return false;
  if (kind_ == ControlKind::ComboBox) return SelectPrefix(text) >= 0;
  if (kind_ != ControlKind::Edit) return false;
  // Declared outside the block because text is made to view it there and is still read afterwards.
  std::string digits;
  if (digitsOnly_) {
    // The caret moves back over what was left out before it.
    int left = 0;
    // Typing "1a2b" with the caret at 2 keeps "12". The 'a' at 1 stands before the caret and is
    // counted, the 'b' at 3 is not, so the caret moves to 1, still behind the '1'.
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] >= '0' && text[i] <= '9')
        digits += text[i];
      else if (caret < 0 || static_cast<int>(i) < caret)
        ++left;
    }
    if (digits.size() != text.size()) {
      win::MessageBeep(win::MB_ICONASTERISK);
      if (caret >= 0) caret -= left;
    }
    text = digits;
  }
  // The limit applies to what the digit filter left: with a limit of 3, "1a234" becomes "1234" and
  // then "123".
  std::string_view kept = text.substr(0, std::min(text.size(), limit_));
  // Compared before the text is replaced. Typing the same text still moves the caret but does not
  // run the handler.
  const bool changed = text_ != kept;
  text_ = kept;
  const int n = static_cast<int>(text_.size());
  selStart_ = selEnd_ = (caret < 0 || caret > n) ? n : caret;
  Redraw();
  if (changed) Changed();
  return true;
}

bool Control::Choose(int index) {
  if (!visible_ || !enabled_ || kind_ != ControlKind::ComboBox) return false;
  if (index < 0 || index >= Count()) return false;
  selection_ = index;
  Redraw();
  return true;
}

void Control::Redraw() { CurrentBackend().ControlChanged(*this); }

void Control::Changed() {
  // SetText on a static or a button comes here too, so the kind is checked as well as the handler.
  if (kind_ == ControlKind::Edit && onChange_) onChange_(*this);
}

}  // namespace kit

// The template is kept by reference and must outlive the dialog.
zDialog::zDialog(zWindow* parent, const kit::DialogTemplate& t) : zWindow(parent, t.caption), template_(t) {
  // Each control is allocated on its own, so references from Item stay good while the list grows.
  for (const kit::ControlTemplate& c : t.controls) controls_.push_back(std::make_unique<kit::Control>(*this, c));
  zRect size = kit::DialogUnitsToPixels(0, 0, t.width, t.height);
  Move(size);
}

zDialog::~zDialog() = default;

bool zDialog::Has(int id) const {
  // Several statics may share kNoId, so it never finds a control.
  return id != kit::kNoId &&
         std::any_of(controls_.begin(), controls_.end(), [id](const auto& c) { return c->Id() == id; });
}

// Borrows the search of the const overload; the const can be cast away because this dialog is not
// const here.
kit::Control& zDialog::Item(int id) { return const_cast<kit::Control&>(static_cast<const zDialog&>(*this).Item(id)); }

const kit::Control& zDialog::Item(int id) const {
  if (id != kit::kNoId)
    for (const auto& c : controls_)
      if (c->Id() == id) return *c;
  throw std::logic_error("dialog " + std::to_string(template_.id) + " has no control " + std::to_string(id));
}

// The id is not checked here; RunModal replaces one that cannot hold the focus.
void zDialog::SetFocusItem(int id) {
  focus_ = id;
  kit::CurrentBackend().WindowChanged(*this);
}

bool zDialog::TakesFocus(int id) const {
  if (!Has(id)) return false;
  const kit::Control& c = Item(id);
  return c.Kind() != kit::ControlKind::Static && c.IsVisible() && c.IsEnabled();
}

bool zDialog::Press(int id) {
  if (!Has(id)) return false;
  kit::Control& c = Item(id);
  if (!c.IsVisible() || !c.IsEnabled()) return false;
  // The box toggles before its command is sent, so the command's handler reads the new state.
  if (c.Kind() == kit::ControlKind::CheckBox)
    c.SetCheck(c.Check() ? 0 : 1);
  else if (c.Kind() != kit::ControlKind::Button)
    return false;
  win::SendMessage(this, win::WM_COMMAND, static_cast<std::uint64_t>(id), 0);
  return true;
}

bool zDialog::RunModal() {
  // Cleared so that a dialog can be run again without the last run's answer counting.
  ended_ = false;
  endedOk_ = false;
  // The scope lasts until the return, so it still holds while EndDialog hides the dialog.
  kit::ModalScope modal(Parent(), true);
  // True at first, as focus_ starts as kNoId. On a later run the control focused before keeps the
  // focus if it still can, and its selection is left alone.
  if (!TakesFocus(focus_)) {
    auto first =
        std::find_if(controls_.begin(), controls_.end(), [this](const auto& c) { return TakesFocus(c->Id()); });
    if (first != controls_.end()) {
      SetFocusItem((*first)->Id());
      // As the dialog keyboard focuses an edit: its text selected.
      if ((*first)->Kind() == kit::ControlKind::Edit) (*first)->SetSelection(0, -1);
    }
  }
  Show();
  kit::CurrentBackend().RunModal(*this);
  if (!ended_) EndDialog(false);
  return endedOk_;
}

void zDialog::ShowModeless() {
  ended_ = false;
  endedOk_ = false;
  Show();
}

bool zDialog::RunModeless(const std::function<void()>& work) {
  ended_ = false;
  endedOk_ = false;
  kit::ModalScope modal(Parent(), true);
  Show();
  Update();
  work();
  // Work that returns without ending the dialog counts as Cancel.
  if (!ended_) EndDialog(false);
  return endedOk_;
}

void zDialog::EndDialog(bool ok) {
  // The last call counts: ending with OK and then with Cancel leaves Cancel.
  ended_ = true;
  endedOk_ = ok;
  Hide();
}

bool zDialog::OnCommand(int id, std::int64_t) {
  if (id == win::IDOK || id == win::IDCANCEL) {
    EndDialog(id == win::IDOK);
    return true;
  }
  return false;
}

void zDialog::OnClose() { EndDialog(false); }

std::int64_t zDialog::HandleMessage(unsigned message, std::uint64_t wParam, std::int64_t lParam) {
  switch (message) {
    case kit::WM_KIT_PRESS: return Press(static_cast<int>(wParam)) ? 1 : 0;
    case kit::WM_KIT_FOCUSITEM:
      // Stored directly and not through SetFocusItem, so the screen is not told of a change it has
      // just reported.
      if (Has(static_cast<int>(wParam))) focus_ = static_cast<int>(wParam);
      return 0;
    case kit::WM_KIT_CHOOSE:
      // Has goes first because Item throws on an unknown id; here such an id merely answers 0.
      return Has(static_cast<int>(wParam)) && Item(static_cast<int>(wParam)).Choose(static_cast<int>(lParam)) ? 1 : 0;
    default: return zWindow::HandleMessage(message, wParam, lParam);
  }
}

std::optional<zColour> zDialog::ControlColour(std::optional<kit::ControlKind>) const { return std::nullopt; }

std::optional<zColour> CentredDialog::ControlColour(std::optional<kit::ControlKind> kind) const {
  return CtlColorGrey(kind);
}

CentredDialog::CentredDialog(zWindow* parent, const kit::DialogTemplate& t) : zDialog(parent, t) {
  SetBackground(kLightGrey);
  const zRect desk = kit::CurrentBackend().Desktop();
  zRect r = WindowRect();
  // Signed division: a dialog wider than the screen starts left of it.
  r.x = (desk.width - r.width) / 2;
  // A window of 346 by 273 on a 640 by 480 desktop lands at 147, 103.
  r.y = (desk.height - r.height) / 2;
  Move(r);
}

std::optional<zColour> CtlColorGrey(std::optional<kit::ControlKind> kind) {
  if (!kind) return kLightGrey;  // the dialog itself
  switch (*kind) {
    case kit::ControlKind::Button:
    case kit::ControlKind::CheckBox:
    case kit::ControlKind::Static: return kLightGrey;
    default: return std::nullopt;
  }
}
