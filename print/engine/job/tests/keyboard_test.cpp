/*
 * Drives keyboard prompts through whole print jobs and through the input dialog alone, then checks
 * the texts sent to the fake printer, the values left in the elements and how the job ended. Input
 * comes in two ways: a headless backend reads lines from a string stream, or the scripted answerer
 * plays one queued script per dialog. Scripts and box answers must be queued before the job or
 * dialog runs, because the run only returns once it is over. The fake printer's request log grows
 * from job to job, so tests that run several jobs clear it before each one.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "kit/backend/headless.h"
#include "print/engine/job/keyboard.h"
#include "print/engine/job/tests/job_fixture.h"
#include "print/resources/strings/strings.h"

namespace {

using testing_support::DialogAction;

class KeyboardJobTest : public JobTest {};

// Each design has one label per page, so the page limit is also the label count. With prompt mode
// 1, two duplicates and four pages, labels 1 and 3 are new and read "A" and "B", while labels 2
// and 4 repeat them, giving A, A, B, B. Mode 0 reads one line for the whole job and leaves "B"
// unread. With kept values, an empty line repeats the last value.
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
    // SetUp resets the fake once per test, not once per case, so without this Texts() would also
    // return the earlier cases' labels.
    fake().requests.clear();
    // The streams are declared before the backend that uses them, and the scoped switch comes
    // last, so they are torn down in the reverse order at the end of each case.
    std::istringstream in(c.input);
    std::ostringstream err;
    kit::HeadlessBackend backend(in, err);
    kit::ScopedBackend use(backend);
    Ref<sConfig> doc = Design();
    Keyboard(*doc, c.promptMode, "Lot");
    JobSetup s;
    s.pages = c.pages;
    s.duplicates = c.duplicates;
    s.keepKeyboard = c.keep;
    EXPECT_EQ(Run(*doc, s), c.result);
    EXPECT_EQ(Texts(), c.printed);
    // The cancel word belongs to the pane, so it can still be read here, after the job object
    // inside Run is gone.
    EXPECT_EQ(*pane().CancelWord() != 0, c.result == JobResult::kCancelled);
    // The end of input says that it cancelled the job.
    const bool told = err.str().find(std::string(kKeyboardInputEndedText) + "\n") != std::string::npos;
    EXPECT_EQ(told, c.result == JobResult::kCancelled) << err.str();
  }
}

// A refused character is dropped from the line and the rest is kept: "12a3" prints as "123", and
// the user is not asked again.
TEST_F(KeyboardJobTest, TypedValuesPassTheElementsFilter) {
  std::istringstream in("12a3\n");
  std::ostringstream err;
  kit::HeadlessBackend backend(in, err);
  kit::ScopedBackend use(backend);
  Ref<sConfig> doc = Design();
  sElement& e = Keyboard(*doc, 2);
  e.charFilter.classes = CharFilter::kDigits;
  JobSetup s;
  s.pages = 1;
  Run(*doc, s);
  EXPECT_EQ(Texts(), std::vector<std::string>{"123"});
}

// With two labels across, the first dialog's "A" fills half the page. No script is queued for the
// second dialog, so it is cancelled while that label waits on the page. Yes prints the half page
// and No drops it, but the job counts as cancelled in both cases.
TEST_F(KeyboardJobTest, ACancelOnAPartlyFilledPageAsksWhetherToPrintIt) {
  for (int answer : {win::IDYES, win::IDNO}) {
    SCOPED_TRACE(answer == win::IDYES ? "yes" : "no");
    fake().requests.clear();
    Ref<sConfig> doc = Design(2, 1);
    Keyboard(*doc, 2);
    user_.ScriptDialog({DialogAction::SetText(kFirstPromptEdit, "A"), DialogAction::Press(win::IDOK)});
    user_.AnswerBox(answer);  // the second label's dialog is cancelled
    JobSetup s;
    s.pages = 2;
    EXPECT_EQ(Run(*doc, s), JobResult::kCancelled);
    // An assertion rather than an expectation, because back() on an empty list would be undefined.
    ASSERT_FALSE(user_.Boxes().empty());
    EXPECT_EQ(user_.Boxes().back().text, LoadString(kPrintPartialPageString).view());
    EXPECT_EQ(user_.Boxes().back().caption, LoadString(kJobCancelledString).view());
    EXPECT_EQ(Texts(), answer == win::IDYES ? std::vector<std::string>{"A"} : std::vector<std::string>{});
    // The driver is told once that the job ended, whichever answer was given.
    EXPECT_EQ(Count(DRV_JOB_END), 1);
  }
}

// The dialog itself, on elements of its own.
class KeyboardDialogTest : public ::testing::Test {
 protected:
  // Builds n prompts counted from 0: element i holds the value "i" and is labelled "Prompt i", so
  // a check can tell which element a row shows. The prompts keep raw pointers into elements_, and
  // each call clears that vector, so a list from an earlier call must no longer be in use.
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
  // Owns the elements the prompts point to. They are held by pointer, so they stay in place while
  // the vector grows, and they outlive the dialog for the checks after it.
  std::vector<std::unique_ptr<sElement>> elements_;
  testing_support::ScriptedAnswerer user_;
};

// Ten prompts fill one page exactly, so the page buttons are hidden. The eleventh makes a second
// page with a single row.
TEST_F(KeyboardDialogTest, PagesOfTenPrompts) {
  {
    // The inner block ends the first list and dialog before the second Prompts call destroys the
    // elements they refer to.
    PromptList list = Prompts(10);
    KeyboardInputDialog d(nullptr, list);
    user_.ScriptDialog({DialogAction::Do([](zDialog& dialog) {
      EXPECT_FALSE(dialog.Item(kNextPageButton).IsVisible());
      EXPECT_FALSE(dialog.Item(kPrevPageButton).IsVisible());
      EXPECT_TRUE(dialog.Item(kFirstPromptEdit + 9).IsVisible());
      EXPECT_EQ(dialog.Item(kFirstPromptStatic + 9).Text(), "Prompt 9");
    })});
    d.Run();
    // The script runs out without pressing a button, which ends the dialog as not accepted.
    EXPECT_FALSE(d.EndedWithOk());
    // Running the dialog leaves the caller's list empty, so later checks reach the elements
    // through elements_.
    EXPECT_TRUE(list.empty());
  }
  PromptList list = Prompts(11);
  KeyboardInputDialog d(nullptr, list);
  user_.ScriptDialog({
      DialogAction::Do([](zDialog& dialog) {
        // The page buttons are named for where they lead: on the first page, going back wraps to
        // the last one.
        EXPECT_EQ(dialog.Item(kPrevPageButton).Text(), "&Last Page");
        EXPECT_EQ(dialog.Item(kNextPageButton).Text(), "&Next Page");
        // The first page shows ten of the eleven prompts, the second one.
        EXPECT_TRUE(dialog.Item(kFirstPromptEdit + 1).IsVisible());
        EXPECT_TRUE(dialog.Item(kFirstPromptEdit + 9).IsVisible());
        EXPECT_EQ(dialog.Item(kFirstPromptStatic + 9).Text(), "Prompt 9");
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
  // OK stores the edits of both pages, not just the one shown. Row 3 of page 1 is element 3, row 0
  // of page 2 is element 10, and the untouched element 4 keeps its starting value.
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
        // Type replaces the whole text rather than adding to it, so the result is "12" and not
        // "12312".
        edit.Type("a1b2c");
        EXPECT_EQ(edit.Text(), "12");
      }),
      DialogAction::Press(win::IDCANCEL),
  });
  d.Run();
  EXPECT_FALSE(d.EndedWithOk());
  // The edit held "12" when the dialog was cancelled, but the element still has the "0" that
  // Prompts gave it.
  EXPECT_EQ(elements_[0]->currentValue, "0");
}

// A design of 25 keyboard prompts asked for every label: three pages of
// ten, ten and five rows.
class ManyPromptsTest : public JobTest {
 protected:
  static constexpr int kPrompts = 25;
  // Adds one text image per prompt, so prompt i is the only element of image i - 1. Mode 2 asks
  // for all of them again at each label, duplicates included.
  Ref<sConfig> PromptDesign(int16_t across = 1) {
    Ref<sConfig> doc = Design(across, 1);
    for (int i = 1; i <= kPrompts; ++i) Keyboard(*doc, 2, "Prompt " + std::to_string(i));
    return doc;
  }
  // The texts sent that are not empty: the prompts typed at.
  std::vector<std::string> Typed() const {
    // Prompts left blank still send empty texts. Removing them lets the expected lists name just
    // the typed values, in image order.
    std::vector<std::string> out = Texts();
    std::erase(out, std::string());
    return out;
  }
  // Takes an index from 0 while the prompts are numbered from 1: prompt 20 is Element(doc, 19).
  sElement& Element(sConfig& doc, int i) {
    return *doc.images.At(static_cast<std::size_t>(i))->elements.elements.At(0);
  }

  // The page shown: its visible rows' prompts, the page buttons, and the
  // first edit focused with all of its text selected.
  static void ExpectRow(zDialog& d, int k, int first, int rows) {
    // Edit and label must show or hide together. On the page from prompt 21 with 5 rows, rows 0 to
    // 4 show prompts 21 to 25 and rows 5 to 9 are hidden; the text of a hidden row is not checked.
    EXPECT_EQ(d.Item(kFirstPromptEdit + k).IsVisible(), k < rows) << "row " << k;
    EXPECT_EQ(d.Item(kFirstPromptStatic + k).IsVisible(), k < rows) << "row " << k;
    if (k < rows) {
      EXPECT_EQ(d.Item(kFirstPromptStatic + k).Text(), "Prompt " + std::to_string(first + k));
    }
  }
  static void ExpectPage(zDialog& d, int first, int rows, const char* prev, const char* next) {
    for (int k = 0; k < kPromptRows; ++k) ExpectRow(d, k, first, rows);
    EXPECT_EQ(d.Item(kPrevPageButton).Text(), prev);
    EXPECT_EQ(d.Item(kNextPageButton).Text(), next);
    EXPECT_EQ(d.FocusItem(), kFirstPromptEdit);
    const kit::Control& edit = d.Item(kFirstPromptEdit);
    EXPECT_EQ(edit.SelectionStart(), 0);
    EXPECT_EQ(edit.SelectionEnd(), static_cast<int>(edit.Text().size()));
  }
  // Wraps ExpectPage as a script step. The step runs later, inside the job, so the arguments are
  // captured by value; prev and next are copied as pointers only and must outlive the script, as
  // string literals do.
  static DialogAction Page(int first, int rows, const char* prev, const char* next) {
    return DialogAction::Do([=](zDialog& d) {
      SCOPED_TRACE("the page from prompt " + std::to_string(first));
      ExpectPage(d, first, rows, prev, next);
    });
  }
};

// Goes forward through the pages starting at prompts 1, 11 and 21, wraps to the first, then back
// over the wrap to the second. Returning to a page must show what was typed there, and OK on the
// middle page must store the values of all three.
TEST_F(ManyPromptsTest, PagesWrapAndFocusTheFirstEditWithItsTextSelected) {
  Ref<sConfig> doc = PromptDesign();
  user_.ScriptDialog({
      Page(1, 10, "&Last Page", "&Next Page"),
      DialogAction::SetText(kFirstPromptEdit, "one"),
      DialogAction::Press(kNextPageButton),
      Page(11, 10, "&Prev Page", "&Next Page"),
      DialogAction::SetText(kFirstPromptEdit + 9, "twenty"),
      DialogAction::Press(kNextPageButton),
      Page(21, 5, "&Prev Page", "&First Page"),
      DialogAction::SetText(kFirstPromptEdit + 4, "last"),
      DialogAction::Press(kNextPageButton),  // wraps to the first page
      Page(1, 10, "&Last Page", "&Next Page"),
      DialogAction::Do([](zDialog& d) { EXPECT_EQ(d.Item(kFirstPromptEdit).Text(), "one"); }),
      DialogAction::Press(kPrevPageButton),  // wraps to the last page
      Page(21, 5, "&Prev Page", "&First Page"),
      DialogAction::Do([](zDialog& d) { EXPECT_EQ(d.Item(kFirstPromptEdit + 4).Text(), "last"); }),
      DialogAction::Press(kPrevPageButton),
      Page(11, 10, "&Prev Page", "&Next Page"),
      DialogAction::Press(win::IDOK),
  });
  JobSetup s;
  s.pages = 1;
  EXPECT_EQ(Run(*doc, s), JobResult::kDone);
  EXPECT_TRUE(user_.Refused().empty());
  EXPECT_EQ(Typed(), (std::vector<std::string>{"one", "twenty", "last"}));
  EXPECT_EQ(Element(*doc, 19).currentValue, "twenty");
}

TEST_F(ManyPromptsTest, TheFilterLeavesOutWhatItRefusesWithOneBeep) {
  Ref<sConfig> doc = PromptDesign();
  Element(*doc, 10).charFilter.classes = CharFilter::kDigits;  // prompt 11, on page 2
  user_.ScriptDialog({
      DialogAction::Press(kNextPageButton),
      DialogAction::Do([this](zDialog& d) {
        kit::Control& edit = d.Item(kFirstPromptEdit);
        // Beeps are compared with the count at this point, so the checks depend only on the typing
        // below.
        const int beeps = user_.Beeps();
        // The second argument is the caret position after typing. A removed character before the
        // caret pulls it back by one: 3 becomes 2 here, and 2 becomes 1 for "1x2" below.
        edit.Type("12x", 3);  // "x" typed after "12"
        EXPECT_EQ(edit.Text(), "12");
        EXPECT_EQ(edit.SelectionStart(), 2);
        EXPECT_EQ(edit.SelectionEnd(), 2);
        EXPECT_EQ(user_.Beeps(), beeps + 1);
        edit.Type("1x2", 2);  // in the middle
        EXPECT_EQ(edit.Text(), "12");
        EXPECT_EQ(edit.SelectionStart(), 1);
        EXPECT_EQ(user_.Beeps(), beeps + 2);
        edit.Type("12a3b4c5");  // a paste: one beep for all
        EXPECT_EQ(edit.Text(), "12345");
        EXPECT_EQ(user_.Beeps(), beeps + 3);
        edit.Type("123456");  // nothing refused: no beep
        EXPECT_EQ(user_.Beeps(), beeps + 3);
        // The other rows take what the filter of theirs allows.
        d.Item(kFirstPromptEdit + 1).Type("a1b");
        EXPECT_EQ(d.Item(kFirstPromptEdit + 1).Text(), "a1b");
        EXPECT_EQ(user_.Beeps(), beeps + 3);
      }),
      DialogAction::Press(win::IDOK),
  });
  JobSetup s;
  s.pages = 1;
  Run(*doc, s);
  EXPECT_EQ(Typed(), (std::vector<std::string>{"123456", "a1b"}));
}

// One script answers each of the two labels. The second types nothing, so whatever it shows and
// prints can only come from the first label's values.
TEST_F(ManyPromptsTest, KeptValuesComeBackSelectedForTheNextLabel) {
  for (int16_t keep : {1, 0}) {
    SCOPED_TRACE(keep ? "kept" : "not kept");
    fake().requests.clear();
    // A fresh design for each round, so that values kept in the first round cannot show up in the
    // second.
    Ref<sConfig> doc = PromptDesign();
    user_.ScriptDialog({
        DialogAction::SetText(kFirstPromptEdit, "lot"),
        DialogAction::Press(kNextPageButton),
        DialogAction::Press(kNextPageButton),
        DialogAction::SetText(kFirstPromptEdit + 4, "end"),
        DialogAction::Press(win::IDOK),
    });
    user_.ScriptDialog({
        DialogAction::Do([keep](zDialog& d) {
          EXPECT_EQ(d.Item(kFirstPromptEdit).Text(), keep ? "lot" : "");
          ExpectPage(d, 1, 10, "&Last Page", "&Next Page");
        }),
        DialogAction::Press(kPrevPageButton),
        DialogAction::Do([keep](zDialog& d) { EXPECT_EQ(d.Item(kFirstPromptEdit + 4).Text(), keep ? "end" : ""); }),
        DialogAction::Press(win::IDOK),
    });
    JobSetup s;
    s.pages = 2;
    s.keepKeyboard = keep;
    EXPECT_EQ(Run(*doc, s), JobResult::kDone);
    EXPECT_EQ(Typed(),
              keep ? (std::vector<std::string>{"lot", "end", "lot", "end"}) : (std::vector<std::string>{"lot", "end"}));
  }
}

// Values typed on pages 1 and 3 are both dropped on cancel. With one label across, the page is
// still empty at that moment, unlike the half-filled page of the two-across test.
TEST_F(ManyPromptsTest, CancelOnALaterPageStopsTheJob) {
  Ref<sConfig> doc = PromptDesign();
  user_.ScriptDialog({
      DialogAction::SetText(kFirstPromptEdit, "typed"),
      DialogAction::Press(kNextPageButton),
      DialogAction::Press(kNextPageButton),
      DialogAction::SetText(kFirstPromptEdit, "more"),
      DialogAction::Press(win::IDCANCEL),
  });
  JobSetup s;
  s.pages = 3;
  EXPECT_EQ(Run(*doc, s), JobResult::kCancelled);
  EXPECT_TRUE(Texts().empty());
  // The elements keep what the job gave them before the dialog.
  EXPECT_EQ(Element(*doc, 0).currentValue, "");
  EXPECT_EQ(Element(*doc, 20).currentValue, "");
  EXPECT_EQ(*pane().CancelWord(), 1);
  // The driver still gets its job end, although no label was sent.
  EXPECT_EQ(Count(DRV_JOB_END), 1);
  EXPECT_TRUE(user_.Boxes().empty());  // nothing placed: no question
}

}  // namespace
