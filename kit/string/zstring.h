// The framework's string: an 8-bit text of at most 65534 characters (the
// stored length is 16-bit). A thin value type over std::string.
#pragma once

#include <compare>
#include <cstddef>
#include <string>
#include <string_view>

class zStoreStream;

class zString {
 public:
  static constexpr std::size_t kMaxLength = 65534;

  zString() = default;
  zString(const char* text) : text_(text ? text : "") { Clamp(); }  // NOLINT: implicit like the framework's
  zString(std::string_view text) : text_(text) { Clamp(); }         // NOLINT
  zString(std::string text) : text_(std::move(text)) { Clamp(); }   // NOLINT
  zString(const char* text, std::size_t length) : text_(text, length) { Clamp(); }

  const char* c_str() const { return text_.c_str(); }
  std::size_t length() const { return text_.size(); }
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  const std::string& str() const { return text_; }
  std::string_view view() const { return text_; }
  operator std::string_view() const { return text_; }  // NOLINT

  char operator[](std::size_t i) const { return text_[i]; }
  char& operator[](std::size_t i) { return text_[i]; }

  zString& operator=(std::string_view text) {
    text_ = text;
    Clamp();
    return *this;
  }
  zString& operator+=(std::string_view text) {
    text_ += text;
    Clamp();
    return *this;
  }
  zString& operator+=(char c) {
    if (text_.size() < kMaxLength) text_ += c;
    return *this;
  }
  friend zString operator+(zString a, std::string_view b) {
    a += b;
    return a;
  }
  friend zString operator+(zString a, char b) {
    a += b;
    return a;
  }

  friend bool operator==(const zString& a, const zString& b) { return a.text_ == b.text_; }
  friend bool operator==(const zString& a, std::string_view b) { return a.text_ == b; }
  friend bool operator==(const zString& a, const std::string& b) { return a.text_ == b; }
  friend bool operator==(const zString& a, const char* b) { return a.text_ == std::string_view(b ? b : ""); }
  friend auto operator<=>(const zString& a, const zString& b) { return a.text_ <=> b.text_; }

  // Keeps the first n characters (no change when the text is shorter).
  void Cut(std::size_t n) {
    if (n < text_.size()) text_.resize(n);
  }
  // The text with ASCII letters in upper case.
  zString Upper() const;
  // The text with ASCII letters in lower case.
  zString Lower() const;

  // By value in the object stream: uint32 length, then the characters.
  void WriteTo(zStoreStream& stream) const;
  void ReadFrom(zStoreStream& stream);

 private:
  void Clamp() {
    if (text_.size() > kMaxLength) text_.resize(kMaxLength);
  }
  std::string text_;
};
