// PostScript graphics: a download becomes a procedure "VX_" and the
// graphic's name that paints the bitmap with imagemask; a recall places it.
// The rows are kept in an array of strings, none longer than an interpreter
// takes, which the procedure hands to imagemask one by one.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "drivers/ps/ps.h"

namespace ps {

using namespace std::string_view_literals;

namespace {

// The graphic's name as part of a PostScript name: its letters and digits.
std::string NamePart(const char* name) {
  std::string out;
  for (const char* c = name ? name : ""; *c; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c)) || *c == '_') out += *c;
  }
  return out;
}

std::string& DownloadName(RequestBlock& block) { return WorkOf(block).downloadName; }

// A row of the bitmap as hexadecimal digits, a new string begun first when
// the row would take the open one past the longest string. Bytes beyond
// the available ones are blank.
void WriteRow(RequestBlock& block, const std::uint8_t* bits, std::size_t available) {
  State& s = S(block);
  const auto bytes = static_cast<std::size_t>(s.downloadRowBytes);
  if (!bits) available = 0;
  if (s.stringBytes > 0 && static_cast<std::size_t>(s.stringBytes) + bytes > kMostStringBytes) {
    drv::EmitBytes(block, "> <\r\n"sv);
    s.stringBytes = 0;
  }
  std::string& text = WorkOf(block).commandText;
  text.clear();
  static constexpr char kHex[] = "0123456789abcdef";
  for (std::size_t i = 0; i < bytes; ++i) {
    const std::uint8_t b = i < available ? bits[i] : 0;
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  text += "\r\n";
  drv::EmitBytes(block, text);
  s.stringBytes += s.downloadRowBytes;
  ++s.downloadRows;
}

// Ends the rows (blank ones for any the download still owes, so that the
// procedure always finds its whole bitmap) and defines the procedure, whose
// every call starts at the first string.
void CloseDownload(RequestBlock& block) {
  State& s = S(block);
  if (!s.downloadOpen) return;
  while (s.downloadRows < s.downloadHeight) WriteRow(block, nullptr, 0);
  const std::string& name = DownloadName(block);
  const long w = s.downloadRowBytes * 8L, h = s.downloadHeight;
  drv::EmitBytes(block, "> ] def\r\n"sv);
  drv::SendCommand(block, "/VX_%s { /VX_%s_n 0 def  %ld %ld %s [%ld 0 0 -%ld 0 %ld] ", name.c_str(), name.c_str(), w, h,
                   "true", w, h, h);
  drv::SendCommand(block, "{ VX_%s_d VX_%s_n get /VX_%s_n VX_%s_n 1 add def } imagemask\r\n", name.c_str(),
                   name.c_str(), name.c_str(), name.c_str());
  drv::EmitBytes(block, "} bind def\r\n"sv);
  s.downloadOpen = 0;
}

void OpenDownload(RequestBlock& block, const drv::GraphicField& g) {
  CloseDownload(block);
  State& s = S(block);
  DownloadName(block) = NamePart(g.name);
  s.downloadOpen = 1;
  s.downloadRows = 0;
  s.downloadHeight = std::max<std::int32_t>(g.heightDots, 0);
  s.downloadRowBytes = (std::max<std::int32_t>(g.widthDots, 0) + 7) / 8;
  s.stringBytes = 0;
  drv::SendCommand(block, "/VX_%s_d [ <\r\n", DownloadName(block).c_str());
}

// Translates to the lower left corner, scales to the image size, calls the
// procedure and resets the matrix; 0 for an image too small to scale.
std::int16_t Place(RequestBlock& block, const drv::GraphicField& g) {
  const State& s = S(block);
  const std::int64_t wp = (std::max<std::int32_t>(g.widthDots, 0) + 7) / 8 * 8;
  const std::int64_t h = std::max<std::int32_t>(g.heightDots, 0);
  const std::int64_t sx = s.imageDpiX ? wp * 720 / s.imageDpiX : 0;
  const std::int64_t sy = s.imageDpiY ? h * 720 / s.imageDpiY : 0;
  if (sx < 1 || sy < 1) return 0;
  const std::int32_t tx = PsToDeviceX(block, g.x0), ty = PsToDeviceY(block, g.y1);
  drv::SendCommand(block, " %s %s translate  %s %s scale  VX_%s ", Tenths(tx).c_str(), Tenths(ty).c_str(),
                   Tenths(sx).c_str(), Tenths(sy).c_str(), NamePart(g.name).c_str());
  drv::EmitBytes(block, "initmatrix\r\n"sv);
  return -1;
}

}  // namespace

std::int16_t PsGraphicBegin(RequestBlock& block, const drv::GraphicField& g) {
  PsRotate(block, 0);
  PsStroke(block);
  const State& s = S(block);
  if (s.mode == drv::kModeLabel) return Place(block, g);
  if (s.mode == drv::kModeStoredFormat) OpenDownload(block, g);
  return -1;
}

std::int16_t PsGraphicRow(RequestBlock& block, const drv::GraphicRowField& row) {
  if (S(block).downloadOpen) WriteRow(block, row.bits, static_cast<std::size_t>(std::max(row.widthDots + 7, 0) / 8));
  return 0;
}

std::int16_t PsGraphicEnd(RequestBlock& block, const drv::GraphicField&) {
  CloseDownload(block);
  return 0;
}

// A recall places the stored procedure whether it comes inside the stored
// format or inside a label, and leaves the mode and the variable flag as it
// found them.
std::int16_t PsGraphicRecall(RequestBlock& block) {
  State& s = S(block);
  const std::uint8_t mode = s.mode, variable = s.dataFlag;
  s.mode = drv::kModeLabel;
  s.dataFlag = 0;
  const std::int16_t r = drv::GraphicRecall(block);
  s.mode = mode;
  s.dataFlag = variable;
  return r;
}

}  // namespace ps
