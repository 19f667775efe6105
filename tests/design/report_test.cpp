#include <gtest/gtest.h>

#include <vector>

#include "design/design_command.h"
#include "design/memory_design_form.h"
#include "tests/support/worked_example.h"

namespace loopwright {
namespace {

using namespace test;

constexpr const char16_t* Example = WorkedMirna;

TEST(Report, ExampleDesignWritesNineteenLinesCharacterForCharacter) {
  DesignWorkspace workspace;
  MemoryDesignForm form(Example);
  test::Design(workspace, form);

  Text expected;
  for (const ReportLine& line : WorkedReportLines()) {
    EXPECT_EQ(expected.size(), line.starts_at);
    expected += line.text + u"\r\n";
  }
  EXPECT_EQ(form.Box().TextRef(), expected);
  EXPECT_EQ(expected.size(), 508u);
}

TEST(Report, ColourPassMarksEightSpansAndLeavesTheCaretAtTheStart) {
  DesignWorkspace workspace;
  MemoryDesignForm form(Example);
  test::Design(workspace, form);
  const MemoryResultBox& box = form.Box();

  const std::vector<ExpectedSpan>& expected = WorkedSpans();
  ASSERT_EQ(box.Spans().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ColourSpan& span = box.Spans()[i];
    EXPECT_EQ(span, expected[i].span) << "span " << i + 1;
    EXPECT_EQ(box.TextRef().substr(span.start, span.length), expected[i].covers);
  }
  // Everything else keeps the default colour, the stem-loop part of line 12 among it.
  EXPECT_FALSE(box.ColourAt(29).has_value());
  EXPECT_FALSE(box.ColourAt(238).has_value());
  EXPECT_FALSE(box.ColourAt(311).has_value());
  EXPECT_TRUE(box.HasFocus());
  EXPECT_EQ(box.SelStart(), 0);
  EXPECT_EQ(box.SelLength(), 0);
}

TEST(Report, SecondDesignLeavesOneReportColouredOnce) {
  DesignWorkspace workspace;
  MemoryDesignForm form(u"GCGCGCCGCGCGGUCGCA");
  test::Design(workspace, form);
  form.SetMirnaText(Example);
  test::Design(workspace, form);

  MemoryDesignForm fresh(Example);
  DesignWorkspace fresh_workspace;
  test::Design(fresh_workspace, fresh);
  EXPECT_EQ(form.Box().TextRef(), fresh.Box().TextRef());
  EXPECT_EQ(form.Box().Spans(), fresh.Box().Spans());
}

TEST(Report, ShortMicroRnaAndEmptyStemLoopGiveEmptySpans) {
  struct Case {
    Text mirna;
    Text stem_loop;
    Text covered[8];  // what each span covers, in the order they are marked
  };
  const Text stem_complement = u"CAGCATAGGTCACGCTTATGGAGCCTGGGACGTGACCTATGCTG";
  const Case cases[] = {
      // Six letters: no red part; the whole microRNA is the green anchor.
      {u"ACGUAC",
       DefaultStemLoop,
       {u"", u"ACGUAC", DefaultStemLoop, u"GTACGT", u"", u"ACGTAC", stem_complement, u"TGCATG"}},
      // No stem-loop: the blue parts are empty and the anchors follow at once.
      {Example,
       Text(),
       {u"UAGCUUAUCAGACUGA", u"UGUUGA", u"", u"TCAACA", u"TAGCTTATCAGACTGA", u"TGTTGA", u"",
        u"ACAACT"}},
  };
  for (const Case& c : cases) {
    DesignWorkspace workspace;
    MemoryDesignForm form(c.mirna, c.stem_loop);
    test::Design(workspace, form);
    const MemoryResultBox& box = form.Box();
    ASSERT_EQ(box.Spans().size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
      const ColourSpan& span = box.Spans()[i];
      EXPECT_EQ(box.TextRef().substr(span.start, span.length), c.covered[i]) << "span " << i + 1;
    }
    EXPECT_EQ(box.Spans()[0].start + box.Spans()[0].length, box.Spans()[1].start);
    EXPECT_EQ(box.Spans()[2].start + box.Spans()[2].length, box.Spans()[3].start);
    EXPECT_EQ(box.Spans()[7].start + 6, box.Spans()[6].start);
  }
}

}  // namespace
}  // namespace loopwright
