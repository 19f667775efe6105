#include "core/text.h"

#include <gtest/gtest.h>

namespace loopwright {
namespace {

TEST(Utf8, RoundTripsEveryPlane) {
  const std::string samples[] = {"", "ACGU", "miRNA序列：", "Tm=58.5 ℃", "𝔸𝕔 emoji 🧬"};
  for (const std::string& sample : samples) EXPECT_EQ(ToUtf8(FromUtf8(sample)), sample);
  EXPECT_EQ(FromUtf8("℃"), u"℃");
  EXPECT_EQ(FromUtf8("🧬").size(), 2u);
}

TEST(Utf8, MalformedInputBecomesReplacementCharacters) {
  struct Case {
    std::string bytes;
    Text text;
  };
  const Case cases[] = {
      {"A\xff"
       "C",
       u"A\uFFFDC"},
      {"\xe4\xb8", u"\uFFFD"},      // truncated
      {"\xc0\xaf", u"\uFFFD"},      // overlong
      {"\xed\xa0\x80", u"\uFFFD"},  // encoded surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(FromUtf8(c.bytes), c.text);
  EXPECT_EQ(ToUtf8(Text(1, char16_t{0xD800})), "\xef\xbf\xbd");
}

}  // namespace
}  // namespace loopwright
