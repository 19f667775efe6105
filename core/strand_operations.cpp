#include "core/strand_operations.h"

#include <cstdint>
#include <functional>

#include "core/dna_letters.h"
#include "core/run_time_error.h"

namespace loopwright {

namespace {

char16_t UpperAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? c - (u'a' - u'A') : c; }

/// The paired base of an upper-case DNA letter, or 0 for any other character.
char16_t Complement(char16_t c) {
  switch (c) {
    case u'A': return u'T';
    case u'T': return u'A';
    case u'C': return u'G';
    case u'G': return u'C';
    default: return 0;
  }
}

void ComplementInto(Text& out, TextView text) {
  out.resize(text.size());
  std::size_t next = 0;
  for (char16_t c : text) {
    if (const char16_t pair = Complement(c)) out[next++] = pair;
  }
  out.resize(next);
}

/// Whether the text is part of the field: the operation would overwrite what it reads.
bool Within(TextView text, const Text& field) {
  const std::less<const char16_t*> before;
  return !text.empty() && !before(text.data(), field.data()) &&
         before(text.data(), field.data() + field.size());
}

}  // namespace

Text UpperCaseAscii(Text text) {
  for (char16_t& c : text) c = UpperAscii(c);
  return text;
}

void ConvertRnaToDna(DesignWorkspace& workspace, Text text) {
  for (char16_t& c : text) {
    if (c == u'U') c = u'T';
  }
  workspace.CleanSeq = std::move(text);
}

void CleanSequence(DesignWorkspace& workspace, TextView text) {
  if (Within(text, workspace.CleanSeq)) return CleanSequence(workspace, Text(text));
  workspace.CountA = workspace.CountT = workspace.CountC = workspace.CountG = 0;
  // Any count past 32767 implies a length past it, and only a text longer than that can
  // have one: check it before CleanSeq and SeqLen are touched.
  if (text.size() > 32767) {
    std::size_t letters = 0;
    for (char16_t c : text) letters += DnaLetterIndex(c) != NotADnaLetter;
    CheckedInt16(static_cast<long long>(letters));
  }

  // Every character is written and only letters advance the end: no branch per character.
  Text& clean = workspace.CleanSeq;
  clean.resize(text.size());
  std::size_t next = 0;
  int counts[5] = {};
  for (char16_t c : text) {
    const int letter = DnaLetterIndex(c);
    ++counts[letter];
    clean[next] = DnaLetters[letter];
    next += letter != NotADnaLetter;
  }
  clean.resize(next);
  workspace.CountA = static_cast<std::int16_t>(counts[0]);
  workspace.CountC = static_cast<std::int16_t>(counts[1]);
  workspace.CountG = static_cast<std::int16_t>(counts[2]);
  workspace.CountT = static_cast<std::int16_t>(counts[3]);
  workspace.SeqLen = static_cast<std::int16_t>(next);
}

void BuildStrands(DesignWorkspace& workspace, TextView text) {
  if (Within(text, workspace.ComplementSeq) || Within(text, workspace.ReverseSeq) ||
      Within(text, workspace.RevCompSeq)) {
    return BuildStrands(workspace, Text(text));
  }
  // The position runs once past the last character, so 32767 characters already overflow.
  CheckedInt16(static_cast<long long>(text.size()) + 1);
  ComplementInto(workspace.ComplementSeq, text);
  workspace.ReverseSeq.assign(text.rbegin(), text.rend());
  ComplementInto(workspace.RevCompSeq, workspace.ReverseSeq);
}

}  // namespace loopwright
