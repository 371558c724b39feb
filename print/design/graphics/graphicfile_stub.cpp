// Stands in for the BMP and PCX readers until they are built: no file is
// read and the graphic keeps no picture.
#include "print/design/graphics/graphicfile.h"

GraphicFileResult ReadGraphicFile(const zString&) { return {}; }
