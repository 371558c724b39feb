#include "print/engine/batch/batch.h"

// The switches and the job come with the batch run; until then every
// command line leaves the program open, as an empty one does.
void RunCommandLine(MainPane&, const char*) {}
