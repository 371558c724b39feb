// Fuzzes whole RJS jobs with outside data: pages that re-use the printer's
// page, copies the printer counts, and fields of any kind, size, place and
// content, one after another as the input lists them.
//   input: model and options, copies, pages, then fields of
//          kind, rotation, font or symbology, two 16-bit positions,
//          two 16-bit sizes, 16-bit variable word, data length, data
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/protocol.h"

namespace {

// Plays a byte string as one complete print job against the driver's request entry. Four leading
// bytes choose the options, the page size, the copies and the number of pages; the rest is a list
// of fields. That list is read from its start again for each page, so later pages repeat the
// fields of the first. The state size has to be asked before the open, and each page's fields go
// between its label begin and label end.
const char* const kPrinterModels[] = {"TX240/340", "260", "TR285", "2001", "TR1"};

struct Input {
  const std::uint8_t* at;
  const std::uint8_t* end;
  // Past the end this gives 0, so a field cut off by the end of the input is still sent, filled up
  // with zeros.
  std::uint8_t Byte() { return at < end ? *at++ : 0; }
  std::int16_t Word() { return static_cast<std::int16_t>(Byte() | (Byte() << 8)); }
};

struct Job {
  std::vector<std::uint8_t> state;
  int options = 0;

  static std::int32_t Host(RequestBlock* block) {
    if (block->number != HOST_GET_OPTION) return 1;
    auto* a = static_cast<OptionArgs*>(block->args);
    const int options = *static_cast<const int*>(static_cast<const void*>(block->host));
    std::string value;
    // The two options share one byte: 8 gives model 8 % 5 = 3, "2001", and has bit 3 set, so
    // waiting is on as well.
    if (std::string(a->key) == "Printer Model:") value = kPrinterModels[options % 5];
    if (std::string(a->key) == "Wait For Page Done:") value = (options & 8) ? "Yes" : "No";
    // copy answers how many characters it wrote, which is where the terminator belongs. A key
    // other than these two gets an empty value.
    if (a->size > 0) a->value[value.copy(a->value, static_cast<std::size_t>(a->size - 1))] = '\0';
    return 1;
  }
  // The host's block carries the options where the program's driver object goes.
  std::int32_t Send(std::uint16_t number, void* args = nullptr) {
    return SendRequest(state.data(), DISPATCH, Host, number, args, reinterpret_cast<sPrinterDriver*>(&options));
  }
};

void SendField(Job& job, Input& in) {
  const std::uint8_t kind = in.Byte();
  const auto rotation = static_cast<std::uint16_t>(in.Byte() % 5);
  const std::uint8_t indexByte = in.Byte();
  // Bytes from 128 on become negative, so 255 gives index -1, below the first font.
  const auto index = static_cast<std::int16_t>(indexByte < 128 ? indexByte : indexByte - 256);
  const std::int16_t x = in.Word(), y = in.Word(), w = in.Word(), h = in.Word();
  const auto variation = static_cast<std::uint16_t>(in.Word());
  // Up to 510 bytes, beyond the 300 at which the driver cuts field data.
  const std::size_t n = in.Byte() * 2u;
  std::string data;
  while (data.size() < n && in.at < in.end) {
    const std::uint8_t c = in.Byte();
    // The data travels as a C string, which a zero byte would end early.
    data += static_cast<char>(c ? c : 1);
  }
  switch (kind % 4) {
    case 0: {
      FontSpec font;
      font.kind = FontSpec::kDevice;
      font.index = index;
      // Bit 7 of the kind: sizes far beyond any label.
      const std::int32_t scale = (kind & 0x80) ? 60000 : 1;
      // The largest product, 32768 * 60000 = 1966080000, still fits 32 bits.
      font.height = h * scale;
      font.averageWidth = w * scale;
      font.driverWord = static_cast<std::int16_t>(kind >> 4);
      TextArgs args{data.c_str(), &font, x * scale, y * scale, rotation, 0, static_cast<std::uint16_t>(kind),
                    variation};
      job.Send(DRV_TEXT, &args);
      break;
    }
    case 1: {
      BarcodeSpec desc;
      // The remainder keeps the sign of index, so the symbology runs from -23 to 21.
      desc.symbology = static_cast<std::int16_t>(index % 23 - 1);
      desc.height = h;
      desc.moduleWidth = static_cast<std::int16_t>(w % 12);
      desc.extent = w;
      desc.options = kind;
      BarcodeArgs args{data.c_str(), &desc, x, y, rotation, 0, 0, variation};
      job.Send(DRV_BARCODE, &args);
      break;
    }
    case 2: {
      ShapeArgs bar{x, y, x + w, y + h, 0, 0, static_cast<std::uint16_t>(kind), variation};
      job.Send(DRV_BAR, &bar);
      break;
    }
    default: {
      GraphicRequest g;
      g.x0 = g.rowX = x;
      g.y0 = y;
      g.width = static_cast<std::int16_t>(w % 2048);
      g.height = static_cast<std::int16_t>(h % 64);
      g.name = "f";
      // Rows are rounded up to 16-bit words: 17 dots take 4 bytes. A width of 0 or less leaves the
      // row empty.
      std::vector<std::uint8_t> row(static_cast<std::size_t>(g.width > 0 ? (g.width + 15) / 16 * 2 : 0), 0xA5);
      g.bits = row.data();
      job.Send(DRV_GRAPHIC_STORE_BEGIN, &g);
      for (int r = 0; r < g.height; ++r) job.Send(DRV_GRAPHIC_STORE_ROW, &g);
      job.Send(DRV_GRAPHIC_STORE_END, &g);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  Job job;
  job.options = data[0];
  job.state.assign(static_cast<std::size_t>(job.Send(DRV_STATE_SIZE)), 0);
  OpenArgs open{"RJS Thermabar - 5 mil head", "FILE:"};
  if (job.Send(DRV_OPEN, &open) != 1) return 0;
  PageGeometry g;
  g.requestedWidth = 2000 + data[1] * 20;
  g.requestedLength = 1000 + data[1] * 40;
  GeometryArgs fit{&g};
  job.Send(DRV_FIT_PAGE, &fit);
  job.Send(DRV_JOB_START);
  PrintAreaArgs area{data[1], data[1], g.requestedWidth, g.requestedLength};
  for (int page = 1; page <= data[3] % 4 + 1; ++page) {
    // Each page starts at byte 4 again, so its fields meet the entries the page before left in the
    // field memory.
    Input in{data + 4, data + size};
    LabelArgs label{static_cast<std::uint16_t>(page), 1, static_cast<std::uint16_t>(data[2] % 8), &g};
    job.Send(DRV_LABEL_BEGIN, &label);
    job.Send(DRV_SET_PRINT_AREA, &area);
    while (in.at < in.end) SendField(job, in);
    job.Send(DRV_LABEL_END, &label);
  }
  job.Send(DRV_JOB_END);
  job.Send(DRV_CLOSE);
  return 0;
}
