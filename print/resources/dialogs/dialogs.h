// Dialog templates of the print program.
#pragma once

#include "kit/dialog/dialog.h"

namespace resources {

// 153 "Keyboard Input": ten rows of prompt and value, OK, Cancel and the
// two page buttons.
const kit::DialogTemplate& KeyboardInputTemplate();
// 184 "Print Job": the design's name, the port list, the page, duplicate
// and skip counts, the keep-values check box, OK, Cancel and Browse.
const kit::DialogTemplate& PrintJobTemplate();
// 171 "Printing": a Cancel button and a status line.
const kit::DialogTemplate& PrintingTemplate();

}  // namespace resources
