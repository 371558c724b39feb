// Design files: the header row and the one document stored after it.
#pragma once

#include "kit/string/zstring.h"
#include "print/design/document/config.h"

// Reads a design exactly as stored: the header row and the document, with
// no printer bound from the file, no graphic file read and no image
// attached; the document is made for the default printer that bind binds.
// Null when the file cannot be opened, is not a design of kind 6 version
// 100 to 102, or is truncated or damaged.
Ref<sConfig> ReadDesign(const zString& name, const PrinterResolver& bind);

// ReadDesign, then binds the stored printer through bind, reads the file
// graphics and attaches every image; the document's fileName is name.
Ref<sConfig> LoadDesign(const zString& name, const PrinterResolver& bind);

// Writes doc to a temporary file in the design's folder and renames it over
// name only when every byte was written. 1 on success; 0 leaves the file
// as it was. A document whose stored version was refused is not written.
int SaveDesign(const zString& name, sConfig& doc);
