// The independent references for encoder tests, run live for each row:
// zint's module dump, and zbarimg reading our own modules back as text. A
// missing tool fails the test that asks for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ZintDump {
  bool ok = false;
  std::string error;              // why it failed, with zint's own message
  std::vector<std::string> rows;  // module rows, '0' and '1', zero padding kept
};

// Runs `zint -b <symbology> --dump --esc -d <data> <extra...>`; the data is
// passed byte for byte through escapes, never through a shell.
ZintDump RunZint(int symbology, std::string_view data, const std::vector<std::string>& extra = {});

// The modules now in the encoder's buffer, '0' and '1'.
std::string BufferModules();

// A module row without its trailing spaces (zint pads its last hex digit).
std::string TrimSpaces(std::string modules);

// The element pattern of a row: 'n' for a run of one module, 'w' for a longer
// run, so that rows drawn with different wide-to-narrow ratios compare.
std::string Elements(const std::string& modules);

// Whether every run of a row is 1 or 3 modules, as the encoders draw them.
bool NarrowOneWideThree(const std::string& modules);

struct Decoded {
  bool ok = false;
  std::string error;
  std::string text;  // zbarimg's raw data, the line end removed
};

// Draws a module row 3 pixels a module with quiet zones into a PBM file and
// reads it back with zbarimg; zbarArgs switch symbologies on or off.
Decoded DecodeWithZbar(const std::string& modules, const std::vector<std::string>& zbarArgs = {});
