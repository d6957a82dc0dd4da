#pragma once
// Whether a window is held at its size: its smallest and largest sizes are both the size it
// has, so the window manager offers neither resizing nor maximising (a window larger than its
// fixed content shows an unpainted band around it). Answers with what is wrong, for a test's
// message, or nothing.

#include <QSize>
#include <QWidget>

#include <optional>
#include <string>

namespace corvane::test_support {

inline std::optional<std::string> resizableWindow(const QWidget& window) {
  auto text = [](QSize s) { return std::to_string(s.width()) + " × " + std::to_string(s.height()); };
  if (!window.isWindow()) return std::string("not a window");
  if (window.minimumSize() == window.size() && window.maximumSize() == window.size()) return std::nullopt;
  return "a window of " + text(window.size()) + " may be sized from " + text(window.minimumSize()) + " to " +
         text(window.maximumSize());
}

}  // namespace corvane::test_support
