// The window's result box against the contract every ResultBox keeps.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/result_box_contract.h"
#include "window_driver.h"

namespace loopwright::test {

// Gives the shared ResultBox contract tests a way to make a ResultTextBox, watch its Changed
// signal and read a character's colour.
template <>
struct ResultBoxProbe<ResultTextBox> {
  static std::unique_ptr<ResultTextBox> Make() { return std::make_unique<ResultTextBox>(); }
  static void OnChange(ResultTextBox& box, std::function<void()> seen) {
    QObject::connect(&box, &ResultTextBox::Changed, std::move(seen));
  }
  static std::optional<Colour> ColourAt(const ResultTextBox& box, std::int32_t position) {
    const std::optional<QColor> shown = test::ColourAt(box, position);
    if (!shown) return std::nullopt;
    // Packs red into the low byte with green and blue above it: QColor(0x12, 0x34, 0x56) becomes
    // 0x563412.
    return static_cast<Colour>(shown->red()) | static_cast<Colour>(shown->green()) << 8 |
           static_cast<Colour>(shown->blue()) << 16;
  }
};

INSTANTIATE_TYPED_TEST_SUITE_P(ResultTextBox, ResultBoxContract, ResultTextBox);

}  // namespace loopwright::test

int main(int argc, char* argv[]) {
  // The widgets need a QApplication, made before any test runs.
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
