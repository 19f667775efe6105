#pragma once

#include <QIcon>

class QApplication;

namespace loopwright {

/// The program's icon, at every size it ships; both windows carry it.
QIcon ProgramIcon();

/// Gives the application its version record, icon and default font. Captions are Chinese,
/// so the default font puts a CJK family first: its glyphs and its narrow Latin letters
/// let every caption fit the control sizes the windows are laid out in.
void SetUpApplication(QApplication& application);

}  // namespace loopwright
