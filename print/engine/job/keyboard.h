// Keyboard input at print time: the prompts due for a label and the
// "Keyboard Input" dialog that asks for them, ten rows a page. Headless, the
// dialog reads one line of standard input per prompt; the end of input
// cancels it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "kit/dialog/dialog.h"
#include "kit/string/zstring.h"

class sConfig;
class sElement;
class sElementCombo;

struct KeyboardPrompt {
  sElement* element;  // not owned
  zString value;
  zString prompt;
};
using PromptList = std::vector<std::unique_ptr<KeyboardPrompt>>;

// The prompts due at a label with these step flags.
void CollectPrompts(PromptList& list, uint16_t flags, int16_t keepValues, sConfig& design);
void CollectComboPrompts(PromptList& list, uint16_t flags, int16_t keepValues, sElementCombo& combo);
void AddPrompt(PromptList& list, uint16_t flags, int16_t keepValues, sElement& element);

// Control ids of the dialog.
inline constexpr int kFirstPromptStatic = 1146;
inline constexpr int kFirstPromptEdit = 1050;
inline constexpr int kNextPageButton = 1145;
inline constexpr int kPrevPageButton = 1156;
inline constexpr int kPromptRows = 10;
inline constexpr std::size_t kPromptEditLimit = 256;
// What a headless run tells when its input ends at a prompt.
inline constexpr std::string_view kKeyboardInputEndedText =
    "Keyboard Input: the input ended at a prompt, so the print job is cancelled";

class KeyboardInputDialog : public CentredDialog {
 public:
  KeyboardInputDialog(zWindow* owner, PromptList& prompts);
  ~KeyboardInputDialog() override;

  // Runs the dialog modally; on OK the elements take the values. Empties
  // the prompt list either way.
  void Run();
  void ShowPage(int16_t page);
  bool OnCommand(int id, std::int64_t param) override;
  void OnEditChange(kit::Control& edit);

  int16_t EndedWithOk() const { return endedOk_; }
  int16_t CurrentPage() const { return currentPage_; }
  int16_t PageCount() const { return pageCount_; }

 private:
  void OnPageButton(int id);
  void FocusFirstEdit();

  PromptList& prompts_;
  int16_t firstShown_ = -1;
  int16_t promptCount_ = 0;
  int16_t pageCount_ = 1;
  int16_t currentPage_ = 1;
  std::array<sElement*, kPromptRows> rowElements_{};
  int16_t endedOk_ = 0;
};

// The headless fill of the dialog: one line of input per prompt in page
// order (a line becomes the value as typed, so the element's character
// filter applies; an empty line keeps the value offered, which is the last
// label's with the keep-values flag); the end of input leaves the dialog
// cancelled. Every
// dialog made registers it.
void RegisterKeyboardInputFill();
