// Fuzzes the TEC field hooks with outside data: texts, bar codes and graphic
// rows of any content and size, on every sub-type and both framings, in the
// stored format and in a label. Whatever the data, no byte of it may frame a
// command: every command the driver writes opens, separates and closes once.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "protocol/protocol.h"

namespace {

const char* const kModels[] = {"TEC B-30", "TEC B-65", "TEC B-400 Series", "TEC B-600 Series", "C.Itoh CT-40",
                               "C.Itoh CT-60"};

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 12) return 0;
  Run r;
  run = &r;
  r.standard = data[0] & 0x80;
  r.state.assign(static_cast<std::size_t>(Send(DRV_STATE_SIZE, nullptr)), 0);
  OpenArgs open{kModels[data[0] % 6], "FILE:"};
  Send(DRV_OPEN, &open);
  PrintAreaArgs area{data[1] * 10, data[2] * 10, 4000, 3000};
  Send(DRV_SET_PRINT_AREA, &area);
  Send(DRV_JOB_START, nullptr);
  PageGeometry g;
  g.requestedWidth = 3000;
  g.requestedLength = 3000;
  LabelArgs label{static_cast<std::uint16_t>(data[3] & 1 ? 0 : 1), 1, data[3], &g};
  Send(data[3] & 1 ? DRV_FORMAT_BEGIN : DRV_LABEL_BEGIN, &label);
  const std::string text(reinterpret_cast<const char*>(data + 12), size - 12);
  const auto word = [&](int i) { return static_cast<std::int16_t>(data[i] | (data[i + 1] << 8)); };
  switch (data[4] % 3) {
    case 0: {
      FontSpec font;
      font.kind = 2;
      font.index = static_cast<std::int16_t>(static_cast<std::int8_t>(data[5]) % 16);
      font.height = word(6);
      font.averageWidth = word(8);
      font.driverWord = static_cast<std::int16_t>(data[5] >> 4);
      TextArgs args{text.c_str(), &font, word(10), data[3], static_cast<std::uint16_t>(data[5] & 3), 0, data[6],
                    static_cast<std::uint16_t>(word(8))};
      Send(DRV_TEXT, &args);
      break;
    }
    case 1: {
      BarcodeSpec desc;
      desc.symbology = static_cast<std::int16_t>(data[5] % 23) - 1;
      desc.height = word(6);
      desc.moduleWidth = static_cast<std::int16_t>(data[8]);
      desc.options = data[9];
      desc.textMode = static_cast<std::int16_t>(data[10] % 3);
      BarcodeArgs args{text.c_str(), &desc, word(6), word(8), static_cast<std::uint16_t>(data[5] & 3), 0, 0,
                       static_cast<std::uint16_t>(word(10))};
      Send(DRV_BARCODE, &args);
      break;
    }
    default: {
      GraphicRequest gr;
      gr.x0 = word(6);
      gr.y0 = word(8);
      gr.width = static_cast<std::int16_t>(text.size() * 8);
      gr.height = static_cast<std::int16_t>(data[10] % 64 + 1);
      gr.name = "1";
      Send(DRV_GRAPHIC_STORE_BEGIN, &gr);
      for (int y = 0; y < gr.height; ++y) {
        gr.bits = reinterpret_cast<const std::uint8_t*>(text.data());
        Send(DRV_GRAPHIC_STORE_ROW, &gr);
      }
      Send(DRV_GRAPHIC_STORE_END, &gr);
      break;
    }
  }
  Send(data[3] & 1 ? DRV_FORMAT_END : DRV_LABEL_END, &label);
  Send(DRV_JOB_END, nullptr);
  Send(DRV_CLOSE, nullptr);
  if (!r.standard) CheckFrames(r.out);
  run = nullptr;
  return 0;
}
