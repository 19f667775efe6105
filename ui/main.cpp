/*
 * Starts the program. A --version or -V argument prints the file version and exits; otherwise Qt
 * is set up, the main window is shown and the event loop runs.
 */
#include <QApplication>
#include <cstdio>
#include <string_view>

#include "export/spreadsheet_export.h"
#include "ui/application_setup.h"
#include "ui/form1.h"
#include "version_record.h"

int main(int argc, char* argv[]) {
  // Answered before Qt looks for a display, so that it works where there is none.
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--version" || std::string_view(argv[i]) == "-V") {
      std::printf("loopwright %s\n", loopwright::FileVersion);
      // The exit status is 1 when the printed line could not be flushed to standard output.
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
  }
  QApplication application(argc, argv);
  loopwright::SetUpApplication(application);
  loopwright::Form1 form([](const loopwright::DesignWorkspace& workspace, const std::string& title,
                            std::stop_token stop) {
    loopwright::ExportToSpreadsheet(workspace, title, std::move(stop));
  });
  form.show();
  return QApplication::exec();
}
