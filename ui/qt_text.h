#pragma once

#include <QString>

#include "core/text.h"

namespace loopwright {

/// The engine's UTF-16 text as Qt's.
inline QString ToQString(const Text& text) { return QString::fromStdU16String(text); }

}  // namespace loopwright
