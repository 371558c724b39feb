// ESCLBL, the SATO escape-sequence driver: its state and its hooks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "drivers/framework/framework.h"

namespace esc {

inline constexpr std::uint16_t kFixedSize = 1852;

// What the driver keeps beyond its plain fields: the field data as written
// (the command text is the framework's).
struct Work : drv::DriverObject {
  std::string dataText;
};

// The driver-private part of the state block, after the common part. The
// print area is the framework's printArea, the quantity its copyCount.
struct State : drv::DriverState {
  std::int16_t storeStxEtx;      // frame each group with STX and ETX
  std::int16_t speedCode;        // ESC CS%d
  std::uint16_t formatNumber;    // of the last label begin
  std::int16_t graphicRowsLeft;  // rows a graphic header still owes
  std::int16_t smoothText;
  std::int16_t subType;
  std::int16_t modelClass;     // 0 the 4638, 1 the 4760, 2 the 8400 family
  std::int16_t sensorType;     // 0 gap, 1 tag hole, 2 none
  std::int16_t vectorSpacing;  // 0 fixed, 1 proportional
  std::int16_t firstVectorFont;
  std::int16_t waitForPageDone;
  std::int32_t mediaLength, mediaWidth;
  std::int16_t overlayMode;  // 0 no overlay, 1 recalled after the label's fields, 2 before
  std::int16_t darkness;
  std::int16_t dpiChoice;
  std::int16_t vectorMaxDots;  // largest vector-font height in dots
  std::uint8_t cuttingMode;    // 0 no, 1 every label, 2 end of batch
};

inline State& S(RequestBlock& block) { return drv::StateOf<State>(block); }
inline Work& WorkOf(RequestBlock& block) { return drv::ObjectOf<Work>(block); }

// The option rows.
extern const std::span<const drv::OptionRow> kOptionRows;

// Models, fonts, fitting and measuring.
std::int16_t EscInitModel(RequestBlock& block);
void EscFontSizes(State& s);  // every font's sizes from the dot pitch
std::int16_t EscTextMetrics(RequestBlock& block, std::int16_t font, drv::FontFit& fit);
std::int16_t EscBarcodeMetrics(RequestBlock& block, std::int16_t symbology, drv::BarcodeFit& fit);
std::int16_t EscMeasureText(RequestBlock& block, std::int16_t font, std::int32_t height, std::int32_t width,
                            std::int16_t driverWord, std::int16_t shade, std::int16_t rotation, const char* text);
std::int32_t EscTextWidth(RequestBlock& block, std::int16_t font, std::int32_t width, std::string_view text);
std::int16_t EscQueryCapabilities(RequestBlock& block);
std::int16_t EscQueryBarcodeCaps(RequestBlock& block);

// Options.
std::int16_t EscNotesText(RequestBlock& block, std::int16_t line, std::string& text);

// Units, job and label commands.
std::int32_t EscToDeviceX(RequestBlock& block, std::int32_t x);
std::int32_t EscToDeviceY(RequestBlock& block, std::int32_t y);
std::int16_t EscJobStart(RequestBlock& block);
std::int16_t EscJobEnd(RequestBlock& block);
std::int16_t EscLabelBegin(RequestBlock& block, std::uint16_t format);
std::int16_t EscLabelEnd(RequestBlock& block, std::uint16_t format);
std::int16_t EscSetCopyCount(RequestBlock& block, std::uint16_t copies);
std::int16_t EscRepeatLabel(RequestBlock& block, std::uint16_t copies);
std::int16_t EscUsesStoredFormat(RequestBlock& block);

// Client runs.
std::int16_t EscStoreFormat(RequestBlock& block);
std::int16_t EscPrintCopies(RequestBlock& block);

// Field commands.
std::int16_t EscBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                    std::uint16_t shade, std::uint16_t colour);
// The second box entry, which no request reaches: the shade is the third word.
std::int16_t EscShapeBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                         std::uint16_t word1, std::uint16_t word2, std::uint16_t shade);
// A filled rectangle in dots as strokes, reversed when white.
void EscLine(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
             std::uint16_t shade);
void EscReverseArea(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
std::int16_t EscText(RequestBlock& block, const drv::TextField& field);
std::int16_t EscBarcode(RequestBlock& block);
std::int16_t EscGraphicBegin(RequestBlock& block, const drv::GraphicField& g);
std::int16_t EscGraphicRow(RequestBlock& block, const drv::GraphicRowField& row);
std::int16_t EscGraphicEnd(RequestBlock& block, const drv::GraphicField& g);

// Whether a field is written in the pass now running: with the overlay on,
// a constant field goes into the stored format, a variable one into every
// label. Texts and bar codes go only into a label (mode 3) otherwise.
inline bool PassWrites(const State& s, bool variable, bool labelOnly) {
  return drv::PassWrites(s, s.overlayMode != 0, variable, labelOnly);
}

// The font entry of index i, or null for an index outside the model's list.
inline const drv::DriverFontEntry* FontOf(const State& s, int i) {
  return i >= 0 && i < s.fontCount && i < drv::kMaxFonts ? &s.fonts[i] : nullptr;
}

// Moves a point by d towards the top of a field written with r quarter
// turns: up for r 0, left for 1, down for 2, right for 3.
void TowardTop(std::uint16_t r, std::int32_t d, std::int32_t& x, std::int32_t& y);

// "ESC V%04ld ESC H%04ld": a position, down then across.
void SendPosition(RequestBlock& block, std::int32_t y, std::int32_t x);

// Field data as the printer may receive it: the bytes that frame or end
// the printer's commands (ESC, STX, ETX, ENQ, CAN) left out.
std::string WithoutFraming(std::string_view data);
inline bool IsFraming(unsigned char c) { return c == 0x1B || c == 0x02 || c == 0x03 || c == 0x05 || c == 0x18; }

// The most characters of field data the driver writes.
inline constexpr std::size_t kDataLimit = 255;
// The most a "%02d" length counts.
inline constexpr std::size_t kCountedLimit = 99;

}  // namespace esc
