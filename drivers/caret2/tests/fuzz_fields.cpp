// Fuzzes the field hooks with outside data: texts, bar codes and graphic
// rows of any content and size, on every model, inside a label.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/protocol.h"

namespace {

const char* const kModelNames[] = {"Zebra 90", "Zebra 140", "Brady 300s", "Zebra Stripe 300", "Zebra Stripe 500"};

// Stands in for the host when the driver calls back through block.next. An option request gets an
// empty string, written only if the buffer has room for its terminator, and every request gets 1.
std::int32_t Host(RequestBlock* block) {
  if (block->number == HOST_GET_OPTION) {
    auto* a = static_cast<OptionArgs*>(block->args);
    if (a->size > 0) a->value[0] = '\0';
  }
  return 1;
}

std::int32_t Send(std::vector<std::uint8_t>& state, std::uint16_t number, void* args) {
  RequestBlock block;
  block.state = state.data();
  block.head = DISPATCH;
  block.next = Host;
  block.number = number;
  block.args = args;
  return DISPATCH(&block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The fixed fields use bytes 0 to 11, the last read by word(10), so exactly 12 bytes leave an
  // empty text.
  if (size < 12) return 0;
  std::vector<std::uint8_t> state(static_cast<std::size_t>(Send(state, DRV_STATE_SIZE, nullptr)), 0);
  OpenArgs open{kModelNames[data[0] % 5], "FILE:"};
  Send(state, DRV_OPEN, &open);
  PrintAreaArgs area{data[1] * 10, data[2] * 10, 4000, 3000};
  Send(state, DRV_SET_PRINT_AREA, &area);
  Send(state, DRV_JOB_START, nullptr);
  PageGeometry g;
  g.requestedLength = 3000;
  LabelArgs label{1, 1, data[3], &g};
  Send(state, DRV_LABEL_BEGIN, &label);
  const std::string text(reinterpret_cast<const char*>(data + 12), size - 12);
  // Joins two bytes, low one first: 0x34, 0x12 give 0x1234, and a second byte of 0x80 or more
  // gives a negative number.
  const auto word = [&](int i) { return static_cast<std::int16_t>(data[i] | (data[i + 1] << 8)); };
  switch (data[4] % 3) {
    case 0: {
      FontSpec font;
      font.kind = 2;
      // Reads the byte as signed, so 200 becomes -56 and negative font indexes are tried too.
      font.index = static_cast<std::int16_t>(data[5] < 128 ? data[5] : data[5] - 256);
      font.height = word(6);
      font.averageWidth = word(8);
      TextArgs args{text.c_str(), &font, word(10), data[3], data[5], 0, data[6], static_cast<std::uint16_t>(word(8))};
      Send(state, DRV_TEXT, &args);
      break;
    }
    case 1: {
      BarcodeSpec desc;
      // Gives -1 to 21, so a negative symbology is also sent.
      desc.symbology = static_cast<std::int16_t>(data[5] % 23 - 1);
      desc.height = word(6);
      desc.moduleWidth = static_cast<std::int16_t>(data[8] % 16);
      desc.extent = word(9);
      desc.options = data[11];
      desc.textMode = data[11] % 4;
      // word(1) reuses the bytes that set the print area's origin, so position and area vary
      // together.
      BarcodeArgs args{text.c_str(), &desc, word(1), word(2), data[3], 0, data[4], static_cast<std::uint16_t>(word(9))};
      Send(state, DRV_BARCODE, &args);
      break;
    }
    default: {
      GraphicRequest req;
      req.width = word(6);
      req.height = 1;
      req.name = text.c_str();
      // Rounds the width up to whole bytes: 9 dots need 2. A zero or negative width gives an empty
      // row, whose data() may be null.
      std::vector<std::uint8_t> row(static_cast<std::size_t>(req.width > 0 ? (req.width + 7) / 8 : 0), 0x5A);
      req.bits = row.data();
      Send(state, DRV_GRAPHIC_RECALL, &req);
      Send(state, DRV_GRAPHIC_STORE_ROW, &req);
      break;
    }
  }
  Send(state, DRV_LABEL_END, &label);
  Send(state, DRV_JOB_END, nullptr);
  Send(state, DRV_CLOSE, nullptr);
  return 0;
}
