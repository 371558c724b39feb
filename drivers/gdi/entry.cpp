// DISPATCH, the request switch: the requests and queries this driver
// answers, each in one table; everything else goes on unchanged to the next
// handler, whose answer is returned.
#include <cstdint>

#include "drivers/gdi/gdi.h"

namespace gdi {
namespace {

// Two queries without a name that this driver answers.
constexpr std::uint16_t kQuery512 = 512;
constexpr std::uint16_t kQuery520 = 520;  // takes and drops a reference to the information context

std::int16_t StateSize(RequestBlock&) { return sizeof(GdiDriverState); }

// A font whose size is fixed is not fitted here.
std::int16_t FitFont(RequestBlock& block) {
  const auto* args = static_cast<const SpecArgs*>(block.args);
  if (args && args->Font() && (args->Font()->kind & FontSpec::kFixedSize))
    return static_cast<std::int16_t>(PassOn(block));
  return GdiTextMetrics(block);
}

// Only a slanted line is drawn here; the print program draws the others as
// bars.
std::int16_t Line(RequestBlock& block) {
  const auto* s = static_cast<const ShapeArgs*>(block.args);
  if (s && s->x0 != s->x1 && s->y0 != s->y1) return GdiLine(block);
  return static_cast<std::int16_t>(PassOn(block));
}

struct RequestRow {
  std::uint16_t number;
  std::int16_t (*operation)(RequestBlock& block);
};

// The requests answered here.
constexpr RequestRow kRequests[] = {
    {DRV_STATE_SIZE, StateSize},
    {DRV_OPEN, GdiOpen},
    {DRV_MEASURE_TEXT, GdiMeasureText},
    {DRV_FIT_FONT, FitFont},
    {DRV_CLOSE, GdiClose},
    {DRV_JOB_START, GdiJobStart},
    {DRV_JOB_END, GdiJobEnd},
    {DRV_LABEL_BEGIN, GdiLabelBegin},
    {DRV_LABEL_END, GdiLabelEnd},
    {DRV_LINE, Line},
    {DRV_BAR, GdiBox},
    {DRV_TEXT, GdiText},
    {DRV_ENUM_FONTS, GdiEnumFonts},
    {DRV_GET_GEOMETRY, GdiGetGeometry},
    {DRV_DRAW_BITMAP, GdiDrawBitmap},
    {DRV_ENUM_MODELS, GdiEnumModels},
    {DRV_EDIT_OPTIONS, GdiEditOptions},
    {DRV_PRINT_COPIES, GdiPrintCopies},
    {DRV_STORE_FORMAT, GdiStoreFormat},
    {DRV_FINISH_RUN, GdiFinishRun},
};

// The destination's colour capability, as its information context knows it.
std::int16_t Colour(GdiDriverState& state) {
  const win::PrinterDC* ic = GdiAcquireInfoContext(state);
  const bool colour = ic && ic->GetDeviceCaps(win::BITSPIXEL) * ic->GetDeviceCaps(win::PLANES) > 1;
  GdiReleaseInfoContext(state);
  return colour ? 1 : 0;
}

std::int16_t TouchInfoContext(GdiDriverState& state) {
  GdiAcquireInfoContext(state);
  GdiReleaseInfoContext(state);
  return 2;
}

struct QueryRow {
  std::uint16_t number;
  std::int16_t answer;  // when no operation is given
  std::int16_t (*operation)(GdiDriverState& state);
};

std::int16_t DpiX(GdiDriverState& state) { return state.dpiX; }
std::int16_t DpiY(GdiDriverState& state) { return state.dpiY; }

// The queries answered here.
constexpr QueryRow kQueries[] = {
    {CAP_FEATURES, 0, nullptr},
    {CAP_COLOR, 0, Colour},
    {CAP_LINES, 1, nullptr},
    {CAP_DIAGONALS, 1, nullptr},
    {CAP_BITMAPS, 1, nullptr},
    {CAP_DRAWS_BITMAPS, 1, nullptr},
    {CAP_OWN_PORT, 1, nullptr},
    {CAP_RASTER, 0, nullptr},
    {kQuery512, 0, nullptr},
    // The print program leaves the sizes of text requests' fonts in
    // thousandths of an inch.
    {CAP_SCALED_TEXT, 0, nullptr},
    {CAP_DPI_X, 0, DpiX},
    {CAP_DPI_Y, 0, DpiY},
    {kQuery520, 0, TouchInfoContext},
    {CAP_RECALL_MODE, 3, nullptr},
};

std::int32_t Answer(RequestBlock& block) {
  if (IsCapabilityQuery(block.number)) {
    for (const QueryRow& row : kQueries) {
      if (row.number != block.number) continue;
      if (!row.operation) return row.answer;
      GdiDriverState* state = StateOf(block);
      return state ? row.operation(*state) : 0;
    }
  } else {
    for (const RequestRow& row : kRequests)
      if (row.number == block.number) return row.operation(block);
  }
  return PassOn(block);
}

}  // namespace
}  // namespace gdi

extern "C" std::int32_t DISPATCH(RequestBlock* block) { return block ? Answer16(gdi::Answer(*block)) : 0; }

extern "C" std::int32_t WEP(std::int32_t) { return 1; }
