/*
 * Builds label designs in memory for tests, from an empty document up to one that holds many kinds
 * of image, field and graphic, and saves them. A design starts with NewDesign or LabelGrid, then
 * gets data sources, images, elements and graphics added to it. The document or image owns what is
 * added, so the returned references and pointers serve only to set more fields. WithSettingsOf
 * supplies the program settings around a build function, and they are gone again when it returns.
 */
#include "testing/designbuilder/designbuilder.h"

#include <cstdlib>
#include <memory>

#include "print/engine/host/driver.h"
#include "print/engine/shell/startup.h"
#include "print/settings/settings.h"
#include "protocol/symbology.h"

namespace designbuilder {

void WithSettingsOf(const std::string& windir, const std::function<void()>& build) {
  setenv("VTX_WINDIR", windir.c_str(), 1);
  // A function-local static is initialised once, so InitializeProgram runs in the first call only
  // and sees that call's VTX_WINDIR. Later calls just change the variable and make new Settings.
  static const bool started = (InitializeProgram(), true);
  (void)started;
  {
    Settings settings;
    SetProgramSettings(&settings);
    build();
    // The program must let go of the pointer before settings goes out of scope at the end of this
    // block.
    SetProgramSettings(nullptr);
  }
  unsetenv("VTX_WINDIR");
}

Ref<sConfig> NewDesign() { return Ref<sConfig>(new sConfig(FindOrLoadDriver)); }

void SetLayout(sConfig& doc, const Layout& l) {
  doc.pageWidth = l.pageWidth;
  doc.pageHeight = l.pageHeight;
  doc.labelWidth = l.labelWidth;
  doc.labelHeight = l.labelHeight;
  doc.leftMargin = l.leftMargin;
  doc.topMargin = l.topMargin;
  doc.horizontalGap = l.horizontalGap;
  doc.verticalGap = l.verticalGap;
  doc.labelsAcross = l.labelsAcross;
  doc.labelsDown = l.labelsDown;
}

sElement& SetConstant(sImage& image, std::string_view text) {
  // Element 0 is reused when there is one, so a second call overwrites the value instead of adding
  // a field. AddElement is the one that appends.
  if (image.elements.elements.empty()) image.elements.elements.Append(std::make_unique<sElement>());
  sElement& e = *image.elements.elements.At(0);
  e.initialValue = text;
  e.currentValue = text;
  return e;
}

sElement& SetCounter(sImage& image, std::string_view first) {
  // The counter is the image's first element, holding first as both its initial and current value,
  // so calling this replaces a constant set earlier.
  sElement& e = SetConstant(image, first);
  e.isCounter = 1;
  e.counterMode = 1;
  e.maximumValue = std::string_view("99999");
  return e;
}

Ref<sConfig> LabelGrid(int32_t width, int32_t height, int16_t across, int16_t down) {
  Ref<sConfig> doc = NewDesign();
  Layout layout;
  layout.labelWidth = width;
  layout.labelHeight = height;
  // The page is exactly as large as its labels, leaving no room for margins or gaps: 1800 x 1000
  // labels, 2 across and 3 down, make a page of 3600 x 3000.
  layout.pageWidth = width * across;
  layout.pageHeight = height * down;
  layout.labelsAcross = across;
  layout.labelsDown = down;
  SetLayout(*doc, layout);
  return doc;
}

sElement& AddElement(sImage& image) {
  sElement* e = image.elements.elements.Append(std::make_unique<sElement>());
  // The new element takes over the image's character filter and document, which a bare sElement
  // does not have.
  e->SetCharFilter(image.elements.charFilter);
  e->AttachToDocument(image.document);
  return *e;
}

sDatabase& AddDataSource(sConfig& doc, int32_t key, std::string_view fileName, int16_t fileKind,
                         const std::vector<std::string>& fieldNames) {
  auto source = std::make_unique<sDatabase>();
  source->key = key;
  source->fileName = fileName;
  source->fileKind = fileKind;
  for (const std::string& name : fieldNames) {
    sDatabaseField field;
    field.sampleText = zString(name);
    source->fields.entries.push_back(field);
  }
  source->fieldCount = static_cast<int16_t>(fieldNames.size());
  // Taken before the move, because source is empty afterwards while the object itself lives on in
  // the document.
  sDatabase& ref = *source;
  doc.AddDataSource(std::move(source));
  return ref;
}

sEmbeddedBmp* AddEmbeddedGraphic(sConfig& doc, std::string_view name, int width, int height,
                                 const std::vector<uint8_t>& bits) {
  // One plane with one bit per pixel. With no bits given the bitmap is created from a null
  // pointer, so its content is not set here.
  win::HBITMAP handle = bits.empty() ? win::CreateBitmap(width, height, 1, 1, nullptr)
                                     : win::CreateBitmap(width, height, 1, 1, std::span<const uint8_t>(bits));
  auto graphic = std::make_unique<sEmbeddedBmp>(zString(name), &doc.graphics, win::UniqueBitmap(handle));
  return static_cast<sEmbeddedBmp*>(doc.graphics.Add(std::move(graphic)));
}

sFileBmp* AddFileGraphic(sConfig& doc, std::string_view name) {
  auto graphic = std::make_unique<sFileBmp>(zString(name), &doc.graphics);
  return static_cast<sFileBmp*>(doc.graphics.Add(std::move(graphic)));
}

namespace {

// The every-class design's text image: a field of each origin.
void AddEveryClassText(sConfig& doc) {
  TextImage& text = AddImage<TextImage>(doc, 150, 300, 1500, 467);
  text.name = zString("ship to");
  text.rotation = 1;
  text.justification = 2;
  text.font.SetFaceName("Courier New");
  text.font.filter.SetExtraChars("-/");
  // The empty constant creates element 0, which the next lines turn into a data file field.
  sElement& field = SetConstant(text, "");
  field.fromDataFile = 1;
  // Must equal the key EveryClassDesign gives its data source, or the field refers to a source the
  // design does not have.
  field.dataSourceKey = 0x10002;
  field.fieldNumber = 1;
  sElement& typed = AddElement(text);
  typed.fromKeyboard = 1;
  typed.prompt = zString("Name?");
  typed.promptMode = 0;
  typed.lengthRules.pad = 1;
  typed.lengthRules.minLength = 10;
  typed.lengthRules.padText = zString("*");
  sElement& copy = AddElement(text);
  copy.origin = sElement::kCopy;
  // The same name as the line image in EveryClassDesign; renaming one means renaming the other.
  copy.copySourceName = zString("line");
  AddElement(text).origin = sElement::kDate;
  AddElement(text).origin = sElement::kTime;
}

// The every-class design's bar code: a counter.
void AddEveryClassBarcode(sConfig& doc) {
  BarcodeImage& bars = AddImage<BarcodeImage>(doc, 200, 500, 1600, 900);
  bars.name = zString("serial");
  bars.barcode.symbology = sym::kUcc128;
  bars.textTemplate = zString("(00) 0 0000000 000000000 0");
  bars.elements.lengthRules.fixedLength = 1;
  // SetConstant rather than SetCounter, because the mode differs and the maximum stays at its
  // default. The step of -2 makes it count down.
  sElement& counter = SetConstant(bars, "0001");
  counter.isCounter = 1;
  counter.step = -2;
  counter.counterMode = 2;
  counter.counterType = 2;
}

}  // namespace

Ref<sConfig> EveryClassDesign() {
  Ref<sConfig> doc = NewDesign();
  // The values follow the order of Layout's members, so reordering that struct would silently
  // change this design.
  SetLayout(*doc, Layout{4000, 3000, 1800, 1000, 100, 50, 200, 100, 2, 2});
  doc->auxTexts[0] = zString("first");
  doc->auxTexts[1] = zString("second");
  doc->auxWord1 = 7;
  doc->auxWord2 = -7;
  doc->auxText1 = zString("aux one");
  doc->auxText2 = zString("aux two");
  // 70000 and -70000 do not fit in 16 bits, so a save or load that cut these fields short would
  // change them.
  doc->auxLong1 = 70000;
  doc->auxLong2 = -70000;
  doc->auxText3 = zString("aux three");
  doc->labelDirection = 1;
  doc->minDuplicates = 1;
  doc->maxDuplicates = 500;
  doc->printerName = zString("Thermal");
  doc->port = zString("LPT1:");

  AddDataSource(*doc, 0x10002, "C:\\LABELS\\SHIP.DBF", 3, {"NAME", "ZIP"});

  sImage& plain = AddImage<sImage>(*doc, 0, 0, 10, 10);
  plain.name = zString("plain");
  AddImage<LineImage>(*doc, 100, 100, 900, 100).name = zString("line");
  RectangleImage& box = AddImage<RectangleImage>(*doc, 100, 200, 900, 700);
  box.colour = 4;
  BackgroundImage& back = AddImage<BackgroundImage>(*doc, 0, 0, 1800, 1000);
  back.shade = 20;

  AddEveryClassText(*doc);
  AddEveryClassBarcode(*doc);

  BitmapImage& picture = AddImage<BitmapImage>(*doc, 1000, 50, 1500, 500);
  // The same bracketed name appears in three places: here, in the picture's first element and on
  // the embedded graphic below. They must stay equal for the picture to refer to that graphic.
  picture.graphicName = zString("[logo.pcx]");
  picture.pixelWidth = 32;
  picture.pixelHeight = 2;
  picture.xScale = 2000;
  SetConstant(picture, "[logo.pcx]");

  // 32 pixels at one bit each take 4 bytes a row, so 2 rows need exactly these 8 bytes.
  AddEmbeddedGraphic(*doc, "[logo.pcx]", 32, 2, {0xF0, 0x0F, 0xAA, 0x55, 0x01, 0x02, 0x03, 0x04});
  AddFileGraphic(*doc, "C:\\LABELS\\MARK.BMP");
  return doc;
}

// Only a result of 1 counts as saved; any other value gives false.
bool Save(sConfig& doc, const std::string& path) { return SaveDesign(zString(path), doc) == 1; }

}  // namespace designbuilder
