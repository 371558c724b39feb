// Fuzzes the SATO driver with outside data: a model and its options, then
// texts, bars, bar codes and graphic rows of any content and size, inside a
// stored format or a label.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "protocol/protocol.h"

namespace {

// The entry point picks a model with a byte modulo 5, so that divisor must change with this list.
const char* const kModels[] = {"Sato 4638 Mark II", "Sato 4760", "Sato 8400", "Sato 8400S", "Sato 8450"};

// The option values of the run, by key; every other key is unset.
struct Options {
  const char* overlay = "No";
  const char* spacing = "Proportional";
  const char* wait = "No";
  const char* dpi = "";
} options;

// Sees only the request block, so the run's choices reach it through the global options. Requests
// other than an option lookup are answered 1 with nothing filled in.
std::int32_t Host(RequestBlock* block) {
  if (block->number != HOST_GET_OPTION) return 1;
  auto* a = static_cast<OptionArgs*>(block->args);
  const char* value = "";
  if (std::strcmp(a->key, "Use Overlay Buffer:") == 0) value = options.overlay;
  if (std::strcmp(a->key, "Vector Font Spacing:") == 0) value = options.spacing;
  if (std::strcmp(a->key, "Wait For Page Done:") == 0) value = options.wait;
  if (std::strcmp(a->key, "Dots Per Inch:") == 0) value = options.dpi;
  // A size of zero or less copies nothing; otherwise at most size - 1 characters are written.
  std::strncpy(a->value, value, static_cast<std::size_t>(a->size > 0 ? a->size - 1 : 0));
  return 1;
}

// Reads the input front to back; zeros past its end.
struct Input {
  const std::uint8_t* data;
  std::size_t size, at = 0;
  // Past the end the position stays put, so a field cut short is completed with zeros and still
  // sent.
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
  std::int16_t Word() { return static_cast<std::int16_t>(Byte() | (Byte() << 8)); }
  // The length byte is doubled, giving up to 510 characters, enough to pass the 255 at which the
  // driver cuts field data. Zero bytes become 'x' so that c_str() does not end the text early.
  std::string Text() {
    const std::size_t n = Byte() * 2u;
    std::string t;
    while (t.size() < n && at < size) t += static_cast<char>(data[at++] ? data[at - 1] : 'x');
    return t;
  }
};

struct Driver {
  std::vector<std::uint8_t> state;
  std::int32_t Send(std::uint16_t number, void* args = nullptr) {
    return SendRequest(state.data(), DISPATCH, Host, number, args, nullptr);
  }
};

// Consumes at least the selector byte, which is what lets the caller's loop end.
void OneField(Driver& d, Input& in) {
  switch (in.Byte() % 4) {
    case 0: {
      FontSpec font;
      font.kind = 2;
      // The signed remainder runs from -15 to 15, so negative font indexes are tried too.
      font.index = static_cast<std::int16_t>(static_cast<std::int8_t>(in.Byte()) % 16);
      font.height = in.Word();
      font.averageWidth = in.Word();
      const std::string text = in.Text();
      // Braced initializers are evaluated left to right, so the fields take their input in the
      // order written.
      TextArgs args{text.c_str(), &font, in.Word(), in.Word(),
                    in.Byte(),    0,     in.Byte(), static_cast<std::uint16_t>(in.Word())};
      d.Send(DRV_TEXT, &args);
      break;
    }
    case 1: {
      ShapeArgs bar{in.Word(), in.Word(), in.Word(), in.Word(), 0, 0, in.Byte(), static_cast<std::uint16_t>(in.Word())};
      d.Send(DRV_BAR, &bar);
      break;
    }
    case 2: {
      BarcodeSpec desc;
      // Gives -1 to 22; -1 stands for a bar code without a symbology.
      desc.symbology = static_cast<std::int16_t>(in.Byte() % 24 - 1);
      desc.height = in.Word();
      desc.moduleWidth = in.Word();
      desc.extent = in.Word();
      desc.options = in.Byte();
      const std::string data = in.Text();
      BarcodeArgs args{data.c_str(), &desc, in.Word(), in.Word(),
                       in.Byte(),    0,     in.Byte(), static_cast<std::uint16_t>(in.Word())};
      d.Send(DRV_BARCODE, &args);
      break;
    }
    default: {
      GraphicRequest g;
      g.x0 = in.Word();
      g.y0 = in.Word();
      g.width = static_cast<std::int16_t>(in.Word() % 2048);
      g.height = static_cast<std::int16_t>(in.Byte());
      // A negative or zero width gets an empty buffer. Otherwise it holds at least a row's (width
      // + 15) / 16 * 2 bytes: width 9 gives 3 where a row takes 2.
      std::vector<std::uint8_t> row(g.width > 0 ? static_cast<std::size_t>(g.width + 15) / 8 : 0, in.Byte());
      g.bits = row.data();
      d.Send(DRV_GRAPHIC_STORE_BEGIN, &g);
      // Sends 0 to 7 rows whatever height was announced, the same buffer each time.
      for (int r = in.Byte() % 8; r > 0; --r) d.Send(DRV_GRAPHIC_STORE_ROW, &g);
      d.Send(DRV_GRAPHIC_STORE_END, &g);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  const std::uint8_t setup = in.Byte();
  options.overlay = (setup & 1) ? "Before Images" : "No";
  options.spacing = (setup & 2) ? "Fixed" : "Proportional";
  options.wait = (setup & 4) ? "Yes" : "No";
  options.dpi = (setup & 8) ? "300" : "150";
  Driver d;
  // The size has to be asked first, while the state is still empty; later requests work in this
  // zeroed buffer.
  d.state.assign(static_cast<std::size_t>(d.Send(DRV_STATE_SIZE)), 0);
  OpenArgs open{kModels[in.Byte() % 5], "FILE:"};
  if (d.Send(DRV_OPEN, &open) != 1) return 0;
  PrintAreaArgs area{in.Word(), in.Word(), in.Word(), in.Word()};
  d.Send(DRV_JOB_START);
  PageGeometry g;
  g.requestedWidth = in.Word();
  g.requestedLength = in.Word();
  // Page 0 selects the stored format and 1 a label; the same field picks the matching end request
  // below.
  LabelArgs label{static_cast<std::uint16_t>((setup & 16) ? 0 : 1), 1, in.Byte(), &g};
  d.Send(label.page ? DRV_LABEL_BEGIN : DRV_FORMAT_BEGIN, &label);
  d.Send(DRV_SET_PRINT_AREA, &area);
  while (in.at < in.size) OneField(d, in);
  d.Send(label.page ? DRV_LABEL_END : DRV_FORMAT_END, &label);
  d.Send(DRV_JOB_END);
  d.Send(DRV_CLOSE);
  return 0;
}
