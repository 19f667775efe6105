#pragma once

#include <QIcon>

class QApplication;

namespace loopwright {

/// The program's icon, at every size it ships; both windows carry it.
QIcon ProgramIcon();

/// Gives the application its version record, icon, Qt's own texts in Chinese and default
/// font. The default font puts first a CJK family whose Latin letters are narrow enough for
/// every caption to fit the laid-out control sizes and which draws every character of the
/// report, "℃" included.
void SetUpApplication(QApplication& application);

}  // namespace loopwright
