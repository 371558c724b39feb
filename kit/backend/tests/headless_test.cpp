/*
 * Checks the headless backend through the calls a program makes. Each test feeds a string stream
 * as input, catches what is told in another, and installs its backend with a ScopedBackend
 * declared after it, so the backend is uninstalled before it is destroyed. The checks cover the
 * answer, the prompt and, for message boxes, the input left unread.
 */
#include "kit/backend/headless.h"

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

#include "kit/dialog/dialog.h"
#include "kit/dialog/msgbox.h"

namespace {

// One table row; row is printed on failure, since all cases run in a single loop.
struct BoxCase {
  int row;
  unsigned flags;
  const char* input;
  int answer;
  const char* leftOver;  // input a box must not consume
};

// Message boxes answered from input lines.
const BoxCase kBoxCases[] = {
    {1, win::MB_OK | win::MB_ICONINFORMATION, "y\n", win::IDOK, "y\n"},
    {2, win::MB_YESNO | win::MB_ICONQUESTION, "y\nn\n", win::IDYES, "n\n"},
    {3, win::MB_YESNO, "N\n", win::IDNO, ""},
    {4, win::MB_YESNO, "", win::IDNO, ""},
    {5, win::MB_YESNO, "\n  \n", win::IDNO, ""},
    {6, win::MB_YESNO, "c\nyes\n", win::IDYES, ""},  // Cancel is not offered: the line is skipped
    {7, win::MB_YESNOCANCEL, "c\n", win::IDCANCEL, ""},
    {8, win::MB_YESNOCANCEL, "", win::IDCANCEL, ""},
    {9, win::MB_YESNOCANCEL, "what\r\n n\r\n", win::IDNO, ""},
    {10, win::MB_YESNOCANCEL | win::MB_ICONQUESTION, "Y\n", win::IDYES, ""},
    {11, win::MB_OKCANCEL, "\nok\nc\n", win::IDOK, "c\n"},
    {12, win::MB_OKCANCEL, "y\n", win::IDOK, ""},
    {13, win::MB_OKCANCEL, "what\n Cancel\n", win::IDCANCEL, ""},
    {14, win::MB_OKCANCEL, "n\n", win::IDCANCEL, ""},
    {15, win::MB_OKCANCEL, "", win::IDCANCEL, ""},
};

TEST(HeadlessTest, MessageBoxesAnswerFromInputLines) {
  for (const BoxCase& c : kBoxCases) {
    std::istringstream in(c.input);
    std::ostringstream err;
    kit::HeadlessBackend backend(in, err);
    kit::ScopedBackend use(backend);
    EXPECT_EQ(win::MessageBox(nullptr, "Replace it?", "Print To File", c.flags), c.answer) << "row " << c.row;
    // The question is told once, however many lines are skipped: row 5 passes over two blank lines
    // and still expects one prompt.
    EXPECT_EQ(err.str(), "Print To File: Replace it?\n") << "row " << c.row;
    std::string rest;
    // With '\0' as delimiter, getline takes everything left, line ends included. In row 11 the
    // blank line and "ok" are used up and "c\n" remains.
    std::getline(in, rest, '\0');
    EXPECT_EQ(rest, c.leftOver) << "row " << c.row;
  }
}

TEST(HeadlessTest, FileDialogReadsAPathAndIsCancelledAtTheEndOfInput) {
  std::istringstream in("  out.zpl \n\n");
  std::ostringstream err;
  kit::HeadlessBackend backend(in, err);
  kit::ScopedBackend use(backend);
  win::OpenFileName ofn;
  ofn.title = "Print File";
  ofn.file = "*.lbx";
  ofn.filters = {{"Quillforge Files (*.lbx)", "*.lbx"}};
  // The first line is "  out.zpl ", so this also checks that the blanks around a path are cut off.
  ASSERT_TRUE(win::GetOpenFileName(ofn));
  EXPECT_EQ(ofn.file, "out.zpl");
  EXPECT_EQ(err.str(), "Print File: *.lbx\n");
  EXPECT_FALSE(win::GetSaveFileName(ofn));  // an empty line
  EXPECT_FALSE(win::GetSaveFileName(ofn));  // end of input
  // Neither cancelled dialog may touch the path chosen earlier.
  EXPECT_EQ(ofn.file, "out.zpl");
}

TEST(HeadlessTest, FolderDialogReadsAFolderAndKeepsTheOneOfferedOnAnEmptyLine) {
  std::istringstream in(" /media/disk 2/ \n\n");
  std::ostringstream err;
  kit::HeadlessBackend backend(in, err);
  kit::ScopedBackend use(backend);
  win::BrowseFolder bf{nullptr, "Source folder", "/media/disk1/"};
  // Blanks are cut at the ends only; the one inside the folder's name has to survive.
  ASSERT_TRUE(win::GetFolderName(bf));
  EXPECT_EQ(bf.folder, "/media/disk 2/");
  EXPECT_EQ(err.str(), "Source folder: /media/disk1/\n");
  EXPECT_FALSE(win::GetFolderName(bf));  // an empty line
  EXPECT_FALSE(win::GetFolderName(bf));  // end of input
  EXPECT_EQ(bf.folder, "/media/disk 2/");
}

// The template refers to this array through a span, and a dialog keeps a reference to its
// template, so both must outlive the dialogs built from them.
const std::array<kit::ControlTemplate, 3> kPromptControls{{
    {1050, kit::ControlKind::Edit, "", 85, 10, 80, 12},
    {1, kit::ControlKind::Button, "OK", 176, 6, 49, 14, kit::kDefaultButton},
    {2, kit::ControlKind::Button, "Cancel", 176, 23, 49, 14},
}};
const kit::DialogTemplate kPrompt{7001, "Prompt", 231, 168, "MS Sans Serif", 8, kPromptControls};

TEST(HeadlessTest, ModalDialogIsFilledByItsRegisteredHandlerElseCancelled) {
  std::istringstream in("12345\n");
  std::ostringstream err;
  kit::HeadlessBackend backend(in, err);
  kit::ScopedBackend use(backend);
  {
    zDialog d(nullptr, kPrompt);
    // No fill is registered for template 7001 yet, so the backend returns at once and RunModal
    // itself ends the dialog as cancelled.
    EXPECT_FALSE(d.RunModal());
    EXPECT_TRUE(d.Ended());
  }
  kit::RegisterHeadlessFill(kPrompt.id, [](zDialog& d, kit::HeadlessInput& input) {
    std::string line;
    if (!input.ReadLine(line)) return;  // left unended: Cancel
    // Type and Press go the user's way: the edit limit applies, and pressing OK sends the command
    // by which the dialog ends itself.
    d.Item(1050).Type(line);
    d.Press(win::IDOK);
  });
  zDialog d(nullptr, kPrompt);
  EXPECT_TRUE(d.RunModal());
  EXPECT_EQ(d.Item(1050).Text(), "12345");
  EXPECT_FALSE(d.IsVisible());
  zDialog again(nullptr, kPrompt);
  // The fill is still registered, but the run before took the single input line, so ReadLine fails
  // and the fill returns early.
  EXPECT_FALSE(again.RunModal());  // input has ended
  // Fills are shared by the whole process; left in place, this one would also answer for template
  // 7001 in later tests.
  kit::RegisterHeadlessFill(kPrompt.id, {});
}

}  // namespace
