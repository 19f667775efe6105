#include "core/melting_temperature.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "core/run_time_error.h"
#include "tests/support/run_time_error_check.h"

namespace loopwright {
namespace {

TEST(CalcTm, NearestNeighbourValues) {
  struct Case {
    Text sequence;
    Text tm_text;
  };
  const Case cases[] = {
      {u"AGTGCAGGGTCCGAGGTATT", u"58.5"},
      {u"agtgcagggtccgaggtatt", u"58.5"},
      {u"ACGT", u"-85.0"},
      {u"ACGU", u"-113.4"},  // U is dropped, not read as T
      {u"ACG", u"-113.4"},
      {u"A-T", u"-185.2"},  // the letters around a dropped character pair up
      {u"AA", u"-179.5"},
      {u"GC", u"-160.1"},
      {u"GTCGTATCCAGTGCAGGGTCCGAGGTATTCGCACTGGATACGAC", u"87.0"},
      {u"", u"-285.5"},
      {u"G", u"-285.5"},
      {u"UUUU", u"-285.5"},
      {u"TATAGCGCGCCGCGCG", u"65.9"},
  };
  for (const Case& c : cases) {
    DesignWorkspace workspace;
    CalcTm(workspace, c.sequence);
    EXPECT_EQ(workspace.TmText, c.tm_text) << ToUtf8(c.sequence);
  }
}

TEST(CalcTm, LeavesTheCleanedArgumentInTheWorkspace) {
  DesignWorkspace workspace;
  CalcTm(workspace, u"acgu");
  EXPECT_EQ(workspace.CleanSeq, u"ACG");
  EXPECT_EQ(workspace.SeqLen, 3);
  EXPECT_EQ(workspace.CountA, 1);
  EXPECT_EQ(workspace.CountT, 0);
}

TEST(CalcTm, TooLongSequenceOverflowsBeforeTouchingTmText) {
  DesignWorkspace workspace;
  workspace.TmText = u"58.5";
  EXPECT_RUN_TIME_ERROR(CalcTm(workspace, Text(32768, u'T')), OverflowError());
  EXPECT_RUN_TIME_ERROR(PrintedTm(Text(32768, u'T')), OverflowError());
  EXPECT_EQ(workspace.TmText, u"58.5");
}

TEST(PrintedTm, ReadsBackWhatCalcTmPrintsForAnyText) {
  // Letters in either case, dropped characters between them, and every length the forward
  // search meets.
  std::mt19937 random(11);
  const std::u16string_view alphabet = u"ACGTACGTACGTacgtUN -";
  for (int round = 0; round < 20000; ++round) {
    const int longest = round % 100 == 0 ? 5000 : 45;
    Text text(std::uniform_int_distribution<int>(0, longest)(random), u'A');
    for (char16_t& c : text) {
      c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
    }
    DesignWorkspace workspace;
    CalcTm(workspace, text);
    ASSERT_EQ(PrintedTm(text), ReadTm(workspace.TmText)) << ToUtf8(text);
  }
}

TEST(GrowingTm, DecidesAsThePrintedTmOfTheWholeTextDoes) {
  // Texts grown at their 5' end, checked after every character against targets at, just
  // below and just above the text's own printed Tm, where the rounding decides.
  std::mt19937 random(12);
  const std::u16string_view alphabet = u"ACGTACGTACGTGCGCacgtN-";
  for (int round = 0; round < 300; ++round) {
    GrowingTm growing;
    Text text;
    const int length = std::uniform_int_distribution<int>(0, 40)(random);
    for (int i = 0; i < length; ++i) {
      const char16_t c =
          alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
      growing.Prepend(c);
      text.insert(text.begin(), c);
      const double printed = PrintedTm(text);
      for (double target : {printed, printed - 0.05, printed + 0.05, printed + 0.1, 58.0}) {
        const PrintedTmTarget tm_target(target);
        ASSERT_EQ(growing.Reaches(tm_target, text), printed >= target)
            << ToUtf8(text) << " against " << target;
        ASSERT_EQ(tm_target.ReachedBy(text), printed >= target);
      }
    }
  }
}

TEST(FormatTm, OneDecimalWithHalvesAwayFromZero) {
  struct Case {
    double value;
    Text text;
  };
  const Case cases[] = {
      {58.505044570, u"58.5"},
      {57.96, u"58.0"},
      {57.94, u"57.9"},
      {-85.038798745, u"-85.0"},
      {0.25, u"0.3"},
      {-0.25, u"-0.3"},
      {2.75, u"2.8"},
      {0.04, u"0.0"},
      {0, u"0.0"},
      {99.95000000000000284, u"100.0"},
      {-285.544067176, u"-285.5"},
      {0.35, u"0.3"},  // the double nearest 0.35 lies below the half
  };
  for (const Case& c : cases) EXPECT_EQ(FormatTm(c.value), c.text) << c.value;
}

TEST(ReadTm, ReadsWhatFormatTmWrites) {
  for (double value : {58.0, -285.5, 65.9, 0.0, 123.4}) {
    EXPECT_EQ(ReadTm(FormatTm(value)), value);
  }
  EXPECT_RUN_TIME_ERROR(ReadTm(u""), TypeMismatchError());
  EXPECT_RUN_TIME_ERROR(ReadTm(u"58,5"), TypeMismatchError());
}

TEST(ReadTm, ReadsOtherNumbersAsFromCharsDoes) {
  const std::pair<Text, double> read[] = {
      {u"58", 58}, {u"58.55", 58.55}, {u"5.85e1", 58.5}, {u".5", 0.5}, {u"-0.25", -0.25}};
  for (const auto& [text, value] : read) EXPECT_EQ(ReadTm(text), value) << ToUtf8(text);
  EXPECT_EQ(ReadTm(u"inf"), std::numeric_limits<double>::infinity());
  for (const Text text :
       {u"+58.5", u" 58.5", u"58.5 ", u"0x1p3", u"58.5x", u"-", u"e5", u"\u0665"}) {
    SCOPED_TRACE(ToUtf8(text));
    EXPECT_RUN_TIME_ERROR(ReadTm(text), TypeMismatchError());
  }
}

}  // namespace
}  // namespace loopwright
