#pragma once

#include <functional>

namespace loopwright {

/// Runs the task on a worker thread and waits for it while this thread goes on painting:
/// the wait cursor shows and every keyboard and mouse event is dropped until the task
/// returns. Rethrows, on this thread, whatever the task threw.
void RunWhileBusy(const std::function<void()>& task);

}  // namespace loopwright
