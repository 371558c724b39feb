#include "print/design/stream/storableclasses.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// The record of a class that is not part of the program yet: it holds the
// class's id and name, and a file that names the class is refused (no
// factory).
template <int16_t Id>
zClassRecord& Unbuilt() {
  static zClassRecord record(kStorableClassNames[Id - 1], 0, nullptr);
  return record;
}

std::array<const zClassRecord*, 16> registered{};

}  // namespace

void RegisterStorableClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  // One line per class, in the order of kStorableClassNames: the position is
  // the id. A class's own record replaces its Unbuilt line.
  zClassRecord* const classes[] = {
      &Unbuilt<kConfigClass>(),
      &Unbuilt<kDatabaseClass>(),
      &Unbuilt<kDatabaseFieldClass>(),
      &Unbuilt<kImageClass>(),
      &Unbuilt<kLineImageClass>(),
      &Unbuilt<kBackgroundImageClass>(),
      &Unbuilt<kRectangleImageClass>(),
      &Unbuilt<kTextImageClass>(),
      &Unbuilt<kBarcodeImageClass>(),
      &Unbuilt<kElementClass>(),
      &Unbuilt<kElementComboClass>(),
      &Unbuilt<kBmpHandlerClass>(),
      &Unbuilt<kBmpClass>(),
      &Unbuilt<kEmbeddedBmpClass>(),
      &Unbuilt<kFileBmpClass>(),
      &Unbuilt<kBitmapImageClass>(),
  };
  static_assert(std::size(classes) == kStorableClassNames.size());
  for (std::size_t i = 0; i < std::size(classes); ++i) {
    zClassRecord::Register(*classes[i]);
    // A record out of place or registered too late would give every stored
    // class the wrong id: stop at start-up rather than misread files.
    if (classes[i]->id != static_cast<int16_t>(i + 1) ||
        std::string_view(classes[i]->name) != kStorableClassNames[i]) {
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
