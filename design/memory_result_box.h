#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "design/result_box.h"

namespace loopwright {

/// One colour applied to a run of characters.
struct ColourSpan {
  std::int32_t start = 0;
  std::int32_t length = 0;
  Colour colour = 0;

  friend bool operator==(const ColourSpan&, const ColourSpan&) = default;
};

/// A rich-text box in memory: the text, CR LF line ends as they stand, and the colours
/// applied since the text was last replaced.
class MemoryResultBox final : public ResultBox {
 public:
  /// Called inside every SetText and Append, after the new text is in place.
  std::function<void()> on_change;

  Text GetText() const override { return text_; }
  void SetText(Text text) override;
  void SetFocus() override { has_focus_ = true; }
  void SetSelStart(std::int32_t start) override;
  void SetSelLength(std::int32_t length) override;
  void SetSelColor(Colour colour) override;
  void Append(std::span<const TextView> pieces) override;
  using ResultBox::Append;
  std::int32_t Length() const override { return static_cast<std::int32_t>(text_.size()); }

  const Text& TextRef() const { return text_; }
  /// The colour applications in the order they were made, each clipped to the text.
  const std::vector<ColourSpan>& Spans() const { return spans_; }
  /// The colour of one character, or nothing where it keeps the default colour.
  std::optional<Colour> ColourAt(std::int32_t position) const;
  std::int32_t SelStart() const { return sel_start_; }
  std::int32_t SelLength() const { return sel_length_; }
  bool HasFocus() const { return has_focus_; }

 private:
  /// What replacing the text does besides storing it: colours go, the selection collapses.
  void TextReplaced();

  Text text_;
  std::vector<ColourSpan> spans_;
  std::int32_t sel_start_ = 0;
  std::int32_t sel_length_ = 0;
  bool has_focus_ = false;
};

}  // namespace loopwright
