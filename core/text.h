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
inline Text HeldText(const TextHolder& holder) { return holder.value_or(Text()); }

/// UTF-8 to UTF-16; malformed bytes become U+FFFD.
Text FromUtf8(std::string_view utf8);

/// Whether the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view bytes);

/// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string ToUtf8(TextView text);

/// Decimal digits of a non-negative count, no sign or padding.
Text DecimalText(long long value);

}  // namespace loopwright
