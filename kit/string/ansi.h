// Windows ANSI (Windows-1252) texts and UTF-8: the program's texts are ANSI,
// a screen's are UTF-8. The five codes Windows-1252 leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls of the same value, as
// Windows maps them (win::AnsiCodePoint).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kit {

std::string AnsiToUtf8(std::string_view ansi);
// Nothing when the text holds a character without a Windows-1252 code (or
// is not valid UTF-8).
std::optional<std::string> Utf8ToAnsi(std::string_view utf8);

}  // namespace kit
