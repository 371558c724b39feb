// CARET1LBL, the driver of the older ZPL printers: its state and its hooks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/caret2/zpl.h"
#include "drivers/framework/framework.h"

namespace caret1 {

inline constexpr std::uint16_t kFixedSize = 2271;

// The printer variants of "Zebra Model Number:".
inline constexpr std::int16_t kZ130 = 0, kZ130RS = 1, kZ220 = 2;

// Field data goes into a command at most this long, escapes and pairs whole.
inline constexpr std::size_t kDataLimit = 400;

// The driver-private part of the state block, after the common part (which
// holds the print area and the copy count).
struct State : drv::DriverState {
  std::int16_t printSpeed;
  std::int16_t modelNumber;  // kZ130, kZ130RS, kZ220
  std::int16_t stockType;
  std::int16_t storedFormat;  // 2 for an overlay, else 0
  std::int16_t dotDensity;    // 0 "High", 1 "Low"
  std::int32_t paperWidth;    // thousandths of an inch
  std::int16_t currentPage;
  std::int16_t networkAddress;
  std::int16_t networkCount;  // no command uses it
  std::int16_t cutter;
  std::int16_t pause;
  std::int16_t formatDuringPrinting;
  std::int16_t currentCharSet;  // set last selected in the job; -1 not known
  std::int16_t ocrAFont, ocrBFont;
  std::uint8_t fontDotHeight[20];
  std::uint8_t fontDotWidth[20];
};

inline State& S(RequestBlock& block) { return drv::StateOf<State>(block); }

// Each concern sets its hooks in the library's hook table.
void SetModelHooks(drv::DriverHooks& h);
void SetOptionHooks(drv::DriverHooks& h);
void SetJobHooks(drv::DriverHooks& h);
void SetFieldHooks(drv::DriverHooks& h);
void SetBarcodeHooks(drv::DriverHooks& h);

// The resolution, the dot pitch, the OCR fonts and the listed font sizes of
// the printer variant at its dot density.
void ApplyDotDensity(State& s);

// Whether a field is written in the pass now running.
inline bool PassWrites(const State& s, bool variable) { return drv::PassWrites(s, s.storedFormat != 0, variable); }

// The bytes of field data that go out as "^FH" escapes on the model: '^',
// '~', control bytes and from 0x7F up, and '_' but on the "Z-220" (whose
// firmware may take '_' as it comes).
caret2::EscapeTest EscapesOf(const State& s);
// The bytes whose presence needs "^FH" on every model.
bool NeedsEscape(std::uint8_t c);

// Field data unit by unit: each character of the data as the field writes
// it (itself, or an invocation pair or two digits of a bar code).
class FieldUnits {
 public:
  void Add(std::string_view unit) {
    text_ += unit;
    ends_.push_back(text_.size());
  }
  void Add(char c) { Add(std::string_view(&c, 1)); }
  // Whether a byte of it needs "^FH".
  bool NeedsEscapes() const;
  // The units with their bytes escaped as escape picks (none when null), cut
  // before the first unit that would take the data past kDataLimit.
  std::string Written(caret2::EscapeTest escape) const;

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
};

}  // namespace caret1
