#include "design/memory_result_box.h"

#include <gtest/gtest.h>

#include "tests/support/result_box_contract.h"

namespace loopwright::test {

template <>
struct ResultBoxProbe<MemoryResultBox> {
  static std::unique_ptr<MemoryResultBox> Make() { return std::make_unique<MemoryResultBox>(); }
  static void OnChange(MemoryResultBox& box, std::function<void()> seen) {
    box.on_change = std::move(seen);
  }
  static std::optional<Colour> ColourAt(const MemoryResultBox& box, std::int32_t position) {
    return box.ColourAt(position);
  }
};

INSTANTIATE_TYPED_TEST_SUITE_P(MemoryResultBox, ResultBoxContract, MemoryResultBox);

namespace {

// The box keeps each colour application as made, cut to the text, for the report tests.
TEST(MemoryResultBox, KeepsEachColourSpanCutToTheText) {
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

}  // namespace
}  // namespace loopwright::test
