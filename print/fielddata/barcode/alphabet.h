// Character values of an encoder's alphabet, looked up by character code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// A character's value is its position in the alphabet; lower-case letters
// take the value of their capitals; -1 for a character outside it.
constexpr std::array<int8_t, 256> AlphabetValues(std::string_view alphabet) {
  std::array<int8_t, 256> table{};
  table.fill(-1);
  for (std::size_t k = 0; k < alphabet.size(); ++k) {
    const auto c = static_cast<unsigned char>(alphabet[k]);
    table[c] = static_cast<int8_t>(k);
    if (c >= 'A' && c <= 'Z') table[c - 'A' + 'a'] = static_cast<int8_t>(k);
  }
  return table;
}
