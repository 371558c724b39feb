/*
 * Plays the user's part from queues that a test fills beforehand. Message boxes, file dialogs and
 * modal dialogs each take the front entry of their own queue, and an empty queue leads to the
 * default outcome. Whatever was shown is recorded, along with the steps that could not be done.
 */
#include "testing/answerer/answerer.h"

namespace testing_support {

DialogAction DialogAction::SetText(int id, std::string text) {
  // Built first, because the next statement moves text into the closure.
  std::string what = "set text of " + std::to_string(id) + " to \"" + text + "\"";
  return {[id, text = std::move(text)](zDialog& d) { return d.Has(id) && d.Item(id).Type(text); }, std::move(what)};
}

DialogAction DialogAction::Press(int id) {
  return {[id](zDialog& d) { return d.Press(id); }, "press " + std::to_string(id)};
}

DialogAction DialogAction::Do(std::function<void(zDialog&)> step) {
  return {[step = std::move(step)](zDialog& d) {
            step(d);
            return true;
          },
          "step"};
}

ScriptedAnswerer::ScriptedAnswerer() : kit::HeadlessBackend(noInput, quiet), installed_(*this) {}

int ScriptedAnswerer::MessageBox(zWindow* owner, std::string_view text, std::string_view caption, unsigned flags) {
  int answer;
  if (!boxAnswers_.empty()) {
    answer = boxAnswers_.front();
    boxAnswers_.pop_front();
  } else {
    answer = HeadlessBackend::MessageBox(owner, text, caption, flags);
  }
  boxes_.push_back({owner, std::string(caption), std::string(text), flags, answer});
  return answer;
}

bool ScriptedAnswerer::FileDialog(bool save, win::OpenFileName& ofn) {
  // Recorded before an answer is applied, so file is still the name the program proposed.
  fileDialogs_.push_back({save, ofn.owner, ofn.title, ofn.file, ofn.filters});
  if (fileAnswers_.empty()) return false;
  std::optional<std::string> answer = std::move(fileAnswers_.front());
  fileAnswers_.pop_front();
  // An empty optional is a queued cancel; it is used up like a path.
  if (!answer) return false;
  ofn.file = *answer;
  return true;
}

void ScriptedAnswerer::RunModal(zDialog& dialog) {
  if (!dialogScripts_.empty()) {
    // Taken off the queue before it runs, so a dialog opened by one of the steps gets the next
    // script.
    std::vector<DialogAction> script = std::move(dialogScripts_.front());
    dialogScripts_.pop_front();
    for (DialogAction& a : script) {
      // Steps left after the dialog has ended are dropped without counting as refused.
      if (dialog.Ended()) break;
      if (!a.run(dialog)) refused_.push_back(a.what);
    }
  } else {
    HeadlessBackend::RunModal(dialog);
  }
  // Added once the dialog is done, so a nested dialog is listed before the one that opened it.
  dialogs_.push_back({dialog.TemplateId(), dialog.Text(), dialog.Ended() && dialog.EndedWithOk()});
}

}  // namespace testing_support
