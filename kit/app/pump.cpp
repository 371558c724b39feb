#include "kit/app/pump.h"

#include "kit/app/app.h"
#include "kit/backend/backend.h"

int PumpMessages(zWindow* w) {
  zMessage m;
  while (win::PeekMessage(m)) {
    if (m.message == win::WM_QUIT) {
      // Dispatching it would lose it: the main loop must still end.
      win::PostQuitMessage(static_cast<int>(static_cast<std::int64_t>(m.wParam)));
      return 1;
    }
    if (w && win::IsWindow(w) && kit::CurrentBackend().IsDialogMessage(*w, m)) continue;
    win::TranslateMessage(m);
    win::DispatchMessage(m);
  }
  return 0;
}
