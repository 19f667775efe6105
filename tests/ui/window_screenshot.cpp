// Designs the example microRNA in the real window and saves a picture of the screen around
// it: window_screenshot MAIN.png [ABOUT.png [CHECKS.png [PANEL.png POOL.png]]]; the checks
// window shows the example picked by its name, the panel window designs twenty microRNAs named
// as the registry names them and checks them as a pool. Run under an X server
// (scripts/screenshot).
#include <QApplication>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <cstdio>

#include "ui/panel_window.h"
#include "window_driver.h"

using namespace loopwright::test;

namespace {

bool Save(const QWidget& window, const QString& path) {
  QTest::qWait(200);
  const QRect frame = window.frameGeometry();
  const QPixmap shot =
      window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  if (shot.save(path)) return true;
  std::fprintf(stderr, "window_screenshot: cannot write %s\n", qPrintable(path));
  return false;
}

/// Designs a panel and checks it as a pool, then saves the designs and the pool check.
bool SavePanel(const QString& designs_path, const QString& pool_path) {
  loopwright::PanelWindow panel;
  panel.show();
  if (!QTest::qWaitForWindowExposed(&panel)) return false;
  Paste(panel.findChild<QPlainTextEdit*>("ListBox"),
        "hsa-let-7a-5p\nhsa-miR-21-5p\nhsa-miR-16-5p\nhsa-miR-155-5p\nhsa-miR-92a-3p\n"
        "hsa-miR-126-3p\nhsa-miR-143-3p\nhsa-miR-145-5p\nhsa-miR-122-5p\nhsa-miR-1-3p\n"
        "hsa-miR-133a-3p\nhsa-miR-206\nhsa-miR-200c-3p\nhsa-miR-223-3p\nhsa-miR-146a-5p\n"
        "hsa-miR-17-5p\nhsa-miR-20a-5p\nhsa-miR-375-3p\nhsa-miR-34a-5p\nhsa-miR-451a\n");
  Click(panel.findChild<QPushButton*>("DesignButton"));
  if (!QTest::qWaitFor([&] { return !panel.Designing(); }, 120'000)) return false;
  Click(panel.findChild<QPushButton*>("PoolButton"));
  auto* tabs = panel.findChild<QTabWidget*>("Tabs");
  tabs->setCurrentIndex(0);
  if (!Save(panel, designs_path)) return false;
  tabs->setCurrentIndex(1);
  return Save(panel, pool_path);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc < 2) {
    std::fprintf(
        stderr,
        "usage: window_screenshot MAIN.png [ABOUT.png [CHECKS.png [PANEL.png POOL.png]]]\n");
    return 2;
  }
  auto form = OpenWindow();
  Design(*form, QStringLiteral("UAGCUUAUCAGACUGAUGUUGA"));
  if (!Save(*form, QString::fromLocal8Bit(argv[1]))) return 1;
  if (argc > 2) {
    form->about->trigger();
    if (!QTest::qWaitForWindowExposed(form->AboutWindow())) return 1;
    if (!Save(*form->AboutWindow(), QString::fromLocal8Bit(argv[2]))) return 1;
    form->AboutWindow()->close();
  }
  if (argc > 3) {
    form->namesAction_->trigger();
    Type(form->Names()->Search(), QStringLiteral("miR-21-5p"));
    QTest::keyClick(form->Names()->Search(), Qt::Key_Return);
    form->Names()->close();
    form->checksAction_->trigger();
    Click(form->Command1);
    loopwright::ChecksWindow* checks = form->Checks();
    if (!QTest::qWaitForWindowExposed(checks) || !QTest::qWaitFor([&] { return !checks->Busy(); }))
      return 1;
    if (!Save(*checks, QString::fromLocal8Bit(argv[3]))) return 1;
  }
  if (argc > 5 && !SavePanel(QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]))) {
    return 1;
  }
  return 0;
}
