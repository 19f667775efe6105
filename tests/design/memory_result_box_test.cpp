#include "design/memory_result_box.h"

#include <gtest/gtest.h>

namespace loopwright {
namespace {

TEST(MemoryResultBox, ReplacingTheTextNotifiesInsideTheWriteAndDropsColours) {
  MemoryResultBox box;
  Text seen;
  box.on_change = [&] { seen = box.GetText(); };
  box.SetText(u"ab\r\ncd\r\n");
  EXPECT_EQ(seen, u"ab\r\ncd\r\n");

  box.SetSelStart(4);
  box.SetSelLength(2);
  box.SetSelColor(Red);
  EXPECT_EQ(box.ColourAt(4), Red);
  EXPECT_EQ(box.ColourAt(5), Red);
  EXPECT_FALSE(box.ColourAt(3).has_value());
  EXPECT_FALSE(box.ColourAt(6).has_value());

  box.SetText(box.GetText());
  EXPECT_FALSE(box.ColourAt(4).has_value());
  EXPECT_TRUE(box.Spans().empty());
}

TEST(MemoryResultBox, SelectionStaysInsideTheText) {
  struct Case {
    std::int32_t start, length;
    ColourSpan coloured;
  };
  const Case cases[] = {
      {2, 3, {2, 3, Blue}},  {8, 3, {6, 0, Blue}},  {4, 10, {4, 2, Blue}},
      {-1, 2, {0, 2, Blue}}, {3, -4, {3, 0, Blue}},
  };
  for (const Case& c : cases) {
    MemoryResultBox box;
    box.SetText(u"ACGTAC");
    box.SetSelStart(c.start);
    box.SetSelLength(c.length);
    box.SetSelColor(Blue);
    EXPECT_EQ(box.Spans().back(), c.coloured);
  }
}

TEST(MemoryResultBox, LaterColoursWinAndSettingTheStartCollapsesTheSelection) {
  MemoryResultBox box;
  box.SetText(u"ACGTAC");
  box.SetSelStart(0);
  box.SetSelLength(4);
  box.SetSelColor(Red);
  box.SetSelStart(2);
  box.SetSelLength(1);
  box.SetSelColor(Green);
  EXPECT_EQ(box.ColourAt(1), Red);
  EXPECT_EQ(box.ColourAt(2), Green);
  EXPECT_EQ(box.ColourAt(3), Red);
  box.SetSelStart(5);
  EXPECT_EQ(box.SelLength(), 0);
}

}  // namespace
}  // namespace loopwright
