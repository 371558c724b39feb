/*
 * Gets bar code modules from outside tools as strings of '0' and '1', and offers helpers that
 * bring such strings into comparable form. RunZint encodes data with zint and turns its hex dump
 * into rows, while DecodeWithZbar goes the other way, drawing a row as an image for zbarimg to
 * read. Both start the tool without a shell and report failure through ok and error rather than by
 * throwing. The remaining functions work on a single row, and BufferModules fetches the row of our
 * own encoder.
 */
#include "testing/barcodecheck/barcode_reference.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <sstream>

#include "print/fielddata/symbology/symbology.h"
#include "testing/command/command.h"

extern char** environ;

namespace {

std::string Escape(std::string_view data) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : data) {
    // Without the cast, a byte from 0x80 up could be negative and index outside kHex. Letters and
    // digits pass unchanged and the rest become escapes, so "A-" gives "A\x2D".
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      out += ch;
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string HexToBits(const std::string& line) {
  std::string bits;
  for (char h : line) {
    int v = -1;
    if (h >= '0' && h <= '9') v = h - '0';
    if (h >= 'A' && h <= 'F') v = h - 'A' + 10;
    // Characters other than 0-9 and A-F, such as the blanks between digit groups, are skipped.
    // "A5" and "A 5" both give 10100101, highest bit first.
    if (v < 0) continue;
    for (int b = 3; b >= 0; --b) bits += (v >> b & 1) != 0 ? '1' : '0';
  }
  return bits;
}

using testing_support::ToolRun;
// Standard error is kept with the output, so a tool's own message ends up in the error text.
ToolRun Run(std::vector<std::string> args) { return testing_support::RunTool(std::move(args), true); }

}  // namespace

ZintDump RunZint(int symbology, std::string_view data, const std::vector<std::string>& extra) {
  ZintDump result;
  std::vector<std::string> args = {"zint", "-b", std::to_string(symbology), "--dump", "--esc", "-d", Escape(data)};
  args.insert(args.end(), extra.begin(), extra.end());
  const ToolRun run = Run(args);
  if (!run.started) {
    result.error = "zint is not installed (scripts/setup installs it)";
    return result;
  }
  const std::string& text = run.output;
  // Leaving out the first letter matches both "Error" and "error", so a reported error counts as a
  // failure even with exit code 0.
  if (run.exitCode != 0 || text.find("rror") != std::string::npos) {
    result.error = "zint failed: " + text;
    return result;
  }
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty()) result.rows.push_back(HexToBits(line));
  }
  result.ok = !result.rows.empty();
  if (!result.ok) result.error = "zint printed no modules";
  return result;
}

std::string BufferModules() { return BarcodeEncoder().ModuleBuffer.ToString(); }

std::string TrimSpaces(std::string modules) {
  const auto last = modules.find_last_of('1');
  // A row without a bar becomes empty; otherwise "10100" becomes "101".
  modules.resize(last == std::string::npos ? 0 : last + 1);
  return modules;
}

std::string Elements(const std::string& modules) {
  std::string out;
  for (std::size_t i = 0; i < modules.size();) {
    std::size_t j = i;
    while (j < modules.size() && modules[j] == modules[i]) ++j;
    // "110001" has runs of 2, 3 and 1 modules and gives "wwn".
    out += j - i == 1 ? 'n' : 'w';
    i = j;
  }
  return out;
}

bool NarrowOneWideThree(const std::string& modules) {
  for (std::size_t i = 0; i < modules.size();) {
    std::size_t j = i;
    while (j < modules.size() && modules[j] == modules[i]) ++j;
    // A run of 2 or of 4 and more fails the row; an empty row passes.
    if (j - i != 1 && j - i != 3) return false;
    i = j;
  }
  return true;
}

Decoded DecodeWithZbar(const std::string& modules, const std::vector<std::string>& zbarArgs) {
  Decoded result;
  constexpr int kScale = 3;
  constexpr std::size_t kQuiet = 12;
  constexpr int kHeight = 40;
  const std::string row = std::string(kQuiet, '0') + modules + std::string(kQuiet, '0');
  char path[] = "/tmp/vtx-barcode-XXXXXX.pbm";
  // The 4 is the length of ".pbm", which mkstemps must leave alone when it replaces the X's.
  const int fd = mkstemps(path, 4);
  if (fd < 0) {
    result.error = "cannot create a temporary file";
    return result;
  }
  // The width counts pixels: a row of 95 modules gets 12 blank ones on each side and is (95 + 24)
  // * 3 = 357 wide.
  std::string pbm = "P1\n" + std::to_string(row.size() * kScale) + " " + std::to_string(kHeight) + "\n";
  std::string line;
  for (char m : row) {
    for (int i = 0; i < kScale; ++i) line += m == '1' ? "1 " : "0 ";
  }
  line += '\n';
  for (int y = 0; y < kHeight; ++y) pbm += line;
  const bool written = write(fd, pbm.data(), pbm.size()) == static_cast<ssize_t>(pbm.size());
  close(fd);
  std::vector<std::string> args = {"zbarimg", "--nodbus", "-q", "--raw"};
  args.insert(args.end(), zbarArgs.begin(), zbarArgs.end());
  args.push_back(path);
  // After a failed write the default ToolRun has started false, so both failures take the same
  // branch below and written picks the message.
  const ToolRun run = written ? Run(args) : ToolRun{};
  // Removed before the results are examined, so no return below leaves the file behind.
  unlink(path);
  if (!run.started) {
    result.error = written ? "zbarimg is not installed (scripts/setup installs it)" : "cannot write the image";
    return result;
  }
  if (run.exitCode != 0) {
    result.error = "zbarimg read nothing: " + run.output;
    return result;
  }
  result.text = run.output;
  if (!result.text.empty() && result.text.back() == '\n') result.text.pop_back();
  result.ok = true;
  return result;
}
