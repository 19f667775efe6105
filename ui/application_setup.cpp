#include "ui/application_setup.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "version_record.h"

namespace loopwright {

namespace {

constexpr char QtChineseTexts[] = "QtChineseTexts";

/// Qt's own texts, such as the message box's button and the text boxes' context menus, in
/// Chinese like every caption of the program, whatever the user's locale. Without Qt's
/// translations installed they stay in English.
void InstallQtChineseTexts(QApplication& application) {
  if (application.findChild<QTranslator*>(QtChineseTexts) != nullptr) return;
  auto* texts = new QTranslator(&application);
  texts->setObjectName(QtChineseTexts);
  if (texts->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                  QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(texts);
  }
}

}  // namespace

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
  InstallQtChineseTexts(application);

  QFont font = application.font();
  font.setFamilies(
      {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"), font.family()});
  QApplication::setFont(font);
}

}  // namespace loopwright
