// Builds designs for tests through the model's own classes and saves them
// with SaveDesign, so that every test reads files the program itself writes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap/bitmap.h"
#include "print/design/document/config.h"
#include "print/design/document/designfile.h"

namespace designbuilder {

// A new design for the settings' default printer, held by one reference.
Ref<sConfig> NewDesign();

// Sets the page and label geometry (thousandths of an inch).
struct Layout {
  int32_t pageWidth = 4000, pageHeight = 6000;
  int32_t labelWidth = 4000, labelHeight = 6000;
  int32_t leftMargin = 0, topMargin = 0, horizontalGap = 0, verticalGap = 0;
  int16_t labelsAcross = 1, labelsDown = 1;
};
void SetLayout(sConfig& doc, const Layout& layout);

// Appends an image of class T with the given corners to the document and
// attaches it, as the design program does when an image is added.
template <class T>
T& AddImage(sConfig& doc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  auto image = std::make_unique<T>();
  image->x1 = x1;
  image->y1 = y1;
  image->x2 = x2;
  image->y2 = y2;
  T& ref = *image;
  doc.images.Append(std::move(image));
  ref.AttachToDocument(&doc);
  return ref;
}

// A design of across x down labels of width x height (thousandths), the
// page just as large, with no image yet.
Ref<sConfig> LabelGrid(int32_t width, int32_t height, int16_t across = 1, int16_t down = 1);

// The image's first element made a constant with value text.
sElement& SetConstant(sImage& image, std::string_view text);
// The image's first element made a counter that counts up from first by 1
// on every new label, up to 99999.
sElement& SetCounter(sImage& image, std::string_view first);
// Appends a new element to the image's list.
sElement& AddElement(sImage& image);

// A data source with one field record per name (the name as sample text).
sDatabase& AddDataSource(sConfig& doc, int32_t key, std::string_view fileName, int16_t fileKind,
                         const std::vector<std::string>& fieldNames);

// A registered embedded graphic of width x height pixels with the given
// bits (rows top first, GDI layout); the bits default to all black.
sEmbeddedBmp* AddEmbeddedGraphic(sConfig& doc, std::string_view name, int width, int height,
                                 const std::vector<uint8_t>& bits = {});
// A registered file graphic (its file is read when the design is loaded).
sFileBmp* AddFileGraphic(sConfig& doc, std::string_view name);

// A design holding every storable class: a data source with two fields, a
// plain image, a line, a rectangle, a background, a text image with a
// data-file, a keyboard, a copy, a date and a time element, a bar code with a
// counter, a bitmap image, an embedded and a file graphic.
Ref<sConfig> EveryClassDesign();

// Runs build with the program started once and the settings of the Windows
// directory windir in force, as a design program run there would have
// them (its default printer binds the new designs); afterwards neither is.
void WithSettingsOf(const std::string& windir, const std::function<void()>& build);

// SaveDesign with the path as a string; true on success.
bool Save(sConfig& doc, const std::string& path);

}  // namespace designbuilder
