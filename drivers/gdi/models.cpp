// The list of printers and the printer's own settings dialog.
#include "drivers/gdi/gdi.h"
#include "platform/profile/profile.h"

namespace gdi {

std::int16_t GdiEnumModels(RequestBlock& block) {
  auto* args = static_cast<EnumArgs*>(block.args);
  if (!args) return 1;
  // The product code is not consulted: every installed printer is offered.
  for (const std::string& name : win::GetProfileKeys("devices")) EnumerateItem(block, *args, name.c_str());
  return 1;
}

std::int16_t GdiEditOptions(RequestBlock& block) {
  GdiDriverState* state = StateOf(block);
  if (!state) return 1;
  // A destination's options are edited with the desktop's own tools: its
  // printer driver shows no settings dialog here.
  GdiLoadPrinterDriver(*state);
  GdiReleasePrinterDriver(*state);
  return 1;
}

}  // namespace gdi
