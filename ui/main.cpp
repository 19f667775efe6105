#include <QApplication>

#include "ui/application_setup.h"
#include "ui/form1.h"
#include "ui/unavailable_export.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  loopwright::SetUpApplication(application);
  loopwright::Form1 form(loopwright::UnavailableExport);
  form.show();
  return QApplication::exec();
}
