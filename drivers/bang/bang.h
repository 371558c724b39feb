// BANGLBL, the Barcode Blazer and Upwriter driver: its state and its hooks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/framework/framework.h"

namespace bang {

inline constexpr std::uint16_t kFixedSize = 2117;

// Field data (a text, a bar code's data after its escapes) is cut at this
// many characters.
inline constexpr std::size_t kDataLimit = 199;
// Fonts from this index on are the Ultra fonts.
inline constexpr std::int16_t kResidentFonts = 7;

// What the driver keeps beyond its plain fields: the field data and the
// "BT" line of the last bar code are built in growing strings (the command
// text is the framework's), a raster row in a buffer of its own.
struct Work : drv::DriverObject {
  std::string dataText;
  std::string textFontCmd;
  std::vector<std::uint8_t> rasterRow;
};

// The driver-private part of the state block, after the common part. The
// copy count and the print area (dots) are the framework's fields.
struct State : drv::DriverState {
  std::int16_t headWidthChoice;  // "Print Head Width:" as its definition left it
  std::int16_t materialType;     // 0 continuous, 1 labels, 2 tags with notches
  std::int16_t headDots;         // dots across the head at 100 dpi
  std::int16_t dotTime;
  std::int16_t modelCode;     // 0 Barcode Blazer 1, 1 Barcode Blazer 2, 2 Upwriter
  std::int16_t memoryChoice;  // 0 32K, 1 64K, 2 128K
  std::int16_t darkness;
  std::int16_t useGraphics;
  std::int16_t pauseAfterPrint;
  std::int16_t residentFontCount;
  std::int16_t reverseImages;
  // The raster block being sent: the label's rows, the rows sent so far and
  // the header's count, the bytes beside and of each image row.
  std::int16_t rasterRows;
  std::int16_t rasterRowsSent;
  std::int16_t rasterRowsDue;
  std::int16_t rasterLeftPad;
  std::int16_t rasterImageBytes;
  std::int16_t rasterRightPad;
  std::int16_t rasterWidthDots;
  std::int16_t rasterSkipRows;  // rows above the top offset, dropped
  std::int16_t rasterCutBytes;  // bytes of each row beyond the head, dropped
  std::uint8_t rasterOpen;      // a raster block's header went out
  std::uint8_t graphicPlaced;   // this label has its raster block
};

inline State& S(RequestBlock& block) { return drv::StateOf<State>(block); }
inline Work& WorkOf(RequestBlock& block) { return drv::ObjectOf<Work>(block); }

// The option rows.
extern const std::span<const drv::OptionRow> kOptionRows;

// Models, fonts, fitting and measuring.
std::int16_t BangInitModel(RequestBlock& block);
std::int16_t BangTextMetrics(RequestBlock& block, std::int16_t font, drv::FontFit& fit);
std::int16_t BangBarcodeMetrics(RequestBlock& block, std::int16_t symbology, drv::BarcodeFit& fit);
std::int16_t BangMeasureText(RequestBlock& block, std::int16_t font, std::int32_t height, std::int32_t width,
                             std::int16_t spacing, std::int16_t shade, std::int16_t rotation, const char* text);
// The width of a proportional Ultra font's character in 64ths of its
// nominal width.
int UltraWidth(unsigned char c);

// Options.
std::int16_t BangDefineOption(RequestBlock& block, std::int16_t index, drv::OptionDefinition& def);
std::int16_t BangOptionApplied(RequestBlock& block, std::int16_t index);
void BangMaxLabelLength(RequestBlock& block);
std::int16_t BangNotesText(RequestBlock& block, std::int16_t line, std::string& text);

// Job, label and run commands.
std::int32_t BangToDeviceX(RequestBlock& block, std::int32_t x);
std::int32_t BangToDeviceY(RequestBlock& block, std::int32_t y);
std::int16_t BangJobStart(RequestBlock& block);
std::int16_t BangLabelBegin(RequestBlock& block, std::uint16_t format);
std::int16_t BangLabelEnd(RequestBlock& block, std::uint16_t format);
std::int16_t BangErrorText(RequestBlock& block, std::int16_t code, std::string& text);
std::int16_t BangStoreFormat(RequestBlock& block);
std::int16_t BangPrintCopies(RequestBlock& block);

// Field commands.
std::int16_t BangBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                     std::uint16_t shade, std::uint16_t colour);
std::int16_t BangEmitRule(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                          std::uint16_t shade);
std::int16_t BangEmitRuleOutline(RequestBlock& block, std::int32_t X0, std::int32_t Y0, std::int32_t X1,
                                 std::int32_t Y1);
std::int16_t BangText(RequestBlock& block, const drv::TextField& field);
const std::string& BangBarcodeTextFont(RequestBlock& block, std::int16_t symbology, std::uint16_t moduleWidth);
std::int16_t BangBarcode(RequestBlock& block);

// The raster graphic.
std::int16_t BangGraphicBegin(RequestBlock& block, const drv::GraphicField& g);
std::int16_t BangGraphicRow(RequestBlock& block, const drv::GraphicRowField& row);
std::int16_t BangGraphicEnd(RequestBlock& block, const drv::GraphicField& g);
void BangMirrorRow(std::span<std::uint8_t> row, std::int16_t widthDots);
// Closes a raster block that is still open and frees the label's graphic.
void ResetRaster(State& s);

// The proportional Ultra fonts measure from their width table.
inline bool Proportional(const drv::DriverFontEntry& e) { return (e.fontFlags & drv::kFontOwnWidths) != 0; }
// A position as a field line writes it: never below 0.
inline long Position(std::int64_t v) { return v < 0 ? 0L : static_cast<long>(v); }
// Field data with the bytes that end a line (CR, LF) left out, cut to
// kDataLimit characters.
std::string PlainData(std::string_view data);

}  // namespace bang
