// Fuzzes the Blazer driver with outside data: a model and its settings,
// then graphics downloaded before a label and texts, bars and bar codes of
// any content and size inside it. Two properties are checked on the bytes:
// a field writes whole lines (line ends only at their end), and a raster
// block holds the rows its header counts.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "protocol/protocol.h"

namespace {

const char* const kModels[] = {"Barcode Blazer 1", "Barcode Blazer 2", "Upwriter"};

// The settings of the run by key; every other key is unset.
struct Setting {
  const char* key;
  const char* choices[4];
};
const Setting kSettings[] = {
    {"Print Head Width:", {"1.5\"", "2.4\"", "4.25\"", "8.5\""}}, {"Dots Per Inch:", {"100", "200", "100", "200"}},
    {"Reverse graphic images?", {"No", "Yes", "No", "Yes"}},      {"Use Graphics:", {"Yes", "No", "Yes", "Yes"}},
    {"Installed Memory:", {"32K", "64K", "128K", "64K"}},
};
unsigned chosen[std::size(kSettings)];

std::string written;

std::int32_t Host(RequestBlock* block) {
  if (block->number == HOST_WRITE) {
    const auto* a = static_cast<const WriteArgs*>(block->args);
    written.append(a->bytes, a->length < 0 ? std::strlen(a->bytes) : static_cast<std::size_t>(a->length));
  } else if (block->number == HOST_GET_OPTION) {
    auto* a = static_cast<OptionArgs*>(block->args);
    a->value[0] = '\0';
    for (std::size_t i = 0; i < std::size(kSettings); ++i) {
      if (std::strcmp(a->key, kSettings[i].key) == 0) std::strcpy(a->value, kSettings[i].choices[chosen[i]]);
    }
  }
  return 1;
}

// A text without NUL bytes (the protocol's texts end at one), up to 510
// characters.
std::string Text(FuzzedDataProvider& in) {
  std::string t = in.ConsumeRandomLengthString(510);
  std::replace(t.begin(), t.end(), '\0', 'x');
  return t;
}

std::int16_t Word(FuzzedDataProvider& in) { return in.ConsumeIntegral<std::int16_t>(); }
std::uint8_t Byte(FuzzedDataProvider& in) { return in.ConsumeIntegral<std::uint8_t>(); }

std::vector<std::uint8_t> state;

std::int32_t Send(std::uint16_t number, void* args = nullptr) {
  return SendRequest(state.data(), DISPATCH, Host, number, args, nullptr);
}

// A field's bytes: lines each ending in CR LF, with no other line end.
void CheckLines(const std::string& out) {
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t end = out.find("\r\n", at);
    if (end == std::string::npos) std::abort();
    if (out.find_first_of("\r\n", at) != end) std::abort();
    at = end + 2;
  }
}

void OneField(FuzzedDataProvider& in) {
  written.clear();
  switch (Byte(in) % 3) {
    case 0: {
      FontSpec font;
      font.kind = 2;
      font.index = static_cast<std::int16_t>(static_cast<std::int8_t>(Byte(in)) % 13);
      font.height = Word(in);
      font.averageWidth = Word(in);
      font.driverWord = Word(in);
      const std::string text = Text(in);
      TextArgs args{text.c_str(), &font, Word(in), Word(in), Byte(in), 0, Byte(in), 0};
      Send(DRV_TEXT, &args);
      break;
    }
    case 1: {
      ShapeArgs bar{Word(in), Word(in), Word(in), Word(in), 0, 0, Byte(in), 0};
      Send(DRV_BAR, &bar);
      break;
    }
    default: {
      BarcodeSpec desc;
      desc.symbology = static_cast<std::int16_t>(Byte(in) % 24 - 1);
      desc.height = Word(in);
      desc.moduleWidth = Word(in);
      desc.extent = Word(in);
      desc.options = Byte(in);
      desc.textMode = static_cast<std::int16_t>(Byte(in) % 3);
      const std::string data = Text(in);
      BarcodeArgs args{data.c_str(), &desc, Word(in), Word(in), Byte(in), 0, 0, kVariableImage};
      Send(DRV_BARCODE, &args);
      break;
    }
  }
  CheckLines(written);
}

// A download of some rows of any size; its bytes, when any, are one raster
// block of whole head-width rows.
void OneGraphic(FuzzedDataProvider& in, int rowBytes) {
  GraphicRequest g;
  g.x0 = Word(in);
  g.y0 = Word(in);
  g.width = static_cast<std::int16_t>(Word(in) % 4096);
  g.height = static_cast<std::int16_t>(Word(in) % 1024);
  std::vector<std::uint8_t> row(g.width > 0 ? static_cast<std::size_t>(g.width + 15) / 16 * 2 : 2, Byte(in));
  g.bits = row.data();
  written.clear();
  Send(DRV_GRAPHIC_STORE_BEGIN, &g);
  for (int r = Byte(in); r > 0; --r) Send(DRV_GRAPHIC_STORE_ROW, &g);
  Send(DRV_GRAPHIC_STORE_END, &g);
  if (written.empty()) return;
  if (written.size() < 6 || written[0] != '#') std::abort();
  const std::size_t count = static_cast<unsigned char>(written[2]) << 8 | static_cast<unsigned char>(written[3]);
  if (written.size() != 6 + count * static_cast<std::size_t>(rowBytes)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const std::uint8_t setup = Byte(in);
  for (std::size_t i = 0; i < std::size(kSettings); ++i) chosen[i] = (setup >> (i % 4 * 2)) & 3;
  state.assign(static_cast<std::size_t>(Send(DRV_STATE_SIZE)), 0);
  OpenArgs open{kModels[Byte(in) % 3], "FILE:"};
  if (Send(DRV_OPEN, &open) != 1) return 0;
  static const int kHeadDots[] = {128, 224, 416, 864};
  const int rowBytes = kHeadDots[chosen[0]] * (chosen[1] == 1 || chosen[1] == 3 ? 2 : 1) / 8;
  PageGeometry page;
  GeometryArgs fit{&page};
  Send(DRV_GET_GEOMETRY, &fit);
  page.requestedWidth = Word(in);
  page.requestedLength = Word(in);
  Send(DRV_FIT_PAGE, &fit);
  Send(DRV_JOB_START);
  for (int n = Byte(in) % 3; n > 0; --n) OneGraphic(in, rowBytes);
  LabelArgs label{1, 1, static_cast<std::uint16_t>(Word(in)), &page};
  Send(DRV_LABEL_BEGIN, &label);
  while (in.remaining_bytes() > 0) OneField(in);
  Send(DRV_LABEL_END, &label);
  Send(DRV_JOB_END);
  Send(DRV_CLOSE);
  return 0;
}
