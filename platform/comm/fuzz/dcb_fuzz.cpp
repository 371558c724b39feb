// Port settings texts come from WIN.INI: any text must parse or be refused,
// and what parses must hold values a port can be given.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/comm/comm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  win::DCB dcb;
  if (win::BuildCommDCB(text, dcb) == 0) {
    if (dcb.ByteSize < 5 || dcb.ByteSize > 8 || dcb.Parity > win::SPACEPARITY || dcb.StopBits > win::TWOSTOPBITS)
      std::abort();
    if (dcb.Id < 0 || (dcb.Id > 8 && (dcb.Id < 0x80 || dcb.Id > 0x88))) std::abort();
  }
  return 0;
}
