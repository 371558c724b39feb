// Bar codes measured in printer dots, drawn as coarse monochrome bitmaps, and
// their human-readable text laid out in lines.
//
// A bar-code image keeps one BarcodeRenderContext. PrepareBarcode fills it
// from the image's record, data text and driver (encoding, width, text lines);
// BarcodeToBitmap, run right after it on the same context, draws the bars.
// Both use the program-wide encoder state of symbology.h.
//
// The bitmap is coarse: a pixel across is one bitmap unit (moduleWidth /
// unitsPerModule dots), the largest width every bar and space is a multiple
// of; its width is exactly widthUnits, so a box of widthDots dots prints
// every module at its own width. Rows follow the monochrome GDI sense: a 0
// bit is a bar, a 1 bit a space.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "kit/string/zstring.h"
#include "platform/bitmap/bitmap.h"
#include "print/fielddata/symbology/symbology.h"
#include "protocol/records.h"

class Printer;
class Transform;

// Render status.
enum BarcodeRenderStatus : int16_t {
  kRenderEmpty = -1,  // no data: nothing encoded
  kRenderReady = 0,
  kRenderSymbologyRefused = 1,
  kRenderDataRefused = 2,  // data refused, or too short for the UPC/EAN text
  kRenderTooLarge = 3,     // wider than a record's 16-bit width can hold
};

inline constexpr int kMaxTextLines = 5;
// The whole bitmap must fit one 64 KB block.
inline constexpr std::size_t kMaxBarcodeBitmapBytes = 65535;

struct BarcodeRenderContext {
  int16_t family = 0;       // on entry the symbology, then the encoder family; -1 refused
  int16_t option = 0;       // on entry the check-digit mode, then the encoding option
  uint8_t checkChar = 0;    // CheckChar after encoding
  int16_t ratio = 30;       // 20, 25 or 30: wide element 2, 2.5 or 3 narrow ones
  int16_t addOn = 0;        // 0 none, 1 two digits, 2 five digits
  int16_t moduleWidth = 1;  // narrow module in dots; Postnet: the resolution in dpi
  int16_t barHeight = 3;    // dots; Postnet: the tall bar
  int16_t lowHeight = 0;    // Postnet: the short bar; else the text band height
  int16_t widthDots = 0;    // the whole bar code
  int16_t textMode = 0;     // 2 x the record's textMode, + 1 for text set into the bars
  zString data;
  int16_t status = kRenderReady;
  int16_t ratioBase = 0;  // 30 for the ratio-based symbologies, else 0
  int16_t symbology = 0;
  int16_t mainWidth = 0;    // UPC/EAN symbol without add-on (dots)
  int16_t widthUnits = 0;   // the whole bar code in bitmap units
  int16_t bitmapWidth = 0;  // pixels
  int16_t bitmapRows = 1;
  int16_t textRows = 0;  // rows of the text band in the bitmap
  int16_t unitsPerModule = 1;
  int16_t addOnUnits = 0;
  int16_t guardUnits = 0;
  int16_t groupUnits = 0;
  int16_t centreUnits = 0;
  int16_t guardDots = 0;
  int16_t groupDots = 0;
  int16_t centreDots = 0;
  int16_t lineCount = 0;
  std::array<int16_t, kMaxTextLines> lineX{};
  int16_t lineY = 0;
  int16_t addOnLineY = 0;
  std::array<zString, kMaxTextLines> lineText{};
  std::array<int16_t, kMaxTextLines> lineWidth{};
  int16_t textHeight = 0;
  int16_t charWidth = 0;
  // What PrepareBarcode encoded: the modules, and the bitmap row they make
  // (widthUnits pixels, white after them). BarcodeToBitmap draws these, so
  // no other bar code prepared in between can change what it draws.
  ModuleRow modules;
  std::vector<uint8_t> row;
};

// Fills context for one bar code: record is the image's (its extent, and the
// size of its text font, are written back), driver the image's (null: no
// font fitting and one dot per thousandth of an inch), textTemplate the
// image's (UCC-128 text). data is the caller's copy of the text; Codabar and
// MSI check characters are added to it. Answers the status, except that empty
// data answers 0 with status -1.
int16_t PrepareBarcode(BarcodeSpec& desc, Printer* driver, std::string_view textTemplate, zString& data,
                       BarcodeRenderContext& context);

// The bars of a context that PrepareBarcode made ready, as a monochrome
// bitmap of bitmapWidth x bitmapRows; the null handle when the data did not
// encode or the bitmap would need 64 KB or more.
win::UniqueBitmap BarcodeToBitmap(BarcodeRenderContext& context);

// The bytes BarcodeToBitmap needs for the context's bitmap (rows of whole
// 16-bit words), and whether that passes the one 64 KB block a bitmap may
// take: a bar code the host must draw is then in error, never left out
// silently. A printer that draws the symbology itself is not concerned.
std::size_t BarcodeBitmapBytes(const BarcodeRenderContext& context);
bool BarcodeBitmapTooLarge(const BarcodeRenderContext& context);

// Postnet bars of modules (1 tall, 0 short) at resolution dpi: answers the
// width in dots and, when row is given, draws one row into it: mode 0 only
// the tall bars, mode 1 every bar.
int32_t PostnetBars(int spaceColour, int barColour, int32_t dpi, const ModuleRow& modules, std::span<uint8_t> row,
                    int mode);

// Pixels of one row, most significant bit first, packed through an
// accumulator and stored a byte at a time; bytes past the row are dropped.
struct PixelWriter {
  std::span<uint8_t> row;
  std::size_t bits = 0;      // pixels emitted
  uint64_t accumulator = 0;  // pixels not yet stored, the latest lowest
  unsigned pending = 0;      // how many

  void EmitPixels(int colour, std::size_t count) {
    const uint64_t fill = colour != 0 ? ~uint64_t{0} : 0;
    for (; count > 32; count -= 32) EmitBits(fill, 32);
    EmitBits(fill, static_cast<unsigned>(count));
  }
  // The low n bits of pattern (n at most 32), the highest first; 1 white.
  void EmitBits(uint64_t pattern, unsigned n) {
    accumulator = accumulator << n | (pattern & ((uint64_t{1} << n) - 1));
    pending += n;
    bits += n;
    if (pending < 8) return;
    std::size_t at = (bits - pending) / 8;
    if (at + 5 <= row.size()) {
      // Room for every byte this can store: no check per byte.
      uint8_t* out = row.data() + at;
      do {
        pending -= 8;
        *out++ = static_cast<uint8_t>(accumulator >> pending);
      } while (pending >= 8);
      return;
    }
    while (pending >= 8) {
      pending -= 8;
      if (at < row.size()) row[at] = static_cast<uint8_t>(accumulator >> pending);
      ++at;
    }
  }
};
// Sets (colour 1) or clears (colour 0) count pixels from pixel start; pixels
// outside the row are left alone.
void FillBitSpan(int colour, int32_t start, int32_t count, std::span<uint8_t> row);
// White over the add-on and over the UPC/EAN digit groups.
void WhitenAddOn(const BarcodeRenderContext& context, std::span<uint8_t> row);
void WhitenDigits(const BarcodeRenderContext& context, std::span<uint8_t> row);

// 1 when the driver neither lists the record's symbology nor takes bitmaps.
int16_t HostMustDrawBarcode(const BarcodeSpec& desc, Printer* driver);

// The human-readable text, run by PrepareBarcode in this order. The first and
// the last answer 6 when the data is shorter than the UPC/EAN layout needs.
int16_t UpcEanTextGeometry(const Transform& transform, BarcodeRenderContext& context);
void BarcodeTextLines(BarcodeSpec& desc, Printer* driver, BarcodeRenderContext& context);
int16_t BarcodeTextPieces(const BarcodeSpec& desc, Printer* driver, std::string_view textTemplate,
                          BarcodeRenderContext& context);
// The width in dots of text in the record's text font: measured by the driver
// for a variable-pitch font, else charWidth per character.
int16_t TextLineWidth(const BarcodeSpec& desc, Printer* driver, const BarcodeRenderContext& context,
                      std::string_view text);
