#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace loopwright {

/// A, C, T and G, in the order of their indices: bits 1 and 2 of each upper-case letter's
/// code, so an index needs no table where the letters are known to be clean.
inline constexpr char16_t DnaLetters[] = u"ACTG";
/// The index of any character that is not one of the four letters.
inline constexpr std::uint8_t NotADnaLetter = 4;

/// The index of an upper-case A, C, G or T; meaningless for any other character.
constexpr std::uint8_t CleanDnaLetterIndex(char16_t letter) { return (letter >> 1) & 3; }

/// A, C, G and T in either case to their indices; every other ASCII character to
/// NotADnaLetter.
inline constexpr std::array<std::uint8_t, 128> DnaLetterIndexTable = [] {
  std::array<std::uint8_t, 128> index{};
  index.fill(NotADnaLetter);
  for (char16_t letter : std::u16string_view(DnaLetters)) {
    index[letter] = CleanDnaLetterIndex(letter);
    index[letter + ('a' - 'A')] = CleanDnaLetterIndex(letter);
  }
  return index;
}();

/// The index of any character: that of A, C, G and T in either case, NotADnaLetter else.
constexpr std::uint8_t DnaLetterIndex(char16_t c) {
  return c < 128 ? DnaLetterIndexTable[c] : NotADnaLetter;
}

/// Whether the text holds upper-case A, C, G and T only.
constexpr bool IsCleanDna(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char16_t c) { return c == u'A' || c == u'C' || c == u'G' || c == u'T'; });
}

}  // namespace loopwright
