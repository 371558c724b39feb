// COMMALBL, the EPL2 driver: its state and its hooks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "drivers/framework/framework.h"

namespace comma {

inline constexpr std::uint16_t kFixedSize = 1740;
inline constexpr int kGraphicSlots = 30;
// The most characters of field data a command carries, escapes included.
inline constexpr std::size_t kFieldTextMax = 99;

// What the driver keeps beyond its plain fields: the field data of the
// command being built, and the graphic downloads that arrive while the form
// is being stored (the printer takes no GM inside a form), written once the
// form ends.
struct Work : drv::DriverObject {
  std::string fieldText;
  std::string heldGraphics;
};

// The driver-private part of the state block, after the common part.
struct State : drv::DriverState {
  std::int16_t modelCode;      // 1 LP-2142, else LP-2144
  std::int16_t speedSetting;   // "S%d"
  std::int16_t darknessLevel;  // "D%d"
  std::int16_t memoryKb;
  std::int16_t formOpen;    // the form "FORM" is being stored
  std::int16_t formEnded;   // the form was stored in this job
  std::int16_t standAlone;  // "Output Method:" "Stand alone"
  std::int16_t declaredVars;
  std::int16_t usedVars;
  std::uint16_t storedGraphics[kGraphicSlots];  // whole graphic ids stored in this job
  std::int16_t storedCount;
};

inline State& S(RequestBlock& block) { return drv::StateOf<State>(block); }
inline Work& WorkOf(RequestBlock& block) { return drv::ObjectOf<Work>(block); }

// The option rows.
extern const std::span<const drv::OptionRow> kOptionRows;

// Models, fonts and fitting.
std::int16_t CommaInitModel(RequestBlock& block);
std::int16_t CommaTextMetrics(RequestBlock& block, std::int16_t font, drv::FontFit& fit);
std::int16_t CommaBarcodeMetrics(RequestBlock& block, std::int16_t symbology, drv::BarcodeFit& fit);
// A size in whole cells as the printer's multipliers give them: 1, 2, 3, 4
// or 8, the nearest cell count rounded into that set.
std::int32_t CellMultiplier(std::int32_t size, std::uint16_t cell);

// Options.
std::int16_t CommaApplyOption(RequestBlock& block, std::int16_t index, std::int32_t value);
std::int16_t CommaNotesText(RequestBlock& block, std::int16_t line, std::string& text);

// Units, job, form and label commands, client runs.
std::int32_t CommaToDeviceX(RequestBlock& block, std::int32_t x);
std::int32_t CommaToDeviceY(RequestBlock& block, std::int32_t y);
// Thousandths of an inch to dots, rounded: undoes the framework's
// truncating conversion from dots.
std::int32_t RoundToDots(std::int64_t thousandths, std::uint16_t dpi);
std::int16_t CommaJobStart(RequestBlock& block);
std::int16_t CommaJobEnd(RequestBlock& block);
void CommaFormBegin(RequestBlock& block);
void CommaFormEnd(RequestBlock& block);
std::int16_t CommaLabelBegin(RequestBlock& block, std::uint16_t format);
std::int16_t CommaLabelEnd(RequestBlock& block, std::uint16_t format);
std::int16_t CommaStoreFormat(RequestBlock& block);
std::int16_t CommaPrintCopies(RequestBlock& block);
std::int16_t CommaPrintLabel(RequestBlock& block);
std::int16_t CommaErrorText(RequestBlock& block, std::int16_t code, std::string& text);

// Where a field goes (by output method, mode and variability), form
// variables and field data.
enum class FieldKind { Rule, Field, Graphic };
enum class Place { Nothing, Write, InForm, Declare, Reference };
Place PlaceOf(const State& s, FieldKind kind, bool variable);
// Opens the form for a field that goes into it; answers the place.
Place OpenFor(RequestBlock& block, FieldKind kind, bool variable);
// Where a text or a bar code goes: the form opened for it, and the variable
// declared that the stored format only names (then Nothing follows).
Place FieldPlace(RequestBlock& block, bool variable, const char* prompt, std::size_t length);
// Declares the next form variable ("Text variable" or "Barcode variable")
// with the length of the field's data as it came in.
void DeclareVariable(RequestBlock& block, const char* prompt, std::size_t length);
// The number of the variable a field refers to, declared first when it was
// not yet; -1 once the printer's hundred variables are used up.
int ReferenceVariable(RequestBlock& block, const char* prompt, std::size_t length);
// Writes a field command: its head, then the form variable it refers to
// (for a reference) or its quoted field text.
void SendField(RequestBlock& block, const std::string& head, Place place, const char* prompt, std::size_t length);
// The field data as a command carries it: '"' and '\' escaped, CR and LF
// left out, cut at kFieldTextMax characters with every escape pair whole.
std::string FieldText(std::string_view data);
// Fills text with fill up to n characters, then ends it at n.
void CommaPadField(std::string& text, char fill, std::size_t n);

// Field commands.
std::int16_t CommaBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                      std::uint16_t shade, std::uint16_t colour);
std::int16_t CommaEmitRule(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
std::int16_t CommaRuleBox(RequestBlock& block, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                          std::int32_t thickness, std::uint16_t shade);
std::int16_t CommaText(RequestBlock& block, const drv::TextField& field);
std::int16_t CommaBarcode(RequestBlock& block);

// Graphics: PCX files stored in the printer.
std::int16_t CommaFileGraphicBegin(RequestBlock& block, const drv::FileGraphicRecord& record);
std::int16_t CommaFileGraphicData(RequestBlock& block, const drv::FileGraphicRecord& record);
std::int16_t CommaFileGraphicEnd(RequestBlock& block, const drv::FileGraphicRecord& record);
bool CommaGraphicIsStored(const State& s, std::uint16_t id);
bool CommaRememberGraphic(State& s, std::uint16_t id);
void CommaForgetGraphics(RequestBlock& block);
// Printer bytes of a graphic download: held while the form is being stored.
void GraphicBytes(RequestBlock& block, std::string_view bytes);

}  // namespace comma
