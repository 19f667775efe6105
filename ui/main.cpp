#include <QApplication>

#include "export/spreadsheet_export.h"
#include "ui/application_setup.h"
#include "ui/form1.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  loopwright::SetUpApplication(application);
  loopwright::Form1 form(loopwright::ExportToSpreadsheet);
  form.show();
  return QApplication::exec();
}
