// Page records from a label's images: the dispatch by image type, texts, bar
// codes (printer-drawn, substituted, host-drawn or as Postnet lines) and
// bitmap images.
#include <cstdlib>
#include <string>
#include <utility>

#include "print/design/graphics/graphics.h"
#include "print/design/images/image.h"
#include "print/engine/host/driver.h"
#include "print/engine/records/pagerecords.h"
#include "print/engine/records/records_internal.h"
#include "print/fielddata/render/render.h"
#include "protocol/symbology.h"

using namespace records_internal;

namespace {

// Bar-code list flag: the driver wants Postnet as lines.
constexpr std::int16_t kPostnetAsLines = 8;
// CAP_BARCODE_FEATURES bit: the printer cannot set its text into the bars.
constexpr std::int16_t kHostTextInBars = 8;

constexpr std::int32_t kTextInBars = BarcodeSpec::kTextBelowInBars | BarcodeSpec::kTextAboveInBars;

ShortRect BoxFromCorners(const RecordJob& job, sImage& image) {
  ShortPoint near, far;
  image.NearCorner(near);
  image.FarCorner(far);
  return RectToDots(job, ShortRect{near.x, near.y, far.x, far.y});
}

// A human-readable line of a bar code: image colour and rotation, full shade.
TextRecord& AddTextLine(const RecordJob& job, PageRecordList& list, const BarcodeImage& image, ShortPoint p,
                        const FontSpec& font, const zString& text) {
  TextRecord& t = *AddTextRecord(job, list, p, font, text.str());
  t.colour = static_cast<std::uint16_t>(image.colour);
  t.rotation = static_cast<std::uint16_t>(image.rotation);
  t.shade = 100;
  return t;
}

// The printer prints the text unless the host must: text marked for the host
// (a substituted symbology), and a printer that either cannot set text into
// the bars or is not asked to.
void HostTextLines(const RecordJob& job, BarcodeImage& image, BarcodeRecord& record, PageRecordList& list) {
  const std::int16_t t = record.desc.textMode;
  const std::int32_t r = record.desc.rotationCaps;
  const bool marked =
      (t == 1 && (r & BarcodeSpec::kTextBelowMarked)) || (t == 2 && (r & BarcodeSpec::kTextAboveMarked));
  const bool hostMay = (Query(job, CAP_BARCODE_FEATURES) & kHostTextInBars) || !(r & kTextInBars);
  if (!marked || !hostMay) return;
  record.desc.textMode = 0;

  const BarcodeRenderContext& c = image.render;
  ShortPoint p;
  for (std::int16_t n = 0; n < kMaxTextLines && image.TextLinePosition(n, p); ++n) {
    const zString& line = c.lineText[static_cast<std::size_t>(n)];
    if (r & kTextInBars) {
      // White under text set into the bars.
      const bool addOnLine = c.addOn != 0 && n == c.lineCount - 1;
      ShortPoint at{c.lineX[static_cast<std::size_t>(n)], addOnLine ? c.addOnLineY : c.lineY};
      if (job.driver) UnscalePoint(job.driver->Transform(), at);
      const std::int32_t width = job.driver ? job.driver->MeasureText(line.c_str(), record.desc.textFont) : 0;
      ShortRect box{at.x, static_cast<std::int16_t>(at.y - record.desc.textFont.height),
                    static_cast<std::int16_t>(at.x + width), at.y};
      image.transform.MapRect(box);
      box = RectToDots(job, box);
      auto& white = list.Add<BackgroundRecord>();
      white.left = box.left;
      white.top = box.top;
      white.right = box.right;
      white.bottom = box.bottom;
      white.colour = 0;
      white.shade = 0;
    }
    AddTextLine(job, list, image, p, record.desc.textFont, line);
  }
}

// The bar code drawn by the host as a graphic, with its text as text records.
PageRecord* BarcodeAsGraphic(const RecordJob& job, BarcodeImage& image, const BarcodeSpec& desc, PageRecordList& list) {
  const win::UniqueBitmap bitmap = BarcodeToBitmap(image.render);
  if (!bitmap) return nullptr;
  const bool variable = image.IsVariable() != 0;
  // A constant bar code is the same on every label: its bits are shared by
  // the image they come from. A variable one shares nothing.
  const std::string name = variable ? std::string() : image.name.str();
  PageRecord* place = BuildBitmapRecords(list, name, variable ? nullptr : &image, bitmap.Get(),
                                         BoxFromCorners(job, image), static_cast<std::uint16_t>(image.rotation), job);
  if (!place) return nullptr;
  ShortPoint p;
  for (std::int16_t n = 0; n < kMaxTextLines && image.TextLinePosition(n, p); ++n)
    AddTextLine(job, list, image, p, desc.textFont, image.render.lineText[static_cast<std::size_t>(n)]);
  return place;
}

}  // namespace

TextRecord* BuildTextRecord(const RecordJob& job, TextImage& image, PageRecordList& list) {
  if (image.font.kind & FontSpec::kFixedSize) return nullptr;
  ShortPoint p{0, 0};
  TransformPoint(image.transform, p);
  TextRecord& t = *AddTextRecord(job, list, p, image.font, image.CurrentText().str());
  t.colour = static_cast<std::uint16_t>(image.colour);
  t.shade = static_cast<std::uint16_t>(image.shade);
  t.rotation = static_cast<std::uint16_t>(image.rotation);
  t.variation = static_cast<std::uint16_t>(image.VariationStep());
  return &t;
}

LineRecord* BuildPostnetRecords(const RecordJob& job, BarcodeImage& image, PageRecordList& list) {
  if (image.barcode.symbology != sym::kPostnet) return nullptr;
  zString text = image.CurrentText();
  if (PrepareBarcode(image.barcode, job.driver, image.textTemplate.view(), text, image.render) != 0) return nullptr;
  const win::UniqueBitmap bitmap = BarcodeToBitmap(image.render);
  const win::Bitmap* bars = win::BitmapFromHandle(bitmap.Get());
  if (!bars) return nullptr;
  return AddPostnetLines(job, image.transform, *bars, static_cast<std::uint16_t>(image.shade), list);
}

PageRecord* BuildBarcodeRecords(const RecordJob& job, BarcodeImage& image, PageRecordList& list) {
  const zString text = image.CurrentText();
  std::string data = text.str();
  // The image's own preparation; the record's data is not touched by it.
  zString prepared = text;
  PrepareBarcode(image.barcode, job.driver, image.textTemplate.view(), prepared, image.render);
  BarcodeSpec desc = image.barcode;
  const std::uint8_t encoder = image.render.checkChar;

  int ok = 1;
  if ((desc.flags & BarcodeSpec::kDerived) || desc.symbology == sym::kCodabar ||
      desc.symbology == sym::kInterleaved25 || desc.symbology == sym::kMsi) {
    switch (desc.symbology) {
      case sym::kCodabar:
      case sym::kMsi: {
        // The host's check characters go into the data the printer gets.
        zString withChecks = text;
        PrepareBarcode(image.barcode, job.driver, image.textTemplate.view(), withChecks, image.render);
        data = withChecks.str();
        break;
      }
      case sym::kInterleaved25: ok = AdjustInterleaved25(job, encoder, data, desc); break;
      case sym::kExtended39: ok = SubstituteExtended39(job, data, desc); break;
      case sym::kExtended93: ok = SubstituteExtended93(job, data, desc); break;
      case sym::kHibc: ok = SubstituteHibc(job, data, desc); break;
      case sym::kUcc128: ok = SubstituteUcc128(job, encoder, data, desc); break;
      default: ok = 0; break;
    }
  }

  if ((desc.flags & BarcodeSpec::kDrawnByHost) || !ok) return BarcodeAsGraphic(job, image, desc, list);
  if ((desc.flags & kPostnetAsLines) && desc.symbology == sym::kPostnet) return BuildPostnetRecords(job, image, list);

  auto& record = list.Add<BarcodeRecord>();
  record.data = std::move(data);
  record.desc = desc;
  ShortPoint near;
  image.NearCorner(near);
  near = ToDots(job, near);
  record.x = near.x;
  record.y = near.y;
  std::int32_t hx = desc.height, hy = desc.height;
  job.dots.ScaleVector(hx, hy);
  record.desc.height = static_cast<std::int16_t>(std::abs(hy));
  record.rotation = static_cast<std::uint16_t>(image.rotation);
  record.colour = static_cast<std::uint16_t>(image.colour);
  record.encoderChar = image.render.checkChar;
  HostTextLines(job, image, record, list);
  return &record;
}

GraphicPlaceRecord* BuildBitmapImageRecords(const RecordJob& job, BitmapImage& image, PageRecordList& list) {
  if (!image.graphic) return nullptr;
  // The box starts at the near corner; its size is the image's size scaled
  // to dots once, so that two corners rounded apart cannot make a graphic
  // at 1:1 a dot larger or smaller than its picture.
  ShortPoint near, far;
  image.NearCorner(near);
  image.FarCorner(far);
  // The far corner gives the direction only (in dots, where an axis may be
  // flipped); the image's own size, turned with the image, the extent.
  // Scaled as magnitudes, so that both directions round alike.
  const bool turned = image.rotation % 2 != 0;
  std::int32_t dx = std::abs(turned ? image.Height() : image.Width());
  std::int32_t dy = std::abs(turned ? image.Width() : image.Height());
  Transform lengths = job.dots;
  lengths.SetTargetScale(std::abs(lengths.targetScale.x), std::abs(lengths.targetScale.y));
  lengths.ScaleVector(dx, dy);
  dx = std::abs(dx);
  dy = std::abs(dy);
  near = ToDots(job, near);
  far = ToDots(job, far);
  if (far.x < near.x) dx = -dx;
  if (far.y < near.y) dy = -dy;
  ShortRect box{near.x, near.y, static_cast<std::int16_t>(near.x + dx), static_cast<std::int16_t>(near.y + dy)};
  if (box.left > box.right) std::swap(box.left, box.right);
  if (box.top > box.bottom) std::swap(box.top, box.bottom);
  // The bits are shared by every image that shows the same graphic.
  return BuildBitmapRecords(list, image.graphic->name.str(), image.graphic.get(), image.graphic->Bitmap(), box,
                            static_cast<std::uint16_t>(image.rotation), job);
}

PageRecord* BuildImageRecords(const RecordJob& job, sImage& image, PageRecordList& list) {
  image.Refit();
  if (image.isError() != 0) return nullptr;
  const std::size_t before = list.size();
  PageRecord* main = nullptr;
  switch (image.type) {
    case kLineImage: main = BuildLineRecord(job, image, list); break;
    case kRectangleImage: main = BuildRectangleRecord(job, image, list); break;
    case kBackgroundImage: main = BuildBackgroundRecord(job, image, list); break;
    case kTextImage:
      if (auto* text = dynamic_cast<TextImage*>(&image)) {
        if (job.driver) text->SetWidth(job.driver->MeasureText(text->CurrentText().c_str(), text->font));
        text->SetupTransform();
        main = BuildTextRecord(job, *text, list);
      }
      break;
    case kBarcodeImage:
      if (auto* code = dynamic_cast<BarcodeImage*>(&image)) {
        zString data = code->CurrentText();
        PrepareBarcode(code->barcode, job.driver, code->textTemplate.view(), data, code->render);
        code->SetupTransform();
        main = BuildBarcodeRecords(job, *code, list);
      }
      break;
    case kBitmapImage:
      if (auto* bitmap = dynamic_cast<BitmapImage*>(&image)) main = BuildBitmapImageRecords(job, *bitmap, list);
      break;
    default: break;
  }

  // Records of a variable image tell the driver so: text records carry a
  // variation word even where the image gives none (a bar code's text), so
  // that no driver takes them for constant format fields.
  if (image.IsVariable() != 0) {
    for (std::size_t i = before; i < list.size(); ++i) {
      PageRecord& r = *list.begin()[static_cast<std::ptrdiff_t>(i)];
      r.variable = true;
      if (r.Kind() == kTextRecord) {
        auto& t = static_cast<TextRecord&>(r);
        if (t.variation == 0) t.variation = kVariableNoIncrement;
      }
    }
  }
  return main;
}
