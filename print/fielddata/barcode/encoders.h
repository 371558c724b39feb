// Entry points of the bar-code encoders. Each appends to the program-wide
// module buffer (symbology.h) and answers 0 when encoded, 1 when refused.
// A text argument ends at its first NUL, as a zero-terminated text would.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A text as far as its first NUL.
inline std::string_view Terminated(std::string_view text) { return text.substr(0, text.find('\0')); }

// UPC and EAN (upcean.cpp). Digit parts are read up to their stated length.
int16_t EncodeUpcA(char numberSystem, std::string_view left, std::string_view right);
int16_t EncodeUpcE11(char numberSystem, std::string_view left, std::string_view right);
int16_t EncodeUpcE6(char numberSystem, std::string_view six);
int16_t EncodeEan13(std::string_view firstTwo, std::string_view left, std::string_view right);
int16_t EncodeEan8(std::string_view first, std::string_view rest);
// Add-ons append to the symbol already in the buffer.
int16_t EncodeAddOn2(std::string_view digits);
int16_t EncodeAddOn5(std::string_view digits);
int16_t AddOn5Checksum(std::string_view digits);
// The UPC-E form of a UPC-A text (number system, ten digits, then anything
// after them), as a new text; nothing when it cannot be zero-suppressed. The
// text passed in is never changed.
std::optional<std::string> UpcaToUpce(std::string_view text);
// '0' and the ten digits that six UPC-E digits expand to, then the rest of
// the input; empty when the first six are not digits.
std::string UpceToUpca(std::string_view six);

// Code 128 and UCC-128 (code128.cpp).
int16_t EncodeCode128(std::string_view data, int16_t ucc, int16_t option);

// Code 39, Extended Code 39, HIBC, Code 93, Extended Code 93 (code39.cpp).
int16_t EncodeCode39(std::string_view data, int16_t option);
int16_t EncodeExtended39(std::string_view data, int16_t option);
int16_t EncodeHibc(std::string_view data, int16_t option);
int16_t EncodeCode93(std::string_view data, int16_t option);
int16_t EncodeExtended93(std::string_view data, int16_t option);
// Appends count elements with AppendWideNarrow, then one narrow space.
void AppendWithGap(uint16_t pattern, int16_t count);

// Codabar (codabar.cpp); the data carries its start and stop characters.
int16_t EncodeCodabar(std::string_view data, int16_t option);
int16_t CodabarMod16(std::string_view data);
int16_t CodabarMod10(std::string_view data);

// Interleaved 2 of 5 (interleaved25.cpp).
int16_t EncodeInterleaved25(std::string_view data, int16_t option);

// MSI (msi.cpp).
int16_t EncodeMsi(std::string_view data, int16_t option);
int16_t MsiMod10(std::string_view digits);
int16_t MsiMod11(std::string_view digits);

// Postnet (postnet.cpp).
int16_t EncodePostnet(std::string_view data);
int16_t PostnetCheck(std::string_view digits);
