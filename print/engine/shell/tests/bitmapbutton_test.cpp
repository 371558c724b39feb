#include "print/engine/shell/bitmapbutton.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kit/app/pump.h"
#include "print/resources/art/art.h"
#include "testing/answerer/answerer.h"

namespace {

// The parent: records the commands and the keys handed to it.
class Parent : public zWindow {
 public:
  Parent() : zWindow(nullptr) {
    Move({100, 100, 200, 80});
    Show();
  }
  bool OnCommand(int id, std::int64_t) override {
    commands.push_back(id);
    return true;
  }
  bool OnKeyDown(const zKeyEvent& e) override {
    keys.push_back(e.vk);
    return true;
  }
  std::vector<int> commands;
  std::vector<int> keys;
};

struct Fixture : ::testing::Test {
  testing_support::ScriptedAnswerer user;
  zApp app{"", win::SW_SHOWNORMAL};
  Parent parent;
};

// Plays a script of user input on button b, token by token: L/R a left or
// right press inside, l/r a release inside, u a left release outside, o/i a
// move outside or inside, F/f the focus gained or lost, K<vk> a key down and
// k<vk> a key up, S/C/A before a key for Shift, Ctrl or Alt.
void Play(zWindow& b, const std::string& script) {
  std::istringstream tokens(script);
  std::string t;
  zApp& app = *zApp::Current();
  while (tokens >> t) {
    std::uint8_t mods = 0;
    while (!t.empty() && (t[0] == 'S' || t[0] == 'C' || t[0] == 'A')) {
      mods |= t[0] == 'S' ? kit::kShift : t[0] == 'C' ? kit::kCtrl : kit::kAlt;
      t.erase(0, 1);
    }
    const zRect r = b.ClientRect();
    switch (t[0]) {
      case 'L': kit::PostMouse(&b, win::WM_LBUTTONDOWN, 3, 3, win::MK_LBUTTON); break;
      case 'R': kit::PostMouse(&b, win::WM_RBUTTONDOWN, 3, 3, win::MK_RBUTTON); break;
      case 'l': kit::PostMouse(&b, win::WM_LBUTTONUP, r.width, r.height); break;  // the edge counts as inside
      case 'r': kit::PostMouse(&b, win::WM_RBUTTONUP, 0, 0); break;
      case 'u': kit::PostMouse(b.Parent(), win::WM_LBUTTONUP, 150, 70); break;  // over the parent, outside
      case 'o': kit::PostMouse(&b, win::WM_MOUSEMOVE, r.width + 1, 5); break;
      case 'i': kit::PostMouse(&b, win::WM_MOUSEMOVE, 5, 5); break;
      case 'F': win::SetFocus(&b); break;
      case 'f': win::SetFocus(nullptr); break;
      case 'K':
      case 'k': app.Post({&b, t[0] == 'K' ? win::WM_KEYDOWN : win::WM_KEYUP, std::stoull(t.substr(1)), 0, mods}); break;
      default: FAIL() << "token " << t;
    }
    PumpMessages(nullptr);
  }
}

struct CycleCase {
  int row;
  int count;
  int flags;
  const char* script;
  int column;
  int frameRow;
  int value;
  int commands;
  bool captured;
  bool focused;
};

// Bitmap 101 has 90 x 120 pixels: the frame is 90 / (count + bit 0) wide and
// 120 / (2 + bit 1 + bit 2) high.
const CycleCase kCycle[] = {
    // The program's button: count 1, flags 6.
    {1, 1, 6, "", 0, 0, 0, 0, false, false},
    {2, 1, 6, "L", 0, 1, 0, 0, true, true},       // a press takes the focus
    {3, 1, 6, "L l", 0, 2, 0, 1, false, true},    // released inside: the command
    {4, 1, 6, "L o", 0, 2, 0, 0, true, true},     // dragged out: the focused frame
    {5, 1, 6, "L o u", 0, 2, 0, 0, false, true},  // released outside: nothing
    {6, 1, 6, "L o i l", 0, 2, 0, 1, false, true},
    {7, 1, 6, "R r", 0, 2, 0, 1, false, true},  // a right click too
    {8, 1, 6, "F K37 K38 K39 K40", 0, 1, 0, 4, false, true},
    {9, 1, 6, "F K38 k38", 0, 2, 0, 1, false, true},
    {10, 1, 6, "F SK38 CK37 AK40 K13 K9", 0, 2, 0, 0, false, true},  // to the parent
    {11, 1, 6, "F f", 0, 0, 0, 0, false, false},
    {12, 1, 6, "L f", 0, 1, 0, 0, true, false},  // captured: the row stays
    // Two rows: a press does not take the focus; the focused row is not there.
    {13, 1, 0, "L l", 0, 0, 0, 1, false, false},
    {14, 1, 0, "F", 0, 1, 0, 0, false, true},
    // Three values and the no-value column.
    {15, 3, 1, "", 3, 0, -1, 0, false, false},
    {16, 3, 1, "L l", 0, 0, 0, 1, false, false},
    {17, 3, 1, "L l R r", 2, 0, 2, 2, false, false},
    {18, 3, 0, "L l L l L l", 0, 0, 0, 3, false, false},
    {19, 3, 2, "F K39", 2, 1, 2, 1, false, true},  // pressed while the key is down
    {20, 3, 2, "F K38 K38 k38", 2, 2, 2, 2, false, true},
};

TEST_F(Fixture, CycleButtonFramesAndCommandsByScript) {
  for (const CycleCase& c : kCycle) {
    BitmapCycleButton b(&parent, {10, 10}, 101, 1001, c.count, c.flags);
    b.Show();
    parent.commands.clear();
    parent.keys.clear();
    Play(b, c.script);
    const int columns = c.count + (c.flags & 1);
    const int rows = 2 + ((c.flags >> 1) & 1) + ((c.flags >> 2) & 1);
    EXPECT_EQ(b.FrameSize(), (zSize{90 / columns, 120 / rows})) << "row " << c.row;
    EXPECT_EQ(b.WindowRect(), (zRect{10, 10, 90 / columns, 120 / rows})) << "row " << c.row;
    EXPECT_EQ(b.Column(), c.column) << "row " << c.row;
    EXPECT_EQ(b.Row(), c.frameRow) << "row " << c.row;
    EXPECT_EQ(b.Value(), c.value) << "row " << c.row;
    EXPECT_EQ(parent.commands.size(), static_cast<std::size_t>(c.commands)) << "row " << c.row;
    for (int id : parent.commands) EXPECT_EQ(id, 1001) << "row " << c.row;
    EXPECT_EQ(b.Captured(), c.captured) << "row " << c.row;
    EXPECT_EQ(win::GetCapture() == &b, c.captured) << "row " << c.row;
    EXPECT_EQ(b.Focused(), c.focused) << "row " << c.row;
    win::SetFocus(nullptr);
  }
  EXPECT_EQ(parent.keys.size(), 0u);
}

TEST_F(Fixture, KeysWithAModifierAndOtherKeysGoToTheParent) {
  BitmapCycleButton b(&parent, {10, 10}, 101, 1001, 1, 6);
  b.Show();
  Play(b, "F SK38 CK37 AK40 K13 K9 K65");
  EXPECT_TRUE(parent.commands.empty());
  EXPECT_EQ(parent.keys, (std::vector<int>{38, 37, 40, 13, 9, 65}));
}

struct ValueCase {
  int count;
  int flags;
  int set;
  int value;
  int column;
};

// Negative values, values at and above the count (wrapped into range).
const ValueCase kValues[] = {
    {3, 0, 0, 0, 0},  {3, 0, 2, 2, 2},   {3, 0, 3, 0, 0},   {3, 0, 4, 1, 1}, {3, 0, 7, 1, 1},
    {3, 0, -5, 0, 0}, {3, 1, -5, -1, 3}, {3, 1, -1, -1, 3}, {1, 6, 1, 0, 0}, {1, 6, 32767, 0, 0},
};

TEST_F(Fixture, SetValueKeepsTheValueInRange) {
  for (const ValueCase& c : kValues) {
    BitmapCycleButton b(&parent, {0, 0}, 101, 0, c.count, c.flags);
    b.SetValue(static_cast<std::int16_t>(c.set));
    EXPECT_EQ(b.Value(), c.value) << c.count << "/" << c.flags << " set " << c.set;
    EXPECT_EQ(b.Column(), c.column) << c.count << "/" << c.flags << " set " << c.set;
    EXPECT_LT(b.ShownFrame().x, b.Strip().Bitmap().Width());
  }
}

TEST_F(Fixture, QuietButtonIgnoresPressesAndStepsSilently) {
  BitmapCycleButton b(&parent, {0, 0}, 101, 1001, 3, 0);
  b.Show();
  b.SetQuiet(true);
  Play(b, "L l");
  EXPECT_FALSE(b.Captured());
  b.Step(1);
  PumpMessages(nullptr);
  EXPECT_EQ(b.Value(), 1);
  EXPECT_TRUE(parent.commands.empty());
}

TEST_F(Fixture, CommandZeroSendsNothing) {
  BitmapCycleButton b(&parent, {0, 0}, 101, 0, 1, 6);
  b.Show();
  Play(b, "L l");
  EXPECT_TRUE(parent.commands.empty());
}

TEST_F(Fixture, GreyedRowShowsWhileTheButtonsWindowTakesNoInput) {
  BitmapCycleButton b(&parent, {10, 10}, 102, 1002, 1, 6);
  b.Show();
  win::SetFocus(&b);
  PumpMessages(nullptr);
  EXPECT_EQ(b.ShownFrame(), (zRect{0, 60, 90, 30}));
  parent.Enable(false);
  PumpMessages(nullptr);
  EXPECT_EQ(b.ShownFrame(), (zRect{0, 90, 90, 30}));
  EXPECT_EQ(b.Row(), 2);
  // What the paint copied: the greyed frame of the strip, at (0, 0).
  const std::vector<kit::PaintOp>& ops = user.LastPaint(b);
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].kind, kit::PaintOp::Kind::Bitmap);
  EXPECT_EQ(ops[0].source, &b.Strip().Bitmap());
  EXPECT_EQ(ops[0].from, (zRect{0, 90, 90, 30}));
  EXPECT_EQ(ops[0].rect, (zRect{0, 0, 90, 30}));
  EXPECT_EQ(b.Strip().Bitmap(), *LoadBitmapResource(102));
  Play(b, "L l");  // a disabled window takes no clicks
  EXPECT_TRUE(parent.commands.empty());
  parent.Enable(true);
  PumpMessages(nullptr);
  EXPECT_EQ(b.ShownFrame(), (zRect{0, 60, 90, 30}));
  // Without flags bit 2 there is no greyed row.
  BitmapCycleButton plain(&parent, {0, 0}, 101, 1001, 1, 2);
  parent.Enable(false);
  EXPECT_EQ(plain.ShownFrame().y, 0);
  parent.Enable(true);
}

struct OtherCase {
  int row;
  char kind;  // P push, T toggle, S state (3 states)
  const char* script;
  int column;
  int frameRow;
  int value;
  int commands;
};

// The one-row kinds show their column in row 0. A press of the state button
// takes the focus after it showed row 1, and the focus shows row 2.
const OtherCase kOthers[] = {
    {1, 'P', "L", 1, 0, 0, 0},        {2, 'P', "L o", 0, 0, 0, 0},        {3, 'P', "L o i", 1, 0, 0, 0},
    {4, 'P', "L l", 0, 0, 0, 1},      {5, 'P', "L u", 0, 0, 0, 0},        {6, 'P', "R r", 0, 0, 0, 0},
    {7, 'T', "L", 2, 0, 0, 0},        {8, 'T', "L l", 1, 0, 1, 1},        {9, 'T', "L l L l", 0, 0, 0, 2},
    {10, 'T', "L l L o", 1, 0, 1, 1}, {11, 'T', "L o u", 0, 0, 0, 0},     {12, 'S', "L", 0, 2, 0, 0},
    {13, 'S', "L l", 1, 2, 1, 1},     {14, 'S', "R r", 2, 2, 2, 1},       {15, 'S', "L o", 0, 2, 0, 0},
    {16, 'S', "L o u", 0, 2, 0, 0},   {17, 'S', "F K37 K40", 1, 2, 1, 2}, {18, 'S', "F f", 0, 0, 0, 0},
    {19, 'S', "F K65", 0, 2, 0, 0},
};

TEST_F(Fixture, PushToggleAndStateButtonsByScript) {
  for (const OtherCase& c : kOthers) {
    std::unique_ptr<BitmapButton> b;
    if (c.kind == 'P') b = std::make_unique<BitmapPushButton>(&parent, zPoint{0, 0}, 101, 7);
    if (c.kind == 'T') b = std::make_unique<BitmapToggleButton>(&parent, zPoint{0, 0}, 101, 7);
    if (c.kind == 'S') b = std::make_unique<BitmapStateButton>(&parent, zPoint{0, 0}, 101, 7, 3, false);
    b->Show();
    parent.commands.clear();
    Play(*b, c.script);
    EXPECT_EQ(b->Column(), c.column) << "row " << c.row;
    EXPECT_EQ(b->Row(), c.frameRow) << "row " << c.row;
    EXPECT_EQ(b->Value(), c.value) << "row " << c.row;
    EXPECT_EQ(parent.commands.size(), static_cast<std::size_t>(c.commands)) << "row " << c.row;
    EXPECT_LT(b->ShownFrame().y, b->Strip().Bitmap().Height()) << "row " << c.row;
    win::SetFocus(nullptr);
  }
  EXPECT_EQ(parent.keys, (std::vector<int>{65}));
}

TEST_F(Fixture, EveryKindWantsCharactersAndTab) {
  BitmapCycleButton cycle(&parent, {0, 0}, 101, 1, 1, 6);
  BitmapPushButton push(&parent, {0, 0}, 101, 1);
  BitmapToggleButton toggle(&parent, {0, 0}, 101, 1);
  BitmapStateButton state(&parent, {0, 0}, 101, 1, 2, true);
  for (zWindow* w : std::initializer_list<zWindow*>{&cycle, &push, &toggle, &state})
    EXPECT_EQ(win::SendMessage(w, win::WM_GETDLGCODE, 0, 0), 0x82);
  zWindow plain(&parent);
  plain.Show();
  EXPECT_EQ(win::SendMessage(&plain, win::WM_GETDLGCODE, 0, 0), 0);
}

}  // namespace
