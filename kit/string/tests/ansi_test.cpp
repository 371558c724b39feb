#include "kit/string/ansi.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

// glibc's converter as the reference: every byte it maps must map the same.
std::string IconvToUtf8(unsigned char c) {
  iconv_t cd = iconv_open("UTF-8", "CP1252");
  // NOLINTNEXTLINE(performance-no-int-to-ptr): iconv's error value
  if (cd == reinterpret_cast<iconv_t>(-1)) return "(no converter)";
  char in[1] = {static_cast<char>(c)};
  char out[8] = {};
  char* ip = in;
  char* op = out;
  std::size_t il = 1;
  std::size_t ol = sizeof out;
  const std::size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1)) return {};
  return std::string(out, static_cast<std::size_t>(op - out));
}

TEST(AnsiTest, EveryByteMapsAsGlibcMapsItAndBack) {
  int compared = 0;
  for (int c = 1; c < 256; ++c) {
    const std::string one(1, static_cast<char>(c));
    const std::string utf8 = kit::AnsiToUtf8(one);
    const std::string reference = IconvToUtf8(static_cast<unsigned char>(c));
    ASSERT_NE(reference, "(no converter)");
    if (!reference.empty()) {
      EXPECT_EQ(utf8, reference) << "byte " << c;
      ++compared;
    }
    EXPECT_EQ(kit::Utf8ToAnsi(utf8), one) << "byte " << c;
  }
  EXPECT_EQ(compared, 250);  // all but the five codes Windows-1252 leaves undefined
}

TEST(AnsiTest, TextWithoutACodeOrBrokenUtf8IsRefused) {
  EXPECT_EQ(kit::Utf8ToAnsi("Stra\xC3\x9F"
                            "e \xE2\x82\xAC"
                            "5"),
            "Stra\xDF"
            "e \x80"
            "5");
  const char* refused[] = {
      "\xE2\x82",          // cut short
      "\x80",              // a continuation byte alone
      "\xC0\xA0",          // an overlong blank
      "\xE4\xB8\xAD",      // a CJK character
      "\xF0\x9F\x98\x80",  // an emoji
      "a\xC3",             // cut at the end
  };
  for (const char* r : refused) EXPECT_FALSE(kit::Utf8ToAnsi(r).has_value()) << r;
  EXPECT_EQ(kit::Utf8ToAnsi(""), "");
}

}  // namespace
