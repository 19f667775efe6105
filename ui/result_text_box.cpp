#include "ui/result_text_box.h"

#include <QColor>
#include <QFontInfo>
#include <QPalette>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace loopwright {

namespace {

bool IsLineEndPair(TextView text, std::size_t index) {
  return text[index] == u'\r' && index + 1 < text.size() && text[index + 1] == u'\n';
}

/// One paragraph break per line end: CR LF, a lone CR or a lone LF.
QString DisplayText(TextView text) {
  QString display;
  display.reserve(static_cast<qsizetype>(text.size()));
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsLineEndPair(text, i)) ++i;
    display.append(text[i] == u'\r' ? QChar(u'\n') : QChar(text[i]));
  }
  return display;
}

QColor ToQColor(Colour colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

}  // namespace

ResultTextBox::ResultTextBox(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFocusPolicy(Qt::StrongFocus);
  setTabChangesFocus(true);
  setAcceptRichText(false);
  setUndoRedoEnabled(false);
  // A strand stays on one line beside its partner and its end marks; the box scrolls
  // sideways instead.
  setLineWrapMode(QTextEdit::NoWrap);
  // The report's colours are made for a white page: under a dark palette its blue stem-loop
  // would hardly show. The page stays white, its uncoloured text black, whatever the palette.
  QPalette page = palette();
  page.setColor(QPalette::Base, Qt::white);
  page.setColor(QPalette::Text, Qt::black);
  setPalette(page);
  SetLineStep();
}

void ResultTextBox::SetText(Text text) {
  Show(text, TextView(text).starts_with(text_) ? std::optional(text_.size()) : std::nullopt);
  text_ = std::move(text);
  emit Changed();
}

void ResultTextBox::Append(std::span<const TextView> pieces) {
  const std::size_t kept = text_.size();
  for (TextView piece : pieces) text_ += piece;
  Show(text_, kept);
  emit Changed();
}

void ResultTextBox::Show(TextView text, std::optional<std::size_t> kept) {
  // The report is written by appending to the whole text again and again; while nothing is
  // coloured, the widget only takes the new tail, which saves laying out the text anew. A
  // tail that completes a CR LF whose CR already shows as a break, or any write after the
  // colour pass, shows the whole text anew.
  const bool tail_only =
      kept && !coloured_ &&
      !(*kept > 0 && *kept < text.size() && text[*kept - 1] == u'\r' && text[*kept] == u'\n');
  if (tail_only) {
    QTextCursor end(document());
    end.movePosition(QTextCursor::End);
    end.insertText(DisplayText(text.substr(*kept)), QTextCharFormat());
  } else {
    // The document replaces its content in the default format; QTextEdit::setPlainText
    // would give the new text the format at the caret, which may be a colour of the last
    // report.
    document()->setPlainText(DisplayText(text));
    SetLineStep();
    coloured_ = false;
  }
}

void ResultTextBox::SetLineStep() {
  // The box's CJK font adds a wide gap to its line spacing; lines 1.25 times its size apart,
  // as classic Chinese text boxes set them, let a whole report of a microRNA of about 22
  // letters, both primers included, show without scrolling. Lines appended later take the
  // format of the line they follow.
  const int line_height = QFontInfo(font()).pixelSize() * 5 / 4;  // in whole pixels
  QTextBlockFormat step;
  step.setLineHeight(line_height, QTextBlockFormat::FixedHeight);
  QTextCursor all(document());
  all.select(QTextCursor::Document);
  all.mergeBlockFormat(step);
}

void ResultTextBox::SetFocus() { setFocus(Qt::OtherFocusReason); }

void ResultTextBox::SetSelStart(std::int32_t start) {
  QTextCursor cursor = textCursor();
  cursor.setPosition(DocumentPosition(std::clamp(start, 0, Length())));
  setTextCursor(cursor);
}

void ResultTextBox::SetSelLength(std::int32_t length) {
  QTextCursor cursor = textCursor();
  const std::int32_t start = TextPosition(cursor.selectionStart());
  const std::int32_t end = start + std::clamp(length, 0, Length() - start);
  cursor.setPosition(DocumentPosition(start));
  cursor.setPosition(DocumentPosition(end), QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

void ResultTextBox::SetSelColor(Colour colour) {
  QTextCursor cursor = textCursor();
  if (!cursor.hasSelection()) return;
  QTextCharFormat format;
  format.setForeground(ToQColor(colour));
  cursor.mergeCharFormat(format);
  coloured_ = true;
}

int ResultTextBox::DocumentPosition(std::int32_t position) const {
  // Each CR LF pair is one paragraph break; a position between CR and LF falls after it.
  const auto end = static_cast<std::size_t>(std::clamp(position, 0, Length()));
  int document_position = 0;
  for (std::size_t i = 0; i < end; ++i) {
    if (!(text_[i] == u'\n' && i > 0 && text_[i - 1] == u'\r')) ++document_position;
  }
  return document_position;
}

std::int32_t ResultTextBox::TextPosition(int document_position) const {
  std::size_t i = 0;
  for (int d = 0; d < document_position && i < text_.size(); ++d) {
    i += IsLineEndPair(text_, i) ? 2 : 1;
  }
  return static_cast<std::int32_t>(i);
}

}  // namespace loopwright
