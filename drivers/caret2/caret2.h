// CARET2LBL, the ZPL II driver: its state and its hooks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "drivers/caret2/zpl.h"
#include "drivers/framework/framework.h"

namespace caret2 {

inline constexpr std::uint16_t kFixedSize = 2081;

// What the driver keeps beyond its plain fields: the field data is built in
// a growing string (the command text is the framework's).
struct Work : drv::DriverObject {
  std::string dataText;
};

// The driver-private part of the state block, after the common part.
struct State : drv::DriverState {
  std::int16_t lastImageArea;  // last "^IA" value sent; -1 after DRV_OPEN
  std::int16_t printSpeed;
  std::int16_t stockType;
  std::int16_t storedFormat;  // 2 for an overlay, else 0
  std::int16_t currentPage;
  std::int16_t networkAddress;
  std::int16_t networkCount;
  std::int16_t cutter;
  std::int16_t pause;
  std::int16_t formatDuringPrinting;
  std::int16_t ribbonSave;
  std::int16_t subType;
  std::int16_t maxWidthCopy;
  std::int16_t upcAbove;
  std::int16_t dpi;
  std::int16_t currentCharSet;  // set last selected in the job; -1 not known
  std::int16_t ocrSpacing;
  std::int16_t smallFontSet;
  std::int16_t stripe;
  std::int16_t printMode;
  std::int16_t darkness;
  std::int16_t downloadFonts;
  std::int16_t fontCacheSize;
  std::int16_t brady;
  const char* fieldPrefix;
  std::uint8_t fontDotHeight[20];  // 255 for scalable fonts
  std::uint8_t fontDotWidth[20];
};

inline State& S(RequestBlock& block) { return drv::StateOf<State>(block); }
inline Work& WorkOf(RequestBlock& block) { return drv::ObjectOf<Work>(block); }

// The option rows.
extern const std::span<const drv::OptionRow> kOptionRows;

// Models, fonts, fitting and measuring.
std::int16_t Caret2InitModel(RequestBlock& block);
void BuildModelTables(RequestBlock& block);  // InitModel without the job settings
std::int16_t Caret2TextMetrics(RequestBlock& block, std::int16_t font, drv::FontFit& fit);
std::int16_t Caret2MeasureText(RequestBlock& block, std::int16_t font, std::int32_t height, std::int32_t width,
                               std::int16_t driverWord, std::int16_t shade, std::int16_t rotation, const char* text);
std::int32_t Caret2CharWidths(RequestBlock& block, std::int32_t width, std::string_view text);
std::int32_t Caret2CharWidthsScaled(RequestBlock& block, int font, std::int32_t width, std::string_view text);

// Options.
std::int16_t Caret2OptionApplied(RequestBlock& block, std::int16_t index);
std::int16_t Caret2NotesText(RequestBlock& block, std::int16_t line, std::string& text);

// Job and label commands, client runs.
std::int16_t Caret2JobStart(RequestBlock& block);
std::int16_t Caret2JobEnd(RequestBlock& block);
std::int16_t Caret2LabelBegin(RequestBlock& block, std::uint16_t page);
std::int16_t Caret2LabelEnd(RequestBlock& block, std::uint16_t page);
std::int16_t Caret2UsesStoredFormat(RequestBlock& block);
std::int16_t Caret2StoreFormat(RequestBlock& block);
std::int16_t Caret2PrintCopies(RequestBlock& block);

// Field commands.
std::int16_t Caret2Box(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                       std::uint16_t shade, std::uint16_t colour);
std::int16_t Caret2EmitBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                           std::uint16_t shade);
std::int16_t Caret2Text(RequestBlock& block, const drv::TextField& field);
std::int16_t Caret2Barcode(RequestBlock& block);
std::int16_t Caret2GraphicBegin(RequestBlock& block, const drv::GraphicField& g);
std::int16_t Caret2GraphicRow(RequestBlock& block, const drv::GraphicRowField& row);

// Whether a field is written in the pass now running.
inline bool PassWrites(const State& s, bool variable) { return drv::PassWrites(s, s.storedFormat != 0, variable); }
// The field origin command letter: 'T' on stripe printers, 'O' on the others.
inline char OriginLetter(const State& s) { return s.stripe ? 'T' : 'O'; }
// Escapes the field data with "^FH" when it holds a byte below 0x20 or from
// 0x7F up, '^' or '~' (and, when all is set, '_'): each of those and every
// '_' becomes '_' and two hexadecimal digits, so that data never ends the
// field nor reaches it raw. Answers whether anything was escaped.
bool HexEscape(std::string& data, bool all);

}  // namespace caret2
