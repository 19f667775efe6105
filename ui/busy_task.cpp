#include "ui/busy_task.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <exception>
#include <thread>

namespace loopwright {

namespace {

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return true;
    default: return false;
  }
}

/// Swallows user input for as long as it lives. Input is dropped rather than held back
/// (as QEventLoop::ExcludeUserInputEvents would), so clicks made while busy are not
/// replayed afterwards.
class InputBlocker final : public QObject {
 public:
  InputBlocker() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qApp->installEventFilter(this);
  }
  ~InputBlocker() override {
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
  }
  InputBlocker(const InputBlocker&) = delete;
  InputBlocker& operator=(const InputBlocker&) = delete;

 protected:
  bool eventFilter(QObject*, QEvent* event) override { return IsUserInput(event->type()); }
};

}  // namespace

void RunWhileBusy(const std::function<void()>& task) {
  std::exception_ptr failure;
  {
    const InputBlocker blocker;
    QEventLoop loop;
    std::thread worker([&task, &failure, &loop] {
      try {
        task();
      } catch (...) {
        failure = std::current_exception();
      }
      // Queued, so the loop quits even when the task ends before the loop has started.
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The loop may also end early when the application quits; the task still completes.
    loop.exec();
    worker.join();
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace loopwright
