// The yardstick for the window's start-up and memory: a bare Qt window of the main window's
// size, with nothing in it, started the way scripts/measure-window starts the program.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Bare Qt window"));
  // The main window's client area of 714 by 489 pixels and its menu bar.
  window.setFixedSize(714, 510);
  window.show();
  return QApplication::exec();
}
