/*
 * Drives dialogs built from templates on a headless backend, with no screen or user. Typing and
 * presses go in through Type, Press or a posted message, and the tests then read back control
 * state, the commands sent, the beeps counted and the changes reported. A backend has to be in use
 * before a dialog is made, so the fixture installs one as a member; the mirror test at the end
 * installs its own spy instead.
 */
#include "kit/dialog/dialog.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "kit/app/pump.h"
#include "kit/backend/headless.h"
#include "kit/dialog/msgbox.h"

namespace {

using kit::ControlKind;

// A small form: a combo box of ports, two edits, a check box and buttons.
const std::array<kit::ControlTemplate, 8> kFormControls{{
    {kit::kNoId, ControlKind::Static, "Port:", 5, 10, 50, 10},
    {1218, ControlKind::ComboBox, "", 65, 25, 45, 41, kit::kVerticalScroll},
    {1050, ControlKind::Edit, "", 65, 40, 90, 12},
    {1222, ControlKind::Edit, "", 96, 90, 59, 12, kit::kHidden},
    {1030, ControlKind::CheckBox, "&Keep", 5, 72, 106, 10},
    {1, ControlKind::Button, "OK", 170, 6, 50, 14, kit::kDefaultButton},
    {2, ControlKind::Button, "Cancel", 170, 23, 50, 14},
    {3, ControlKind::Button, "&Browse...", 170, 40, 50, 14},
}};
// Sizes are in dialog units. The pixel figures expected below follow from 6/4 across and 13/8
// down, fractions dropped: 226 becomes 339 and 107 becomes 173 (from 173.875).
const kit::DialogTemplate kForm{9001, "Form", 226, 107, "MS Sans Serif", 8, kFormControls};

// Member order matters: the backend takes the two streams and use takes the backend, so each must
// be declared after what it refers to. Destruction runs the other way round.
struct DialogTest : ::testing::Test {
  std::istringstream in;
  std::ostringstream err;
  kit::HeadlessBackend backend{in, err};
  kit::ScopedBackend use{backend};
};

// Notes each command id before handing it to zDialog, so the usual handling still runs and
// commands shows the order in which they arrived.
class Form : public zDialog {
 public:
  Form() : zDialog(nullptr, kForm) {}
  bool OnCommand(int id, std::int64_t param) override {
    commands.push_back(id);
    return zDialog::OnCommand(id, param);
  }
  std::vector<int> commands;
};

TEST_F(DialogTest, ControlsComeFromTheTemplate) {
  Form d;
  EXPECT_EQ(d.Text(), "Form");
  EXPECT_EQ(d.WindowRect(), (zRect{0, 0, 339, 173}));  // 226 x 107 dialog units
  // The template's 65, 40, 90, 12 gives 97.5, 65, 135 and 19.5, each rounded down.
  EXPECT_EQ(d.Item(1050).Rect(), (zRect{97, 65, 135, 19}));
  EXPECT_TRUE(d.Item(1050).IsVisible());
  EXPECT_FALSE(d.Item(1222).IsVisible());
  EXPECT_EQ(d.Item(3).Text(), "&Browse...");
  EXPECT_FALSE(d.Has(kit::kNoId));
  EXPECT_FALSE(d.Has(4711));
  EXPECT_THROW(d.Item(4711), std::logic_error);
}

TEST_F(DialogTest, ComboSelectsTheFirstItemBeginningWithTheTextIgnoringCase) {
  Form d;
  kit::Control& ports = d.Item(1218);
  EXPECT_EQ(ports.SelectPrefix("LPT1:"), -1);  // empty list
  EXPECT_EQ(ports.Add("LPT1:"), 0);
  EXPECT_EQ(ports.Add("COM2:"), 1);
  EXPECT_EQ(ports.Add("lpt10:"), 2);
  EXPECT_EQ(ports.Count(), 3);
  EXPECT_EQ(ports.Text(), "");
  EXPECT_EQ(ports.SelectPrefix("com"), 1);
  EXPECT_EQ(ports.Text(), "COM2:");
  // The search starts at the top of the list, not after the current selection: "lpt1" also begins
  // "lpt10:", but item 0 comes first.
  EXPECT_EQ(ports.SelectPrefix("lpt1"), 0);  // the first match wins
  EXPECT_EQ(ports.SelectPrefix("LPT10"), 2);
  EXPECT_EQ(ports.SelectPrefix("FILE:"), -1);
  EXPECT_EQ(ports.Selection(), 2);  // a failed select keeps the selection
  // An empty prefix matches every item, so the first one is selected.
  EXPECT_EQ(ports.SelectPrefix(""), 0);
  // An index past the end answers empty text rather than throwing.
  EXPECT_EQ(ports.Item(7), "");
}

TEST_F(DialogTest, EditLimitHoldsTheUserNotTheProgram) {
  Form d;
  kit::Control& e = d.Item(1050);
  e.SetLimit(5);
  EXPECT_TRUE(e.Type("1234567"));
  EXPECT_EQ(e.Text(), "12345");
  EXPECT_EQ(e.SelectionStart(), 5);
  // SetText goes past the limit of 5 that cut the typed text.
  e.SetText("1234567");
  EXPECT_EQ(e.Text(), "1234567");
  e.SetSelection(2, 4);
  EXPECT_EQ(e.SelectionStart(), 2);
  EXPECT_EQ(e.SelectionEnd(), 4);
  e.SetSelection(0, -1);  // to the end
  EXPECT_EQ(e.SelectionEnd(), 7);
  EXPECT_FALSE(d.Item(1222).Type("9"));  // hidden
}

// One row: typed replaces the whole text of the edit, with the caret at caret, or at the end for
// -1. selection is where the caret must be afterwards, and beeps counts that row alone.
struct DigitsCase {
  int row;
  const char* typed;
  int caret;
  const char* text;
  int selection;
  int beeps;
};

// A digits-only edit leaves out what is not a digit, beeps once for a
// change however much it left out, and keeps the caret where it was typed.
const DigitsCase kDigitsCases[] = {
    {1, "123", -1, "123", 3, 0},
    {2, "12a3", 3, "123", 2, 1},     // "a" typed after "12"
    {3, "a1b2c3", -1, "123", 3, 1},  // pasted: one beep
    {4, "x", 1, "", 0, 1},
    {5, "1234567", -1, "12345", 5, 0},  // then the limit
    {6, "9-9-9-9-9-9", 3, "99999", 2, 1},
};

// Filtering comes before the limit. In row 6 the six nines are picked out first and then cut to
// five; cutting first would leave "9-9-9" and so only "999". The caret moves back by the
// characters dropped before it: at 3 in that row it has "9-9" on its left, which becomes 2.
TEST_F(DialogTest, DigitsOnlyEditsLeaveOutOtherCharactersWithOneBeep) {
  Form d;
  kit::Control& e = d.Item(1050);
  e.SetDigitsOnly(true);
  e.SetLimit(5);
  for (const DigitsCase& c : kDigitsCases) {
    // The backend's count runs on through all rows, so each row compares against its own start.
    const int before = backend.Beeps();
    EXPECT_TRUE(e.Type(c.typed, c.caret)) << "row " << c.row;
    EXPECT_EQ(e.Text(), c.text) << "row " << c.row;
    EXPECT_EQ(e.SelectionStart(), c.selection) << "row " << c.row;
    EXPECT_EQ(backend.Beeps() - before, c.beeps) << "row " << c.row;
  }
  e.SetText("12x");  // the program is not held to it
  EXPECT_EQ(e.Text(), "12x");
}

TEST_F(DialogTest, ResetContentEmptiesTheListAndItsSelection) {
  Form d;
  kit::Control& ports = d.Item(1218);
  ports.Add("LPT1:");
  ports.SelectPrefix("LPT1:");
  ports.ResetContent();
  EXPECT_EQ(ports.Count(), 0);
  EXPECT_EQ(ports.Selection(), -1);
  EXPECT_EQ(ports.Text(), "");
}

// Each row prepares a fresh form, runs it and reads which control had the focus. The static text
// comes first in the template but is passed over, so the combo box is the default.
TEST_F(DialogTest, ModalRunFocusesTheFirstControlThatCanHoldTheFocus) {
  struct Run {
    const char* what;
    std::function<void(Form&)> before;
    int focused;
  } runs[] = {
      {"the combo box", [](Form&) {}, 1218},
      {"past a disabled combo box",
       [](Form& f) {
         f.Item(1218).Enable(false);
         // Gives the edit two characters, so that the selection check below can tell a fully
         // selected text from a bare caret.
         f.Item(1050).SetText("12");
       },
       1050},
      {"the control given the focus", [](Form& f) { f.SetFocusItem(3); }, 3},
      {"not a hidden one", [](Form& f) { f.SetFocusItem(1222); }, 1218},
  };
  for (const Run& r : runs) {
    SCOPED_TRACE(r.what);
    Form d;
    r.before(d);
    d.RunModal();  // no fill: cancelled at once
    EXPECT_EQ(d.FocusItem(), r.focused);
    if (r.focused == 1050) {
      EXPECT_EQ(d.Item(1050).SelectionStart(), 0);
      EXPECT_EQ(d.Item(1050).SelectionEnd(), 2);
    }
  }
}

TEST_F(DialogTest, ChangeHandlerRunsWhenAnEditsTextChanges) {
  Form d;
  std::vector<std::string> seen;
  d.Item(1050).OnChange([&](kit::Control& c) {
    // Recorded before filtering, so seen shows the text exactly as each notification found it.
    seen.push_back(c.Text());
    // Removes what is not a digit, as a character filter does.
    std::string kept;
    for (char ch : c.Text())
      if (ch >= '0' && ch <= '9') kept += ch;
    // SetText here runs the handler again, nested inside this call. For "1a2" the outer pass
    // writes "12"; the inner pass finds nothing to drop and the nesting ends.
    if (kept != c.Text()) c.SetText(kept);
  });
  d.Item(1050).Type("1a2");
  EXPECT_EQ(d.Item(1050).Text(), "12");
  EXPECT_EQ(seen, (std::vector<std::string>{"1a2", "12"}));
  d.Item(1050).SetText("12");  // no change, no notification
  EXPECT_EQ(seen.size(), 2u);
  // An empty function takes the handler away, so the "x" typed next is neither filtered nor
  // recorded.
  d.Item(1050).OnChange({});
  d.Item(1050).Type("x");
  EXPECT_EQ(d.Item(1050).Text(), "x");
}

TEST_F(DialogTest, PressesSendCommandsAndCheckBoxesToggle) {
  Form d;
  d.ShowModeless();
  EXPECT_TRUE(d.IsVisible());
  EXPECT_TRUE(d.Press(1030));
  EXPECT_EQ(d.Item(1030).Check(), 1);
  EXPECT_TRUE(d.Press(3));
  d.Item(3).Enable(false);
  EXPECT_FALSE(d.Press(3));
  EXPECT_FALSE(d.Press(1050));  // an edit is not pressed
  EXPECT_FALSE(d.Ended());
  EXPECT_TRUE(d.Press(win::IDCANCEL));
  EXPECT_TRUE(d.Ended());
  EXPECT_FALSE(d.EndedWithOk());
  EXPECT_FALSE(d.IsVisible());
  // The refused presses, on the disabled button and on the edit, leave no command behind.
  EXPECT_EQ(d.commands, (std::vector<int>{1030, 3, 2}));
}

// A modeless run: the work pumps, and a press it meets there ends the
// dialog while the work goes on to its end.
TEST_F(DialogTest, AModelessRunHoldsItsOwnerWhileTheWorkPumps) {
  zApp app("", win::SW_SHOWNORMAL);
  zFrame main("Main", win::WS_CAPTION);
  main.Show();
  zFrame owner("Owner", win::WS_CAPTION);
  owner.Show();
  zDialog d(&owner, kForm);
  std::vector<std::string> seen;
  // Notes only what holds at that moment: a missing "main" or "owner" means that window is
  // disabled.
  const auto look = [&](const char* when) {
    seen.push_back(std::string(when) + (d.IsVisible() ? " shown" : " hidden") + (d.Ended() ? " ended" : "") +
                   (main.IsEnabled() ? " main" : "") + (owner.IsEnabled() ? " owner" : ""));
  };
  const bool ok = d.RunModeless([&] {
    look("start");
    // The press is only queued here; it takes effect when PumpMessages delivers it.
    win::PostMessage(&d, kit::WM_KIT_PRESS, win::IDOK, 0);
    PumpMessages(&d);
    look("pumped");
  });
  look("after");
  EXPECT_TRUE(ok);
  // Ending the dialog hides it at once, but both windows stay disabled until the work has
  // returned, which is why "pumped" names neither.
  EXPECT_EQ(seen, (std::vector<std::string>{"start shown", "pumped hidden ended", "after hidden ended main owner"}));
  // Work that returns without an end is Cancel.
  EXPECT_FALSE(d.RunModeless([] {}));
  // The same dialog is run a second time, and the OK of the first run does not carry over into its
  // answer.
  EXPECT_TRUE(d.Ended());
  EXPECT_FALSE(d.IsVisible());
}

// Row 2, for example: 106 x 58 units are 159 x 94 pixels, so x is (640 - 159) / 2 = 240 and y is
// (480 - 94) / 2 = 193. Row 3 is 750 x 650 pixels, which gives -110 / 2 = -55 and -170 / 2 = -85.
struct CentreCase {
  int row;
  int width, height;  // dialog units
  int x, y;           // pixels on the 640 x 480 headless screen
};

// Centring with signed division: a dialog larger than the screen starts at
// negative coordinates.
const CentreCase kCentreCases[] = {
    {1, 226, 107, 150, 153},
    {2, 106, 58, 240, 193},
    {3, 500, 400, -55, -85},
};

TEST_F(DialogTest, CentredDialogIsGreyAndCentredOnTheScreen) {
  for (const CentreCase& c : kCentreCases) {
    const kit::DialogTemplate t{1, "C", c.width, c.height, "MS Sans Serif", 8, {}};
    CentredDialog d(nullptr, t);
    EXPECT_EQ(d.WindowRect().x, c.x) << "row " << c.row;
    EXPECT_EQ(d.WindowRect().y, c.y) << "row " << c.row;
    EXPECT_EQ(d.Background(), kLightGrey);
  }
}

TEST_F(DialogTest, GreyDialogsKeepEditsAndCombosInTheirOwnColours) {
  // No control kind at all still gets the grey; an empty answer, as for edits and combo boxes,
  // means that no grey is imposed.
  EXPECT_EQ(CtlColorGrey(std::nullopt), kLightGrey);
  EXPECT_EQ(CtlColorGrey(ControlKind::Static), kLightGrey);
  EXPECT_EQ(CtlColorGrey(ControlKind::Button), kLightGrey);
  EXPECT_EQ(CtlColorGrey(ControlKind::CheckBox), kLightGrey);
  EXPECT_EQ(CtlColorGrey(ControlKind::Edit), std::nullopt);
  EXPECT_EQ(CtlColorGrey(ControlKind::ComboBox), std::nullopt);
}

}  // namespace

namespace {

// Records which controls a screen would have to redraw.
class MirrorSpy : public kit::HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  void ControlChanged(kit::Control& c) override { changed.push_back(c.Id()); }
  std::vector<int> changed;
};

// A plain TEST, because the DialogTest fixture would put its own backend in use.
TEST(DialogMirrorTest, EveryControlChangeReachesTheBackend) {
  std::istringstream in;
  std::ostringstream err;
  MirrorSpy spy(in, err);
  kit::ScopedBackend use(spy);
  Form d;
  d.Item(1050).SetText("1");
  d.Item(1222).Show(true);
  d.Item(3).Enable(false);
  d.Item(1030).SetCheck(1);
  d.Item(1218).Add("LPT1:");
  d.Item(1218).SelectPrefix("lpt");
  d.Item(1050).SetSelection(0, 1);
  d.Item(1050).Type("22");
  // Building the form reports nothing, and each call reports its control once, even when only the
  // selection moves or when typing changes text and caret together.
  EXPECT_EQ(spy.changed, (std::vector<int>{1050, 1222, 3, 1030, 1218, 1218, 1050, 1050}));
  EXPECT_EQ(&d.Item(1050).Dialog(), &d);
}

}  // namespace
