// PostScript options as rows, and the notes that go with them.
#include <iterator>

#include "drivers/ps/ps.h"
#include "drivers/ps/tables.h"

namespace ps {
namespace {

using drv::MenuRow;
using drv::Sets;

constexpr auto kAll = drv::kAllSubTypes;

constexpr const char* kSpeeds[] = {"Default", "Slow", "Medium", "Fast", "Very Fast"};
constexpr const char* kDarkness[] = {"Default", "Light", "Medium", "Dark", "Very Dark"};
constexpr const char* kOutputModes[] = {"Non-Spooled", "Spooled", "Presentation", "Cutter"};
constexpr const char* kSounds[] = {"None", "3 Beeps", "Lasers", "Happy Birthday", "Beethoven", "Lullaby"};

// Options by index: label, choices or range, default, field. Every default
// is 0; a value out of range becomes 0.
// clang-format off
constexpr drv::OptionRow kRows[] = {
    MenuRow(0, kAll, "Print Speed:", kSpeeds, 0, Sets<&State::printSpeed>),
    MenuRow(1, kAll, "Print Darkness:", kDarkness, 0, Sets<&State::printDarkness>),
    MenuRow(2, kAll, "Output Mode:", kOutputModes, 0, Sets<&State::outputMode>),
    MenuRow(3, kAll, "Job End Sound:", kSounds, 0, Sets<&State::jobEndSound>),
    drv::OptionRow{4, kAll, "Top Of Label Offset:", drv::kOptionNumber, {}, 0, 72, 0, 2,
                   Sets<&State::labelTopOffset>},
};
// clang-format on
static_assert(drv::ChoicesFit(kRows));

}  // namespace

const std::span<const drv::OptionRow> kOptionRows = kRows;

std::int16_t PsNotesText(RequestBlock&, std::int16_t line, std::string& text) {
  text = line >= 0 && line < static_cast<int>(std::size(kNotes)) ? kNotes[line] : "";
  return 0;
}

}  // namespace ps
