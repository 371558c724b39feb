/*
 * Passes each call on to the current backend; the open and save dialogs share one FileDialog call,
 * told apart by its first argument.
 */
#include "kit/dialog/msgbox.h"

#include "kit/app/window.h"
#include "kit/backend/backend.h"

namespace win {

int MessageBox(zWindow* owner, std::string_view text, std::string_view caption, unsigned flags) {
  // A named local, so the scope lasts until the backend has answered.
  kit::ModalScope modal(owner);
  return kit::CurrentBackend().MessageBox(owner, text, caption, flags);
}

void MessageBeep(unsigned) { kit::CurrentBackend().Beep(); }

bool GetOpenFileName(OpenFileName& ofn) {
  kit::ModalScope modal(ofn.owner);
  return kit::CurrentBackend().FileDialog(false, ofn);
}

bool GetSaveFileName(OpenFileName& ofn) {
  kit::ModalScope modal(ofn.owner);
  return kit::CurrentBackend().FileDialog(true, ofn);
}

bool GetFolderName(BrowseFolder& bf) { return kit::CurrentBackend().FolderDialog(bf); }

}  // namespace win
