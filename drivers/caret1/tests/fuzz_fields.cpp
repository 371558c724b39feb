// Fuzzes the driver with outside data: a job on a printer variant and dot
// density of the input's choosing, then fields of any content and size
// (texts, bar codes, bars, graphic rows and recalls) as the input lists
// them, each one a tag byte, eight bytes of numbers and its data up to a NUL.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "protocol/protocol.h"

namespace {

const char* const kVariants[] = {"Z-130", "Z-130RS", "Z-220"};
const char* const kDensities[] = {"High", "Low"};
const char* const kFormatModes[] = {"Yes", "Yes/Use Overlay"};

// Reading past the end is allowed: Byte gives 0 and Text gives an empty string, so a field cut
// short is still built, with zeros for its missing numbers.
struct Input {
  const std::uint8_t* at;
  const std::uint8_t* end;
  std::uint8_t Byte() { return at < end ? *at++ : 0; }
  std::int16_t Word() { return static_cast<std::int16_t>(Byte() | Byte() << 8); }
  // Steps over the NUL as well, so the next field starts at its own tag byte.
  std::string Text() {
    std::string out;
    while (at < end && *at != 0) out += static_cast<char>(*at++);
    if (at < end) ++at;
    return out;
  }
};

// Host gets no context of its own, so it reaches the input through this pointer, which must be set
// before the first Send.
Input* options = nullptr;

// Each known option takes one byte from the same cursor the fields use, so when and how often the
// driver asks shifts everything read afterwards.
std::int32_t Host(RequestBlock* block) {
  if (block->number != HOST_GET_OPTION) return 1;
  auto* a = static_cast<OptionArgs*>(block->args);
  const std::string key = a->key ? a->key : "";
  std::string value;
  if (key == "Zebra Model Number:") value = kVariants[options->Byte() % 3];
  if (key == "Dot Density:") value = kDensities[options->Byte() % 2];
  if (key == "Format During Printing:") value = kFormatModes[options->Byte() % 2];
  // An unknown key is answered with an empty string. A value too long for the buffer is cut and
  // still terminated.
  if (a->size > 0) std::snprintf(a->value, static_cast<std::size_t>(a->size), "%s", value.c_str());
  return 1;
}

std::int32_t Send(std::vector<std::uint8_t>& state, std::uint16_t number, void* args) {
  RequestBlock block{state.data(), DISPATCH, Host, number, args};
  return DISPATCH(&block);
}

// Takes at least the tag byte when input is left, which is what ends the caller's loop.
void Field(std::vector<std::uint8_t>& state, Input& in) {
  const std::uint8_t tag = in.Byte();
  const std::int16_t a = in.Word(), b = in.Word(), c = in.Word(), d = in.Word();
  const std::string data = in.Text();
  switch (tag % 5) {
    case 0: {
      FontSpec font;
      font.kind = FontSpec::kDevice;
      // Runs from -4 to 27, so negative indexes are tried too: tag 5 gives -4 and tag 250 gives
      // 27.
      font.index = static_cast<std::int16_t>(tag >> 3) - 4;
      font.height = c;
      font.averageWidth = d;
      TextArgs args{data.c_str(),
                    &font,
                    a,
                    b,
                    static_cast<std::uint16_t>(tag >> 6),
                    0,
                    static_cast<std::uint16_t>(c & 1 ? 100 : 0),
                    static_cast<std::uint16_t>(d)};
      Send(state, DRV_TEXT, &args);
      break;
    }
    case 1: {
      BarcodeSpec desc;
      // Runs from -1 to 21: tag 46 gives -1 and tag 91 gives 21.
      desc.symbology = static_cast<std::int16_t>(tag % 23 - 1);
      desc.height = c;
      // One number feeds two fields: d = 0x0123 gives module width 3 and extent 18. The extent can
      // be negative, the width cannot.
      desc.moduleWidth = static_cast<std::int16_t>(d & 15);
      desc.extent = static_cast<std::int16_t>(d >> 4);
      desc.options = tag;
      desc.textMode = static_cast<std::int16_t>(c & 3);
      desc.checkDigitMode = static_cast<std::int16_t>(d & 1);
      BarcodeArgs args{data.c_str(),
                       &desc,
                       a,
                       b,
                       static_cast<std::uint16_t>(tag >> 6),
                       0,
                       static_cast<std::uint8_t>(d >> 8),
                       static_cast<std::uint16_t>(c)};
      Send(state, DRV_BARCODE, &args);
      break;
    }
    case 2: {
      ShapeArgs shape{a, b, c, d, 0, 0, tag, static_cast<std::uint16_t>(tag & 1 ? kVariableImage : 0)};
      Send(state, DRV_BAR, &shape);
      break;
    }
    default: {
      GraphicRequest g;
      g.x0 = a;
      g.y0 = b;
      g.width = c;
      g.height = static_cast<std::int16_t>(d & 0xFF);
      g.name = data.c_str();
      // One row, rounded up to whole bytes: width 9 needs 2. A zero or negative width leaves the
      // row empty, though the request still carries that width.
      std::vector<std::uint8_t> row(static_cast<std::size_t>(c > 0 ? (c + 7) / 8 : 0), tag);
      g.bits = row.data();
      Send(state, tag % 5 == 3 ? DRV_GRAPHIC_RECALL : DRV_GRAPHIC_STORE_ROW, &g);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The setup below reads seven bytes itself, besides any that Host takes.
  if (size < 8) return 0;
  Input in{data, data + size};
  options = &in;
  std::vector<std::uint8_t> state(static_cast<std::size_t>(Send(state, DRV_STATE_SIZE, nullptr)), 0);
  OpenArgs open{in.Byte() & 1 ? "Zebra Model 130" : "Zebra Model 130/220", "FILE:"};
  // Results are ignored from here on, so later calls are made even after the driver refuses one.
  Send(state, DRV_OPEN, &open);
  PrintAreaArgs area{in.Byte() * 10, in.Byte() * 10, 4000, 3000};
  Send(state, DRV_SET_PRINT_AREA, &area);
  Send(state, DRV_JOB_START, nullptr);
  PageGeometry g;
  g.requestedLength = 3000;
  LabelArgs label{static_cast<std::uint16_t>(in.Word()), 1, static_cast<std::uint16_t>(in.Word()), &g};
  Send(state, DRV_LABEL_BEGIN, &label);
  while (in.at < in.end) Field(state, in);
  Send(state, DRV_LABEL_END, &label);
  Send(state, DRV_JOB_END, nullptr);
  Send(state, DRV_CLOSE, nullptr);
  return 0;
}
