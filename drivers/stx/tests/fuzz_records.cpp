// Fuzzes a job of the DPL driver with outside data: the model and stored
// option texts come from the input, then a run of requests (texts, bar
// codes, bars, graphic downloads, recalls and rows, labels of any copy
// count, client runs), each reading its sizes and data from the input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "protocol/protocol.h"
#include "protocol/symbology.h"

namespace {

const char* const kModels[] = {"Fargo Prodigy", "Intermec 4000", "Intermec 3100", "Avery Soabar SPX-360"};
const char* const kKeys[] = {"Print Head Density:", "Horizontal Pixel Size:", "Vertical Pixel Size:", "Heat Value:",
                             "Sensor Type:",        "Wait For Page Done:",    "Top Of Label Offset:"};

// The input, read from the front; zeros once it is used up.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::int16_t Word() { return static_cast<std::int16_t>(Byte() | Byte() << 8); }
  std::string Text() {
    const std::size_t n = Byte();
    std::string s;
    while (s.size() < n && !Done()) {
      const char c = static_cast<char>(Byte());
      if (c != '\0') s += c;
    }
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

struct Job {
  std::vector<std::string> options;  // stored texts by key
  std::vector<std::uint8_t> state;
};
Job* current = nullptr;

std::int32_t Host(RequestBlock* block) {
  if (block->number == HOST_GET_OPTION) {
    auto* a = static_cast<OptionArgs*>(block->args);
    std::string value;
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
      if (std::string(a->key) == kKeys[i]) value = current->options[i];
    }
    if (a->size > 0) {
      value.resize(std::min<std::size_t>(value.size(), static_cast<std::size_t>(a->size - 1)));
      std::copy(value.begin(), value.end(), a->value);
      a->value[value.size()] = '\0';
    }
  }
  if (block->number == HOST_READ_REPLY) return -2;
  return 1;
}

std::int32_t Send(std::uint16_t number, void* args) {
  RequestBlock block;
  block.state = current->state.data();
  block.head = DISPATCH;
  block.next = Host;
  block.client = Host;
  block.number = number;
  block.args = args;
  return DISPATCH(&block);
}

void SendText(Input& in) {
  const std::string text = in.Text();
  FontSpec font;
  font.kind = FontSpec::kDevice;
  font.index = static_cast<std::int16_t>(in.Byte() % 17 - 1);
  font.height = in.Word();
  font.averageWidth = in.Word();
  TextArgs args{text.c_str(), &font, in.Word(), in.Word(), in.Byte(), 0, 100, static_cast<std::uint16_t>(in.Word())};
  Send(DRV_TEXT, &args);
}

void SendBarcode(Input& in) {
  const std::string data = in.Text();
  BarcodeSpec desc;
  desc.symbology = static_cast<std::int16_t>(in.Byte() % 23 - 1);
  desc.height = in.Word();
  desc.moduleWidth = in.Word();
  desc.extent = in.Word();
  desc.options = in.Byte();
  desc.textMode = static_cast<std::int16_t>(in.Byte() % 3);
  BarcodeArgs args{data.c_str(), &desc, in.Word(), in.Word(), in.Byte(), 0, 0, static_cast<std::uint16_t>(in.Word())};
  Send(DRV_BARCODE, &args);
}

void SendGraphic(Input& in, std::uint16_t first) {
  const std::string name = in.Text();
  GraphicRequest g;
  g.x0 = in.Word();
  g.y0 = in.Word();
  g.width = in.Word();
  g.height = static_cast<std::int16_t>(in.Byte() % 4);
  g.x1 = static_cast<std::int16_t>(g.x0 + g.width);
  g.name = name.c_str();
  const std::size_t bytes = g.width > 0 ? static_cast<std::size_t>(g.width + 15) / 16 * 2 : 0;
  std::vector<std::uint8_t> row(bytes);
  for (auto& b : row) b = in.Byte();
  Send(first, &g);
  g.bits = row.data();
  for (int y = 0; y < g.height; ++y)
    Send(first == DRV_GRAPHIC_STORE_BEGIN ? DRV_GRAPHIC_STORE_ROW : DRV_GRAPHIC_ROW, &g);
  Send(first == DRV_GRAPHIC_STORE_BEGIN ? DRV_GRAPHIC_STORE_END : DRV_GRAPHIC_END, &g);
  Send(DRV_GRAPHIC_DELETE, &g);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  Job job;
  current = &job;
  for (std::size_t i = 0; i < std::size(kKeys); ++i) job.options.push_back(in.Text());
  job.state.assign(static_cast<std::size_t>(Send(DRV_STATE_SIZE, nullptr)), 0);
  OpenArgs open{kModels[in.Byte() % std::size(kModels)], "COM1:"};
  Send(DRV_OPEN, &open);
  PrintAreaArgs area{in.Word(), in.Word(), in.Word(), in.Word()};
  Send(DRV_SET_PRINT_AREA, &area);
  PageGeometry geometry;
  geometry.requestedLength = in.Word() * 10;
  LabelArgs label{1, 1, 1, &geometry};
  Send(DRV_JOB_START, nullptr);
  for (int steps = 0; !in.Done() && steps < 400; ++steps) {
    switch (in.Byte() % 8) {
      case 0: SendText(in); break;
      case 1: SendBarcode(in); break;
      case 2: {
        ShapeArgs bar{in.Word(), in.Word(), in.Word(), in.Word(), 0, 0, in.Byte(), 0};
        Send(DRV_BAR, &bar);
        break;
      }
      case 3: SendGraphic(in, DRV_GRAPHIC_STORE_BEGIN); break;
      case 4: SendGraphic(in, DRV_GRAPHIC_RECALL); break;
      case 5:
        label.page = static_cast<std::uint16_t>(in.Word());
        label.copies = in.Byte();
        Send(DRV_LABEL_BEGIN, &label);
        break;
      case 6: Send(DRV_LABEL_END, &label); break;
      default: {
        ClientRunArgs run;
        run.page = in.Byte();
        run.copies = static_cast<std::uint16_t>(in.Byte() % 40);
        run.labelCount = in.Byte() % 4;
        Send(in.Byte() % 2 ? DRV_PRINT_COPIES : DRV_STORE_FORMAT, &run);
        break;
      }
    }
  }
  Send(DRV_JOB_END, nullptr);
  Send(DRV_CLOSE, nullptr);
  current = nullptr;
  return 0;
}
