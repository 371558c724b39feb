// Prints the dialog base units of the display's dialog font, "width height"
// in pixels, as the windowed backend lays dialogs out with them.
#include <cstdio>

#include "kit/backend/backend.h"
#include "kit/screen/screen.h"

int main() {
  kit::Screen screen("dialog_units");
  if (!screen.Active()) return 1;
  const zSize units = kit::CurrentBackend().DialogBaseUnits();
  std::printf("%d %d\n", units.width, units.height);
  return 0;
}
