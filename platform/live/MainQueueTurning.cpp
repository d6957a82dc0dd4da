#include "platform/live/MainQueueTurning.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "platform/live/ThreadQueue.h"

namespace corvane::live {

bool runMainQueueUntil(const std::function<bool()>& done, double timeoutSeconds) {
  const double end = steadyUptime() + timeoutSeconds;
  while (!done()) {
    const double left = end - steadyUptime();
    if (!(left > 0)) return false;
    // Short slices, so that `done` is asked again soon after the work that satisfies it.
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(std::clamp(std::ceil(left * 1000.0), 1.0, 20.0)), &loop, &QEventLoop::quit);
    loop.exec();
    // What a slice's work let go with deleteLater() is deleted here, as the main event loop does
    // when it returns: where the slice ended right after that work, no later loop would, and
    // the object would outlive the run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

}  // namespace corvane::live
