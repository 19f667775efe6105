#include "design/input_notes.h"

#include <string>

#include "design/mirna_filter.h"
#include "design/primer_design.h"

namespace loopwright {

namespace {

/// A header line quoted in a note is cut after this many UTF-16 units.
constexpr std::size_t MaxQuotedHeader = 60;

/// A Latin letter typed as ASCII or, as a Chinese input method in full-width mode types it,
/// from U+FF21 to U+FF3A or U+FF41 to U+FF5A.
bool IsLatinLetter(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
         (c >= u'\uFF21' && c <= u'\uFF3A') || (c >= u'\uFF41' && c <= u'\uFF5A');
}

/// Blanks as a pasted line may have them around its text: ASCII ones, the no-break space and
/// the ideographic space of Chinese text.
bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f' || c == u'\u00A0' || c == u'\u3000';
}

std::u16string_view Trimmed(std::u16string_view line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  return line;
}

Text Number(std::size_t n) {
  const std::string digits = std::to_string(n);
  return {digits.begin(), digits.end()};
}

/// The lines of a text, whatever ends them: CR LF, CR or LF.
std::vector<std::u16string_view> Lines(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

Text DroppedLettersNote(std::u16string_view text) {
  std::size_t dna_letters = 0;
  std::size_t other_letters = 0;
  Text other_shown;
  for (const char16_t c : text) {
    if (IsKeptMirnaLetter(c) || !IsLatinLetter(c)) continue;
    if (c == u'T' || c == u't') {
      ++dna_letters;
    } else {
      ++other_letters;
      if (other_shown.find(c) == Text::npos) other_shown += c;
    }
  }
  Text note;
  if (dna_letters > 0) {
    note += u"已删除 " + Number(dna_letters) + u" 个 T（DNA 字母）；microRNA 请用 RNA 字母 U";
  }
  if (other_letters > 0) {
    if (!note.empty()) note += u'\n';
    note += u"已删除 " + Number(other_letters) + u" 个其他字母（";
    for (std::size_t i = 0; i < other_shown.size(); ++i) {
      if (i > 0) note += u'、';
      note += other_shown[i];
    }
    note += u"）；只保留 U、A、C、G";
  }
  return note;
}

PastedSequence LeaveOutHeaders(std::u16string_view pasted) {
  PastedSequence result;
  Text first_record;
  for (const std::u16string_view line : Lines(pasted)) {
    const std::u16string_view trimmed = Trimmed(line);
    if (!trimmed.empty() && trimmed.front() == u'>') {
      result.headers.emplace_back(trimmed);
    } else if (result.headers.size() == 1) {
      if (!first_record.empty()) first_record += u'\n';
      first_record += line;
    }
  }
  result.text = result.headers.empty() ? Text(pasted) : std::move(first_record);
  return result;
}

Text HeadersNote(const std::vector<Text>& headers) {
  if (headers.empty()) return {};
  Text first = headers.front();
  if (first.size() > MaxQuotedHeader) first = first.substr(0, MaxQuotedHeader) + u'…';
  if (headers.size() == 1) return u"已略去 FASTA 标题行：" + first;
  return u"已略去 " + Number(headers.size()) + u" 行 FASTA 标题，只粘贴了第一条记录（" + first +
         u"）的序列";
}

Text TooShortHint() { return u"至少需要 " + Number(MinDesignLength) + u" 个碱基"; }

}  // namespace loopwright
