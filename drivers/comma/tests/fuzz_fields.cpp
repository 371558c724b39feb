// Fuzzes the field hooks with outside data: texts and bar codes of any
// content and length, bars, graphic downloads and recalls, on both models
// and both output methods, in a stored format and in labels. Every command
// the driver writes must stay one line: field data never ends one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "testing/driverhost/driver_host.h"

namespace {

// The bytes the fuzzer hands over, read front to back.
struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  std::int16_t Word() { return static_cast<std::int16_t>(Byte() | (Byte() << 8)); }
  std::string Text() {
    const std::size_t n = std::min<std::size_t>(Byte() * 2u, size);
    std::string t(reinterpret_cast<const char*>(data), n);
    data += n;
    size -= n;
    return t;
  }
};

// Every line a field writes is one command of its own: field data never
// ends a line or starts another. A stored graphic's PCX bytes are the
// fuzzer's and are not read.
[[noreturn]] void Fail(const char* why, std::string_view out) {
  std::fprintf(stderr, "%s: %.*s\n", why, static_cast<int>(out.size()), out.data());
  std::abort();
}

void CheckLines(const std::string& out, bool graphics) {
  if (graphics) return;
  if (out.find('\r') != std::string::npos) Fail("a CR", out);
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t end = out.find('\n', at);
    if (end == std::string::npos || end == at) Fail("an empty or open line", out);
    const std::string_view line(out.data() + at, end - at);
    if (std::string_view("ABLVFG").find(line[0]) == std::string_view::npos) Fail("not a command", line);
    if ((line[0] == 'A' || line[0] == 'B') && line.back() != '"' && line.find(",V") == std::string_view::npos)
      Fail("a field line without its data", line);
    at = end + 1;
  }
}

void Field(drivertest::DriverHost& host, Input& in) {
  const std::uint16_t variation = (in.Byte() & 1) ? 0xFFFF : 0;
  const std::string text = in.Text();
  switch (in.Byte() % 4) {
    case 0: {
      FontSpec font;
      font.kind = FontSpec::kDevice;
      font.index = static_cast<std::int16_t>(static_cast<std::int8_t>(in.Byte()) % 7);
      font.height = in.Word();
      font.averageWidth = in.Word();
      TextArgs args{text.c_str(), &font, in.Word(), in.Word(), in.Byte(), 0, 100, variation};
      host.Send(DRV_TEXT, &args);
      CheckLines(host.TakeOutput(), false);
      break;
    }
    case 1: {
      BarcodeSpec desc;
      desc.symbology = static_cast<std::int16_t>(in.Byte() % 23) - 1;
      desc.height = in.Word();
      desc.moduleWidth = in.Word();
      desc.options = in.Byte();
      BarcodeArgs args{text.c_str(), &desc, in.Word(), in.Word(), in.Byte(), 0, 0, variation};
      host.Send(DRV_BARCODE, &args);
      CheckLines(host.TakeOutput(), false);
      break;
    }
    case 2: {
      ShapeArgs bar{in.Word(), in.Word(), in.Word(), in.Word(), 0, 0, 100, variation};
      host.Send(DRV_BAR, &bar);
      CheckLines(host.TakeOutput(), false);
      break;
    }
    default: {
      GraphicRequest g;
      g.recordId = in.Word();
      g.x0 = in.Word();
      g.y0 = in.Word();
      g.pcxData = reinterpret_cast<const std::uint8_t*>(text.data());
      g.pcxLength = static_cast<std::uint16_t>(text.size());
      if (in.Byte() & 1) {
        host.Send(DRV_GRAPHIC_RECALL, &g);
      } else {
        host.Send(DRV_GRAPHIC_STORE_BEGIN, &g);
        g.chunk = g.pcxData;
        g.chunkLength = g.pcxLength;
        host.Send(DRV_GRAPHIC_STORE_ROW, &g);
        host.Send(DRV_GRAPHIC_STORE_END, &g);
      }
      CheckLines(host.TakeOutput(), true);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  drivertest::DriverHost host(DISPATCH);
  const std::uint8_t setup = in.Byte();
  if (setup & 2) host.options = {{"Output Method:", "Stand alone"}};
  if (host.Open((setup & 1) ? "Eltron LP-2142" : "Eltron LP-2144") != 1) return 0;
  PrintAreaArgs area{in.Byte() * 10, in.Byte() * 10, 4000, 3000};
  host.Send(DRV_SET_PRINT_AREA, &area);
  host.Send(DRV_JOB_START);
  PageGeometry geometry;
  geometry.requestedWidth = 1000 + in.Byte() * 12;
  geometry.requestedLength = 3000;
  LabelArgs format{0, 1, 0, &geometry};
  host.Send(DRV_FORMAT_BEGIN, &format);
  host.TakeOutput();
  for (int i = 0; i < 3 && in.size > 0; ++i) Field(host, in);
  host.Send(DRV_FORMAT_END, &format);
  for (std::uint16_t page = 1; page <= 2 && in.size > 0; ++page) {
    LabelArgs label{page, 1, static_cast<std::uint16_t>(in.Byte()), &geometry};
    host.Send(DRV_LABEL_BEGIN, &label);
    host.TakeOutput();
    for (int i = 0; i < 4 && in.size > 0; ++i) Field(host, in);
    host.Send(DRV_LABEL_END, &label);
    host.TakeOutput();
  }
  host.Send(DRV_JOB_END);
  host.TakeOutput();
  return 0;
}
