// A small stand-in for the print program's side of the driver protocol: it
// owns one driver object's state block, sends requests through DISPATCH and
// answers the services (printer bytes collected in memory, options from a
// VTX.INI section or a table).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "protocol/protocol.h"

namespace testhost {

// Loads a driver library from the build's DRIVERS folder; answers its DISPATCH.
RequestHandler LoadDriver(const char* file);

class Host {
 public:
  explicit Host(RequestHandler dispatch);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // DRV_STATE_SIZE, a zero-filled block of that size, then DRV_OPEN.
  std::int32_t Open(const char* model, const char* port = "LPT1:");
  std::int32_t Close();
  std::int32_t Send(std::uint16_t number, void* args = nullptr);

  // Options come from VTX.INI in the Windows directory (section
  // "<model>,<port>") unless a table is set.
  bool useIni = false;
  std::map<std::string, std::string> options;
  std::map<std::string, std::string> saved;  // HOST_PUT_OPTION, table mode
  // Called for HOST_OPTION_DIALOG with the table; may change it.
  std::function<void(void* table)> optionDialog;
  // Answers the client calls of the client runs.
  std::vector<std::uint16_t> clientCalls;
  std::vector<std::intptr_t> clientArgs;

  std::string out;                       // HOST_WRITE bytes
  std::string reply;                     // what HOST_READ_REPLY hands out
  bool portOpen = true;
  std::vector<std::uint16_t> services;   // every number that reached the callback
  std::int32_t stateSize = 0;
  void* state() { return state_.data(); }
  std::string section;
  std::string TakeOutput() {
    std::string o;
    o.swap(out);
    return o;
  }

  static std::int32_t Callback(RequestBlock* block);
  static std::int32_t Client(RequestBlock* block);
  bool withClient = false;

 private:
  RequestHandler dispatch_;
  std::vector<std::uint8_t> state_;
};

}  // namespace testhost
