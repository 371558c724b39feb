// The command line of a batch run: the switches /C= /D= /F= /I= /K /L= /M
// /O= /P= /S= /W and a bare design name, the option record they fill, and
// the Windows-style command line made from the program's arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/string/zstring.h"

struct CommandLineOptions {
  uint16_t labelLimit = 0;   // /C=, 0 no limit
  uint16_t duplicates = 1;   // /D=
  int16_t saveCounters = 2;  // /I=: 1 yes, 0 no, 2 not given
  int16_t keepKeyboard = 0;  // /K
  zString designName;        // /L= or a bare name
  zString port;              // /O=
  uint16_t skipRecords = 0;  // /S=
  uint16_t pageLimit = 0;    // /P=, 0 no limit
  int16_t stayRunning = 0;   // /W
  int16_t minimised = 0;     // /M
  zString deleteFile;        // /F=
};

// Fills options from a command line; answers the message for the first
// error, or nothing when the line is good.
std::optional<std::string> ParseCommandLine(CommandLineOptions& options, std::string_view line);

// A number behind "=": its value (a 16-bit count; more is invalid) and the
// characters taken; nothing when the token is not a number.
struct NumberToken {
  uint16_t value = 0;
  std::size_t length = 0;
};
std::optional<NumberToken> ParseNumberToken(std::string_view text);

// A name behind "=" or a bare word into name: the characters taken, or
// nothing when the token is empty or holds a character no file name may. A
// name in double quotes holds any character ("" is one quote).
std::optional<std::size_t> ParseNameToken(std::string_view text, zString& name);

// The Windows-style command line from the program's arguments, joined with
// single blanks. An argument shaped like switches passes unchanged, except
// that a Linux path as the value of /L= or /F=, like a bare argument, is
// written as the DOS path that maps back to it. A bare argument, and such a
// value, is one name whatever it holds: quoted when it needs to be.
std::string CommandLineFromArguments(int argc, const char* const* argv);
