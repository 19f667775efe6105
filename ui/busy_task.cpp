#include "ui/busy_task.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace loopwright {

namespace {

/// Tasks given up that have not returned yet.
std::atomic<int> given_up_tasks_running = 0;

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

/// What the worker and the waiting thread share; it lives as long as either needs it, so
/// the worker may outlive the wait.
struct Shared {
  std::mutex mutex;
  std::stop_source stop;
  bool done = false;
  std::exception_ptr failure;
  /// Ends the wait; cleared, under the mutex, when the wait is given up.
  std::function<void()> wake;
};

/// Swallows user input and closing of the window for as long as it lives. Input is dropped
/// rather than held back (as QEventLoop::ExcludeUserInputEvents would), so clicks made
/// while busy are not replayed afterwards. Once the offer is made, Esc and the close box
/// give the wait up.
class BusyGuard final : public QObject {
 public:
  BusyGuard(const GiveUpOffer& offer, std::function<void()> give_up)
      : offer_(offer), give_up_(std::move(give_up)) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qApp->installEventFilter(this);
    offer_timer_.setSingleShot(true);
    connect(&offer_timer_, &QTimer::timeout, this, &BusyGuard::MakeOffer);
    if (offer_.window != nullptr) offer_timer_.start(offer_.after);
  }
  ~BusyGuard() override {
    delete hint_;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
  }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Close && object == offer_.window) {
      event->ignore();
      if (offered_) give_up_();
      return true;
    }
    if (offered_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      give_up_();
      return true;
    }
    return IsUserInput(event->type());
  }

 private:
  /// A small note over the bottom of the window, in the colours of a tooltip.
  void MakeOffer() {
    offered_ = true;
    hint_ = new QLabel(offer_.hint, offer_.window);
    hint_->setObjectName("GiveUpHint");
    hint_->setAutoFillBackground(true);
    hint_->setForegroundRole(QPalette::ToolTipText);
    hint_->setBackgroundRole(QPalette::ToolTipBase);
    hint_->setFrameShape(QFrame::Box);
    hint_->setMargin(6);
    // One line where the window is wide enough, wrapped where it is not.
    const int widest = offer_.window->width() - 24;
    hint_->setWordWrap(hint_->sizeHint().width() > widest);
    const int width = std::min(hint_->sizeHint().width(), widest);
    const int height =
        hint_->wordWrap() ? hint_->heightForWidth(width) : hint_->sizeHint().height();
    hint_->setGeometry((offer_.window->width() - width) / 2, offer_.window->height() - height - 12,
                       width, height);
    hint_->show();
    hint_->raise();
  }

  GiveUpOffer offer_;
  std::function<void()> give_up_;
  QTimer offer_timer_;
  bool offered_ = false;
  QPointer<QLabel> hint_;
};

}  // namespace

BusyOutcome RunWhileBusy(std::function<void(std::stop_token)> task, const GiveUpOffer& offer) {
  const auto shared = std::make_shared<Shared>();
  QEventLoop loop;
  shared->wake = [&loop] {
    // Queued, so the loop quits even when the task ends before the loop has started.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  };
  // Ends the wait with the task left running, unless it has just finished.
  const auto give_up = [&shared] {
    if (shared->done || !shared->wake) return false;
    shared->wake = nullptr;
    ++given_up_tasks_running;
    shared->stop.request_stop();
    return true;
  };
  std::thread([shared, task = std::move(task)] {
    std::exception_ptr failure;
    try {
      task(shared->stop.get_token());
    } catch (...) {
      // Kept as it is and rethrown on the waiting thread, or dropped with a wait given up.
      failure = std::current_exception();
    }
    const std::lock_guard lock(shared->mutex);
    shared->done = true;
    shared->failure = failure;
    if (shared->wake) {
      shared->wake();
    } else {
      --given_up_tasks_running;
    }
  }).detach();

  bool given_up = false;
  {
    const BusyGuard guard(offer, [&] {
      const std::lock_guard lock(shared->mutex);
      // A second Esc before the loop has ended finds the wait given up already.
      if (give_up()) {
        given_up = true;
        loop.quit();
      }
    });
    loop.exec();
  }
  const std::lock_guard lock(shared->mutex);
  // The loop also ends when the application quits; a task still running then is given up,
  // so that the program can end.
  if (given_up || give_up()) return BusyOutcome::GivenUp;
  shared->wake = nullptr;
  if (shared->failure) std::rethrow_exception(shared->failure);
  return BusyOutcome::Finished;
}

bool GivenUpTaskRunning() { return given_up_tasks_running > 0; }

}  // namespace loopwright
