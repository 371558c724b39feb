// The host callback: the next handler of every request block. It answers the
// host's services and a default for every request and capability query a
// driver leaves open, several of them by asking the driver another query.
#pragma once

#include <cstdint>

#include "protocol/protocol.h"

int32_t DriverCallback(RequestBlock* block);

int16_t MeasureTextDefault(RequestBlock& block);
int32_t LineAsBar(RequestBlock& block);
int16_t BoxAsBars(RequestBlock& block);
void ClampFormSize(RequestBlock& block);

// The program-wide nesting counter of the CAP_LINES and CAP_BARS defaults.
int16_t CapabilityNestingDepth();
