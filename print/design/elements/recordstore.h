// The font, bar-code and character-filter records by value in the object
// stream. They are not storable classes: no class record, no reference.
#pragma once

#include "print/design/stream/stream.h"
#include "protocol/records.h"

void PersistCharFilter(zStoreStream& stream, CharFilter& filter);
void PersistFontSpec(zStoreStream& stream, FontSpec& font);
void PersistBarcodeSpec(zStoreStream& stream, BarcodeSpec& desc);
