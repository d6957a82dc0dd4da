#pragma once
// The accessibility bus: where toolkits (GTK, Qt with accessibility on, browsers) publish their
// applications' element trees. Found through the session bus (org.a11y.Bus), whose status
// object (org.a11y.Status) also says whether assistive technology is enabled.
//
// - Every request waits at most the time-out it is given and answers a status: a slow or dead
//   peer costs the caller no more than that. Requests may come from any thread.
// - What other processes answer is untrusted: replies of the wrong signature count as
//   malformed, texts are cut to a bound, lists to a bound, paths and names are checked.
// - Events (focus, element gone) arrive on the main thread and go to the observers there.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/foundation/Geometry.h"
#include "core/foundation/Published.h"
#include "platform/Log.h"
#include "platform/live/AtSpiMapping.h"

namespace corvane::live {

// One object on the accessibility bus: the connection that serves it and its object path.
struct AtSpiObject {
  std::string service;
  std::string path;
  bool isNull() const { return service.empty() || path.empty() || path == "/org/a11y/atspi/null"; }
  bool isApplicationRoot() const { return path == "/org/a11y/atspi/accessible/root"; }
  bool operator==(const AtSpiObject&) const = default;
  auto operator<=>(const AtSpiObject&) const = default;
};

enum class AtSpiStatus { ok, timedOut, gone, unsupported, malformed, unreachable };

template <class T>
struct AtSpiReply {
  AtSpiStatus status = AtSpiStatus::unreachable;
  T value{};
  bool ok() const { return status == AtSpiStatus::ok; }
};

struct AtSpiEvent {
  enum class Kind { focused, destroyed };
  Kind kind = Kind::focused;
  AtSpiObject object;
  int32_t pid = 0;
};

class AtSpiBus {
 public:
  // Bounds on what is taken from a reply.
  static constexpr size_t kMaxText = 1024;
  static constexpr size_t kMaxChildren = 512;
  static constexpr size_t kMaxPath = 512;
  static constexpr size_t kMaxService = 255;
  // How long finding and connecting to the bus may take, once, at start or on enable().
  static constexpr double kConnectTimeout = 1.0;

  struct Options {
    // The session bus whose accessibility bus is used; none: the process's session bus.
    std::optional<std::string> sessionBusAddress;
  };

  // Asks for the bus at once without waiting (the connection is made on the main thread when
  // the answer comes; isReachable() says when); logs one line saying what the user can do when the bus is out
  // of reach or assistive technology is disabled. Build it on the main thread.
  AtSpiBus(Options options, platform::Logger logger);
  ~AtSpiBus();
  AtSpiBus(const AtSpiBus&) = delete;
  AtSpiBus& operator=(const AtSpiBus&) = delete;

  // --- the bus and its status
  bool isReachable() const;
  // org.a11y.Status IsEnabled; none when the session bus does not answer.
  std::optional<bool> isEnabled(double timeout = 0.5) const;
  // Turns assistive technology on as screen readers do (IsEnabled = true; toolkits started
  // afterwards publish their trees) and connects when not yet connected (without waiting).
  // True when the session bus took the setting. Waits at most kConnectTimeout.
  bool enable();

  // --- requests, each waiting at most `timeout` seconds
  AtSpiReply<std::vector<AtSpiObject>> applications(double timeout) const;
  AtSpiReply<int32_t> processId(const std::string& service, double timeout) const;
  AtSpiReply<std::vector<AtSpiObject>> children(const AtSpiObject& object, double timeout) const;
  AtSpiReply<uint32_t> role(const AtSpiObject& object, double timeout) const;
  AtSpiReply<std::string> name(const AtSpiObject& object, double timeout) const;
  AtSpiReply<std::string> description(const AtSpiObject& object, double timeout) const;
  AtSpiReply<AtSpiObject> parent(const AtSpiObject& object, double timeout) const;
  AtSpiReply<atspi::States> states(const AtSpiObject& object, double timeout) const;
  // Extents in screen coordinates (the X root window's, the program's top-left space).
  AtSpiReply<Rect> extents(const AtSpiObject& object, double timeout) const;
  // The child at a screen point; a null object when there is none.
  AtSpiReply<AtSpiObject> childAtPoint(const AtSpiObject& object, Point point, double timeout) const;
  AtSpiReply<std::vector<std::string>> actionNames(const AtSpiObject& object, double timeout) const;
  AtSpiReply<std::string> keyBinding(const AtSpiObject& object, int32_t action, double timeout) const;
  AtSpiReply<bool> doAction(const AtSpiObject& object, int32_t action, double timeout) const;
  AtSpiReply<bool> grabFocus(const AtSpiObject& object, double timeout) const;

  // Events, on the main thread.
  [[nodiscard]] Subscription addEventObserver(std::function<void(const AtSpiEvent&)> observer);

  struct Private;

 private:
  bool connect(double timeout);
  std::shared_ptr<Private> d_;
};

}  // namespace corvane::live
