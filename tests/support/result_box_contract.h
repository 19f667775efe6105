#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "design/primer_design.h"
#include "design/report_writer.h"
#include "design/result_box.h"
#include "tests/support/worked_example.h"

// What every ResultBox does, written once and run against each implementation, so that the
// in-memory box the command line and the tests use provably behaves like the window's.
//
// An implementation takes part by specializing ResultBoxProbe, which makes a box and
// observes it from outside the ResultBox interface:
//
//   template <> struct ResultBoxProbe<MyBox> {
//     static std::unique_ptr<MyBox> Make();
//     /// Calls `seen` inside every change notification of the box.
//     static void OnChange(MyBox& box, std::function<void()> seen);
//     /// The colour a character shows, by its position counted with CR LF line ends;
//     /// nothing where it keeps the default colour. Never asked about a CR or an LF.
//     static std::optional<Colour> ColourAt(const MyBox& box, std::int32_t position);
//   };
//
// and instantiates the suite: INSTANTIATE_TYPED_TEST_SUITE_P(MyBox, ResultBoxContract, MyBox).

namespace loopwright::test {

template <class Box>
struct ResultBoxProbe;

template <class Box>
class ResultBoxContract : public testing::Test {
 protected:
  using Probe = ResultBoxProbe<Box>;

  /// Three lines with a blank one, CJK characters and a line end at the very end.
  static Text ThreeLines() { return u"miRNA序列：\r\n  5'-- UAGC --3'\r\n\r\nend\r\n"; }

  ResultBox& box() { return *box_; }

  /// Expects exactly the characters in [start, start + length) to show the colour, and the
  /// others no colour of their own; line ends are not looked at.
  void ExpectColouredExactly(std::size_t start, std::size_t length, Colour colour) {
    std::vector<std::optional<Colour>> expected(box_->GetText().size());
    for (std::size_t position = start; position < start + length; ++position) {
      expected[position] = colour;
    }
    ExpectColours(expected);
  }

  /// Expects each character to show the colour at its position, line ends aside.
  void ExpectColours(const std::vector<std::optional<Colour>>& expected) {
    const Text text = box_->GetText();
    ASSERT_EQ(expected.size(), text.size());
    for (std::size_t position = 0; position < text.size(); ++position) {
      if (text[position] == u'\r' || text[position] == u'\n') continue;
      EXPECT_EQ(Probe::ColourAt(*box_, static_cast<std::int32_t>(position)), expected[position])
          << "at " << position;
    }
  }

  std::unique_ptr<Box> box_ = Probe::Make();
};

TYPED_TEST_SUITE_P(ResultBoxContract);

// Every write replaces the whole text and notifies once, inside the write, with the new
// text and length already readable; colouring and selecting notify nothing.
TYPED_TEST_P(ResultBoxContract, EveryWriteReplacesTheTextAndNotifiesInsideIt) {
  struct Write {
    bool append;
    Text text;
  };
  struct Case {
    const char* name;
    std::vector<Write> writes;
    Text expected;
  };
  const Case cases[] = {
      {"set", {{false, u"ab\r\ncd\r\n"}}, u"ab\r\ncd\r\n"},
      {"appended line by line",
       {{false, u""}, {true, u"miRNA序列：\r\n"}, {true, u"  长度： 22 nt\r\n"}},
       u"miRNA序列：\r\n  长度： 22 nt\r\n"},
      {"line end split between appends", {{true, u"a\r"}, {true, u"\nb"}}, u"a\r\nb"},
      {"line end split between sets", {{false, u"a\r"}, {false, u"a\r\nb"}}, u"a\r\nb"},
      {"emptied and written again",
       {{false, u"abc\r\n"}, {false, u""}, {true, u"x\r\n"}},
       u"x\r\n"},
      {"shortened", {{false, u"abc\r\ndef"}, {false, u"abc"}}, u"abc"},
      {"lone CR and LF kept as written", {{false, u"a\rb\nc"}}, u"a\rb\nc"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    this->box_ = TestFixture::Probe::Make();
    ResultBox& box = this->box();
    std::vector<Text> seen;
    TestFixture::Probe::OnChange(*this->box_, [&] {
      seen.push_back(box.GetText());
      EXPECT_EQ(box.Length(), static_cast<std::int32_t>(seen.back().size()));
    });
    std::vector<Text> written;
    for (const Write& write : test.writes) {
      if (write.append) {
        box.Append(write.text);
        written.push_back(written.empty() ? write.text : written.back() + write.text);
      } else {
        box.SetText(write.text);
        written.push_back(write.text);
      }
    }
    EXPECT_EQ(box.GetText(), test.expected);
    EXPECT_EQ(box.Length(), static_cast<std::int32_t>(test.expected.size()));
    EXPECT_EQ(seen, written) << "one notification per write, with the text it wrote";

    box.SetSelStart(0);
    box.SetSelLength(2);
    box.SetSelColor(Blue);
    box.SetFocus();
    EXPECT_EQ(seen.size(), written.size()) << "selecting and colouring change no text";
  }
}

// SetSelStart places the caret (clamped to the text) and selects nothing; SetSelLength
// selects from there, cut at the end of the text; SetSelColor colours exactly the
// selection. Positions count each CR LF as two characters.
TYPED_TEST_P(ResultBoxContract, ColoursExactlyTheSelectionInsideTheText) {
  struct Case {
    const char* name;
    std::int32_t start, length;
    std::size_t coloured_start, coloured_length;
  };
  const Case cases[] = {
      {"first line", 0, 8, 0, 8},
      {"after one line end", 17, 4, 17, 4},
      {"at a line start", 10, 3, 10, 3},
      {"across a line end", 7, 4, 7, 4},
      {"on the last line", 30, 3, 30, 3},
      {"past the end is cut", 30, 50, 30, 5},
      {"negative length selects nothing", 17, -3, 17, 0},
      {"start past the end", 500, 2, 35, 0},
      {"negative start", -4, 3, 0, 3},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    this->box().SetText(TestFixture::ThreeLines());
    this->box().SetSelStart(test.start);
    this->box().SetSelLength(test.length);
    this->box().SetSelColor(Green);
    this->ExpectColouredExactly(test.coloured_start, test.coloured_length, Green);
  }
}

// A later colour wins where it overlaps an earlier one, and placing the caret anew drops
// the selection.
TYPED_TEST_P(ResultBoxContract, LaterColoursWinAndTheCaretDropsTheSelection) {
  ResultBox& box = this->box();
  box.SetText(u"ACGTAC\r\nGGCC");
  box.SetSelStart(0);
  box.SetSelLength(4);
  box.SetSelColor(Red);
  box.SetSelStart(2);
  box.SetSelLength(1);
  box.SetSelColor(Green);
  box.SetSelStart(9);
  box.SetSelColor(Blue);
  this->ExpectColours({Red, Red, Green, Red, {}, {}, {}, {}, {}, {}, {}, {}});
}

// Any write, even of the same text or of the text with more behind it, shows the whole new
// text in the default colour.
TYPED_TEST_P(ResultBoxContract, ReplacingTheTextClearsEveryColour) {
  struct Case {
    const char* name;
    bool append;
    Text text;
  };
  const Case cases[] = {
      {"other text", false, u"PCR模板序列：\r\n  长度： 66 bp\r\n"},
      {"the same text", false, TestFixture::ThreeLines()},
      {"the same text extended", false, TestFixture::ThreeLines() + u"  5'-- GCGC --3'\r\n"},
      {"a piece appended", true, u"  5'-- GCGC --3'\r\n"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ResultBox& box = this->box();
    box.SetText(TestFixture::ThreeLines());
    box.SetSelStart(0);
    box.SetSelLength(box.Length());
    box.SetSelColor(Red);
    // The caret rests inside red text when the box is written again, as after a user's click.
    box.SetSelStart(19);
    if (test.append) {
      box.Append(test.text);
    } else {
      box.SetText(test.text);
    }
    this->ExpectColouredExactly(0, 0, Red);
  }
}

// The report writer and the colour pass give the worked report with its eight spans.
TYPED_TEST_P(ResultBoxContract, ShowsTheWorkedReportInItsColours) {
  DesignWorkspace workspace;
  RenderReport(this->box(), DesignPrimers(workspace, WorkedMirna));
  ASSERT_EQ(this->box().GetText(), WorkedReport());
  std::vector<std::optional<Colour>> expected(WorkedReport().size());
  for (const ExpectedSpan& span : WorkedSpans()) {
    for (std::int32_t i = 0; i < span.span.length; ++i) {
      expected[static_cast<std::size_t>(span.span.start + i)] = span.span.colour;
    }
  }
  this->ExpectColours(expected);
}

REGISTER_TYPED_TEST_SUITE_P(ResultBoxContract, EveryWriteReplacesTheTextAndNotifiesInsideIt,
                            ColoursExactlyTheSelectionInsideTheText,
                            LaterColoursWinAndTheCaretDropsTheSelection,
                            ReplacingTheTextClearsEveryColour, ShowsTheWorkedReportInItsColours);

}  // namespace loopwright::test
