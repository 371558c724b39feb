/*
 * Tests ScriptedAnswerer, a simulated user for modal dialogs, message boxes and file dialogs,
 * against a small job dialog built from a template. Each test creates the answerer and queues its
 * answers, runs the dialog or box, then compares the control texts and return values with what the
 * answerer recorded. The answerer is never passed to the dialog or to the win calls, so it must
 * exist before they run. Scripts are used up in order, one per dialog, and a dialog left without
 * one ends as cancelled.
 */
#include "testing/answerer/answerer.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using kit::ControlKind;
using testing_support::DialogAction;
using testing_support::ScriptedAnswerer;

// Scripts address a control by the first number of its row. 1 and 2 are the Windows values of IDOK
// and IDCANCEL, which JobDialog leaves to its base class; it handles only 3 itself.
const std::array<kit::ControlTemplate, 7> kJobControls{{
    {1192, ControlKind::Static, "(None)", 65, 10, 90, 10},
    {1218, ControlKind::ComboBox, "", 65, 25, 45, 41},
    {1050, ControlKind::Edit, "", 65, 40, 90, 12},
    {1030, ControlKind::CheckBox, "&Keep keyboard input values", 5, 72, 106, 10},
    {1, ControlKind::Button, "OK", 170, 6, 50, 14, kit::kDefaultButton},
    {2, ControlKind::Button, "Cancel", 170, 23, 50, 14},
    {3, ControlKind::Button, "&Browse...", 170, 40, 50, 14},
}};
const kit::DialogTemplate kJob{184, "Job", 226, 107, "MS Sans Serif", 8, kJobControls};

// A dialog whose Browse button asks for a file, as a real one would.
class JobDialog : public CentredDialog {
 public:
  JobDialog() : CentredDialog(nullptr, kJob) {
    Item(1218).Add("LPT1:");
    Item(1218).Add("COM2:");
    // With LPT1: selected from the start, a refused change of the combo box shows as an unchanged
    // text.
    Item(1218).SelectPrefix("LPT1:");
  }
  bool OnCommand(int id, std::int64_t param) override {
    if (id == 3) {
      win::OpenFileName ofn{this, "Print File", {{"Quillforge Files (*.lbx)", "*.lbx"}}, "*.lbx"};
      // The label changes only when the file dialog returns true, so after a cancel it still reads
      // "(None)".
      if (win::GetOpenFileName(ofn)) Item(1192).SetText(ofn.file);
      return true;
    }
    return zDialog::OnCommand(id, param);
  }
};

TEST(AnswererTest, ScriptFillsADialogAndPressesOk) {
  ScriptedAnswerer user;
  user.AnswerFile("SHIP.LBX");
  // Press(3) opens the file dialog in the middle of the script, and that takes the queued
  // SHIP.LBX. Then "com" selects COM2:, 25 goes into the edit box, 1030 is ticked and Press(1)
  // ends the dialog, which drops the last SetText.
  user.ScriptDialog({DialogAction::Press(3), DialogAction::SetText(1218, "com"), DialogAction::SetText(1050, "25"),
                     DialogAction::Press(1030), DialogAction::Press(1), DialogAction::SetText(1050, "after the end")});
  JobDialog d;
  ASSERT_TRUE(d.RunModal());
  EXPECT_EQ(d.Item(1192).Text(), "SHIP.LBX");
  EXPECT_EQ(d.Item(1218).Text(), "COM2:");  // selected by prefix, ignoring case
  EXPECT_EQ(d.Item(1050).Text(), "25");     // actions after OK are not run
  EXPECT_EQ(d.Item(1030).Check(), 1);
  ASSERT_EQ(user.FileDialogs().size(), 1u);
  EXPECT_EQ(user.FileDialogs()[0].owner, &d);
  EXPECT_EQ(user.FileDialogs()[0].title, "Print File");
  // The record holds the name the dialog was opened with, not the SHIP.LBX it was answered with.
  EXPECT_EQ(user.FileDialogs()[0].initialFile, "*.lbx");
  EXPECT_EQ(user.FileDialogs()[0].filters.at(0).pattern, "*.lbx");
  ASSERT_EQ(user.Dialogs().size(), 1u);
  EXPECT_EQ(user.Dialogs()[0].templateId, 184);
  EXPECT_TRUE(user.Dialogs()[0].endedWithOk);
  // The action dropped after OK counts neither as refused nor as pending.
  EXPECT_TRUE(user.Refused().empty());
  EXPECT_EQ(user.Pending(), 0u);
}

// Four dialogs meet three scripts: one presses Cancel, two run out without pressing OK, and the
// last dialog has none. RunModal must return false for all four.
TEST(AnswererTest, CancelAndUnfinishedScriptsAnswerCancel) {
  ScriptedAnswerer user;
  user.ScriptDialog({DialogAction::SetText(1050, "3"), DialogAction::Press(2)});
  user.ScriptDialog({DialogAction::SetText(1218, "FILE:")});  // no such port, and no OK
  user.CancelFile();
  user.ScriptDialog({DialogAction::Press(3)});
  {
    JobDialog d;
    EXPECT_FALSE(d.RunModal());
    EXPECT_EQ(d.Item(1050).Text(), "3");
  }
  {
    JobDialog d;
    EXPECT_FALSE(d.RunModal());
    EXPECT_EQ(d.Item(1218).Text(), "LPT1:");
  }
  {
    JobDialog d;
    EXPECT_FALSE(d.RunModal());
    EXPECT_EQ(d.Item(1192).Text(), "(None)");  // the file dialog was cancelled
  }
  {
    JobDialog d;  // no script left
    EXPECT_FALSE(d.RunModal());
  }
  EXPECT_EQ(user.Dialogs().size(), 4u);
  // Only the port that matches no entry is a refusal; a script that runs out or a cancelled file
  // dialog is not.
  EXPECT_EQ(user.Refused(), (std::vector<std::string>{"set text of 1218 to \"FILE:\""}));
}

TEST(AnswererTest, DisabledControlsRefuseTheUser) {
  ScriptedAnswerer user;
  // Do runs a callback on the live dialog as one step of the script, so the edit box is disabled
  // before the SetText that follows. The refusal does not stop the script, and Press(1) still ends
  // with OK.
  user.ScriptDialog({DialogAction::Do([](zDialog& d) { d.Item(1050).Enable(false); }), DialogAction::SetText(1050, "9"),
                     DialogAction::Press(1)});
  JobDialog d;
  EXPECT_TRUE(d.RunModal());
  EXPECT_EQ(d.Item(1050).Text(), "");
  EXPECT_EQ(user.Refused(), (std::vector<std::string>{"set text of 1050 to \"9\""}));
}

TEST(AnswererTest, BoxesAreRecordedAndAnsweredInOrder) {
  ScriptedAnswerer user;
  user.AnswerBox(win::IDYES);
  zFrame owner("Main", win::WS_CAPTION);
  EXPECT_EQ(win::MessageBox(&owner, "Save?", "Veltrascribe Print", win::MB_YESNO | win::MB_ICONQUESTION), win::IDYES);
  // Unanswered: as at the end of headless input.
  EXPECT_EQ(win::MessageBox(nullptr, "Save?", "T", win::MB_YESNO), win::IDNO);
  EXPECT_EQ(win::MessageBox(nullptr, "Replace?", "T", win::MB_YESNOCANCEL), win::IDCANCEL);
  EXPECT_EQ(win::MessageBox(nullptr, "Invalid switch", "Command Line", win::MB_OK | win::MB_ICONINFORMATION),
            win::IDOK);
  ASSERT_EQ(user.Boxes().size(), 4u);
  EXPECT_EQ(user.Boxes()[0].owner, &owner);
  EXPECT_EQ(user.Boxes()[0].caption, "Veltrascribe Print");
  EXPECT_EQ(user.Boxes()[0].text, "Save?");
  EXPECT_EQ(user.Boxes()[0].flags, win::MB_YESNO | win::MB_ICONQUESTION);
  EXPECT_EQ(user.Boxes()[3].caption, "Command Line");
  EXPECT_EQ(user.Boxes()[3].flags & win::MB_ICONMASK, win::MB_ICONINFORMATION);
  win::OpenFileName ofn{nullptr, "Print To File", {{"Any File (*.*)", "*.*"}}, ""};
  EXPECT_FALSE(win::GetSaveFileName(ofn));
  // With no file queued the call returns false but is still recorded, and save marks it as a save
  // dialog.
  EXPECT_TRUE(user.FileDialogs().at(0).save);
}

}  // namespace
