/*
 * Collects the texts a print job has to ask for at the keyboard and lets the user fill them in, a
 * page of kPromptRows rows at a time. CollectPrompts walks the design and AddPrompt adds an entry
 * for each element due on this label. The dialog edits copies held in the prompt list; ShowPage
 * moves them between list and edits, and Run writes them to the elements after OK. The elements
 * must therefore outlive the list. The headless fill at the end drives the same controls from
 * input lines.
 */
#include "print/engine/job/keyboard.h"

#include <algorithm>
#include <string>

#include "kit/backend/headless.h"
#include "kit/dialog/msgbox.h"
#include "print/design/document/config.h"
#include "print/design/elements/element.h"
#include "print/design/images/image.h"
#include "print/engine/job/printjob.h"
#include "print/resources/dialogs/dialogs.h"
#include "print/resources/strings/strings.h"
#include "protocol/recordops/recordops.h"

// Mode 0 asks only when the first-label flag is set, mode 1 only with the new-label flag, and
// other modes each time.
void AddPrompt(PromptList& list, uint16_t flags, int16_t keepValues, sElement& element) {
  if (element.origin != sElement::kValue || !element.fromKeyboard) return;
  switch (element.promptMode) {
    case 0:
      if (!(flags & kFirstLabelFlag)) return;
      break;
    case 1:
      if (!(flags & kNewLabelFlag)) return;
      break;
    default: break;
  }
  // Must come before the prompt is made, which copies the current value as the text offered.
  // Data-file and counter elements keep theirs.
  if (!keepValues && !element.fromDataFile && !element.isCounter) element.currentValue = std::string_view();
  list.push_back(std::make_unique<KeyboardPrompt>(KeyboardPrompt{&element, element.currentValue, element.prompt}));
}

void CollectComboPrompts(PromptList& list, uint16_t flags, int16_t keepValues, sElementCombo& combo) {
  for (sElement* e : combo.elements) AddPrompt(list, flags, keepValues, *e);
}

// Prompts appear in the order of the images, and within an image in the order of its elements.
void CollectPrompts(PromptList& list, uint16_t flags, int16_t keepValues, sConfig& design) {
  for (sImage* image : design.images) CollectComboPrompts(list, flags, keepValues, image->elements);
}

KeyboardInputDialog::KeyboardInputDialog(zWindow* owner, PromptList& prompts)
    : CentredDialog(owner, resources::KeyboardInputTemplate()), prompts_(prompts) {
  RegisterKeyboardInputFill();
  // Capped so that the count fits 16 bits. The page count rounds up: kPromptRows prompts fill one
  // page, one more makes two.
  promptCount_ = static_cast<int16_t>(std::min<std::size_t>(prompts_.size(), 32767));
  pageCount_ = static_cast<int16_t>((promptCount_ - 1) / kPromptRows + 1);
  for (int k = 0; k < kPromptRows; ++k) {
    kit::Control& edit = Item(kFirstPromptEdit + k);
    edit.SetLimit(kPromptEditLimit);
    edit.OnChange([this](kit::Control& c) { OnEditChange(c); });
  }
}

KeyboardInputDialog::~KeyboardInputDialog() {
  // The handlers capture this, so they are removed before the object goes.
  for (int k = 0; k < kPromptRows; ++k) Item(kFirstPromptEdit + k).OnChange({});
}

void KeyboardInputDialog::FocusFirstEdit() {
  SetFocusItem(kFirstPromptEdit);
  kit::Control& edit = Item(kFirstPromptEdit);
  edit.SetSelection(0, static_cast<int>(edit.Text().size()));
}

// An empty list counts as OK without showing anything. The list is cleared after OK and Cancel
// alike, so a dialog object serves one run.
void KeyboardInputDialog::Run() {
  if (prompts_.empty()) {
    endedOk_ = 1;
    return;
  }
  if (pageCount_ == 1) {
    Item(kNextPageButton).Show(false);
    Item(kPrevPageButton).Show(false);
  } else {
    Item(kPrevPageButton).SetText(LoadString(kLastPageString).view());
  }
  currentPage_ = 1;
  ShowPage(1);
  FocusFirstEdit();
  bool ok = RunModal();
  // Stores the edits of the page on screen, which so far exist only in the controls. Without it
  // the last page's typing would be lost.
  ShowPage(currentPage_);
  endedOk_ = ok ? 1 : 0;
  for (auto& p : prompts_)
    if (endedOk_ && p->element) p->element->currentValue = p->value;
  prompts_.clear();
}

// Saves and hides the rows shown before, then fills the new page. A negative firstShown_ means
// there is nothing to save yet.
void KeyboardInputDialog::ShowPage(int16_t page) {
  const int count = static_cast<int>(prompts_.size());
  if (firstShown_ >= 0) {
    for (int row = 0; row < kPromptRows && firstShown_ + row < count; ++row) {
      prompts_[static_cast<std::size_t>(firstShown_) + static_cast<std::size_t>(row)]->value =
          std::string_view(Item(kFirstPromptEdit + row).Text());
      Item(kFirstPromptEdit + row).Show(false);
      Item(kFirstPromptStatic + row).Show(false);
    }
  }
  // Page 1 starts at index 0, page 2 at kPromptRows. A page outside the list falls back to the
  // first.
  int first = page * kPromptRows - kPromptRows;
  if (first < 0 || first >= count) {
    first = 0;
    currentPage_ = 1;
  }
  firstShown_ = static_cast<int16_t>(first);
  rowElements_.fill(nullptr);
  for (int row = 0; row < kPromptRows && first + row < count; ++row) {
    KeyboardPrompt& p = *prompts_[static_cast<std::size_t>(first) + static_cast<std::size_t>(row)];
    // Set before SetText below, whose change handler looks up the row's filter here.
    rowElements_[static_cast<std::size_t>(row)] = p.element;
    kit::Control& edit = Item(kFirstPromptEdit + row);
    edit.SetText(p.value.view());
    edit.Show(true);
    kit::Control& label = Item(kFirstPromptStatic + row);
    label.SetText(p.prompt.view());
    label.Show(true);
  }
}

bool KeyboardInputDialog::OnCommand(int id, std::int64_t param) {
  if (id == kNextPageButton || id == kPrevPageButton) {
    OnPageButton(id);
    return true;
  }
  return CentredDialog::OnCommand(id, param);
}

// Paging wraps around at both ends, and the captions name where each button leads from the new
// page.
void KeyboardInputDialog::OnPageButton(int id) {
  if (id == kNextPageButton)
    currentPage_ = currentPage_ >= pageCount_ ? int16_t{1} : static_cast<int16_t>(currentPage_ + 1);
  else
    currentPage_ = currentPage_ <= 1 ? pageCount_ : static_cast<int16_t>(currentPage_ - 1);
  ShowPage(currentPage_);
  Item(kPrevPageButton).SetText(LoadString(currentPage_ == 1 ? kLastPageString : kPrevPageString).view());
  Item(kNextPageButton).SetText(LoadString(currentPage_ == pageCount_ ? kFirstPageString : kNextPageString).view());
  FocusFirstEdit();
}

// Typing "a" after "12" gives "12a" with the caret at 3; the filter leaves "12" and the caret goes
// to 2. A text that passes returns early, which ends the nested call made by SetText.
void KeyboardInputDialog::OnEditChange(kit::Control& edit) {
  const int row = edit.Id() - kFirstPromptEdit;
  if (row < 0 || row >= kPromptRows) return;
  const sElement* element = rowElements_[static_cast<std::size_t>(row)];
  if (!element) return;
  const int start = edit.SelectionStart();
  const int end = edit.SelectionEnd();
  std::string text = edit.Text();
  std::string filtered = text;
  ApplyCharFilter(filtered, element->charFilter);
  if (filtered == text) return;
  win::MessageBeep(win::MB_ICONASTERISK);
  edit.SetText(filtered);  // runs this handler again, on a text that passes
  edit.SetSelection(std::max(0, start - 1), std::max(0, end - 1));
}

void RegisterKeyboardInputFill() {
  kit::RegisterHeadlessFill(resources::KeyboardInputTemplate().id, [](zDialog& d, kit::HeadlessInput& input) {
    auto* dialog = dynamic_cast<KeyboardInputDialog*>(&d);
    const int16_t pages = dialog ? dialog->PageCount() : 1;
    for (int16_t page = 1; page <= pages; ++page) {
      for (int k = 0; k < kPromptRows; ++k) {
        kit::Control& edit = d.Item(kFirstPromptEdit + k);
        // Rows past the last prompt are hidden and must not use up an input line.
        if (!edit.IsVisible()) continue;
        std::string line;
        if (!input.ReadLine(line)) {
          // Left open: cancelled, and the run says why it ends.
          input.Tell(kKeyboardInputEndedText);
          return;
        }
        if (!line.empty()) edit.Type(line);  // an empty line keeps the value offered
      }
      // Not pressed on the last page, where Next would wrap to the first.
      if (page < pages) d.Press(kNextPageButton);
    }
    d.Press(win::IDOK);
  });
}
