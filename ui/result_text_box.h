#pragma once

#include <QTextEdit>
#include <optional>

#include "design/result_box.h"

namespace loopwright {

/// The result box: a read-only rich-text widget behind the Design command's ResultBox.
/// The user can select and copy any part of the report but cannot change it.
///
/// The command counts each line end as the two characters CR LF, while the widget keeps
/// one paragraph break per line; the box holds the text exactly as written and translates
/// every position between the two counts.
class ResultTextBox final : public QTextEdit, public ResultBox {
  Q_OBJECT

 public:
  explicit ResultTextBox(QWidget* parent = nullptr);

  Text GetText() const override { return text_; }
  void SetText(Text text) override;
  void SetFocus() override;
  void SetSelStart(std::int32_t start) override;
  void SetSelLength(std::int32_t length) override;
  void SetSelColor(Colour colour) override;
  /// Shows only the piece anew while nothing is coloured.
  void Append(std::span<const TextView> pieces) override;
  using ResultBox::Append;
  std::int32_t Length() const override { return static_cast<std::int32_t>(text_.size()); }

  /// The widget's position of a character position in the text as written.
  int DocumentPosition(std::int32_t position) const;
  /// The position in the text as written of a widget position.
  std::int32_t TextPosition(int document_position) const;

 signals:
  /// Raised inside every SetText and Append, after the new text is shown.
  void Changed();

 private:
  /// Shows the text; its first `kept` characters, when given, are shown already.
  void Show(TextView text, std::optional<std::size_t> kept);
  /// Spaces the lines of the whole text.
  void SetLineStep();

  Text text_;
  /// Whether any character carries a colour of its own since the text was last replaced.
  bool coloured_ = false;
};

}  // namespace loopwright
