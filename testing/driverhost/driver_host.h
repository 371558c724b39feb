// The print program's side of the driver protocol for driver tests: it owns
// one driver object's state block, sends requests through the driver's
// DISPATCH, records what a test looks at (printer bytes, option keys, client
// calls) and hands every other request to the program's own host callback,
// so a driver under test gets the program's capability defaults and its
// lines and boxes as bars.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/protocol.h"

namespace drivertest {

// Loads a driver library from the build's DRIVERS folder by its file name
// ("caret2lbl.so"); its DISPATCH, or null.
RequestHandler LoadDriver(const char* file);

// Printer bytes for failure messages: control bytes by name (<ESC>, <STX>,
// <NUL>, <CR>, <LF>, else <0x..>), a line break after each LF.
std::string Readable(std::string_view bytes);

// One client call as the client received it.
struct ClientCall {
  std::uint16_t number = 0;
  std::intptr_t arg = 0;             // the argument field as a number
  std::optional<RenderArgs> render;  // CLIENT_RENDER_LABEL's record
  std::optional<ClientRunArgs> run;  // a run record handed back
};

class DriverHost {
 public:
  explicit DriverHost(RequestHandler dispatch);
  ~DriverHost();
  DriverHost(const DriverHost&) = delete;
  DriverHost& operator=(const DriverHost&) = delete;

  // DRV_STATE_SIZE, a zero-filled block of that size, then DRV_OPEN.
  std::int32_t Open(const char* model, const char* port = "LPT1:");
  std::int32_t Close();
  std::int32_t Send(std::uint16_t number, void* args = nullptr);
  void* state() { return state_.empty() ? nullptr : state_.data(); }
  std::int32_t stateSize = 0;

  // Options come from a table, or from VTX.INI in the Windows directory
  // (section "<model>,<port>") with useIni.
  bool useIni = false;
  std::map<std::string, std::string> options;
  std::map<std::string, std::string> saved;  // HOST_PUT_OPTION, table mode
  std::string section;
  // Called for HOST_OPTION_DIALOG with the table; may change it.
  std::function<void(void* table)> optionDialog;

  // The client of the client runs: on when withClient; its answers by call
  // number (0 for the others) and the log of its calls.
  bool withClient = false;
  std::map<std::uint16_t, std::int32_t> clientAnswers;
  std::vector<ClientCall> clientLog;
  std::vector<std::uint16_t> ClientNumbers() const;

  // The file HOST_OUTPUT_FILE answers; empty: it answers 0.
  std::string outputFile;

  std::string out;                      // HOST_WRITE bytes
  std::string reply;                    // what HOST_READ_REPLY hands out
  bool portOpen = true;                 // else HOST_READ_REPLY answers -2
  std::vector<std::uint16_t> services;  // every number that reached the host, in order
  std::string TakeOutput();

 private:
  static std::int32_t Callback(RequestBlock* block);
  static std::int32_t Client(RequestBlock* block);
  std::int32_t Serve(RequestBlock& block);

  RequestHandler dispatch_;
  std::vector<std::uint8_t> state_;
};

}  // namespace drivertest
