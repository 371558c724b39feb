/*
 * A driver library whose behaviour a test steers from outside. DISPATCH records each request, then
 * looks for an answer in a fixed order: the hook, the font and bar-code lists, the table of
 * answers, and last PassOn. The settings and the log share one control object, whose address
 * FAKEDRIVER_CONTROL hands out, so a test changes and reads them in place.
 */
#include "testing/fakedriver/fake_driver.h"

#include <cstring>

namespace {

// Lives as long as the library stays loaded, and nothing here resets it: requests and answers
// carry over until the user of the control clears them.
FakeDriverControl control;

// Size of the argument record of each request that has one.
std::size_t RecordSize(std::uint16_t number) {
  switch (number) {
    case DRV_OPEN: return sizeof(OpenArgs);
    case DRV_MEASURE_TEXT: return sizeof(MeasureArgs);
    case DRV_FIT_FONT:
    case DRV_FIT_BARCODE:
    case CAP_BARCODE_USABLE:
    case CAP_FONT_USABLE: return sizeof(SpecArgs);
    case DRV_FORMAT_BEGIN:
    case DRV_FORMAT_END:
    case DRV_LABEL_BEGIN:
    case DRV_LABEL_END: return sizeof(LabelArgs);
    case DRV_LINE:
    case DRV_RECT:
    case DRV_BAR: return sizeof(ShapeArgs);
    case DRV_TEXT: return sizeof(TextArgs);
    case DRV_ENUM_FONTS:
    case DRV_ENUM_BARCODES:
    case DRV_ENUM_MODELS: return sizeof(EnumArgs);
    case DRV_GET_GEOMETRY:
    case DRV_FIT_PAGE: return sizeof(GeometryArgs);
    case DRV_GRAPHIC_BEGIN:
    case DRV_GRAPHIC_ROW:
    case DRV_GRAPHIC_END:
    case DRV_GRAPHIC_RECALL:
    case DRV_GRAPHIC_STORE_BEGIN:
    case DRV_GRAPHIC_STORE_ROW:
    case DRV_GRAPHIC_STORE_END:
    case DRV_DRAW_BITMAP:
    case DRV_GRAPHIC_DELETE: return sizeof(GraphicRequest);
    case DRV_EDIT_OPTIONS: return sizeof(OptionsDialogArgs);
    case DRV_BARCODE: return sizeof(BarcodeArgs);
    case DRV_SET_PRINT_AREA: return sizeof(PrintAreaArgs);
    // Size 0 makes Record keep the number without touching args, whose layout is not known here.
    default: return 0;
  }
}

void Record(const RequestBlock& block) {
  FakeRequest r;
  r.number = block.number;
  if (std::size_t n = RecordSize(block.number); n && block.args) {
    const auto* bytes = static_cast<const std::uint8_t*>(block.args);
    r.record.assign(bytes, bytes + n);
  }
  if (block.args) {
    // The record bytes hold just the pointer to the text, so the text itself is taken while the
    // request is still running.
    if (block.number == DRV_TEXT && static_cast<TextArgs*>(block.args)->text)
      r.text = static_cast<TextArgs*>(block.args)->text;
    if (block.number == DRV_BARCODE && static_cast<BarcodeArgs*>(block.args)->data)
      r.text = static_cast<BarcodeArgs*>(block.args)->data;
    if (block.number == DRV_MEASURE_TEXT && static_cast<MeasureArgs*>(block.args)->text)
      r.text = static_cast<MeasureArgs*>(block.args)->text;
  }
  control.requests.push_back(std::move(r));
}

template <typename Spec>
void Enumerate(RequestBlock& block, const std::vector<Spec>& items) {
  auto* args = static_cast<EnumArgs*>(block.args);
  if (!args) return;
  // Passes the address of the stored item, so the list must not change during the enumeration.
  for (const Spec& item : items) EnumerateItem(block, *args, &item);
}

}  // namespace

extern "C" std::int32_t DISPATCH(RequestBlock* block) {
  // Recorded before the hook runs, so the log shows the arguments as they were sent and includes
  // requests the hook answers.
  Record(*block);
  std::int32_t answer = 0;
  // A hook that returns false leaves the request to the steps below, and whatever it put in answer
  // is dropped.
  if (control.hook && control.hook(*block, answer)) return answer;
  switch (block->number) {
    // The two listings return before the table is searched, so an entry in answers for them has no
    // effect.
    case DRV_ENUM_FONTS: Enumerate(*block, control.fonts); return 0;
    case DRV_ENUM_BARCODES: Enumerate(*block, control.barcodes); return 0;
    default: break;
  }
  // The presence of an entry decides, not its value: a stored 0 is returned and the request is not
  // passed on.
  if (auto it = control.answers.find(block->number); it != control.answers.end()) return it->second;
  return PassOn(*block);
}

extern "C" std::int32_t WEP(std::int32_t) { return 1; }

extern "C" FakeDriverControl* FAKEDRIVER_CONTROL() { return &control; }
