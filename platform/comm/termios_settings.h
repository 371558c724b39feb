// How a device control block becomes termios settings (inside the comm
// module and its tests).
#pragma once

#include <termios.h>

#include "platform/comm/comm.h"

namespace win::comm_detail {

// Raw bytes: no line editing, echo, signals, translation or flow control.
void MakeRaw(termios& t);

// Replaces the settings of t by those of dcb (raw bytes, speed, size, parity,
// stop bits, flow control). Answers 0 or an IE_ error (t unchanged).
int ApplyDCB(const DCB& dcb, termios& t);

}  // namespace win::comm_detail
