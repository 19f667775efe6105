/*
 * Converts between UTF-8 byte strings and UTF-16 Text. FromUtf8 walks the bytes with DecodeUtf8,
 * which moves the index past each sequence and yields nothing for a malformed one; that becomes
 * U+FFFD, and AppendUtf16 writes it as one unit or a surrogate pair. IsUtf8 uses the same decoder
 * only to validate. AppendUtf8 goes the other way: it joins surrogate pairs into code points and
 * encodes each one with AppendCodePoint.
 */
#include "core/text.h"

#include <optional>

namespace loopwright {

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

void AppendUtf16(Text& out, char32_t code_point) {
  if (code_point < 0x10000) {
    out.push_back(static_cast<char16_t>(code_point));
    return;
  }
  // Above the 16-bit range the value is split into two 10-bit halves; U+10000 becomes 0 and so
  // writes 0xD800 then 0xDC00.
  code_point -= 0x10000;
  out.push_back(static_cast<char16_t>(0xD800 + (code_point >> 10)));
  out.push_back(static_cast<char16_t>(0xDC00 + (code_point & 0x3FF)));
}

void AppendCodePoint(std::string& out, char32_t code_point) {
  // The branches pick one to four bytes by the size of the code point; the lead byte's high bits
  // give the count.
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

/// Decodes the code point at `i` and moves `i` past it; malformed bytes give nothing.
std::optional<char32_t> DecodeUtf8(std::string_view utf8, std::size_t& i) {
  // A lead byte fixes how many continuation bytes follow and the smallest value that length may
  // encode: 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
  const auto lead = static_cast<unsigned char>(utf8[i]);
  int extra = 0;
  char32_t code_point = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, code_point = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, code_point = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, code_point = lead & 0x07, minimum = 0x10000;
  } else {
    ++i;
    return std::nullopt;
  }
  std::size_t j = i + 1;
  // The loop stops early at the end of the input or at a byte that does not continue a character,
  // so that byte is left to start the next sequence.
  for (; j <= i + extra && j < utf8.size(); ++j) {
    const auto next = static_cast<unsigned char>(utf8[j]);
    if ((next & 0xC0) != 0x80) break;
    code_point = (code_point << 6) | (next & 0x3F);
  }
  // The index moves past every byte that was read even when the sequence fails, so a broken
  // sequence yields one replacement character. Overlong forms such as 0xC0 0x80 fall below the
  // minimum and fail, and so do surrogate values.
  const bool complete = j == i + 1 + extra;
  i = j;
  if (!complete || code_point < minimum || code_point > 0x10FFFF ||
      (code_point >= 0xD800 && code_point <= 0xDFFF)) {
    return std::nullopt;
  }
  return code_point;
}

}  // namespace

Text FromUtf8(std::string_view utf8) {
  Text out;
  // One UTF-16 unit per byte is the most the result can need.
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    AppendUtf16(out, DecodeUtf8(utf8, i).value_or(ReplacementCharacter));
  }
  return out;
}

bool IsUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    // ASCII bytes are skipped without calling the decoder; the first malformed sequence ends the
    // check.
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
    } else if (!DecodeUtf8(bytes, i)) {
      return false;
    }
  }
  return true;
}

std::string ToUtf8(TextView text) {
  std::string out;
  AppendUtf8(out, text);
  return out;
}

void AppendUtf8(std::string& out, TextView text) {
  // Only a lower bound, since non-ASCII units take two or three bytes.
  out.reserve(out.size() + text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t unit = text[i];
    if (unit < 0x80) {
      out.push_back(static_cast<char>(unit));
    } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
               text[i + 1] <= 0xDFFF) {
      // A high surrogate followed by a low one makes one code point, so 0xD800 0xDC00 gives
      // U+10000; both units are consumed.
      AppendCodePoint(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      // A surrogate without its partner cannot be encoded and becomes U+FFFD.
      AppendCodePoint(out, ReplacementCharacter);
    } else {
      AppendCodePoint(out, unit);
    }
  }
}

Text DecimalText(long long value) {
  // Each character of the ASCII digits is widened to one UTF-16 unit.
  const std::string digits = std::to_string(value);
  return Text(digits.begin(), digits.end());
}

}  // namespace loopwright
