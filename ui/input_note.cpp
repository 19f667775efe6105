#include "ui/input_note.h"

#include <chrono>

namespace loopwright {

namespace {

/// How long a note shows: long enough to read two lines.
constexpr std::chrono::seconds NoteTime{10};
/// A header line quoted in a note is cut after this many characters.
constexpr qsizetype MaxQuotedHeader = 60;

bool IsKept(QChar c) {
  const QChar upper = c.toUpper();
  return upper == u'U' || upper == u'A' || upper == u'C' || upper == u'G';
}

/// A Latin letter typed as ASCII or, as a Chinese input method in full-width mode types it,
/// from U+FF21 to U+FF3A or U+FF41 to U+FF5A.
bool IsLatinLetter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') ||
         (u >= u'\uFF21' && u <= u'\uFF3A') || (u >= u'\uFF41' && u <= u'\uFF5A');
}

}  // namespace

QString DroppedLettersNote(const QString& text) {
  qsizetype dna_letters = 0;
  qsizetype other_letters = 0;
  QString other_shown;
  for (const QChar c : text) {
    if (IsKept(c) || !IsLatinLetter(c)) continue;
    if (c == u'T' || c == u't') {
      ++dna_letters;
    } else {
      ++other_letters;
      if (!other_shown.contains(c)) other_shown.append(c);
    }
  }
  QStringList parts;
  if (dna_letters > 0) {
    parts
        << QStringLiteral("已删除 %1 个 T（DNA 字母）；microRNA 请用 RNA 字母 U").arg(dna_letters);
  }
  if (other_letters > 0) {
    parts << QStringLiteral("已删除 %1 个其他字母（%2）；只保留 U、A、C、G")
                 .arg(other_letters)
                 .arg(QStringList(other_shown.begin(), other_shown.end()).join(u'、'));
  }
  return parts.join(u'\n');
}

QString HeadersNote(const QStringList& headers) {
  if (headers.isEmpty()) return {};
  QString first = headers.first();
  if (first.size() > MaxQuotedHeader) first = first.left(MaxQuotedHeader) + u'…';
  if (headers.size() == 1) return QStringLiteral("已略去 FASTA 标题行：%1").arg(first);
  return QStringLiteral("已略去 %1 行 FASTA 标题，只粘贴了第一条记录（%2）的序列")
      .arg(headers.size())
      .arg(first);
}

InputNote::InputNote(QWidget* control) : QLabel(control->window(), Qt::ToolTip), control_(control) {
  setObjectName("InputNote");
  setTextFormat(Qt::PlainText);
  setForegroundRole(QPalette::ToolTipText);
  setBackgroundRole(QPalette::ToolTipBase);
  setAutoFillBackground(true);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setMargin(3);
  setAttribute(Qt::WA_ShowWithoutActivating);
  hide_timer_.setSingleShot(true);
  hide_timer_.setInterval(NoteTime);
  connect(&hide_timer_, &QTimer::timeout, this, &QWidget::hide);
}

void InputNote::Show(const QString& note) {
  control_->setToolTip(note);
  if (note.isEmpty()) {
    hide_timer_.stop();
    hide();
    return;
  }
  setText(note);
  adjustSize();
  move(control_->mapToGlobal(QPoint(0, control_->height())));
  show();
  hide_timer_.start();
}

}  // namespace loopwright
