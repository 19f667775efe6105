#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace loopwright {

/// A string of 16-bit characters that carries its own length; sequences, labels and reports.
using Text = std::u16string;
using TextView = std::u16string_view;

/// Empty until first assigned, then always holds text.
using TextHolder = std::optional<Text>;

/// The text a holder holds; the empty text while it is still empty.
inline TextView HeldText(const TextHolder& holder) {
  return holder ? TextView(*holder) : TextView();
}

/// UTF-8 to UTF-16; malformed bytes become U+FFFD.
Text FromUtf8(std::string_view utf8);

/// Whether the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view bytes);

/// Whether a byte of UTF-8 continues a character rather than starting one.
inline bool IsUtf8ContinuationByte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

/// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string ToUtf8(TextView text);
/// Appends the text in UTF-8, as ToUtf8 writes it.
void AppendUtf8(std::string& out, TextView text);

/// Decimal digits of a non-negative count, no sign or padding.
Text DecimalText(long long value);

/// The text with its ASCII letters in lower case, for comparing names and headers letter
/// case aside.
inline std::string Folded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

}  // namespace loopwright
