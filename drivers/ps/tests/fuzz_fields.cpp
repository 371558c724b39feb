// Fuzzes the PostScript driver with outside data: options, then texts, bars,
// bar codes, graphic downloads and recalls of any content and size, inside
// the stored format or a label. Whatever comes in, every string the driver
// writes ends where it began (no byte of field data closes it) and no
// hexadecimal string holds more than an interpreter takes.
#include <algorithm>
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

// One field as the input spells it: a fixed record, then its data bytes.
#pragma pack(push, 1)
struct RawField {
  std::uint8_t kind;
  std::int16_t x, y, x1, y1;  // dots
  std::int16_t size;          // font or bar height; a graphic's width
  std::int16_t extra;         // module width; a graphic's height
  std::uint8_t choice;        // font or symbology index; graphic rows
  std::uint8_t rotation, shade, options, textMode;
  std::uint16_t variation;
  std::uint8_t dataLength;  // data bytes, twice this many
};
#pragma pack(pop)

// Takes fields off the input until it ends; a field's data without NULs.
struct Fields {
  const std::uint8_t* at;
  const std::uint8_t* end;
  bool Next(RawField& f, std::string& data) {
    if (static_cast<std::size_t>(end - at) < sizeof f) return false;
    std::memcpy(&f, at, sizeof f);
    at += sizeof f;
    const std::size_t n = std::min<std::size_t>(f.dataLength * 2u, static_cast<std::size_t>(end - at));
    data.clear();
    for (std::size_t i = 0; i < n; ++i) {
      if (at[i] != 0) data += static_cast<char>(at[i]);
    }
    at += n;
    return true;
  }
};

struct Driver {
  std::vector<std::uint8_t> state;
  std::int32_t Send(std::uint16_t number, void* args = nullptr) {
    return SendRequest(state.data(), DISPATCH, Host, number, args, nullptr);
  }
};

void SendText(Driver& d, const RawField& f, const std::string& text) {
  FontSpec font;
  font.kind = FontSpec::kDevice;
  font.index = static_cast<std::int16_t>(f.choice % 8 - 1);
  font.height = f.size;
  TextArgs args{text.c_str(), &font, f.x, f.y, f.rotation, 0, f.shade, f.variation};
  d.Send(DRV_TEXT, &args);
}

void SendCode(Driver& d, const RawField& f, const std::string& data) {
  BarcodeSpec desc;
  desc.symbology = static_cast<std::int16_t>(f.choice % 24 - 1);
  desc.height = f.size;
  desc.moduleWidth = f.extra;
  desc.options = f.options;
  desc.textMode = static_cast<std::int16_t>(f.textMode % 4);
  BarcodeArgs args{data.c_str(), &desc, f.x, f.y, f.rotation, 0, static_cast<std::uint8_t>(f.options >> 1),
                   f.variation};
  d.Send(DRV_BARCODE, &args);
}

// A download of the field's rows (its data repeated), or a recall.
void SendGraphic(Driver& d, const RawField& f, const std::string& data, bool recall) {
  GraphicRequest g;
  g.x0 = g.rowX = f.x;
  g.y0 = g.rowY = f.y;
  g.width = static_cast<std::int16_t>(f.size % 4096);
  g.height = static_cast<std::int16_t>(f.extra % 2048);
  g.x1 = static_cast<std::int16_t>(g.x0 + g.width);
  g.y1 = static_cast<std::int16_t>(g.y0 + g.height);
  const std::string name = data.substr(0, 4);
  g.name = name.c_str();
  if (recall) {
    d.Send(DRV_GRAPHIC_RECALL, &g);
    return;
  }
  std::vector<std::uint8_t> row(g.width > 0 ? static_cast<std::size_t>(g.width + 15) / 8 : 1, f.shade);
  g.bits = row.data();
  d.Send(DRV_GRAPHIC_STORE_BEGIN, &g);
  for (int r = f.choice % 80; r > 0; --r) d.Send(DRV_GRAPHIC_STORE_ROW, &g);
  d.Send(DRV_GRAPHIC_STORE_END, &g);
}

// The fields of one pass, until the input ends or a field of kind 0xFF.
void SendFields(Driver& d, Fields& in) {
  RawField f;
  std::string data;
  while (in.Next(f, data) && f.kind != 0xFF) {
    switch (f.kind % 5) {
      case 0: SendText(d, f, data); break;
      case 1: {
        ShapeArgs bar{f.x, f.y, f.x1, f.y1, 0, 0, f.shade, f.variation};
        d.Send(DRV_BAR, &bar);
        break;
      }
      case 2: SendCode(d, f, data); break;
      default: SendGraphic(d, f, data, f.kind % 5 == 4); break;
    }
  }
}

// Every literal string closes where the driver closed it: inside one, a
// '(' or ')' of its own only escaped; every hexadecimal string at most
// 65,535 bytes; nothing left open at the end.
void CheckStrings(const std::string& ps) {
  for (std::size_t i = 0; i < ps.size(); ++i) {
    if (ps[i] == '(') {
      for (++i; i < ps.size() && ps[i] != ')'; ++i) {
        if (ps[i] == '\\')
          ++i;
        else if (ps[i] == '(')
          std::abort();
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
  // A setup of 6 bytes: the options and the model, the label's width and
  // length (tens of thousandths), its copies.
  if (size < 6) return 0;
  speed = data[0] % 3;
  offset = (data[0] >> 2) % 4;
  output.clear();
  Driver d;
  d.state.assign(static_cast<std::size_t>(d.Send(DRV_STATE_SIZE)), 0);
  OpenArgs open{(data[0] & 16) ? "Century 500D" : "Codewriter 5106", "FILE:"};
  if (d.Send(DRV_OPEN, &open) != 1) return 0;
  PageGeometry g;
  g.maxWidth = 5000;
  g.maxLength = 99000;
  g.requestedWidth = data[1] * 20;
  g.requestedLength = (data[2] | data[3] << 8) * 10;
  GeometryArgs fit{&g};
  d.Send(DRV_FIT_PAGE, &fit);
  d.Send(DRV_JOB_START);
  Fields in{data + 6, data + size};
  LabelArgs format{0, 1, 0, &g};
  d.Send(DRV_FORMAT_BEGIN, &format);
  SendFields(d, in);
  d.Send(DRV_FORMAT_END, &format);
  LabelArgs label{1, 1, static_cast<std::uint16_t>(data[4] | data[5] << 8), &g};
  d.Send(DRV_LABEL_BEGIN, &label);
  SendFields(d, in);
  d.Send(DRV_LABEL_END, &label);
  d.Send(DRV_JOB_END);
  d.Send(DRV_CLOSE);
  CheckStrings(output);
  return 0;
}
