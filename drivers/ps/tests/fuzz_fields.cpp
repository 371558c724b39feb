// Fuzzes the PostScript driver with outside data: options, then texts, bars,
// bar codes, graphic downloads and recalls of any content and size, inside
// the stored format or a label. Whatever comes in, every string the driver
// writes ends where it began (no byte of field data closes it) and no
// hexadecimal string holds more than an interpreter takes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "protocol/protocol.h"

namespace {

std::string output;

const char* const kSpeeds[] = {"Default", "Fast", "x"};
const char* const kOffsets[] = {"", "72", "-3", "99999"};
int speed = 0, offset = 0;

std::int32_t Host(RequestBlock* block) {
  if (block->number == HOST_WRITE) {
    const auto* w = static_cast<const WriteArgs*>(block->args);
    output.append(w->bytes, w->length < 0 ? std::strlen(w->bytes) : static_cast<std::size_t>(w->length));
    return 1;
  }
  if (block->number != HOST_GET_OPTION) return 0;
  auto* a = static_cast<OptionArgs*>(block->args);
  const char* value = "";
  if (std::strcmp(a->key, "Print Speed:") == 0) value = kSpeeds[speed];
  if (std::strcmp(a->key, "Top Of Label Offset:") == 0) value = kOffsets[offset];
  std::strncpy(a->value, value, static_cast<std::size_t>(a->size > 0 ? a->size - 1 : 0));
  return 1;
}

// Reads the input front to back; zeros past its end.
struct Input {
  const std::uint8_t* data;
  std::size_t size, at = 0;
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
  std::int16_t Word() { return static_cast<std::int16_t>(Byte() | (Byte() << 8)); }
  // Up to 510 bytes of text, NUL bytes left out (a C string ends there).
  std::string Text() {
    const std::size_t n = Byte() * 2u;
    std::string t;
    while (t.size() < n && at < size) {
      const char c = static_cast<char>(data[at++]);
      if (c != '\0') t += c;
    }
    return t;
  }
};

struct Driver {
  std::vector<std::uint8_t> state;
  std::int32_t Send(std::uint16_t number, void* args = nullptr) {
    return SendRequest(state.data(), DISPATCH, Host, number, args, nullptr);
  }
};

void Graphic(Driver& d, Input& in, bool recall) {
  GraphicRequest g;
  g.x0 = g.rowX = in.Word();
  g.y0 = g.rowY = in.Word();
  g.width = static_cast<std::int16_t>(in.Word() % 4096);
  g.height = static_cast<std::int16_t>(in.Word() % 2048);
  g.x1 = static_cast<std::int16_t>(g.x0 + g.width);
  g.y1 = static_cast<std::int16_t>(g.y0 + g.height);
  char name[8] = {static_cast<char>(in.Byte() | 1), static_cast<char>(in.Byte()), 0};
  g.name = name;
  if (recall) {
    d.Send(DRV_GRAPHIC_RECALL, &g);
    return;
  }
  std::vector<std::uint8_t> row(g.width > 0 ? static_cast<std::size_t>(g.width + 15) / 8 : 1, in.Byte());
  g.bits = row.data();
  d.Send(DRV_GRAPHIC_STORE_BEGIN, &g);
  for (int r = in.Byte() % 80; r > 0; --r) d.Send(DRV_GRAPHIC_STORE_ROW, &g);
  d.Send(DRV_GRAPHIC_STORE_END, &g);
}

void OneField(Driver& d, Input& in) {
  switch (in.Byte() % 5) {
    case 0: {
      FontSpec font;
      font.kind = 2;
      font.index = static_cast<std::int16_t>(static_cast<std::int8_t>(in.Byte()) % 8);
      font.height = in.Word();
      const std::string text = in.Text();
      TextArgs args{text.c_str(), &font, in.Word(), in.Word(), in.Byte(), 0, in.Byte(), static_cast<std::uint16_t>(in.Word())};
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
      desc.symbology = static_cast<std::int16_t>(in.Byte() % 24 - 1);
      desc.height = in.Word();
      desc.moduleWidth = in.Word();
      desc.options = in.Byte();
      desc.textMode = static_cast<std::int16_t>(in.Byte() % 4);
      const std::string data = in.Text();
      BarcodeArgs args{data.c_str(), &desc, in.Word(), in.Word(), in.Byte(), 0, in.Byte(), static_cast<std::uint16_t>(in.Word())};
      d.Send(DRV_BARCODE, &args);
      break;
    }
    default:
      Graphic(d, in, in.Byte() & 1);
      break;
  }
}

// Every literal string closes where the driver closed it: inside one, a
// '(' or ')' of its own only escaped; every hexadecimal string at most
// 65,535 bytes; nothing left open at the end.
void CheckStrings(const std::string& ps) {
  for (std::size_t i = 0; i < ps.size(); ++i) {
    if (ps[i] == '(') {
      for (++i; i < ps.size() && ps[i] != ')'; ++i) {
        if (ps[i] == '\\') ++i;
        else if (ps[i] == '(') std::abort();
      }
      if (i >= ps.size()) std::abort();
    } else if (ps[i] == '<' && i + 1 < ps.size() && ps[i + 1] == '<') {
      ++i;
    } else if (ps[i] == '<') {
      std::size_t digits = 0;
      for (++i; i < ps.size() && ps[i] != '>'; ++i) {
        if (ps[i] == '(' || ps[i] == ')') std::abort();
        if (ps[i] != '\r' && ps[i] != '\n') ++digits;
      }
      if (i >= ps.size() || digits > 2 * 65535) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in{data, size};
  const std::uint8_t setup = in.Byte();
  speed = setup % 3;
  offset = (setup >> 2) % 4;
  output.clear();
  Driver d;
  d.state.assign(static_cast<std::size_t>(d.Send(DRV_STATE_SIZE)), 0);
  OpenArgs open{(setup & 16) ? "Century 500D" : "Codewriter 5106", "FILE:"};
  if (d.Send(DRV_OPEN, &open) != 1) return 0;
  PageGeometry g;
  g.maxWidth = 5000;
  g.maxLength = 99000;
  g.requestedWidth = in.Word();
  g.requestedLength = in.Word() * 10;
  GeometryArgs fit{&g};
  d.Send(DRV_FIT_PAGE, &fit);
  d.Send(DRV_JOB_START);
  LabelArgs format{0, 1, 0, &g};
  d.Send(DRV_FORMAT_BEGIN, &format);
  while (in.at < in.size && in.Byte() != 0xFF) OneField(d, in);
  d.Send(DRV_FORMAT_END, &format);
  LabelArgs label{1, 1, static_cast<std::uint16_t>(in.Byte()), &g};
  d.Send(DRV_LABEL_BEGIN, &label);
  while (in.at < in.size) OneField(d, in);
  d.Send(DRV_LABEL_END, &label);
  d.Send(DRV_JOB_END);
  d.Send(DRV_CLOSE);
  CheckStrings(output);
  return 0;
}
