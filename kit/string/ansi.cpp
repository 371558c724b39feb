/*
 * Converts text between Windows-1252 and UTF-8, one character at a time. On the way to ANSI each
 * UTF-8 sequence is decoded to a code point, checked and looked up by AnsiCode; the first failure
 * gives up the whole text, so no partial result comes back.
 */
#include "kit/string/ansi.h"

#include <array>
#include <cstdint>

#include "platform/font/font.h"

namespace kit {

namespace {

std::optional<unsigned char> AnsiCode(char32_t cp) {
  // Outside 0x80 to 0x9F a code equals its code point, so just those 32 codes need the search
  // through win::AnsiCodePoint.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
  for (int b = 0x80; b < 0xA0; ++b)
    if (win::AnsiCodePoint(static_cast<unsigned char>(b)) == cp) return static_cast<unsigned char>(b);
  return std::nullopt;
}

}  // namespace

std::string AnsiToUtf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (char c : ansi) win::AppendAnsiAsUtf8(out, static_cast<unsigned char>(c));
  return out;
}

std::optional<std::string> Utf8ToAnsi(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    int extra = 0;
    char32_t cp = lead;
    if (lead >= 0xF0 && lead < 0xF8) {
      extra = 3;
      cp = lead & 0x07;
    } else if (lead >= 0xE0) {
      extra = 2;
      cp = lead & 0x0F;
    } else if (lead >= 0xC0) {
      extra = 1;
      cp = lead & 0x1F;
    } else if (lead >= 0x80) {
      return std::nullopt;  // a continuation byte without its lead
    }
    // The bytes left must exceed extra, or the loop below would read past the end: "\xE2\x82"
    // leaves 2 with extra 2 and is refused.
    if (lead >= 0xF8 || utf8.size() - i <= static_cast<std::size_t>(extra)) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
      const auto b = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      if ((b & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (b & 0x3F);
    }
    // The bytes C0 A0 decode to 0x20, below the 0x80 that two bytes must reach.
    constexpr std::array<char32_t, 4> kLeast{0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[static_cast<std::size_t>(extra)]) return std::nullopt;  // an overlong form
    std::optional<unsigned char> code = AnsiCode(cp);
    if (!code) return std::nullopt;
    out += static_cast<char>(*code);
    i += 1 + static_cast<std::size_t>(extra);
  }
  return out;
}

}  // namespace kit
