#pragma once

#include <cstdint>
#include <functional>

#include "core/design_workspace.h"
#include "core/dna_letters.h"
#include "core/run_time_error.h"

namespace loopwright {

/// Whether the text is part of the field: an operation writing the field would overwrite
/// what it reads.
inline bool Within(TextView text, const Text& field) {
  const std::less<const char16_t*> before;
  return !text.empty() && !before(text.data(), field.data()) &&
         before(text.data(), field.data() + field.size());
}

/// CleanSequence, which also hands the index of each letter it keeps, in order, to the
/// `Add` of `letters` and returns it: a caller that works on the letters does so in the same
/// pass, in registers.
template <class Letters>
Letters CleanSequenceWith(DesignWorkspace& workspace, TextView text, Letters letters) {
  if (Within(text, workspace.CleanSeq)) return CleanSequenceWith(workspace, Text(text), letters);
  workspace.CountA = workspace.CountT = workspace.CountC = workspace.CountG = 0;
  // Any count past 32767 implies a length past it, and only a text longer than that can
  // have one: check it before CleanSeq and SeqLen are touched.
  if (text.size() > 32767) {
    long long letters = 0;
    for (char16_t c : text) letters += DnaLetterIndex(c) != NotADnaLetter;
    CheckedInt16(letters);
  }

  // Every character is written and only letters advance the end. The four counts share one
  // register, 16 bits each (none exceeds 32767 here).
  constexpr std::uint64_t CountIncrement[] = {1, 1ull << 16, 1ull << 32, 1ull << 48, 0};
  Text& clean = workspace.CleanSeq;
  clean.resize(text.size());
  std::size_t next = 0;
  std::uint64_t counts = 0;
  for (char16_t c : text) {
    const int letter = DnaLetterIndex(c);
    counts += CountIncrement[letter];
    clean[next] = DnaLetters[letter];
    next += letter != NotADnaLetter;
    if (letter != NotADnaLetter) letters.Add(letter);
  }
  clean.resize(next);
  const auto count_of = [counts](char16_t letter) {
    return static_cast<std::int16_t>((counts >> (16 * CleanDnaLetterIndex(letter))) & 0xFFFF);
  };
  workspace.CountA = count_of(u'A');
  workspace.CountC = count_of(u'C');
  workspace.CountG = count_of(u'G');
  workspace.CountT = count_of(u'T');
  workspace.SeqLen = static_cast<std::int16_t>(next);
  return letters;
}

}  // namespace loopwright
