#pragma once

#include <QLabel>

#include "ui/twips.h"

namespace loopwright {

/// A left-aligned plain-text label named and placed as laid out. Should the font in use
/// need more room than the laid-out size, the label grows to the right and downwards so
/// that its caption still shows complete.
QLabel* AddCaptionLabel(QWidget* parent, const char* name, const QString& caption, TwipsRect rect,
                        bool word_wrap = false);

}  // namespace loopwright
