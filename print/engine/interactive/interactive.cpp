#include "print/engine/interactive/interactive.h"

// The Print Job dialog comes with the interactive print; until then the
// Print button does nothing.
void PrintInteractive(MainPane&) {}
