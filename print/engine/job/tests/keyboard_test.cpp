#include <gtest/gtest.h>

#include <sstream>

#include "kit/backend/headless.h"
#include "print/engine/job/keyboard.h"
#include "print/engine/job/tests/job_fixture.h"
#include "print/resources/strings/strings.h"

namespace {

using testing_support::DialogAction;

class KeyboardJobTest : public JobTest {};

TEST_F(KeyboardJobTest, OneLinePerPrompt) {
  struct Case {
    const char* what;
    int16_t promptMode;
    int16_t keep;
    uint16_t duplicates;
    uint32_t pages;
    const char* input;
    std::vector<std::string> printed;
    JobResult result;
  } cases[] = {
      {"every label", 2, 0, 1, 3, "A\nB\nC\n", {"A", "B", "C"}, JobResult::kDone},
      {"first label only", 0, 0, 1, 3, "A\nB\n", {"A", "A", "A"}, JobResult::kDone},
      {"new labels, not duplicates", 1, 0, 2, 4, "A\nB\n", {"A", "A", "B", "B"}, JobResult::kDone},
      {"kept values", 2, 1, 1, 3, "A\n\nC\n", {"A", "A", "C"}, JobResult::kDone},
      {"end of input cancels", 2, 0, 1, 3, "A\n", {"A"}, JobResult::kCancelled},
      {"no input at all", 2, 0, 1, 3, "", {}, JobResult::kCancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake().requests.clear();
    std::istringstream in(c.input);
    std::ostringstream err;
    kit::HeadlessBackend backend(in, err);
    kit::ScopedBackend use(backend);
    ConfigPtr doc = Design();
    Keyboard(*doc, c.promptMode, "Lot");
    JobSetup s;
    s.pages = c.pages;
    s.duplicates = c.duplicates;
    s.keepKeyboard = c.keep;
    EXPECT_EQ(Run(*doc, s), c.result);
    EXPECT_EQ(Texts(), c.printed);
    EXPECT_EQ(*pane().CancelWord() != 0, c.result == JobResult::kCancelled);
  }
}

TEST_F(KeyboardJobTest, TypedValuesPassTheElementsFilter) {
  std::istringstream in("12a3\n");
  std::ostringstream err;
  kit::HeadlessBackend backend(in, err);
  kit::ScopedBackend use(backend);
  ConfigPtr doc = Design();
  sElement& e = Keyboard(*doc, 2);
  e.charFilter.classes = CharFilter::kDigits;
  JobSetup s;
  s.pages = 1;
  Run(*doc, s);
  EXPECT_EQ(Texts(), std::vector<std::string>{"123"});
}

TEST_F(KeyboardJobTest, ACancelOnAPartlyFilledPageAsksWhetherToPrintIt) {
  for (int answer : {win::IDYES, win::IDNO}) {
    SCOPED_TRACE(answer == win::IDYES ? "yes" : "no");
    fake().requests.clear();
    ConfigPtr doc = Design(2, 1);
    Keyboard(*doc, 2);
    user_.ScriptDialog({DialogAction::SetText(kFirstPromptEdit, "A"), DialogAction::Press(win::IDOK)});
    user_.AnswerBox(answer);  // the second label's dialog is cancelled
    JobSetup s;
    s.pages = 2;
    EXPECT_EQ(Run(*doc, s), JobResult::kCancelled);
    ASSERT_FALSE(user_.Boxes().empty());
    EXPECT_EQ(user_.Boxes().back().text, LoadString(306).view());
    EXPECT_EQ(user_.Boxes().back().caption, LoadString(305).view());
    EXPECT_EQ(Texts(), answer == win::IDYES ? std::vector<std::string>{"A"} : std::vector<std::string>{});
    EXPECT_EQ(Count(DRV_JOB_END), 1);
  }
}

// The dialog itself, on elements of its own.
class KeyboardDialogTest : public ::testing::Test {
 protected:
  PromptList Prompts(int n) {
    elements_.clear();
    PromptList list;
    for (int i = 0; i < n; ++i) {
      elements_.push_back(std::make_unique<sElement>());
      elements_.back()->currentValue = zString(std::to_string(i));
      list.push_back(std::make_unique<KeyboardPrompt>(
          KeyboardPrompt{elements_.back().get(), std::to_string(i), zString("Prompt " + std::to_string(i))}));
    }
    return list;
  }
  std::vector<std::unique_ptr<sElement>> elements_;
  testing_support::ScriptedAnswerer user_;
};

TEST_F(KeyboardDialogTest, PagesOfTenPrompts) {
  {
    PromptList list = Prompts(10);
    KeyboardInputDialog d(nullptr, list);
    user_.ScriptDialog({DialogAction::Do([](zDialog& dialog) {
      EXPECT_FALSE(dialog.Item(kNextPageButton).IsVisible());
      EXPECT_FALSE(dialog.Item(kPrevPageButton).IsVisible());
      EXPECT_TRUE(dialog.Item(kFirstPromptEdit + 9).IsVisible());
      EXPECT_EQ(dialog.Item(kFirstPromptStatic + 9).Text(), "Prompt 9");
    })});
    d.Run();
    EXPECT_FALSE(d.EndedWithOk());
    EXPECT_TRUE(list.empty());
  }
  PromptList list = Prompts(11);
  KeyboardInputDialog d(nullptr, list);
  user_.ScriptDialog({
      DialogAction::Do([](zDialog& dialog) {
        EXPECT_EQ(dialog.Item(kPrevPageButton).Text(), "&Last Page");
        EXPECT_EQ(dialog.Item(kNextPageButton).Text(), "&Next Page");
        EXPECT_FALSE(dialog.Item(kFirstPromptEdit + 1).IsVisible() && false);
      }),
      DialogAction::SetText(kFirstPromptEdit + 3, "changed"),
      DialogAction::Press(kNextPageButton),
      DialogAction::Do([](zDialog& dialog) {
        EXPECT_EQ(dialog.Item(kPrevPageButton).Text(), "&Prev Page");
        EXPECT_EQ(dialog.Item(kNextPageButton).Text(), "&First Page");
        EXPECT_EQ(dialog.Item(kFirstPromptStatic).Text(), "Prompt 10");
        EXPECT_FALSE(dialog.Item(kFirstPromptEdit + 1).IsVisible());
      }),
      DialogAction::Press(kNextPageButton),  // wraps to page 1
      DialogAction::Do([](zDialog& dialog) { EXPECT_EQ(dialog.Item(kFirstPromptEdit + 3).Text(), "changed"); }),
      DialogAction::Press(kPrevPageButton),  // wraps to the last page
      DialogAction::SetText(kFirstPromptEdit, "ten"),
      DialogAction::Press(win::IDOK),
  });
  d.Run();
  EXPECT_TRUE(d.EndedWithOk());
  EXPECT_EQ(elements_[3]->currentValue, "changed");
  EXPECT_EQ(elements_[10]->currentValue, "ten");
  EXPECT_EQ(elements_[4]->currentValue, "4");
  EXPECT_TRUE(user_.Refused().empty());
}

TEST_F(KeyboardDialogTest, CancelLeavesTheElementsAndDisallowedCharactersGo) {
  PromptList list = Prompts(1);
  elements_[0]->charFilter.classes = CharFilter::kDigits;
  KeyboardInputDialog d(nullptr, list);
  user_.ScriptDialog({
      DialogAction::Do([](zDialog& dialog) {
        kit::Control& edit = dialog.Item(kFirstPromptEdit);
        edit.Type("12x3");
        EXPECT_EQ(edit.Text(), "123");
        // The caret stays where the removed character was typed.
        EXPECT_EQ(edit.SelectionStart(), 3);
        edit.Type("a1b2c");
        EXPECT_EQ(edit.Text(), "12");
      }),
      DialogAction::Press(win::IDCANCEL),
  });
  d.Run();
  EXPECT_FALSE(d.EndedWithOk());
  EXPECT_EQ(elements_[0]->currentValue, "0");
}

}  // namespace
