// BRACELBL, the TEC driver: its state and its hooks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "drivers/framework/framework.h"

namespace brace {

inline constexpr std::uint16_t kFixedSize = 1704;

// What the driver keeps beyond its plain fields: the field data, built in a
// growing string (the command text is the framework's).
struct Work : drv::DriverObject {
  std::string dataText;
};

// The driver-private part of the state block, after the common part. The
// print area is the framework's printArea, the copy count its copyCount.
struct State : drv::DriverState {
  std::int16_t textFieldCount;     // next dot-font text field ("PC"/"rC")
  std::int16_t outlineFieldCount;  // next outline-font text field ("PV"/"rV")
  std::int16_t barcodeFieldCount;  // next bar-code field ("XNB"/"rB")
  std::int16_t pageNumber;         // the number of the last label begin
  std::int16_t readableFontIndex;  // the nameless last font
  std::int16_t issueMode;          // "Cut\Issue Mode:"
  std::int16_t q1Sent;             // a "Q1" waits for its "Q2"
  std::int16_t printSpeed;         // inches per second, 2-6
  std::int16_t ribbonCode;         // 0 none, 1 ribbon, 4 multi pass
  std::int16_t sensorType;
  std::int16_t paperType;
  std::int32_t lastFeedLength;  // label length of the last "T" command, 0.1 mm
  std::int16_t ribbonZonesSent;
  std::int16_t incrementUsed;       // a field of this label asked the printer to count
  char leadIn, separator, trailer;  // the framing bytes
  std::int16_t graphicRowCount;     // rows written of the current graphic
  std::int16_t graphicCount;        // graphics started in this job
  std::int32_t minFeedHeight;       // thousandths
  std::int32_t feedAdjust;          // thousandths
  std::int16_t centreLabel;
  std::int16_t subType;
  // The graphic being written: its place (x in 0.1 mm, y in thousandths),
  // its size in dots; graphicOpen while its rows may follow.
  std::int32_t graphicX, graphicY;
  std::int16_t graphicWidth, graphicHeight;
  std::int16_t graphicOpen;
};

inline State& S(RequestBlock& block) { return drv::StateOf<State>(block); }
inline Work& WorkOf(RequestBlock& block) { return drv::ObjectOf<Work>(block); }

// The option rows.
extern const std::span<const drv::OptionRow> kOptionRows;

// Font entries: the driver's bytes and words as this driver fills them.
inline std::uint8_t AscentRatio(const drv::DriverFontEntry& e) { return e.cellHeightDots; }
inline std::uint16_t MaxHeight(const drv::DriverFontEntry& e) { return e.heightX10; }
inline std::uint16_t MaxCharWidth(const drv::DriverFontEntry& e) { return e.widthX10; }
inline bool Proportional(const drv::DriverFontEntry& e) { return (e.fontFlags & drv::kFontOwnWidths) != 0; }
// Fonts below 8 and the readable-text font are bitmap fonts, the others
// outline fonts.
inline bool DotFont(const State& s, int font) { return font < 8 || font == s.readableFontIndex; }
inline bool ValidFont(const State& s, int font) { return font >= 0 && font < s.fontCount; }

// Models, fonts, fitting and measuring.
std::int16_t BraceInitModel(RequestBlock& block);
std::int16_t BraceTextMetrics(RequestBlock& block, std::int16_t font, drv::FontFit& fit);
std::int16_t BraceBarcodeMetrics(RequestBlock& block, std::int16_t symbology, drv::BarcodeFit& fit);
std::int32_t BraceCharWidth(const State& s, int font, std::int32_t width, std::int16_t spacing, std::uint8_t c);
std::int16_t BraceMeasureText(RequestBlock& block, std::int16_t font, std::int32_t height, std::int32_t width,
                              std::int16_t spacing, std::int16_t shade, std::int16_t rotation, const char* text);

// Options.
std::int16_t BraceNotesText(RequestBlock& block, std::int16_t line, std::string& text);

// Commands, conversions, job and label commands, client runs.
void BraceSendCommand(RequestBlock& block, std::string_view text);
void LineBreak(RequestBlock& block);
std::int32_t BraceToDeviceX(RequestBlock& block, std::int32_t x);
std::int32_t BraceToDeviceY(RequestBlock& block, std::int32_t y);
std::int32_t TenthsOfMm(std::int32_t thousandths);
std::int16_t BraceJobStart(RequestBlock& block);
std::int16_t BraceJobEnd(RequestBlock& block);
std::int16_t BraceLabelBegin(RequestBlock& block, std::uint16_t number);
std::int16_t BraceLabelEnd(RequestBlock& block, std::uint16_t number);
std::int16_t BraceStoreFormat(RequestBlock& block);
std::int16_t BracePrintCopies(RequestBlock& block);
std::int16_t BraceFinishRun(RequestBlock& block);
std::int16_t BraceRibbonZone(RequestBlock& block, std::uint16_t count, std::uint16_t index, std::int32_t start,
                             std::int32_t end);

// Field commands.
std::int16_t BraceBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                      std::uint16_t shade, std::uint16_t colour);
std::int16_t BraceShapeBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                           std::uint16_t shade);
std::int16_t BraceEmitArea(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                           std::uint16_t shade);
std::int16_t BraceLine(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                       std::int32_t thickness);
std::int16_t BraceText(RequestBlock& block, const drv::TextField& field);
std::int16_t BraceBarcode(RequestBlock& block);
std::int16_t BraceGraphicBegin(RequestBlock& block, const drv::GraphicField& g);
std::int16_t BraceGraphicRow(RequestBlock& block, const drv::GraphicRowField& row);
std::int16_t BraceGraphicEnd(RequestBlock& block, const drv::GraphicField& g);

// Field data as it may go out: without the bytes that frame or end a
// command ('{', '|', '}', ESC, LF, NUL), and cut at the data limit with the
// printer's escape pairs (">0") kept whole.
inline constexpr std::size_t kDataLimit = 94;
void StripFraming(std::string& data);
void CutData(std::string& data, bool escapePairs);
// Code 128 data with the printer's escapes; Code 93 data with its marked
// full-ASCII pairs resolved.
std::string Code128Escapes(std::string_view data);
std::string ResolveCode93Pairs(std::string_view data);

}  // namespace brace
