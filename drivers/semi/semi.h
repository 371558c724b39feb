// SEMILBL, the RJS driver: its state and its hooks. The printer takes a
// stream of semicolon-closed mnemonics cut into format segments; x is in
// dots (1/200 inch) across the head, y in hundredths of an inch.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "drivers/framework/framework.h"

namespace semi {

inline constexpr std::uint16_t kFixedSize = 3353;

// A format segment holds at most this many counted bytes.
inline constexpr std::int16_t kSegmentBytes = 3000;
// Field data, with what the driver adds to it, is cut at this length.
inline constexpr std::size_t kDataLength = 300;
// The field memory: entries per label.
inline constexpr std::uint16_t kFieldMemory = 200;

// Printer models of the option "Printer Model:".
enum PrinterModel : std::uint16_t { kTx240 = 0, k260 = 1, kTr285 = 2, k2001 = 3, kTr1 = 4 };

// What the driver keeps beyond its plain fields: the field data is built in
// a growing string (the command text is the framework's).
struct Work : drv::DriverObject {
  std::string dataText;
};

// The driver-private part of the state block, after the common part.
struct State : drv::DriverState {
  char formatName[20];
  std::uint16_t segmentSeq;
  std::int16_t segmentBytes;
  std::int16_t graphicRowsLeft;
  std::uint16_t graphicRowBytes;
  std::int16_t graphicRowsInBlock;
  std::uint16_t labelHasGraphics;
  std::uint16_t waitForPageDone;
  std::uint16_t counterMarked;
  std::uint16_t fieldIndex;
  std::uint16_t fieldLength[kFieldMemory];
  std::int16_t fieldY[kFieldMemory];
  std::int16_t fieldX[kFieldMemory];
  std::int16_t pageNumber;
  std::uint16_t labelLengthUnits;
  std::uint16_t printingMedium;
  std::uint16_t verification;
  std::uint16_t qualityLevel;
  std::uint16_t printerModel;
  std::int32_t yUnitDivisor;
  std::uint16_t cutterEnabled;
  std::uint16_t characterSet;
  std::uint8_t dotFontCellHeight[20];
  std::uint8_t dotFontCharWidth[20];
};

inline State& S(RequestBlock& block) { return drv::StateOf<State>(block); }
inline Work& WorkOf(RequestBlock& block) { return drv::ObjectOf<Work>(block); }

// The option rows.
extern const std::span<const drv::OptionRow> kOptionRows;

// Models, fonts, fitting and measuring.
std::int16_t SemiInitModel(RequestBlock& block);
std::int16_t SemiTextMetrics(RequestBlock& block, std::int16_t font, drv::FontFit& fit);
std::int16_t SemiBarcodeMetrics(RequestBlock& block, std::int16_t symbology, drv::BarcodeFit& fit);
std::int16_t SemiMeasureText(RequestBlock& block, std::int16_t font, std::int32_t height, std::int32_t width,
                             std::int16_t spacing, std::int16_t shade, std::int16_t rotation, const char* text);
std::int32_t SemiProportionalWidth(RequestBlock& block, std::int16_t font, std::int32_t width, std::string_view text);
// Whether font is one of the model's fonts.
bool ValidFont(const State& s, int font);

// Options.
std::int16_t SemiNotesText(RequestBlock& block, std::int16_t line, std::string& text);

// Conversions, segments, job and label commands, client runs.
std::int32_t SemiToDeviceX(RequestBlock& block, std::int32_t x);
std::int32_t SemiToDeviceY(RequestBlock& block, std::int32_t y);
void SemiMoveTo(RequestBlock& block, std::int32_t x, std::int32_t y);
std::int16_t SemiSetPrintArea(RequestBlock& block, std::int32_t left, std::int32_t top, std::int32_t right,
                              std::int32_t bottom);
void SemiFieldMode(RequestBlock& block, std::int16_t n);
std::int16_t SemiJobStart(RequestBlock& block);
std::int16_t SemiLabelBegin(RequestBlock& block, std::uint16_t page);
std::int16_t SemiSetCopyCount(RequestBlock& block, std::uint16_t copies);
std::int16_t SemiLabelEnd(RequestBlock& block, std::uint16_t page);
std::int16_t SemiRepeatLabel(RequestBlock& block, std::uint16_t copies);
std::int16_t SemiStoreFormat(RequestBlock& block);
std::int16_t SemiPrintCopies(RequestBlock& block);
std::int16_t SemiFinishRun(RequestBlock& block);

// Boxes and lines.
std::int16_t SemiBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                     std::uint16_t shade, std::uint16_t colour);
void SemiEmitBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                 std::uint16_t shade);
void SemiWhiteBox(RequestBlock& block, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
void SemiClearBox(RequestBlock& block, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
std::int16_t SemiLine(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                      std::int32_t thickness);

// The field memory and the extent of a field.
struct Extent {
  std::int32_t x, y, x2, y2;
};
void SemiFieldExtent(std::uint16_t rotation, Extent& e, std::int32_t length, std::int32_t height, std::uint16_t c,
                     std::uint16_t d);
// Whether the current entry was remembered on an earlier page; its values.
bool RememberedField(const State& s, std::int32_t& x, std::int32_t& y, std::uint16_t& length);
// Stores the current entry (nothing once the memory is full).
void StoreField(State& s, std::int32_t x, std::int32_t y, std::uint16_t length);
// Moves on to the next entry; it stays past the last.
void NextField(State& s);
// StoreField, then NextField.
void KeepField(State& s, std::int32_t x, std::int32_t y, std::uint16_t length);
// Whether a field of variable word v is erased and remembered on this page.
bool ErasesField(const State& s, std::uint16_t v);
bool RemembersField(const State& s, std::uint16_t v);
// The step of a counted field: bits 0-11 of v, negative when bit 15 is set;
// 0 unless the printer counts.
std::int16_t CountStep(const State& s, std::uint16_t v);
// Marks the label as counted by the printer ("MRK;") when this field is the
// first counted one of a label printed more than once.
void MarkCounting(RequestBlock& block, std::uint16_t v);
// Field data as it may go between the quotes of a string: without '"'.
std::string QuotableData(std::string_view data);

// Graphics.
std::int16_t SemiGraphicBegin(RequestBlock& block, const drv::GraphicField& g);
std::int16_t SemiGraphicRow(RequestBlock& block, const drv::GraphicRowField& row);

// Fields.
std::int16_t SemiBarcode(RequestBlock& block);
std::int16_t SemiText(RequestBlock& block, const drv::TextField& field);

inline bool QuarterTurned(std::uint16_t rotation) { return (rotation & 1) != 0; }

// A "%d" value as the printer's 16-bit formatting prints it.
inline int D16(std::int64_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF)); }

}  // namespace semi
