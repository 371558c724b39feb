// The program's string table: texts by id, compiled into the program.
#pragma once

#include <cstddef>

#include "kit/string/zstring.h"

// The text of id, cut to bufferSize - 1 characters like a Windows buffer of
// that size; empty for an id the table does not hold.
zString LoadString(int id, std::size_t bufferSize = 300);
