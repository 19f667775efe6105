#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <stop_token>

class QWidget;

namespace loopwright {

/// How the wait for a busy task ended.
enum class BusyOutcome { Finished, GivenUp };

/// Lets the user give up waiting for a task that runs long: after `after`, the hint shows
/// in the window, and Esc or the window's close box end the wait.
struct GiveUpOffer {
  QWidget* window = nullptr;
  QString hint;
  std::chrono::milliseconds after{3000};
};

/// Runs the task on a worker thread and waits for it while this thread goes on painting:
/// the wait cursor shows and every keyboard and mouse event is dropped, and the offer's
/// window does not close, until the task returns; then rethrows, on this thread, whatever
/// the task threw.
///
/// When the user takes up the offer, returns GivenUp at once and requests a stop on the
/// task's token. The task may still be blocked in a call that never returns: it runs on
/// unseen, its result and any error are dropped, and it must own everything it uses. The
/// program may end while it runs.
BusyOutcome RunWhileBusy(std::function<void(std::stop_token)> task, const GiveUpOffer& offer);

/// Whether a task whose wait was given up is still running.
bool GivenUpTaskRunning();

}  // namespace loopwright
