#include "kit/dialog/msgbox.h"

#include "kit/backend/backend.h"

namespace win {

int MessageBox(zWindow* owner, std::string_view text, std::string_view caption, unsigned flags) {
  return kit::CurrentBackend().MessageBox(owner, text, caption, flags);
}

bool GetOpenFileName(OpenFileName& ofn) { return kit::CurrentBackend().FileDialog(false, ofn); }

bool GetSaveFileName(OpenFileName& ofn) { return kit::CurrentBackend().FileDialog(true, ofn); }

}  // namespace win
