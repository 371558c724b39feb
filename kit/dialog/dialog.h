// Dialogs built from templates held as data, their controls by id, modal and
// modeless runs, and the program's grey, centred dialog base.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/app/window.h"

class zDialog;

namespace kit {

enum class ControlKind { Static, Edit, CheckBox, ComboBox, Button };

// Style bits of a control template.
inline constexpr std::uint32_t kDefaultButton = 0x0001;  // Enter presses it
inline constexpr std::uint32_t kHidden = 0x0002;         // created hidden
inline constexpr std::uint32_t kRightAligned = 0x0004;   // static text
inline constexpr std::uint32_t kAutoScroll = 0x0008;     // edit scrolls sideways
inline constexpr std::uint32_t kBorder = 0x0010;
inline constexpr std::uint32_t kVerticalScroll = 0x0020;  // combo box list
inline constexpr std::uint32_t kCentred = 0x0040;         // static text
inline constexpr std::uint32_t kBlackFrame = 0x0080;      // a static drawn as a black frame

inline constexpr int kNoId = -1;  // a static that is never addressed

// One control; the rectangle is in dialog units (x, y, width, height).
struct ControlTemplate {
  int id;
  ControlKind kind;
  std::string_view text;
  int x, y, width, height;
  std::uint32_t style = 0;
};

struct DialogTemplate {
  int id;
  std::string_view caption;
  int width, height;  // dialog units
  std::string_view fontName;
  int pointSize;
  std::span<const ControlTemplate> controls;
};

// Dialog units to pixels for the dialogs' 8-point font, as the backend
// measures it (Backend::DialogBaseUnits): a horizontal unit is a quarter of
// the average character width, a vertical one an eighth of the character
// height.
zRect DialogUnitsToPixels(int x, int y, int width, int height);

// One control of a dialog. Programmatic changes and the user's (Type,
// Press) are kept apart: only the user is held to the edit limit and can
// press only a visible, enabled control.
class Control {
 public:
  Control(zDialog& dialog, const ControlTemplate& t);
  zDialog& Dialog() const { return dialog_; }

  int Id() const { return id_; }
  ControlKind Kind() const { return kind_; }
  zRect Rect() const { return rect_; }  // pixels
  std::uint32_t Style() const { return style_; }

  // The text; for a combo box the selected item ("" with none). Setting the
  // text of a combo box selects the first item it begins (ignoring case).
  // An edit's change handler runs when its text changes.
  std::string Text() const;
  void SetText(std::string_view text);

  void Show(bool on);
  bool IsVisible() const { return visible_; }
  void Enable(bool on);
  bool IsEnabled() const { return enabled_; }

  // Check boxes: 0 unchecked, 1 checked.
  int Check() const { return checked_; }
  void SetCheck(int state);

  // Combo boxes. Add answers the new item's index; SelectPrefix selects the
  // first item that begins with text, ignoring case, and answers its index
  // or -1 (the selection then stays as it was).
  int Add(std::string_view item);
  int SelectPrefix(std::string_view text);
  // Empties the list; nothing is selected then.
  void ResetContent();
  int Count() const { return static_cast<int>(items_.size()); }
  int Selection() const { return selection_; }
  std::string Item(int index) const;

  // Edits: the user may type at most limit characters; selection in
  // characters, start to end.
  void SetLimit(std::size_t limit) { limit_ = limit; }
  std::size_t Limit() const { return limit_; }
  // An edit that takes digits only: what else the user types is left out,
  // with one beep.
  void SetDigitsOnly(bool on) { digitsOnly_ = on; }
  bool DigitsOnly() const { return digitsOnly_; }
  void SetSelection(int start, int end);
  int SelectionStart() const { return selStart_; }
  int SelectionEnd() const { return selEnd_; }

  // The edit's change notification (an empty handler removes it).
  void OnChange(std::function<void(Control&)> handler) { onChange_ = std::move(handler); }

  // The user replaces the text of an edit or combo box (within the limit);
  // the caret goes to caret (clamped to the text), by default to the end.
  bool Type(std::string_view text, int caret = -1);
  // The user picks item index of a combo box.
  bool Choose(int index);

 private:
  void Changed();
  void Redraw();  // the backend mirrors the new state

  zDialog& dialog_;
  int id_;
  ControlKind kind_;
  zRect rect_;
  std::uint32_t style_;
  std::string text_;
  bool visible_;
  bool enabled_ = true;
  int checked_ = 0;
  std::vector<std::string> items_;
  int selection_ = -1;
  std::size_t limit_ = 30000;  // an edit's limit before it is set
  bool digitsOnly_ = false;
  int selStart_ = 0;
  int selEnd_ = 0;
  std::function<void(Control&)> onChange_;
};

}  // namespace kit

class zDialog : public zWindow {
 public:
  zDialog(zWindow* parent, const kit::DialogTemplate& t);
  ~zDialog() override;

  const kit::DialogTemplate& Template() const { return template_; }
  int TemplateId() const { return template_.id; }

  bool Has(int id) const;
  // The control with id; a missing id is a fault in the program.
  kit::Control& Item(int id);
  const kit::Control& Item(int id) const;
  std::span<const std::unique_ptr<kit::Control>> Controls() const { return controls_; }

  void SetFocusItem(int id);
  int FocusItem() const { return focus_; }
  // Whether control id can hold the focus: shown, enabled, not a static.
  bool TakesFocus(int id) const;

  zColour Background() const { return background_; }
  void SetBackground(zColour c) { background_ = c; }

  // What a click on control id does: a button sends its command, a check box
  // toggles and sends its command. Answers false for a control the user
  // cannot press (hidden, disabled, not a button).
  bool Press(int id);

  // Shows the dialog and runs it until it ends; hides it again. Answers
  // whether it ended with OK. While it runs the main window and the parent's
  // window take no input. Unless a control that can hold it was given the
  // focus, the first one that can takes it (an edit with its text selected).
  bool RunModal();
  // Shows the dialog and returns at once; its commands arrive as presses.
  void ShowModeless();
  // Shows the dialog, on screen at once, and runs work without a modal
  // loop: the work keeps the dialog answering by pumping (PumpMessages
  // with the dialog), and ends the run when it returns. While it runs the
  // main window and the parent's window take no input, as in a modal run.
  // Hides the dialog again; answers whether it ended with OK.
  bool RunModeless(const std::function<void()>& work);
  // Ends the run (OK or Cancel) and hides the dialog.
  void EndDialog(bool ok);
  bool Ended() const { return ended_; }
  bool EndedWithOk() const { return endedOk_; }

  // OK (1) and Cancel (2) end the dialog; other commands do nothing.
  bool OnCommand(int id, std::int64_t param) override;
  void OnClose() override;  // the close box is Cancel
  // The screen's presses and focus changes (WM_KIT_PRESS, WM_KIT_FOCUSITEM).
  std::int64_t HandleMessage(unsigned message, std::uint64_t wParam, std::int64_t lParam) override;

  // The control-colour hook: the background of a control of kind (the
  // dialog itself for none), or none for the system's colours.
  virtual std::optional<zColour> ControlColour(std::optional<kit::ControlKind> kind) const;

 private:
  const kit::DialogTemplate& template_;
  std::vector<std::unique_ptr<kit::Control>> controls_;
  int focus_ = kit::kNoId;
  zColour background_ = kWhite;
  bool ended_ = false;
  bool endedOk_ = false;
};

// The program's dialog base: light grey and centred on the screen, its
// statics, buttons and check boxes grey (CtlColorGrey).
class CentredDialog : public zDialog {
 public:
  CentredDialog(zWindow* parent, const kit::DialogTemplate& t);
  std::optional<zColour> ControlColour(std::optional<kit::ControlKind> kind) const override;
};

// The background of a control in a grey dialog: grey for buttons, statics
// and check boxes (and the dialog itself, no control); edits and combo boxes
// keep their own colours (none).
std::optional<zColour> CtlColorGrey(std::optional<kit::ControlKind> kind);
