#pragma once

#include <QString>

#include "core/run_time_error.h"

class QWidget;

namespace loopwright {

/// A modal message with an OK button only, no icon and the application title as caption;
/// returns when the user closes it.
void ShowApplicationMessage(QWidget* parent, const QString& prompt);

/// The text that reports a run-time error: its number and its message for the user.
QString RunTimeErrorPrompt(const RunTimeError& error);

}  // namespace loopwright
