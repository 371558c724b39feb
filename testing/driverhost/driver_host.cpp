/*
 * Plays the print program towards one driver. Send fills a request block and calls the driver's
 * DISPATCH; what the driver asks for in return comes back through Callback into Serve, and client
 * calls arrive in Client. Both static functions get back to their object through the block's host
 * field, which Send sets to this. Open sizes and zeroes the state block that later requests carry,
 * so it comes before requests that need driver state. Output, service numbers and client calls
 * pile up in members for the test to read.
 */
#include "testing/driverhost/driver_host.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/profile/profile.h"
#include "print/engine/host/callback.h"

namespace drivertest {

RequestHandler LoadDriver(const char* file) {
  const std::string path = std::string(VTX_DRIVER_DIR) + "/" + file;
  // RTLD_LOCAL keeps the library's symbols out of global lookup, so several drivers that all
  // export DISPATCH can be loaded side by side. The handle is not closed, which keeps the returned
  // function valid.
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) return nullptr;
  return reinterpret_cast<RequestHandler>(dlsym(lib, "DISPATCH"));
}

std::string Readable(std::string_view bytes) {
  std::string text;
  for (char ch : bytes) {
    // Unsigned, so that bytes from 0x80 up do not turn negative and pass the test for control
    // bytes; they go through unchanged.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case 0x00: text += "<NUL>"; break;
      case 0x01: text += "<SOH>"; break;
      case 0x02: text += "<STX>"; break;
      case 0x03: text += "<ETX>"; break;
      case 0x0D: text += "<CR>"; break;
      case 0x0A: text += "<LF>\n"; break;
      case 0x1B: text += "<ESC>"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "<0x%02X>", c);
          text += hex;
        } else {
          text += ch;
        }
    }
  }
  return text;
}

DriverHost::DriverHost(RequestHandler dispatch) : dispatch_(dispatch) {}

DriverHost::~DriverHost() {
  // An empty state block means not opened or already closed, so an explicit Close is not followed
  // by a second DRV_CLOSE.
  if (!state_.empty()) Close();
}

std::int32_t DriverHost::Send(std::uint16_t number, void* args) {
  RequestBlock block;
  block.state = state();
  block.head = dispatch_;
  block.next = &DriverHost::Callback;
  block.number = number;
  block.args = args;
  // The host's own callback reads this field only for the services this host
  // answers itself.
  block.host = reinterpret_cast<sPrinterDriver*>(this);
  if (withClient) block.client = &DriverHost::Client;
  return dispatch_ ? Answer16(dispatch_(&block)) : 0;
}

std::int32_t DriverHost::Open(const char* model, const char* port) {
  stateSize = Send(DRV_STATE_SIZE);
  // An answer of 0 or less still gives 16 bytes: an empty block would make state() null and the
  // destructor skip Close.
  state_.assign(static_cast<std::size_t>(stateSize > 0 ? stateSize : 16), 0);
  // Set before DRV_OPEN, because the driver may ask for options while it opens and Serve looks
  // them up in this section.
  section = std::string(model) + "," + port;
  OpenArgs args{model, port};
  return Send(DRV_OPEN, &args);
}

std::int32_t DriverHost::Close() {
  const std::int32_t r = Send(DRV_CLOSE);
  // Released only after DRV_CLOSE has returned, since that request still carries the block.
  state_.clear();
  return r;
}

std::string DriverHost::TakeOutput() {
  std::string o;
  o.swap(out);
  return o;
}

std::vector<std::uint16_t> DriverHost::ClientNumbers() const {
  std::vector<std::uint16_t> numbers;
  for (const ClientCall& c : clientLog) numbers.push_back(c.number);
  return numbers;
}

std::int32_t DriverHost::Client(RequestBlock* block) {
  auto* self = reinterpret_cast<DriverHost*>(block->host);
  ClientCall call;
  call.number = block->number;
  call.arg = reinterpret_cast<std::intptr_t>(block->args);
  // Copied by value, so the log does not depend on the caller's record after the call.
  if (block->number == CLIENT_RENDER_LABEL && block->args) call.render = *static_cast<const RenderArgs*>(block->args);
  switch (block->number) {
    case CLIENT_FORMAT_READY:
    case CLIENT_BATCH_BEGIN:
    case CLIENT_BATCH_END:
    case CLIENT_RUN_END:
    case CLIENT_LABEL_COUNT:
      if (block->args) call.run = *static_cast<const ClientRunArgs*>(block->args);
      break;
    default: break;
  }
  self->clientLog.push_back(call);
  const auto it = self->clientAnswers.find(block->number);
  return it != self->clientAnswers.end() ? it->second : 0;
}

std::int32_t DriverHost::Callback(RequestBlock* block) {
  return reinterpret_cast<DriverHost*>(block->host)->Serve(*block);
}

std::int32_t DriverHost::Serve(RequestBlock& block) {
  services.push_back(block.number);
  switch (block.number) {
    case HOST_WRITE: {
      const auto* a = static_cast<const WriteArgs*>(block.args);
      // A negative length marks a NUL-terminated string; otherwise exactly length bytes are taken,
      // NULs included.
      if (a->length < 0)
        out += a->bytes;
      else
        out.append(a->bytes, static_cast<std::size_t>(a->length));
      return 1;
    }
    case HOST_GET_OPTION: {
      auto* a = static_cast<OptionArgs*>(block.args);
      std::string v;
      if (useIni) {
        v = win::GetPrivateProfileString(section, a->key, "", static_cast<std::size_t>(a->size), "VTX.INI");
      } else if (auto it = options.find(a->key); it != options.end()) {
        // The size counts the terminator: with size 8 at most 7 characters are kept. A key not in
        // the table gives an empty value, and the answer is still 1.
        v = it->second.substr(0, static_cast<std::size_t>(a->size - 1));
      }
      std::memcpy(a->value, v.c_str(), v.size() + 1);
      return 1;
    }
    case HOST_PUT_OPTION: {
      const auto* a = static_cast<const OptionArgs*>(block.args);
      if (useIni)
        win::WritePrivateProfileString(section, a->key, a->value, "VTX.INI");
      else
        saved[a->key] = a->value;
      return 1;
    }
    case HOST_READ_REPLY: {
      auto* a = static_cast<ReadArgs*>(block.args);
      if (!portOpen) return -2;
      std::size_t n = 0;
      // Stops at the end of the reply, a full buffer or the requested count; a negative count sets
      // no limit.
      while (n < reply.size() && n < a->bufferSize && (a->count < 0 || n < static_cast<std::size_t>(a->count))) {
        a->buffer[n] = reply[n];
        // The terminator is stored and consumed too. With reply "AB\rC" and terminator 13 the
        // buffer gets A, B and CR, the answer is -1 and "C" stays for the next read.
        if (static_cast<std::uint8_t>(reply[n++]) == a->terminator) {
          reply.erase(0, n);
          return -1;
        }
      }
      reply.erase(0, n);
      return static_cast<std::int32_t>(n);
    }
    case HOST_OPTION_DIALOG: {
      const auto* a = static_cast<const OptionTableArgs*>(block.args);
      if (optionDialog) optionDialog(a->table);
      return 0;
    }
    case HOST_OUTPUT_FILE: {
      auto* a = static_cast<OutputFileArgs*>(block.args);
      // Points into outputFile itself, so it holds only until that member changes.
      a->path = outputFile.empty() ? nullptr : outputFile.c_str();
      return outputFile.empty() ? 0 : 1;
    }
    case HOST_LOAD_SETUP:
    case HOST_SAVE_SETUP:
    case HOST_GET_OPTION_LONG:
    case HOST_PUT_OPTION_LONG: return 0;  // the program keeps these in a printer's settings; no driver asks for them
    default: return DriverCallback(&block);
  }
}

}  // namespace drivertest
