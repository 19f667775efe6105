// Designs the example microRNA in the real window and saves a picture of the screen around
// it: window_screenshot MAIN.png [ABOUT.png [CHECKS.png]]; the checks window shows the example
// picked by its name. Run under an X server (scripts/screenshot).
#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <cstdio>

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

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_screenshot MAIN.png [ABOUT.png [CHECKS.png]]\n");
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
  return 0;
}
