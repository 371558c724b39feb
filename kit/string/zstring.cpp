/*
 * Changes case in a copy, byte by byte and for ASCII letters alone, so accented ANSI letters stay
 * as they are.
 */
#include "kit/string/zstring.h"

zString zString::Upper() const {
  std::string out = text_;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return zString(std::move(out));
}

zString zString::Lower() const {
  std::string out = text_;
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return zString(std::move(out));
}
