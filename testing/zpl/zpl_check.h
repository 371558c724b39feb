// ZPL output checked by independent tools: the ZPL renderer of tools/
// (zpl-renderer-js, installed by scripts/setup) draws a label into a PNG,
// netpbm turns that into a picture, zbarimg reads its bar codes back; and a
// "~DG" download in the printer bytes is turned back into the bitmap rows it
// carries.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "testing/command/command.h"
#include "testing/files/files.h"
#include "testing/netpbm/netpbm.h"

namespace testing_support {

// The tools these checks run, each found on PATH.
inline constexpr const char* kZplTools[] = {"node", "zbarimg", "pngtopnm", "ppmtopgm"};

// The first tool of the checks that this machine lacks, or empty.
inline std::string MissingZplTool() {
  for (const char* tool : kZplTools) {
    if (RunTool({"sh", "-c", std::string("command -v ") + tool}, false).exitCode != 0) return tool;
  }
  const std::filesystem::path renderer = std::filesystem::path(VTX_SOURCE_DIR) / "tools/node_modules/zpl-renderer-js";
  return std::filesystem::exists(renderer) ? "" : "zpl-renderer-js";
}

// Draws ZPL into png, a label of widthMm by heightMm at dpmm dots a
// millimetre; empty on success, else what the renderer said.
inline std::string RenderZpl(std::string_view zpl, const std::filesystem::path& png, double widthMm, double heightMm,
                             int dpmm) {
  const std::filesystem::path in = png.string() + ".zpl";
  std::ofstream(in, std::ios::binary) << zpl;
  const std::string source = VTX_SOURCE_DIR;
  const ToolRun run = RunTool({"node", source + "/drivers/caret2/tests/render_zpl.js", source + "/tools", in.string(),
                               png.string(), std::to_string(widthMm), std::to_string(heightMm), std::to_string(dpmm)},
                              true);
  if (run.started && run.exitCode == 0) return {};
  return run.output.empty() ? "the renderer did not run" : run.output;
}

// The picture in a PNG file, through netpbm.
inline Picture ReadPng(const std::filesystem::path& png) {
  const std::filesystem::path pgm = png.string() + ".pgm";
  RunTool({"sh", "-c", "pngtopnm '" + png.string() + "' | ppmtopgm > '" + pgm.string() + "'"}, false);
  return ReadNetpbm(ReadFileText(pgm));
}

// zbarimg's lines for a picture file ("CODE-128:VTX-1234" ...).
inline std::string DecodeBarcodes(const std::filesystem::path& picture) {
  return RunTool({"zbarimg", "--nodbus", "-q", picture.string()}, false).output;
}

// One "~DG" download: the bitmap rows it carries, each rowBytes long.
struct ZplDownload {
  int rowBytes = 0;
  int rows = 0;
  std::vector<std::uint8_t> bits;

  // The rows as a raw PBM, each a whole number of bytes wide.
  std::string Pbm() const {
    std::string out = "P4\n" + std::to_string(rowBytes * 8) + " " + std::to_string(rows) + "\n";
    out.append(bits.begin(), bits.end());
    return out;
  }
};

// The download of the graphic called name in the bytes: the header
// "~DG<name>,<bytes>,<bytes a row>," ends its line, then a line of hex digits
// a row. Empty when it is not there or a row line is not 2 x rowBytes digits.
inline ZplDownload FindDownload(std::string_view bytes, std::string_view name) {
  const std::string head = "~DG" + std::string(name) + ",";
  const std::size_t at = bytes.find(head);
  if (at == std::string_view::npos) return {};
  const std::string header(bytes.substr(at + head.size(), 16));
  char* end = nullptr;
  const long total = std::strtol(header.c_str(), &end, 10);
  const long rowBytes = *end == ',' ? std::strtol(end + 1, &end, 10) : 0;
  std::size_t line = bytes.find("\r\n", at);
  if (rowBytes <= 0 || total % rowBytes != 0 || line == std::string_view::npos) return {};
  ZplDownload d;
  d.rowBytes = static_cast<int>(rowBytes);
  d.rows = static_cast<int>(total / rowBytes);
  for (int y = 0; y < d.rows; ++y) {
    const std::size_t begin = line + 2;
    line = bytes.find("\r\n", begin);
    if (line == std::string_view::npos || line - begin != static_cast<std::size_t>(2 * rowBytes)) return {};
    for (std::size_t i = begin; i < line; i += 2) {
      d.bits.push_back(static_cast<std::uint8_t>(std::stoi(std::string(bytes.substr(i, 2)), nullptr, 16)));
    }
  }
  return d;
}

}  // namespace testing_support
