// The raster block of a downloaded graphic, read back: its header and its
// rows, and the rows as the printer lays them across the label.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drivers/bang/tests/bang_fixture.h"

namespace bangtest {

struct Raster {
  bool valid = false;
  int dotTime = 0;
  int count = 0;                  // the header's row count
  std::vector<std::string> rows;  // as sent, rowBytes each
};

// The raster block that makes up all of out, with rows of rowBytes bytes.
inline Raster ReadRaster(const std::string& out, int rowBytes) {
  Raster r;
  if (out.size() < 6 || out[0] != 0x23 || out[4] != 0x00 || out[5] != 0x01) return r;
  r.dotTime = static_cast<unsigned char>(out[1]);
  r.count = static_cast<unsigned char>(out[2]) << 8 | static_cast<unsigned char>(out[3]);
  if (out.size() != 6 + static_cast<std::size_t>(r.count) * rowBytes) return r;
  for (int i = 0; i < r.count; ++i) r.rows.push_back(out.substr(6 + static_cast<std::size_t>(i) * rowBytes, rowBytes));
  r.valid = true;
  return r;
}

// A row as the label shows it, first dot (at the left offset) in the most
// significant bit: the printer lays a row's bytes from the far end of the
// head towards the left offset.
inline std::string LabelOrder(std::string row) { return std::string(row.rbegin(), row.rend()); }

class RasterTest : public Bang {
 protected:
  // Opens the model for a job of 4 by length thousandths, in which the
  // print program downloads the label's graphics before its label begin.
  void InJob(const char* model, std::map<std::string, std::string> options = {}, std::int32_t length = 1000) {
    Reopen(model, std::move(options));
    geometry.requestedLength = length;
    FitPage(4000, length);
    JobStart();
    host.TakeOutput();
  }
  // Downloads a graphic whose every row is rows[y % rows.size()].
  std::string Download(GraphicRequest g, const std::vector<std::vector<std::uint8_t>>& rows) {
    std::vector<std::uint8_t> bits;
    for (int y = 0; y < g.height; ++y) {
      std::vector<std::uint8_t> row = rows[static_cast<std::size_t>(y) % rows.size()];
      row.resize(static_cast<std::size_t>(g.rowBytes), 0);
      bits.insert(bits.end(), row.begin(), row.end());
    }
    return StoreGraphic(g, bits, g.rowBytes);
  }
};

}  // namespace bangtest
