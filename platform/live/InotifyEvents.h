#pragma once
// What an inotify descriptor (opened non-blocking) has to tell, event by event, until it has no
// more.

#include <sys/inotify.h>
#include <unistd.h>

namespace corvane::live {

template <typename Handle>
void readInotifyEvents(int fd, Handle&& handle) {
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    for (ssize_t offset = 0; offset < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      handle(*event);
    }
  }
}

}  // namespace corvane::live
