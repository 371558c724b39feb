// A driver of the tests' own, built from the skeleton as every driver is:
// two models, one option, boxes and texts in a made-up command language.
#include <string>

#include "drivers/framework/skeleton.h"

namespace minimal {
namespace {

struct State : drv::DriverState {
  std::int16_t darkness;
};

// The first of the five numbers picks the resolution in MiniInitModel: 0 gives 200 dpi, 1 gives
// 300.
constexpr drv::ModelEntry kModels[] = {
    {"Mini 200", "MN", {0, 0, 0, 0, 0}},
    {"Mini 300", "MN", {1, 0, 0, 0, 0}},
    {nullptr, nullptr, {}},
};

constexpr const char* kDarkness[] = {"Light", "Normal", "Dark"};
constexpr drv::OptionRow kOptions[] = {
    drv::MenuRow(0, drv::kAllSubTypes, "Darkness:", kDarkness, 1, drv::Sets<&State::darkness>),
};
static_assert(drv::ChoicesFit(kOptions));

State& S(RequestBlock& block) { return drv::StateOf<State>(block); }

std::int16_t MiniInitModel(RequestBlock& block) {
  State& s = S(block);
  // Both axes share one value, and any nonzero word counts as 300 dpi.
  s.dpiX = s.dpiY = s.modelWords[0] == 0 ? 200 : 300;
  s.maxWidth = s.defaultWidth = 4000;
  s.maxLength = s.defaultLength = 6000;
  s.maxCopies = 1;
  // One fixed font: 10 dots a character.
  drv::AddFont(s, "Plain", {"P", 0x1E00, 0, 10, 12, 0, 0, 60, 50, 0, drv::kClassesBasic, nullptr});
  return 0;
}

std::int16_t MiniJobStart(RequestBlock& block) {
  drv::SendCommand(block, "JOB %d\n", static_cast<int>(S(block).darkness));
  return 0;
}

// Corners go through the device conversion one by one, and the casts to long match %ld whatever
// type the conversion returns. The shade is reduced to two colours: 49 prints as W, 50 as B. The
// last parameter is ignored.
std::int16_t MiniBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                     std::uint16_t shade, std::uint16_t) {
  drv::SendCommand(block, "BOX %ld %ld %ld %ld %c\n", static_cast<long>(drv::ToDeviceX(block, x0)),
                   static_cast<long>(drv::ToDeviceY(block, y0)), static_cast<long>(drv::ToDeviceX(block, x1)),
                   static_cast<long>(drv::ToDeviceY(block, y1)), shade < 50 ? 'W' : 'B');
  return 0;
}

// Position and text are copied into locals because f is const and the clipped run is what must be
// sent. A result of 1 from ClipTextRun means no command goes out. The 10 passed to it has to match
// the character width of the font added in MiniInitModel.
std::int16_t MiniText(RequestBlock& block, const drv::TextField& f) {
  std::int32_t x = drv::ToDeviceX(block, f.x), y = drv::ToDeviceY(block, f.y);
  std::string text = f.text;
  if (drv::ClipTextRun(S(block), x, y, 10, f.rotation, text) == 1) return 0;
  drv::SendCommand(block, "TEXT %ld %ld %u '%s'\n", static_cast<long>(x), static_cast<long>(y),
                   static_cast<unsigned>(f.rotation), text.c_str());
  return 0;
}

// The skeleton's hooks come first and the assignments replace some of them, so a hook not named
// here keeps the skeleton's value.
const drv::DriverHooks kHooks = [] {
  drv::DriverHooks h = drv::Skeleton<State, 1500>();
  h.models = kModels;
  h.options = kOptions;
  h.InitModel = MiniInitModel;
  h.JobStart = MiniJobStart;
  h.Box = MiniBox;
  h.Text = MiniText;
  return h;
}();

}  // namespace
}  // namespace minimal

VTX_DRIVER_EXPORTS(minimal::kHooks)
