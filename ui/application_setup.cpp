#include "ui/application_setup.h"

#include <QApplication>
#include <QFont>

#include "version_record.h"

namespace loopwright {

QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : IconSizes) {
    icon.addFile(QStringLiteral(":/loopwright/icons/%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

void SetUpApplication(QApplication& application) {
  QApplication::setOrganizationName(CompanyName);
  QApplication::setApplicationName(ProductName);
  QApplication::setApplicationVersion(FileVersion);
  QApplication::setDesktopFileName(ApplicationId);
  QApplication::setWindowIcon(ProgramIcon());

  QFont font = application.font();
  font.setFamilies(
      {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"), font.family()});
  QApplication::setFont(font);
}

}  // namespace loopwright
