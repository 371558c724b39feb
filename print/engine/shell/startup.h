// The program's start-up work before its main, in the one order it needs:
// the "<No Data>" text, then the storable classes, then the empty list of
// loaded drivers. One explicit call, never an accident of link order.
#pragma once

void InitializeProgram();
