#pragma once

#include <array>
#include <cstdint>

namespace loopwright {

/// A, C, G and T, in the order of their indices.
inline constexpr char16_t DnaLetters[] = u"ACGT";
/// The index of any character that is not one of the four letters.
inline constexpr std::uint8_t NotADnaLetter = 4;

/// A, C, G and T in either case to 0 to 3; every other ASCII character to NotADnaLetter.
inline constexpr std::array<std::uint8_t, 128> DnaLetterIndexTable = [] {
  std::array<std::uint8_t, 128> index{};
  index.fill(NotADnaLetter);
  for (std::uint8_t i = 0; i < 4; ++i) {
    index[DnaLetters[i]] = i;
    index[DnaLetters[i] + ('a' - 'A')] = i;
  }
  return index;
}();

/// The index of a character: 0 to 3 for A, C, G and T in either case, NotADnaLetter else.
constexpr std::uint8_t DnaLetterIndex(char16_t c) {
  return c < 128 ? DnaLetterIndexTable[c] : NotADnaLetter;
}

}  // namespace loopwright
