// PSLBL, the driver for PostScript label printers with their own operators:
// its state and its hooks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "drivers/framework/framework.h"

namespace ps {

inline constexpr std::uint16_t kFixedSize = 1773;

// Field data (a text, a bar code's rewritten data) is cut at this many
// characters as written, escapes included.
inline constexpr std::size_t kDataLimit = 300;

// The longest string a printer's interpreter takes.
inline constexpr std::size_t kMostStringBytes = 65535;

// What the driver keeps beyond its plain fields: the line each command is
// formatted in (the command text is the framework's).
struct Work : drv::DriverObject {
  std::string lineText;
  std::string downloadName;  // of the graphic being downloaded
};

// The graphics-state cache's path states.
inline constexpr std::int16_t kNoPath = 0;
inline constexpr std::int16_t kPathBegun = 1;  // "newpath" written
inline constexpr std::int16_t kPathDrawn = 2;  // segments that need a stroke

// The driver-private part of the state block, after the common part. The
// copy count is the framework's. Positions, sizes and the cached line width
// and point size are tenths of a point or points in 32 bits, so that labels
// up to the longest the model takes never wrap.
struct State : drv::DriverState {
  // The graphics-state cache: what was last written since the job start or
  // the label begin.
  std::int16_t pathState;
  std::int32_t curLineWidth;  // tenths of a point; -1 none
  std::int16_t curRotation;   // quarter turns 0-3
  std::int16_t curFont;       // -1 none
  std::int32_t curPointSize;  // -1 none
  std::int16_t curLineCap;    // -1 none
  std::int16_t firstUserFont;
  // The options.
  std::int16_t outputMode;
  std::int16_t jobEndSound;
  std::int16_t printSpeed;
  std::int16_t printDarkness;
  std::int16_t labelTopOffset;  // points
  // A graphic being downloaded: its name's procedure is open, its rows go
  // into strings of at most kMostStringBytes.
  std::uint8_t downloadOpen;
  std::int32_t downloadRows;      // rows written
  std::int32_t downloadHeight;    // rows the procedure reads
  std::int32_t downloadRowBytes;  // bytes a row
  std::int32_t stringBytes;       // bytes in the string now open
};

inline State& S(RequestBlock& block) { return drv::StateOf<State>(block); }
inline Work& WorkOf(RequestBlock& block) { return drv::ObjectOf<Work>(block); }

// The font entry of index i, or null for an index outside the model's list.
inline const drv::DriverFontEntry* FontOf(const State& s, int i) {
  return i >= 0 && i < s.fontCount && i < drv::kMaxFonts ? &s.fonts[i] : nullptr;
}

// The option rows.
extern const std::span<const drv::OptionRow> kOptionRows;

// Models, fonts, fitting and measuring.
std::int16_t PsInitModel(RequestBlock& block);
std::int16_t PsTextMetrics(RequestBlock& block, std::int16_t font, drv::FontFit& fit);
std::int16_t PsMeasureText(RequestBlock& block, std::int16_t font, std::int32_t height, std::int32_t width,
                           std::int16_t driverWord, std::int16_t shade, std::int16_t rotation, const char* text);
std::int16_t PsQueryBarcodeUsable(RequestBlock& block);
// The point size of a height in thousandths of an inch, at least 1.
std::int32_t PointSize(std::int32_t height);
// The size a font is held in on the printer for point size p: the largest
// listed size not above p, the smallest when p is below them all; p itself
// for a font without sizes.
std::int32_t HeldSize(int font, std::int32_t p);

// Options.
std::int16_t PsNotesText(RequestBlock& block, std::int16_t line, std::string& text);

// Units and the path primitives that write only what changed.
std::int32_t PsToTenthPoints(RequestBlock& block, std::int32_t v);
std::int32_t PsToDeviceX(RequestBlock& block, std::int32_t v);
std::int32_t PsToDeviceY(RequestBlock& block, std::int32_t v);
// Tenths of a point as the program writes them: 1234 "123.4", -5 "-0.5".
std::string Tenths(std::int64_t v);
void PsNewPath(RequestBlock& block);
void PsStroke(RequestBlock& block);
void PsSetLineCap(RequestBlock& block, std::int16_t cap);
void PsSetLineWidth(RequestBlock& block, std::int32_t width);
void PsRotate(RequestBlock& block, std::int16_t rotation);
void PsPoint(RequestBlock& block, std::int32_t x, std::int32_t y, const char* op);
void PsMoveTo(RequestBlock& block, std::int32_t x, std::int32_t y);
void PsLineTo(RequestBlock& block, std::int32_t x, std::int32_t y);
void PsClosePath(RequestBlock& block);
// Resets the graphics-state cache: nothing written yet.
void ResetCache(State& s);

// A byte of field data as a PostScript string holds it: '(', ')' and '\'
// escaped, and the control bytes, which a printer's communication channel
// would take for its own (end of job, interrupt, flow control), as octal
// escapes; the interpreter reads back the byte itself.
void AppendStringByte(std::string& out, unsigned char c);
// Appends one unit of escaped data unless it would take out past kDataLimit;
// false when it did not fit.
bool AppendUnit(std::string& out, std::string_view unit);

// Job, stored format, label program and the client runs.
std::int16_t PsJobStart(RequestBlock& block);
std::int16_t PsJobEnd(RequestBlock& block);
std::int16_t PsLabelBegin(RequestBlock& block, std::uint16_t format);
std::int16_t PsLabelEnd(RequestBlock& block, std::uint16_t format);
std::int16_t PsSetPrintArea(RequestBlock& block, std::int32_t left, std::int32_t top, std::int32_t right,
                            std::int32_t bottom);
std::int16_t PsUsesStoredFormat(RequestBlock& block);
std::int16_t PsStoreFormat(RequestBlock& block);
std::int16_t PsPrintCopies(RequestBlock& block);

// Fields.
std::int16_t PsBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                   std::uint16_t shade, std::uint16_t colour);
std::int16_t PsRule(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                    std::uint16_t shade, std::uint16_t colour);
std::int16_t PsEmitRule(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                        std::uint16_t shade = 100);
std::int16_t PsEmitBoxOutline(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                              std::int32_t thickness);
std::int16_t PsText(RequestBlock& block, const drv::TextField& field);
std::int16_t PsBarcode(RequestBlock& block);

// Graphics.
std::int16_t PsGraphicBegin(RequestBlock& block, const drv::GraphicField& g);
std::int16_t PsGraphicRow(RequestBlock& block, const drv::GraphicRowField& row);
std::int16_t PsGraphicEnd(RequestBlock& block, const drv::GraphicField& g);
std::int16_t PsGraphicRecall(RequestBlock& block);

// Whether a field belongs to the pass now running: a constant one to the
// stored format, a variable one to a label.
inline bool PassWrites(const State& s, bool variable) { return drv::PassWrites(s, true, variable); }

}  // namespace ps
