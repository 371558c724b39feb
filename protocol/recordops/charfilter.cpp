#include "protocol/recordops/recordops.h"

namespace {

// The 32 printable characters that are neither letters, digits nor the space.
bool IsPunctuation(unsigned char c) {
  return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

}  // namespace

bool CharFilterAllows(const CharFilter& filter, unsigned char c) {
  const std::int32_t classes = filter.classes;
  if (c >= 'A' && c <= 'Z') {
    if (classes & CharFilter::kUpper) return true;
  } else if (c >= 'a' && c <= 'z') {
    if (classes & CharFilter::kLower) return true;
  } else if (c >= '0' && c <= '9') {
    if (classes & CharFilter::kDigits) return true;
  } else if (c == ' ') {
    if (classes & CharFilter::kSpace) return true;
  } else if (IsPunctuation(c)) {
    if (classes & CharFilter::kPunctuation) return true;
  } else if (c >= 128) {
    if (classes & CharFilter::kHigh) return true;
  } else if (c >= 1 && c < 32) {
    // NUL belongs to no class: a text handed on as a C string would end there.
    if (classes & CharFilter::kControl) return true;
  }
  // 127 belongs to no class; it and any other character may be an extra one.
  if (c == '\0') return false;
  return filter.ExtraChars().find(static_cast<char>(c)) != std::string_view::npos;
}

int ApplyCharFilter(std::string& text, const CharFilter& filter) {
  std::string kept;
  kept.reserve(text.size());
  int removed = 0;
  for (const char ch : text) {
    if (CharFilterAllows(filter, static_cast<unsigned char>(ch))) {
      kept += ch;
    } else {
      removed = 1;
    }
  }
  text = std::move(kept);
  return removed;
}
