// Writes the example designs with the program's own design writer: a
// shipping label filled from a delimited ASCII file and a stock label filled
// from a dBase III file, both for the default printer of the settings (the
// example settings: a ZPL II printer on "FILE:"). Like the design program,
// it takes each bar code's settings from the printer's own listing, so the
// driver is loaded with a copy of the settings.
//   make_examples <folder> <settings folder>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "print/design/document/config.h"
#include "print/design/document/designfile.h"
#include "print/design/stream/storableclasses.h"
#include "print/engine/host/driver.h"
#include "print/engine/shell/startup.h"
#include "print/settings/settings.h"

namespace {

Ref<sConfig> NewDesign(int32_t labelWidth, int32_t labelHeight) {
  Ref<sConfig> doc(new sConfig(FindOrLoadDriver));
  doc->pageWidth = doc->labelWidth = labelWidth;
  doc->pageHeight = doc->labelHeight = labelHeight;
  doc->leftMargin = doc->topMargin = doc->horizontalGap = doc->verticalGap = 0;
  doc->labelsAcross = doc->labelsDown = 1;
  return doc;
}

template <class T>
T& Add(sConfig& doc, const char* name, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  auto image = std::make_unique<T>();
  image->name = zString(name);
  image->x1 = x1;
  image->y1 = y1;
  image->x2 = x2;
  image->y2 = y2;
  T& ref = *image;
  doc.images.Append(std::move(image));
  return ref;
}

sElement& NewElement(sImage& image) { return *image.elements.elements.Append(std::make_unique<sElement>()); }

sElement& Constant(sImage& image, std::string_view text) {
  sElement& e = NewElement(image);
  e.initialValue = zString(text);
  e.currentValue = zString(text);
  return e;
}

sElement& Field(sImage& image, int32_t key, int16_t field) {
  sElement& e = NewElement(image);
  e.fromDataFile = 1;
  e.dataSourceKey = key;
  e.fieldNumber = field;
  return e;
}

sElement& Counter(sImage& image, std::string_view start) {
  sElement& e = Constant(image, start);
  e.isCounter = 1;
  e.counterMode = 1;  // once per new label
  e.counterType = 0;
  e.step = 1;
  e.lengthRules.fixedLength = 1;
  return e;
}

void DataSource(sConfig& doc, int32_t key, std::string_view file, int16_t kind,
                std::initializer_list<const char*> fields) {
  auto source = std::make_unique<sDatabase>();
  source->key = key;
  source->fileName = zString(file);
  source->fileKind = kind;
  for (const char* name : fields) {
    sDatabaseField field;
    field.sampleText = zString(name);
    source->fields.entries.push_back(field);
  }
  source->fieldCount = static_cast<int16_t>(fields.size());
  doc.AddDataSource(std::move(source));
}

// A text whose cell starts at top; a text image's anchor is its base line
// (the cell's top plus the ascent).
TextImage& Text(sConfig& doc, const char* name, int32_t x, int32_t top, int32_t width, int32_t height) {
  const int32_t ascent = height * 9 / 10;
  TextImage& t = Add<TextImage>(doc, name, x, top + ascent, x + width, top + height);
  t.font.height = height;
  t.font.ascent = ascent;
  return t;
}

// A bar code whose bars start at top; a bar-code image's anchor is the
// bottom-left corner of its bars.
BarcodeImage& Barcode(sConfig& doc, const char* name, int16_t symbology, int32_t x, int32_t top, int32_t width,
                      int32_t height) {
  BarcodeImage& b = Add<BarcodeImage>(doc, name, x, top + height, x + width, top + height);
  // The printer's listed entry for the symbology, as the design program
  // takes it: options, rotations, its text font, how the host helps.
  if (Printer* driver = doc.OwnDriver(); Printer::IsValid(driver)) {
    if (const auto listed = driver->ListedBarcode(symbology)) b.SetBarcodeSpec(*listed);
  }
  b.barcode.symbology = symbology;
  b.barcode.height = static_cast<int16_t>(height);
  b.barcode.textMode = 1;  // the human-readable text below the bars
  return b;
}

// The shipping label: 4 x 3 inches, data from SHIP.TXT.
Ref<sConfig> ShipLabel() {
  Ref<sConfig> doc = NewDesign(4000, 3000);
  constexpr int32_t kShip = 1;
  DataSource(*doc, kShip, "data\\SHIP.TXT", 5, {"NAME", "CITY", "ORDER", "ZIP"});
  Add<RectangleImage>(*doc, "border", 50, 50, 3950, 2950).lineWidth = 20;
  Constant(Text(*doc, "caption", 150, 150, 2000, 200), "SHIP TO:");
  Field(Text(*doc, "name", 150, 420, 3600, 250), kShip, 0);
  Field(Text(*doc, "city", 150, 720, 3600, 200), kShip, 1);
  Add<LineImage>(*doc, "rule", 100, 1000, 3900, 1000).lineWidth = 15;
  TextImage& serial = Text(*doc, "serial", 150, 1100, 2000, 150);
  Constant(serial, "Parcel ");
  Counter(serial, "00001");
  TextImage& date = Text(*doc, "date", 2600, 1100, 1200, 150);
  sElement& today = NewElement(date);
  today.origin = sElement::kDate;
  today.datePattern = zString("MM/DD/YY");
  // Code 128 B, printed by the printer; its listing leaves the text below
  // the bars to the host, as ZPL II draws no text line for it.
  Field(Barcode(*doc, "order", 10, 150, 1400, 2500, 600), kShip, 2);
  // Postnet, drawn by the host as bars: the printer's listing marks it so.
  Field(Barcode(*doc, "zip", 21, 150, 2500, 2500, 120), kShip, 3);
  return doc;
}

// The stock label: 3 x 2 inches, data from STOCK.DBF.
Ref<sConfig> StockLabel() {
  Ref<sConfig> doc = NewDesign(3000, 2000);
  constexpr int32_t kStock = 1;
  DataSource(*doc, kStock, "data\\STOCK.DBF", 3, {"ITEM", "EAN"});
  Field(Text(*doc, "item", 100, 100, 2800, 200), kStock, 0);
  // EAN-13, printed by the printer with its own text.
  Field(Barcode(*doc, "ean", 6, 100, 450, 2000, 700), kStock, 1);
  TextImage& bin = Text(*doc, "bin", 100, 1500, 1500, 150);
  Constant(bin, "Bin ");
  Counter(bin, "A100").counterType = 2;  // alphanumeric
  return doc;
}

bool Write(const Ref<sConfig>& doc, const std::string& path) {
  if (SaveDesign(zString(path), *doc) == 1) return true;
  std::fprintf(stderr, "make_examples: could not write %s\n", path.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_examples <folder> <settings folder>\n");
    return 2;
  }
  namespace fs = std::filesystem;
  // A copy of the settings: the driver saves its options when it closes.
  std::string windir = (fs::temp_directory_path() / "vtx-examples-XXXXXX").string();
  if (!mkdtemp(windir.data())) return 1;
  std::error_code ec;
  fs::copy(argv[2], windir, fs::copy_options::recursive, ec);
  setenv("VTX_WINDIR", windir.c_str(), 1);
  InitializeProgram();
  bool ok = false;
  {
    Settings settings;
    SetProgramSettings(&settings);
    const std::string folder = argv[1];
    ok = Write(ShipLabel(), folder + "/SHIP.LBX");
    ok = Write(StockLabel(), folder + "/STOCK.LBX") && ok;
    SetProgramSettings(nullptr);
  }
  fs::remove_all(windir, ec);
  return ok ? 0 : 1;
}
