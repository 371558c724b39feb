// A scripted stand-in for the user in tests: queued answers for message
// boxes and file dialogs, scripted actions for modal dialogs, and a record of
// everything shown. It installs itself as the kit's backend for its
// lifetime. What it has no answer for goes as at the end of headless input:
// a question answers No (Cancel where offered), a file dialog and a dialog
// are cancelled.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "kit/backend/headless.h"
#include "kit/dialog/dialog.h"
#include "kit/dialog/msgbox.h"

namespace testing_support {

struct ShownBox {
  const zWindow* owner;
  std::string caption;
  std::string text;
  unsigned flags;
  int answer;
};

struct ShownFileDialog {
  bool save;
  const zWindow* owner;
  std::string title;
  std::string initialFile;
  std::vector<win::FileFilter> filters;
};

struct ShownDialog {
  int templateId;
  std::string caption;
  bool endedWithOk;
};

// One step of a dialog script.
struct DialogAction {
  static DialogAction SetText(int id, std::string text);  // as the user types it
  static DialogAction Press(int id);                      // a button or check box
  static DialogAction Do(std::function<void(zDialog&)> step);
  std::function<bool(zDialog&)> run;  // false: the user could not do it
  std::string what;
};

// Constructed before the backend that reads from them.
struct AnswererStreams {
  std::istringstream noInput;
  std::ostringstream quiet;
};

class ScriptedAnswerer : private AnswererStreams, public kit::HeadlessBackend {
 public:
  ScriptedAnswerer();

  // Answers for the next message box (IDOK, IDYES, IDNO, IDCANCEL), in order.
  void AnswerBox(int answer) { boxAnswers_.push_back(answer); }
  // The next file dialog chooses path, or is cancelled.
  void AnswerFile(std::string path) { fileAnswers_.emplace_back(std::move(path)); }
  void CancelFile() { fileAnswers_.emplace_back(std::nullopt); }
  // The actions for the next modal dialog, run in order; a dialog the
  // actions leave open is cancelled.
  void ScriptDialog(std::vector<DialogAction> actions) { dialogScripts_.push_back(std::move(actions)); }

  const std::vector<ShownBox>& Boxes() const { return boxes_; }
  const std::vector<ShownFileDialog>& FileDialogs() const { return fileDialogs_; }
  const std::vector<ShownDialog>& Dialogs() const { return dialogs_; }
  // Actions the user could not do (a hidden or disabled control), by description.
  const std::vector<std::string>& Refused() const { return refused_; }
  // Answers and scripts not used yet.
  std::size_t Pending() const { return boxAnswers_.size() + fileAnswers_.size() + dialogScripts_.size(); }

  int MessageBox(zWindow* owner, std::string_view text, std::string_view caption, unsigned flags) override;
  bool FileDialog(bool save, win::OpenFileName& ofn) override;
  void RunModal(zDialog& dialog) override;

 private:
  kit::ScopedBackend installed_;
  std::deque<int> boxAnswers_;
  std::deque<std::optional<std::string>> fileAnswers_;
  std::deque<std::vector<DialogAction>> dialogScripts_;
  std::vector<ShownBox> boxes_;
  std::vector<ShownFileDialog> fileDialogs_;
  std::vector<ShownDialog> dialogs_;
  std::vector<std::string> refused_;
};

}  // namespace testing_support
