#pragma once

#include <cstdint>
#include <span>

#include "core/text.h"

namespace loopwright {

/// A 24-bit colour value: red in the low byte, blue in the high byte.
using Colour = std::uint32_t;

inline constexpr Colour Red = 255;
inline constexpr Colour Green = 65280;
inline constexpr Colour Blue = 16711680;

/// The rich-text result box as the Design command sees it. Positions are 0-based and
/// count each line end as the two characters CR and LF.
class ResultBox {
 public:
  virtual ~ResultBox() = default;

  virtual Text GetText() const = 0;
  /// Replaces the whole text in the default colour and raises the change notification
  /// synchronously, before returning.
  virtual void SetText(Text text) = 0;
  virtual void SetFocus() = 0;
  /// Moves the caret to the position; nothing stays selected.
  virtual void SetSelStart(std::int32_t start) = 0;
  virtual void SetSelLength(std::int32_t length) = 0;
  /// Colours exactly the selected characters.
  virtual void SetSelColor(Colour colour) = 0;

  /// Replaces the whole text by itself followed by the pieces: reads the text back, puts the
  /// pieces behind it and writes it anew, with everything SetText does. A box may do the same
  /// without copying the text it holds.
  virtual void Append(std::span<const TextView> pieces) {
    Text text = GetText();
    for (TextView piece : pieces) text += piece;
    SetText(std::move(text));
  }
  /// Append with a single piece.
  void Append(TextView piece) { Append(std::span<const TextView>(&piece, 1)); }
  /// The length of the whole text.
  virtual std::int32_t Length() const { return static_cast<std::int32_t>(GetText().size()); }
};

}  // namespace loopwright
