// Reading graphics files (.BMP, .PCX) into monochrome bitmaps, and the PCX
// run-length code both ways (read here, written for printers that take
// graphics as PCX data).
//
// Every size, count and offset in a file is checked against the data before
// it is used; sizes are computed in 64 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/bitmap/bitmap.h"

// Load errors, as a graphic keeps them (0 is none).
inline constexpr std::int16_t kPcxNotMonochrome = 2;  // not one plane of one bit per pixel
inline constexpr std::int16_t kPcxTooLarge = 3;       // data over 32767 bytes or bitmap over 65535
inline constexpr std::int16_t kPcxBadHeader = 4;      // header short, empty or negative size, bad fields
inline constexpr std::int16_t kPcxNoData = 5;         // nothing after the header
// A graphics file that gave no picture for any other reason: it could not be
// opened, it is not a BMP this reader takes, or its extension is neither
// BMP nor PCX.
inline constexpr std::int16_t kGraphicUnreadable = 6;

// The outcome of reading a graphics file.
struct BitmapFileResult {
  std::optional<win::Bitmap> bitmap;  // monochrome, set exactly when error is 0
  std::int16_t error = 0;
  // False when the file could not be opened (a PCX graphic then keeps the
  // error code it had; error is kGraphicUnreadable all the same).
  bool opened = false;
  bool ok() const { return error == 0 && bitmap.has_value(); }
};

// By the last three characters of name, in any case: "BMP" or "PCX"; any
// other name gives kGraphicUnreadable. name is a path as written in a design
// (a DOS path, mapped with win::LinuxPath). Only regular files are opened.
BitmapFileResult LoadBitmapFile(std::string_view name);
BitmapFileResult LoadBmpFile(const std::filesystem::path& path);
BitmapFileResult LoadPcxFile(const std::filesystem::path& path);

// BMP: Windows (40-byte and later headers) and OS/2 (12-byte header) files of
// 1, 4, 8 and 24 bits per pixel, uncompressed, RLE8 (8 bits) and RLE4 (4
// bits), bottom-up or (uncompressed) top-down. A pixel is white when its
// luminance 0.299 R + 0.587 G + 0.114 B is at least half of full scale.
// Pixels that an RLE stream skips take palette colour 0. Errors:
// kGraphicUnreadable.
BitmapFileResult LoadBmp(std::span<const std::uint8_t> file);

// PCX: the whole file. The header is checked in the order of the error
// codes: kPcxBadHeader (also for bytes per line of 0 or less, and for a width
// or height below 1), kPcxNotMonochrome, kPcxTooLarge, kPcxNoData. A stream
// that ends early leaves the rest of the picture clear (black).
BitmapFileResult LoadPcx(std::span<const std::uint8_t> file);

// The PCX header fields that are read or written.
inline constexpr std::size_t kPcxHeaderSize = 128;
struct PcxHeader {
  std::uint8_t manufacturer = 10;
  std::uint8_t version = 2;
  std::uint8_t encoding = 1;
  std::uint8_t bitsPerPixel = 1;
  std::int16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  std::int16_t hRes = 0, vRes = 0;
  std::uint8_t planes = 1;
  std::int16_t bytesPerLine = 0;
  // Width and height in 16-bit arithmetic, as the format defines them.
  std::int16_t Width() const { return static_cast<std::int16_t>(xMax - xMin + 1); }
  std::int16_t Height() const { return static_cast<std::int16_t>(yMax - yMin + 1); }
};
// Nothing when fewer than 128 bytes are given.
std::optional<PcxHeader> ReadPcxHeader(std::span<const std::uint8_t> file);

// A run that continues from one scan line into the next.
struct PcxRun {
  std::uint8_t value = 0;
  int count = 0;
};

// Decodes one scan line of row.size() bytes (the bytes per line) from
// source, first finishing the pending run; what is left of the run that
// completes the line stays pending. Answers the bytes of source consumed, or
// -2 when the source ended before the line was complete (the bytes decoded
// so far are written). A run byte of 0xC0 (a count of 0) writes nothing.
std::ptrdiff_t DecodePcxRow(PcxRun& pending, std::span<std::uint8_t> row, std::span<const std::uint8_t> source);

// The largest PCX stream a printer request can carry (its length is 16-bit).
inline constexpr std::size_t kMaxPcxStream = 65535;

// Encodes a monochrome bitmap as a PCX file: header (version 2, palette
// black and white, bytes per line (width + 7) / 8, not made even), then each
// row run-length coded with every byte inverted; runs never cross a row.
// Nothing when the bitmap is not monochrome or the stream would exceed
// kMaxPcxStream bytes.
std::optional<std::vector<std::uint8_t>> BitmapToPcx(const win::Bitmap& bitmap);
std::optional<std::vector<std::uint8_t>> BitmapToPcx(win::HBITMAP bitmap);

// The picture of a whole PCX file held in memory (the embedded graphic of a
// bitmap image made from PCX bytes). Nothing when the data are shorter than
// the header or hold more than 65535 bytes after it, for a width or height
// below 1, bits per pixel other than 1, planes other than 1, the
// manufacturer byte 0x80 or more, bytes per line of 0 or less, or a bitmap
// of more than 65535 bytes. Decoded with the header's bytes per line into
// word-aligned rows; a stream that ends early leaves the rest clear.
std::optional<win::Bitmap> PictureFromPcx(std::span<const std::uint8_t> data);
