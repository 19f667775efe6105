#include "core/strand_operations.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

#include "core/clean_sequence.h"

namespace loopwright {

namespace {

char16_t UpperAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? c - (u'a' - u'A') : c; }

/// The paired base of each upper-case DNA letter; 0 for every other ASCII character.
constexpr std::array<char16_t, 128> ComplementTable = [] {
  std::array<char16_t, 128> table{};
  table['A'] = u'T';
  table['T'] = u'A';
  table['C'] = u'G';
  table['G'] = u'C';
  return table;
}();

char16_t Complement(char16_t c) { return c < 128 ? ComplementTable[c] : 0; }

void ComplementInto(Text& out, TextView text) {
  // Every character is written and only paired ones advance the end: no branch per character.
  out.resize(text.size());
  std::size_t next = 0;
  for (char16_t c : text) {
    const char16_t pair = Complement(c);
    out[next] = pair;
    next += pair != 0;
  }
  out.resize(next);
}

}  // namespace

Text UpperCaseAscii(Text text) {
  for (char16_t& c : text) c = UpperAscii(c);
  return text;
}

bool HasLowerCaseAscii(TextView text) {
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= u'a' && c <= u'z'; });
}

void ConvertRnaToDna(DesignWorkspace& workspace, TextView text) {
  Text& dna = workspace.CleanSeq;
  dna.assign(text);
  for (char16_t& c : dna) {
    if (c == u'U') c = u'T';
  }
}

void CleanSequence(DesignWorkspace& workspace, TextView text) {
  struct Nothing {
    void Add(int) {}
  };
  CleanSequenceWith(workspace, text, Nothing());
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
  // The complement of the reversed text is the reversed complement: what the complement
  // drops, it drops from both.
  workspace.RevCompSeq.assign(workspace.ComplementSeq.rbegin(), workspace.ComplementSeq.rend());
}

}  // namespace loopwright
