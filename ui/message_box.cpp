/*
 * Shows modal application messages and formats the report of a run-time error.
 */
#include "ui/message_box.h"

#include <QMessageBox>

#include "design/design_form.h"

namespace loopwright {

void ShowApplicationMessage(QWidget* parent, const QString& prompt) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf16(ApplicationTitle), prompt,
                  QMessageBox::Ok, parent);
  box.setObjectName("MessageBox");
  box.exec();
}

QString RunTimeErrorPrompt(const RunTimeError& error) {
  // The number fills %1 and the message fills %2, so number 5 gives the number, a colon, a blank
  // line and then the message.
  return QStringLiteral("运行时错误 '%1'：\n\n%2")
      .arg(error.Number())
      .arg(QString::fromStdString(error.Message()));
}

}  // namespace loopwright
