// Fuzzes the TEC field hooks with outside data: texts, bar codes and graphic
// rows of any content and size, on every sub-type and both framings, in the
// stored format and in a label. Whatever the data, no byte of it may frame a
// command: every command the driver writes opens, separates and closes once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "protocol/protocol.h"

namespace {

const char* const kModels[] = {"TEC B-30",         "TEC B-65",     "TEC B-400 Series",
                               "TEC B-600 Series", "C.Itoh CT-40", "C.Itoh CT-60"};

struct Run {
  std::vector<std::uint8_t> state;
  std::string out;
  bool standard = false;
};
Run* run = nullptr;

std::int32_t Host(RequestBlock* block) {
  if (block->number == HOST_WRITE) {
    const auto* w = static_cast<const WriteArgs*>(block->args);
    run->out.append(w->bytes, w->length < 0 ? std::char_traits<char>::length(w->bytes) : std::size_t(w->length));
  } else if (block->number == HOST_GET_OPTION) {
    auto* a = static_cast<OptionArgs*>(block->args);
    const bool framing = std::string_view(a->key) == "Communication Mode:";
    std::snprintf(a->value, static_cast<std::size_t>(a->size), "%s", framing && run->standard ? "Standard" : "");
  }
  return 1;
}

std::int32_t Send(std::uint16_t number, void* args) {
  return SendRequest(run->state.data(), DISPATCH, Host, number, args, nullptr);
}

// In Mainframe framing every "{" opens a frame that a "|}" closes before the
// next one opens ("|{" goes on with a second command in the same frame, as
// the label size does); nothing stands between frames but line breaks.
void CheckFrames(const std::string& out) {
  int open = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '{') {
      if (open) std::abort();
      open = 1;
    } else if (out[i] == '|') {
      if (!open || i + 1 >= out.size() || (out[i + 1] != '}' && out[i + 1] != '{')) std::abort();
      open = out[i + 1] == '{';
      ++i;
    } else if (out[i] == '}' || (!open && out[i] != '\n')) {
      std::abort();
    }
  }
  if (open) std::abort();
}

// The fuzzer's bytes, taken from the front as the fields need them; what is
// left is the field data.
struct Input {
  const std::uint8_t* at;
  std::size_t left;
  std::uint8_t Byte() {
    if (left == 0) return 0;
    --left;
    return *at++;
  }
  std::int16_t Word() { return static_cast<std::int16_t>(Byte() | Byte() << 8); }
  std::string Rest() { return std::string(reinterpret_cast<const char*>(at), left); }
};

void SendText(Input& in, const std::string& text) {
  FontSpec font;
  font.kind = 2;
  const std::uint8_t pick = in.Byte();
  font.index = static_cast<std::int16_t>(static_cast<std::int8_t>(pick) % 16);
  font.driverWord = static_cast<std::int16_t>(pick >> 4);
  font.height = in.Word();
  font.averageWidth = in.Word();
  TextArgs args;
  args.text = text.c_str();
  args.font = &font;
  args.x = in.Word();
  args.y = in.Word();
  args.rotation = pick & 3;
  args.shade = in.Byte();
  args.variation = static_cast<std::uint16_t>(in.Word());
  Send(DRV_TEXT, &args);
}

void SendBarcode(Input& in, const std::string& text) {
  BarcodeSpec desc;
  desc.symbology = static_cast<std::int16_t>(in.Byte() % 23 - 1);
  desc.height = in.Word();
  desc.moduleWidth = in.Byte();
  desc.options = in.Byte();
  desc.textMode = static_cast<std::int16_t>(in.Byte() % 3);
  BarcodeArgs args;
  args.data = text.c_str();
  args.desc = &desc;
  args.x = in.Word();
  args.y = in.Word();
  args.rotation = in.Byte() & 3;
  args.variation = static_cast<std::uint16_t>(in.Word());
  Send(DRV_BARCODE, &args);
}

void SendGraphic(Input& in, const std::string& bits) {
  GraphicRequest g;
  g.x0 = in.Word();
  g.y0 = in.Word();
  g.width = static_cast<std::int16_t>(std::min<std::size_t>(bits.size() * 8, 4000));
  g.height = static_cast<std::int16_t>(in.Byte() % 64 + 1);
  g.name = "1";
  Send(DRV_GRAPHIC_STORE_BEGIN, &g);
  for (int y = 0; y < g.height; ++y) {
    g.bits = reinterpret_cast<const std::uint8_t*>(bits.data());
    Send(DRV_GRAPHIC_STORE_ROW, &g);
  }
  Send(DRV_GRAPHIC_STORE_END, &g);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  const std::uint8_t setup = in.Byte();
  Run r;
  run = &r;
  r.standard = setup & 0x80;
  r.state.assign(static_cast<std::size_t>(Send(DRV_STATE_SIZE, nullptr)), 0);
  OpenArgs open{kModels[setup % 6], "FILE:"};
  Send(DRV_OPEN, &open);
  PrintAreaArgs area{in.Byte() * 10, in.Byte() * 10, 4000, 3000};
  Send(DRV_SET_PRINT_AREA, &area);
  Send(DRV_JOB_START, nullptr);
  PageGeometry page;
  page.requestedWidth = page.requestedLength = 3000;
  const bool format = setup & 0x40;
  LabelArgs label{static_cast<std::uint16_t>(format ? 0 : 1), 1, in.Byte(), &page};
  Send(format ? DRV_FORMAT_BEGIN : DRV_LABEL_BEGIN, &label);
  const std::uint8_t kind = in.Byte();
  Input fields{in.at, std::min<std::size_t>(in.left, 16)};
  in.at += fields.left;
  in.left -= fields.left;
  const std::string rest = in.Rest();
  if (kind % 3 == 0) SendText(fields, rest);
  if (kind % 3 == 1) SendBarcode(fields, rest);
  if (kind % 3 == 2) SendGraphic(fields, rest);
  Send(format ? DRV_FORMAT_END : DRV_LABEL_END, &label);
  Send(DRV_JOB_END, nullptr);
  Send(DRV_CLOSE, nullptr);
  if (!r.standard) CheckFrames(r.out);
  run = nullptr;
  return 0;
}
