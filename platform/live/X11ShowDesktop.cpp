#include "platform/live/X11ShowDesktop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/live/X11Desktop.h"
#include "platform/live/X11Native.h"

namespace corvane::live {

std::optional<bool> showingDesktop(X11Connection& connection) {
  auto& n = connection.native();
  if (!n.ewmhReady) return std::nullopt;
  const auto supported = n.items(n.root, n.ewmh._NET_SUPPORTED);
  if (std::find(supported.begin(), supported.end(), n.ewmh._NET_SHOWING_DESKTOP) == supported.end())
    return std::nullopt;
  // A manager that supports it but has not written it yet shows the windows.
  return n.item(n.root, n.ewmh._NET_SHOWING_DESKTOP).value_or(0) != 0;
}

platform::SpaceRequest toggleShowingDesktop(X11Connection& connection, double settleSeconds) {
  const auto before = showingDesktop(connection);
  if (!before) return platform::SpaceRequest::notOffered;
  auto& n = connection.native();
  n.sendToRoot(n.root, n.ewmh._NET_SHOWING_DESKTOP, *before ? 0 : 1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(settleSeconds);
  while (true) {
    if (showingDesktop(connection) == !*before) return platform::SpaceRequest::done;
    if (std::chrono::steady_clock::now() >= deadline) return platform::SpaceRequest::failed;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

platform::SpaceRequest X11Desktop::toggleShowingDesktop() { return live::toggleShowingDesktop(*connection_); }

}  // namespace corvane::live
