#include "design/input_notes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/mirna_filter.h"

namespace loopwright {
namespace {

TEST(InputNotes, SayWhichLettersTheFilterDrops) {
  struct Case {
    Text typed;
    Text note;
  };
  const Case cases[] = {
      {u"UAGCUUAUCAGACUGAUGUUGA", u""},
      // Blanks, digits and end marks mean nothing for a sequence: dropped without a word.
      {u"5'-uagc uuau\r\n12-3'", u""},
      {u"TAGCTTATCAGACTGATGTTGA", u"已删除 8 个 T（DNA 字母）；microRNA 请用 RNA 字母 U"},
      // Other letters, ASCII or full-width as a Chinese input method types them, each shown once.
      {u"ACGUNNRＸ", u"已删除 4 个其他字母（N、R、Ｘ）；只保留 U、A、C、G"},
      {u"tACGUn",
       u"已删除 1 个 T（DNA 字母）；microRNA 请用 RNA 字母 U\n"
       u"已删除 1 个其他字母（n）；只保留 U、A、C、G"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DroppedLettersNote(c.typed), c.note) << std::string(c.typed.begin(), c.typed.end());
  }
}

TEST(InputNotes, APastedFastaRecordGivesItsSequenceAlone) {
  struct Case {
    Text pasted;
    Text filtered;  ///< what the box keeps of the text pasted
    std::vector<Text> headers;
  };
  const Text header = u">hsa-miR-21-5p MIMAT0000076 Homo sapiens miR-21-5p";
  const Case cases[] = {
      {u"UAGCUUAUCAGACUGAUGUUGA", u"UAGCUUAUCAGACUGAUGUUGA", {}},
      {header + u"\r\nUAGCUUAUCAGA\r\nCUGAUGUUGA\r\n", u"UAGCUUAUCAGACUGAUGUUGA", {header}},
      {u"  " + header + u"\nUAGCUUAUCAGACUGAUGUUGA\n>hsa-let-7a-5p\nUGAGGUAGUAGGUUGUAUAGUU",
       u"UAGCUUAUCAGACUGAUGUUGA",
       {header, u">hsa-let-7a-5p"}},
  };
  for (const Case& c : cases) {
    const PastedSequence pasted = LeaveOutHeaders(c.pasted);
    EXPECT_EQ(FilterMirna(pasted.text), c.filtered);
    EXPECT_EQ(pasted.headers, c.headers);
  }
  EXPECT_EQ(HeadersNote({}), u"");
  EXPECT_EQ(HeadersNote({header}), u"已略去 FASTA 标题行：" + header);
  // Several records: the first header quoted, cut past 60 characters.
  const Text long_header = u">" + Text(70, u'x');
  EXPECT_EQ(HeadersNote({long_header, u">b"}), u"已略去 2 行 FASTA 标题，只粘贴了第一条记录（" +
                                                   long_header.substr(0, 60) + u"…）的序列");
  EXPECT_EQ(TooShortHint(), u"至少需要 6 个碱基");
}

}  // namespace
}  // namespace loopwright
