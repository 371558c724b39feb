// STXLBL, the DPL driver: its state and its hooks.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "drivers/framework/framework.h"

namespace stx {

inline constexpr std::uint16_t kFixedSize = 1903;

// The printer reply read after a label: up to this many bytes, then a NUL.
inline constexpr std::size_t kReplyBytes = 200;
// Field data (a text, converted bar-code data) is cut at this many characters.
inline constexpr std::size_t kDataLimit = 200;

// What the driver keeps beyond its plain fields: the field data is built in
// a growing string (the command text is the framework's), the printer reply
// in a buffer that always ends in a NUL.
struct Work : drv::DriverObject {
  std::string dataText;
  std::array<char, kReplyBytes + 1> reply{};
};

// The driver-private part of the state block, after the common part. The
// copy count and the print area (hundredths) are the framework's fields.
struct State : drv::DriverState {
  std::int16_t horizontalDotSize;  // 1 or 2
  std::int16_t verticalDotSize;    // 1, 2 or 3
  std::int16_t heatValue;
  std::int16_t printSpeedCode;  // speed letter offset from 'A'
  std::int16_t slewSpeedCode;
  std::int16_t sensorType;  // 0 None, 1 Edge, 2 Reflective
  std::int16_t formatLabelMode;
  std::int16_t imageCount;  // records written for the current label
  std::int16_t waitForPageDone;
  std::int16_t topOfLabelOffset;  // hundredths of an inch
  std::int16_t headResolution;    // dots per inch of the print head
  std::int16_t backfeedAmount;
  std::int16_t pointSizes[11];  // of the scalable fonts, 0-terminated
  // A graphic begin was refused at the record limit: its rows and end
  // write nothing.
  std::uint8_t graphicRefused;
};

inline State& S(RequestBlock& block) { return drv::StateOf<State>(block); }
inline Work& WorkOf(RequestBlock& block) { return drv::ObjectOf<Work>(block); }

// Model classes 0-2 (the first model word) decide every model difference.
inline int ModelClass(const State& s) { return s.modelWords[0] >= 0 && s.modelWords[0] <= 2 ? s.modelWords[0] : 0; }
// The second model word: 1 starts the label format with "~L".
inline bool TildeFormatStart(const State& s) { return s.modelWords[1] == 1; }
inline bool ValidFont(const State& s, int font) { return font >= 0 && font < s.fontCount; }
// Bit 4 of a font's attribute word marks the scalable fonts.
inline bool Scalable(const drv::DriverFontEntry& e) { return (e.fontFlags & drv::kFontOwnWidths) != 0; }

// The option rows.
extern const std::span<const drv::OptionRow> kOptionRows;

// Models, fonts, fitting and measuring.
std::int16_t StxInitModel(RequestBlock& block);
// Resets the nine bitmap fonts to their sizes at the 203-dpi head.
void ResetBitmapFontSizes(State& s);
struct Multipliers {
  std::int16_t across, down;  // dot sizes in the text's own directions
  std::int16_t width, height;
};
std::int16_t StxFitMultiplier(RequestBlock& block, std::int32_t height, std::int32_t width, std::uint16_t rotation,
                              std::int16_t font, Multipliers& out);
std::int16_t StxTextLayout(RequestBlock& block, std::uint16_t rotation, std::int32_t& height, std::int32_t& width,
                           Multipliers& out);
std::int16_t StxTextMetrics(RequestBlock& block, std::int16_t font, drv::FontFit& fit);
std::int16_t StxMeasureText(RequestBlock& block, std::int16_t font, std::int32_t height, std::int32_t width,
                            std::int16_t driverWord, std::int16_t shade, std::int16_t rotation, const char* text);
std::int32_t StxScalableTextWidth(RequestBlock& block, std::int16_t font, std::uint16_t rotation, std::int32_t height,
                                  std::int32_t width, std::string_view text);

// Options.
std::int16_t StxNotesText(RequestBlock& block, std::int16_t line, std::string& text);

// Job, format and label commands, the record count and the client runs.
std::int32_t StxToDeviceX(RequestBlock& block, std::int32_t v);
std::int32_t StxToDeviceY(RequestBlock& block, std::int32_t v);
std::int16_t StxJobStart(RequestBlock& block);
std::int16_t StxJobEnd(RequestBlock& block);
std::int16_t StxLabelBegin(RequestBlock& block, std::uint16_t format);
std::int16_t StxLabelEnd(RequestBlock& block, std::uint16_t format);
std::int16_t StxRepeatLabel(RequestBlock& block, std::uint16_t count);
std::int16_t StxCopiesDone(RequestBlock& block, std::uint16_t copies);
std::int16_t StxCountImage(RequestBlock& block);
std::int16_t StxErrorText(RequestBlock& block, std::int16_t code, std::string& text);
std::int16_t StxSendTCommand(RequestBlock& block);
std::int16_t StxStoreFormat(RequestBlock& block);
std::int16_t StxPrintCopies(RequestBlock& block);
std::int16_t StxFinishRun(RequestBlock& block);

// The printer reply.
std::int16_t StxKeepsPortInput(RequestBlock& block);
std::int16_t StxReadLabelReply(RequestBlock& block, std::uint16_t label);

// Field records.
std::int16_t StxBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                    std::uint16_t shade, std::uint16_t colour);
std::int16_t StxLine(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
std::int16_t StxEmitLine(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
std::int16_t StxOutlineBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                           std::int32_t thickness);
std::int16_t StxText(RequestBlock& block, const drv::TextField& field);
std::int16_t StxBarcode(RequestBlock& block);
std::int16_t StxGraphicBegin(RequestBlock& block, const drv::GraphicField& g);
std::int16_t StxGraphicRow(RequestBlock& block, const drv::GraphicRowField& row);
std::int16_t StxGraphicEnd(RequestBlock& block, const drv::GraphicField& g);
std::int16_t StxGraphicDelete(RequestBlock& block, const drv::GraphicField& g);

// Rotation codes of the bar-code and text records by quarter turns.
inline constexpr int kRotationCodes[4] = {3, 2, 1, 4};
// A row or column as a record writes it: never below 0.
inline long Position(std::int32_t v) { return v < 0 ? 0L : static_cast<long>(v); }
// Leaves out the bytes that frame DPL records and commands (CR, LF, NUL,
// SOH, STX).
void DropFraming(std::string& data);
// Field data cut to kDataLimit characters.
void CutData(std::string& data);

}  // namespace stx
