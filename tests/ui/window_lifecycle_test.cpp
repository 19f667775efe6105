// The windows' lives: one about window at a time, opened afresh after it was closed, the
// main window usable beside it; Exit ends the program with every window, while the close
// box closes one window and the program ends with the last one.
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "window_driver.h"

using namespace loopwright;
using namespace loopwright::test;

namespace {

constexpr int NotEnded = 99;

std::vector<Form2*> OpenAboutWindows() {
  std::vector<Form2*> open;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* about = qobject_cast<Form2*>(window); about != nullptr && about->isVisible()) {
      open.push_back(about);
    }
  }
  return open;
}

/// Runs the program's event loop with the action as its first event; the exit code, or
/// NotEnded when the program is still running after a while.
int RunProgram(const std::function<void()>& action) {
  QTimer::singleShot(0, action);
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(NotEnded); });
  guard.start(5000);
  return QApplication::exec();
}

}  // namespace

class WindowLifecycleTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { form_ = OpenWindow(); }
  void cleanup() { form_.reset(); }

  void AboutOnce();
  void AboutAfterClose();
  void MainWindowUsableBesideAbout();
  void CloseBoxClosesOneWindow();
  void Exit_data();
  void Exit();

 private:
  std::unique_ptr<Form1> form_;
};

void WindowLifecycleTest::AboutOnce() {
  form_->about->trigger();
  Form2* first = form_->AboutWindow();
  form_->about->trigger();
  QCOMPARE(OpenAboutWindows(), std::vector<Form2*>{first});
  QVERIFY(first->parentWidget() == nullptr);
  QVERIFY(!first->isModal());
}

void WindowLifecycleTest::AboutAfterClose() {
  form_->about->trigger();
  QPointer<Form2> first = form_->AboutWindow();
  first->close();
  QVERIFY(OpenAboutWindows().empty());
  form_->about->trigger();
  QVERIFY(form_->AboutWindow() != nullptr);
  QVERIFY(form_->AboutWindow() != first);
  QCOMPARE(OpenAboutWindows(), std::vector<Form2*>{form_->AboutWindow()});
  // The closed window is discarded.
  QTRY_VERIFY(first.isNull());
}

void WindowLifecycleTest::MainWindowUsableBesideAbout() {
  form_->about->trigger();
  Design(*form_, "UAGCUUAUCAGACUGAUGUUGA");
  QCOMPARE(form_->Text3->GetText().size(), std::size_t{508});
  QVERIFY(form_->Command3->isEnabled());
  Click(form_->Command2);
  QVERIFY(form_->Text3->GetText().empty());
  QCOMPARE(OpenAboutWindows().size(), std::size_t{1});
}

void WindowLifecycleTest::CloseBoxClosesOneWindow() {
  form_->about->trigger();
  QPointer<Form2> about = form_->AboutWindow();
  bool about_open_after_main_closed = false;
  const int code = RunProgram([&] {
    form_->close();
    QTimer::singleShot(0, [&] {
      about_open_after_main_closed = !about.isNull() && about->isVisible();
      about->close();
    });
  });
  QVERIFY(about_open_after_main_closed);
  QVERIFY(!form_->isVisible());
  QCOMPARE(code, 0);
}

void WindowLifecycleTest::Exit_data() {
  QTest::addColumn<bool>("from_menu");
  QTest::newRow("Command4") << false;
  QTest::newRow("menu item end") << true;
}

void WindowLifecycleTest::Exit() {
  QFETCH(bool, from_menu);

  form_->about->trigger();
  const int code = RunProgram([&] {
    if (from_menu)
      form_->end->trigger();
    else
      Click(form_->Command4);
  });
  QCOMPARE(code, 0);
  QVERIFY(!form_->isVisible());
  QVERIFY(OpenAboutWindows().empty());
}

QTEST_MAIN(WindowLifecycleTest)
#include "window_lifecycle_test.moc"
