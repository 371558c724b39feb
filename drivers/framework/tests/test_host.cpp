/*
 * Plays the host in memory so that a test can drive a driver library and inspect what it did. Send
 * wraps each request in a fresh block that carries the state bytes and a pointer to the Host. The
 * driver calls back through that block, and the static callbacks recover the Host from it to log
 * the call and serve it. Open must come before requests that need state, and Close ends that
 * state.
 */
#include "drivers/framework/tests/test_host.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

#include "platform/profile/profile.h"

namespace testhost {

RequestHandler LoadDriver(const char* path) {
  // RTLD_LOCAL keeps the DISPATCH symbols of several loaded drivers apart. The handle is never
  // closed, so the returned pointer stays valid.
  void* lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!lib) return nullptr;
  return reinterpret_cast<RequestHandler>(dlsym(lib, "DISPATCH"));
}

Host::Host(RequestHandler dispatch) : dispatch_(dispatch) {}

Host::~Host() {
  if (!state_.empty()) Close();
}

std::int32_t Host::Send(std::uint16_t number, void* args) {
  RequestBlock block;
  block.state = state_.empty() ? nullptr : state_.data();
  block.head = dispatch_;
  block.next = &Host::Callback;
  block.number = number;
  block.args = args;
  block.host = reinterpret_cast<sPrinterDriver*>(this);
  if (withClient) block.client = &Host::Client;
  return dispatch_ ? Answer16(dispatch_(&block)) : 0;
}

std::int32_t Host::Open(const char* model, const char* port) {
  stateSize = Send(DRV_STATE_SIZE);
  // A size of zero or less still gets 16 bytes: an empty state_ means "not open" to Send and the
  // destructor.
  state_.assign(static_cast<std::size_t>(stateSize > 0 ? stateSize : 16), 0);
  section = std::string(model) + "," + port;
  OpenArgs args{model, port};
  return Send(DRV_OPEN, &args);
}

std::int32_t Host::Close() {
  const std::int32_t r = Send(DRV_CLOSE);
  // Cleared only after the request, since the driver works on these bytes while closing.
  state_.clear();
  return r;
}

std::int32_t Host::Client(RequestBlock* block) {
  auto* self = reinterpret_cast<Host*>(block->host);
  self->clientCalls.push_back(block->number);
  self->clientArgs.push_back(reinterpret_cast<std::intptr_t>(block->args));
  return 0;
}

std::int32_t Host::Callback(RequestBlock* block) {
  auto* self = reinterpret_cast<Host*>(block->host);
  self->services.push_back(block->number);
  switch (block->number) {
    case HOST_WRITE: {
      const auto* a = static_cast<const WriteArgs*>(block->args);
      // A negative length marks a zero-terminated string; otherwise exactly that many bytes are
      // taken, zeros included.
      if (a->length < 0) self->out += a->bytes;
      else self->out.append(a->bytes, static_cast<std::size_t>(a->length));
      return 1;
    }
    case HOST_GET_OPTION: {
      auto* a = static_cast<OptionArgs*>(block->args);
      std::string v;
      if (self->useIni) {
        v = win::GetPrivateProfileString(self->section, a->key, "", static_cast<std::size_t>(a->size),
                                         "VTX.INI");
      } else if (auto it = self->options.find(a->key); it != self->options.end()) {
        // One byte is kept for the terminator: a size of 10 leaves at most 9 characters.
        v = it->second.substr(0, static_cast<std::size_t>(a->size - 1));
      }
      std::memcpy(a->value, v.c_str(), v.size() + 1);
      return 1;
    }
    case HOST_PUT_OPTION: {
      auto* a = static_cast<OptionArgs*>(block->args);
      if (self->useIni) win::WritePrivateProfileString(self->section, a->key, a->value, "VTX.INI");
      else self->saved[a->key] = a->value;
      return 1;
    }
    case HOST_READ_REPLY: {
      auto* a = static_cast<ReadArgs*>(block->args);
      if (!self->portOpen) return -2;
      std::size_t n = 0;
      // With "AB\rC" waiting and \r as terminator, the buffer gets "AB\r", the answer is -1 and
      // "C" stays for the next read. With a count of 2 the answer is 2 and "\rC" stays. A negative
      // count leaves only the buffer size as limit.
      while (n < self->reply.size() && n < a->bufferSize && (a->count < 0 || n < std::size_t(a->count))) {
        a->buffer[n] = self->reply[n];
        if (static_cast<std::uint8_t>(self->reply[n++]) == a->terminator) {
          self->reply.erase(0, n);
          return -1;
        }
      }
      self->reply.erase(0, n);
      return static_cast<std::int32_t>(n);
    }
    case HOST_OPTION_DIALOG: {
      auto* a = static_cast<OptionTableArgs*>(block->args);
      if (self->optionDialog) self->optionDialog(a->table);
      return 0;
    }
    case DRV_MEASURE_TEXT: {
      auto* a = static_cast<MeasureArgs*>(block->args);
      // Every character counts as average width: "abc" at 10 measures 30.
      a->width = static_cast<std::int16_t>(std::strlen(a->text) * a->font->averageWidth);
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace testhost
