#include "print/design/stream/storableclasses.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "print/design/datasource/database.h"
#include "print/design/document/config.h"
#include "print/design/elements/element.h"
#include "print/design/graphics/graphics.h"
#include "print/design/images/image.h"

namespace {

std::array<const zClassRecord*, 16> registered{};

}  // namespace

void RegisterStorableClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  // One line per class, in the order of kStorableClassNames: the position is
  // the id.
  zClassRecord* const classes[] = {
      &sConfig::Record(),      &sDatabase::Record(),       &sDatabaseField::Record(), &sImage::Record(),
      &LineImage::Record(),    &BackgroundImage::Record(), &RectangleImage::Record(), &TextImage::Record(),
      &BarcodeImage::Record(), &sElement::Record(),        &sElementCombo::Record(),  &sBmpHandler::Record(),
      &sBmp::Record(),         &sEmbeddedBmp::Record(),    &sFileBmp::Record(),       &BitmapImage::Record(),
  };
  static_assert(std::size(classes) == kStorableClassNames.size());
  for (std::size_t i = 0; i < std::size(classes); ++i) {
    zClassRecord::Register(*classes[i]);
    // A record out of place or registered too late would give every stored
    // class the wrong id: stop at start-up rather than misread files.
    if (classes[i]->id != static_cast<int16_t>(i + 1) || std::string_view(classes[i]->name) != kStorableClassNames[i]) {
      std::fprintf(stderr, "storable class %s registered as %d\n", classes[i]->name, classes[i]->id);
      std::abort();
    }
    registered[i] = classes[i];
  }
}

const zClassRecord* StorableClass(int16_t id) {
  if (id < 1 || id > static_cast<int16_t>(registered.size())) return nullptr;
  return registered[static_cast<std::size_t>(id - 1)];
}
