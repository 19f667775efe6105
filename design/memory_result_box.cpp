/*
 * Keeps a result box's text, selection and colours in memory. SetText and Append both end in
 * TextReplaced, which drops the colours, collapses the selection and calls on_change. SetSelColor
 * records the current selection as a span.
 */
#include "design/memory_result_box.h"

#include <algorithm>

namespace loopwright {

void MemoryResultBox::SetText(Text text) {
  text_ = std::move(text);
  TextReplaced();
}

void MemoryResultBox::Append(std::span<const TextView> pieces) {
  for (TextView piece : pieces) text_ += piece;
  TextReplaced();
}

void MemoryResultBox::TextReplaced() {
  spans_.clear();
  // A new text may be shorter than the old caret position.
  sel_start_ = std::min(sel_start_, Length());
  sel_length_ = 0;
  if (on_change) on_change();
}

void MemoryResultBox::SetSelStart(std::int32_t start) {
  sel_start_ = std::clamp(start, 0, Length());
  sel_length_ = 0;
}

void MemoryResultBox::SetSelLength(std::int32_t length) {
  // The length is capped at the text's end, so with start 5 in an 8-character text it cannot
  // exceed 3.
  sel_length_ = std::clamp(length, 0, Length() - sel_start_);
}

void MemoryResultBox::SetSelColor(Colour colour) {
  spans_.push_back({sel_start_, sel_length_, colour});
}

std::optional<Colour> MemoryResultBox::ColourAt(std::int32_t position) const {
  // Spans are read newest first, so a later colour on the same character wins.
  for (auto span = spans_.rbegin(); span != spans_.rend(); ++span) {
    if (position >= span->start && position < span->start + span->length) return span->colour;
  }
  return std::nullopt;
}

}  // namespace loopwright
