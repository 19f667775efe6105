/*
 * Builds one plain-text caption label at its laid-out rectangle, converted from twips to pixels,
 * and only ever enlarges that rectangle to what the current font needs.
 */
#include "ui/caption_label.h"

#include <algorithm>

namespace loopwright {

QLabel* AddCaptionLabel(QWidget* parent, const char* name, const QString& caption, TwipsRect rect,
                        bool word_wrap) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(word_wrap);
  QRect geometry = ToPixels(rect);
  if (word_wrap) {
    // A wrapped label keeps its laid-out width and grows only in height.
    geometry.setHeight(std::max(geometry.height(), label->heightForWidth(geometry.width())));
  } else {
    const QSize needed = label->sizeHint();
    geometry.setSize(geometry.size().expandedTo(needed));
  }
  label->setGeometry(geometry);
  return label;
}

}  // namespace loopwright
