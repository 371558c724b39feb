// EPL2 graphics: PCX files stored in the printer under "PCX" and their id
// ("GM"), placed with "GG"; the list of the ids stored in the job.
#include <algorithm>
#include <cstdint>

#include "drivers/comma/comma.h"

namespace comma {

using namespace std::string_view_literals;

bool CommaGraphicIsStored(const State& s, std::uint16_t id) {
  const int n = std::clamp<int>(s.storedCount, 0, kGraphicSlots);
  return std::find(s.storedGraphics, s.storedGraphics + n, id) != s.storedGraphics + n;
}

bool CommaRememberGraphic(State& s, std::uint16_t id) {
  if (CommaGraphicIsStored(s, id)) return true;
  if (s.storedCount < 0 || s.storedCount >= kGraphicSlots) return false;
  s.storedGraphics[s.storedCount++] = id;
  return true;
}

void CommaForgetGraphics(RequestBlock& block) {
  State& s = S(block);
  std::fill(std::begin(s.storedGraphics), std::end(s.storedGraphics), std::uint16_t{0});
  s.storedCount = 0;
}

void GraphicBytes(RequestBlock& block, std::string_view bytes) {
  if (S(block).formOpen) {
    WorkOf(block).heldGraphics.append(bytes);
  } else {
    drv::EmitBytes(block, bytes);
  }
}

namespace {

// Stores the graphic under its whole id. An id the printer may already hold
// (stored before in this job, or past what the list remembers) is deleted
// first, so that a picture is never printed for another.
void StoreGraphic(RequestBlock& block, const drv::FileGraphicRecord& r) {
  State& s = S(block);
  const bool known = CommaGraphicIsStored(s, r.graphicId);
  const bool remembered = !known && CommaRememberGraphic(s, r.graphicId);
  const int id = static_cast<std::int16_t>(r.graphicId);
  if (!remembered) GraphicBytes(block, drv::Format("GK\"PCX%d\"\n", id));
  GraphicBytes(block, drv::Format("GM\"PCX%d\"%u\r\n", id, static_cast<unsigned>(r.totalBytes)));
}

}  // namespace

std::int16_t CommaFileGraphicBegin(RequestBlock& block, const drv::FileGraphicRecord& r) {
  if (S(block).mode == drv::kModeJob) {
    StoreGraphic(block, r);
    return 0;
  }
  if (OpenFor(block, FieldKind::Graphic, false) == Place::Nothing) return 0;
  // Placed like every other field, the label centred.
  const std::int16_t x = static_cast<std::int16_t>(CommaToDeviceX(block, r.x));
  const std::int16_t y = static_cast<std::int16_t>(CommaToDeviceY(block, r.y));
  const std::int16_t id = static_cast<std::int16_t>(r.graphicId);
  drv::SendCommand(block, "GG%d,%d,\"PCX%d\"\n", int{x}, int{y}, int{id});
  return 0;
}

std::int16_t CommaFileGraphicData(RequestBlock& block, const drv::FileGraphicRecord& r) {
  if (S(block).mode != drv::kModeJob) return -1;
  if (r.chunk) GraphicBytes(block, std::string_view(reinterpret_cast<const char*>(r.chunk), r.chunkLength));
  return 0;
}

std::int16_t CommaFileGraphicEnd(RequestBlock& block, const drv::FileGraphicRecord&) {
  if (S(block).mode != drv::kModeJob) return -1;
  GraphicBytes(block, "\r\n\r\n"sv);
  return 0;
}

}  // namespace comma
