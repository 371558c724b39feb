// TEC options as rows, and the notes that go with them.
#include "drivers/brace/brace.h"

namespace brace {
namespace {

using drv::MenuRow;
using drv::Sets;
using drv::SubTypes;

constexpr auto kAll = drv::kAllSubTypes;
// Rows for these sub-types are paired with rows for the complement (~), so that a sub-type finds
// one row per option index.
constexpr std::uint32_t kBatchModels = SubTypes({3, 5});  // the B-600 family and the CT-60
constexpr std::uint32_t kCItoh = SubTypes({4, 5});

// Sets stores the position of the choice, so the order of these texts is the meaning of the stored
// number. "Reflective 2" therefore stands last in the list below, leaving 0 to 4 the same on both.
constexpr const char* kSensors[] = {"None", "Reflective", "Transmissive 1", "Transmissive 2", "Peel Off"};
constexpr const char* kSensorsCt60[] = {"None",           "Reflective 1", "Transmissive 1",
                                        "Transmissive 2", "Peel Off",     "Reflective 2"};
constexpr const char* kRibbons[] = {"No", "Yes"};
constexpr const char* kRibbonsCItoh[] = {"No", "Yes", "Multi Pass"};
constexpr const char* kPapers[] = {"Label", "Tag", "Label (no initial feed)", "Tag (no initial feed)"};
constexpr const char* kIssueModes[] = {"No Cut, Batch Dispensing", "Cut, Batch Dispensing", "No Cut, On Demand",
                                       "Cut, On Demand"};
constexpr const char* kBatchIssueModes[] = {"Demand (no feed)", "Batch (I)", "Demand (feed)", "Batch (C)",
                                            "Batch (F)",        "Batch (G)", "Batch (H)"};
constexpr const char* kFramings[] = {"Mainframe", "Standard"};
constexpr const char* kSpeeds[] = {"2\" Per Second", "3\" Per Second", "4\" Per Second", "5\" Per Second",
                                   "6\" Per Second"};
constexpr const char* kResolutions[] = {"150 dpi", "192 dpi", "203 dpi", "267 dpi"};
constexpr const char* kNoYes[] = {"No", "Yes"};

// A shorter list is how a slower model refuses a speed: with three choices the list ends at 4
// inches per second, and "6" is not found.
constexpr std::span<const char* const> Speeds(std::size_t n) { return std::span(kSpeeds).first(n); }

// "No" and "Yes" are stored as 0 and 1, but the third choice, "Multi Pass", becomes code 4 and not
// 2.
void SetRibbon(RequestBlock& block, std::int32_t value) {
  S(block).ribbonCode = static_cast<std::int16_t>(value == 2 ? 4 : value);
}

// The three characters belong together and are switched as a set. The Standard trailer is a NUL
// byte, so framed output has to be handled by length and not as a C string.
void SetFraming(RequestBlock& block, std::int32_t value) {
  State& s = S(block);
  if (value == 1) {
    s.leadIn = '\x1B', s.separator = '\n', s.trailer = '\0';
  } else {
    s.leadIn = '{', s.separator = '|', s.trailer = '}';
  }
}

// The list starts at 2 inches per second, so choice 0 is stored as 2 and choice 4 as 6.
void SetSpeed(RequestBlock& block, std::int32_t value) { S(block).printSpeed = static_cast<std::int16_t>(value + 2); }

// Replaces the 203 dpi and pitch 49 that BraceInitModel put in. The value indexes both arrays
// without a check, so it must be 0 to 3, and both arrays must keep the order of kResolutions.
void SetResolution(RequestBlock& block, std::int32_t value) {
  static constexpr std::uint16_t kDpi[] = {150, 192, 203, 267};
  static constexpr std::uint16_t kPitch[] = {67, 52, 49, 37};  // 10000 / dpi, rounded
  State& s = S(block);
  s.dpiX = s.dpiY = s.imageDpiX = s.imageDpiY = kDpi[value];
  s.dotPitchX = s.dotPitchY = kPitch[value];
}

constexpr std::uint16_t kRibbonSaveModule = 0x2000;  // bit 13 of the feature word

// Clears the bit as well as setting it, so a later "No" undoes an earlier "Yes". The other bits
// stay: 0x17E8 becomes 0x37E8 and back.
void SetRibbonSave(RequestBlock& block, std::int32_t value) {
  State& s = S(block);
  s.featureWord =
      static_cast<std::uint16_t>(value ? s.featureWord | kRibbonSaveModule : s.featureWord & ~kRibbonSaveModule);
}

// A measurement of 0 to 40000 thousandths (range word 5).
constexpr drv::OptionRow MeasureRow(std::int16_t index, const char* label, std::int32_t defaultValue,
                                    drv::OptionStore store) {
  return drv::OptionRow{index, kAll, label, drv::kOptionMeasure, {}, 0, 40000, defaultValue, 5, store};
}

// Options by index and sub-type: label, choices, default, field.
constexpr drv::OptionRow kRows[] = {
    MenuRow(0, ~SubTypes({5}), "Sensor Type:", kSensors, 2, Sets<&State::sensorType>),
    MenuRow(0, SubTypes({5}), "Sensor Type:", kSensorsCt60, 2, Sets<&State::sensorType>),
    MenuRow(1, ~kCItoh, "Ribbon Used:", kRibbons, 1, SetRibbon),
    MenuRow(1, kCItoh, "Ribbon Used:", kRibbonsCItoh, 1, SetRibbon),
    MenuRow(2, kAll, "Paper Type:", kPapers, 0, Sets<&State::paperType>),
    MenuRow(3, ~kBatchModels, "Cut\\Issue Mode:", kIssueModes, 0, Sets<&State::issueMode>),
    MenuRow(3, kBatchModels, "Cut\\Issue Mode:", kBatchIssueModes, 3, Sets<&State::issueMode>),
    MenuRow(4, kAll, "Communication Mode:", kFramings, 0, SetFraming),
    MeasureRow(5, "Min Hgt To Feed Extra:", 1000, Sets<&State::minFeedHeight>),
    MenuRow(6, SubTypes({0}), "Printer Speed:", Speeds(3), 0, SetSpeed),
    MenuRow(6, SubTypes({1}), "Printer Speed:", Speeds(2), 0, SetSpeed),
    MenuRow(6, SubTypes({2, 4}), "Printer Speed:", Speeds(4), 0, SetSpeed),
    MenuRow(6, kBatchModels, "Printer Speed:", Speeds(5), 0, SetSpeed),
    MenuRow(7, kAll, "Printer Resolution:", kResolutions, 2, SetResolution),
    MeasureRow(8, "Feed Length Fine Adjust Amount:", 0, Sets<&State::feedAdjust>),
    MenuRow(9, SubTypes({0, 1, 2, 3}), "Ribbon Save Module?", kNoYes, 0, SetRibbonSave),
};
static_assert(drv::ChoicesFit(kRows));

}  // namespace

const std::span<const drv::OptionRow> kOptionRows = kRows;

// Answers one line of the notes per call. A line below 0 or past the end gives an empty text,
// which is why the spacer inside the notes is a blank and not an empty string.
std::int16_t BraceNotesText(RequestBlock& block, std::int16_t line, std::string& text) {
  static constexpr const char* kNotes[] = {
      "Text Has White Space That Overwrites Other Images.",
      "Drop Text To The Back To Minimize The Effect.",
      " ",
      "The following describes the Batch Dispensing Modes:",
      "  Mode I: stop and cut, without back feed, final piece cut.",
      "  Mode C: stop and cut, with back feed, final piece cut.",
      "  Mode F: non-stop cut, final piece not cut.",
      "  Mode G: non-stop cut, final piece cut.",
      "  Mode H: stop and cut, without back feed, final piece not cut.",
  };
  const int sub = S(block).subType;
  // The first two notes concern text and go to every sub-type; the other seven explain the batch
  // modes, which sub-types 3 and 5 alone offer.
  const int lines = sub == 3 || sub == 5 ? 9 : 2;
  text = line >= 0 && line < lines ? kNotes[line] : "";
  return 0;
}

}  // namespace brace
