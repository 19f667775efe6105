#include "core/strand_operations.h"

#include <cstdint>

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

void Increment(std::int16_t& count) { count = CheckedInt16(count + 1); }

Text ComplementOf(TextView text) {
  Text out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (const char16_t pair = Complement(c)) out.push_back(pair);
  }
  return out;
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

void CleanSequence(DesignWorkspace& workspace, Text text) {
  workspace.CountA = workspace.CountT = workspace.CountC = workspace.CountG = 0;
  Text result;
  result.reserve(text.size());
  for (char16_t c : text) {
    switch (UpperAscii(c)) {
      case u'A': result.push_back(u'A'), Increment(workspace.CountA); break;
      case u'T': result.push_back(u'T'), Increment(workspace.CountT); break;
      case u'C': result.push_back(u'C'), Increment(workspace.CountC); break;
      case u'G': result.push_back(u'G'), Increment(workspace.CountG); break;
      default: break;
    }
  }
  const std::int16_t length = CheckedInt16(static_cast<long long>(result.size()));
  workspace.CleanSeq = std::move(result);
  workspace.SeqLen = length;
}

void BuildStrands(DesignWorkspace& workspace, Text text) {
  // The position runs once past the last character, so 32767 characters already overflow.
  CheckedInt16(static_cast<long long>(text.size()) + 1);
  workspace.ComplementSeq = ComplementOf(text);
  workspace.ReverseSeq.assign(text.rbegin(), text.rend());
  workspace.RevCompSeq = ComplementOf(workspace.ReverseSeq);
}

}  // namespace loopwright
