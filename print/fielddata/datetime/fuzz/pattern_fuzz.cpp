// Date and time patterns as a design may store them, on any moment and time
// of day: the text stays within its 40 characters and its NUL.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "print/fielddata/datetime/datetime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  if (size < 8) return 0;
  std::int64_t moment = 0;
  std::memcpy(&moment, bytes, sizeof moment);
  moment %= std::int64_t{400} * 366 * 86400;  // within four centuries of 1970
  const std::string_view pattern(reinterpret_cast<const char*>(bytes + 8), size - 8);
  std::array<char, 64> out{};
  out.fill('#');
  const int16_t dateLength = FormatDate(out, moment, pattern);
  if (dateLength < 0 || dateLength > 40 || out[static_cast<std::size_t>(dateLength)] != '\0') __builtin_trap();
  for (std::size_t i = 41; i < out.size(); ++i) {
    if (out[i] != '#') __builtin_trap();
  }
  const auto hour = static_cast<int16_t>(bytes[0] % 24);
  const auto minute = static_cast<int16_t>(bytes[1] % 60);
  const int16_t timeLength = FormatTime(out, hour, minute, static_cast<int16_t>(bytes[2] % 60), pattern);
  if (timeLength < 0 || timeLength > 40 || out[static_cast<std::size_t>(timeLength)] != '\0') __builtin_trap();
  if (DateTextWidth(pattern) > 40 || TimeTextWidth(pattern) > 40) __builtin_trap();
  return 0;
}
