// The example designs printed as a user prints them: a scratch folder with a
// copy of examples/ and a Windows directory of its own, in which vtxprint
// runs headless from the examples folder, to a file or to a serial printer
// whose far end is a pseudo-terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <string_view>

#include "platform/paths/paths.h"
#include "testing/command/command.h"
#include "testing/files/files.h"
#include "testing/pty/pty_pair.h"

namespace testing_support {

// [Options] of the example settings: comma-delimited data, counters never
// saved back without a question's answer.
inline constexpr std::string_view kExampleOptions = "[Options]\r\nDelimeter=44\r\nDefault Save Increments=0\r\n\r\n";

class ExampleRun {
 public:
  // The copy of examples/, with a Windows directory whose VTX.INI is
  // kExampleOptions followed by the text given (its [Printers] section and
  // any printer sections) and whose WIN.INI sets up COM1:. An empty text
  // takes the example settings as they stand.
  explicit ExampleRun(std::string_view printers = {}) {
    const std::filesystem::path source = VTX_SOURCE_DIR;
    std::string pattern = (std::filesystem::temp_directory_path() / "vtx-example-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir_ = pattern;
    std::filesystem::copy(source / "examples", Examples(), std::filesystem::copy_options::recursive);
    if (printers.empty()) {
      std::filesystem::copy(source / "examples/settings", Windows(), std::filesystem::copy_options::recursive);
    } else {
      std::filesystem::create_directories(Windows());
      std::ofstream(Windows() / "VTX.INI", std::ios::binary) << kExampleOptions << printers;
      std::ofstream(Windows() / "WIN.INI", std::ios::binary) << "[ports]\r\nCOM1:=9600,n,8,1,x\r\n";
    }
  }
  ~ExampleRun() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  ExampleRun(const ExampleRun&) = delete;
  ExampleRun& operator=(const ExampleRun&) = delete;

  const std::filesystem::path& Folder() const { return dir_; }
  std::filesystem::path Examples() const { return dir_ / "examples"; }
  std::filesystem::path Windows() const { return dir_ / "windir"; }

  // The copy of a design as its file names another printer: the stored
  // printer name, a 32-bit length and the text, replaced. False when the
  // design does not name `from`.
  bool ForPrinter(const std::string& design, const std::string& printer, const std::string& from = "Zebra 140") const {
    const std::filesystem::path path = Examples() / design;
    std::string bytes = ReadFileText(path);
    const std::size_t at = bytes.find(StoredText(from));
    if (at == std::string::npos) return false;
    bytes.replace(at, StoredText(from).size(), StoredText(printer));
    std::ofstream(path, std::ios::binary) << bytes;
    return true;
  }

  // vtxprint with args, run from the examples folder with standard input
  // from the command `input`; its exit status. Its standard error (where
  // headless message boxes go) into errors, or left out.
  int Run(const std::string& args, const std::string& input = "true", std::string* errors = nullptr) const {
    const std::filesystem::path program = win::ProgramFile().parent_path() / "vtxprint";
    const std::filesystem::path errorFile = dir_ / "errors.txt";
    const int status = RunCommand("cd '" + Examples().string() + "' && " + input + " | VTX_HEADLESS=1 VTX_WINDIR='" +
                                  Windows().string() + "' '" + program.string() + "' " + args + " 2>" +
                                  (errors ? "'" + errorFile.string() + "'" : std::string("/dev/null")))
                           .status;
    if (errors) *errors = ReadFileText(errorFile);
    return status;
  }

  // Prints to FILE:, the save dialog answered with a file of the scratch
  // folder; the exit status, and the bytes that reached the file in bytes.
  int PrintToFile(const std::string& args, std::string& bytes) const {
    const std::filesystem::path out = dir_ / "out.prn";
    std::filesystem::remove(out);
    const int status = Run(args, "printf '%s\\n' '" + out.string() + "'");
    bytes = ReadFileText(out);
    return status;
  }

  // Prints to COM1:, a pseudo-terminal whose far end reads until `expected`
  // bytes arrived (or a minute passed); the exit status, and what arrived.
  int PrintToSerial(const std::string& args, std::size_t expected, std::string& arrived) const {
    PtyPair pty;
    pty.Link(Windows(), "com1");
    auto job = std::async(std::launch::async, [&] { return Run(args + " /O=COM1:"); });
    arrived = pty.ReadFar(expected, std::chrono::seconds(60));
    const int status = job.get();
    std::filesystem::remove(Windows() / "dosdevices/com1");
    return status;
  }

  // A text as the design file stores it: a 32-bit length, then the characters.
  static std::string StoredText(const std::string& text) {
    const auto n = static_cast<std::uint32_t>(text.size());
    std::string out{static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                    static_cast<char>((n >> 16) & 0xFF), static_cast<char>(n >> 24)};
    return out + text;
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace testing_support
