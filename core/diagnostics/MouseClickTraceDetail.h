#pragma once
// One step in the life of one traced mouse-button event during a reproduction capture.

#include <cstdint>
#include <optional>

#include "core/foundation/Json.h"

namespace corvane {

struct MouseClickTraceDetail {
  enum class Layer {
    hidObserver, engine, windowDrag, windowResize, windowActions, clickThrough, executor, sessionObserver, monitor,
  };
  enum class Outcome {
    observed, entered, passed, consumed, transformed, buffered, activationRequested, activationRefused,
    targetUnavailable, waitingForFocus, focusConfirmed, abandoned, cancelled, completed, postRequested,
    postReturned, monitorStarted, monitorUnavailable, monitorStopped, tapDisabled, captureLimit,
    syntheticBypass, recorderBypass, releaseConsumed,
  };

  uint64_t eventID = 0;
  uint64_t interactionID = 0;
  std::optional<uint64_t> parentEventID;
  uint64_t sequence = 0;
  uint64_t uptimeNanoseconds = 0;
  uint64_t eventTimestamp = 0;
  uint32_t eventType = 0;
  int64_t button = 0;
  bool synthetic = false;
  Layer layer = Layer::monitor;
  Outcome outcome = Outcome::observed;

  OrderedJson toOrderedJson() const;
  Json toJson() const;
  static MouseClickTraceDetail fromJson(const JsonIn& in);
  bool operator==(const MouseClickTraceDetail&) const = default;
};

template <>
struct EnumTraits<MouseClickTraceDetail::Layer> {
  using L = MouseClickTraceDetail::Layer;
  static constexpr std::string_view typeName = "Layer";
  static constexpr std::array table{
      std::pair{L::hidObserver, std::string_view("hidObserver")},
      std::pair{L::engine, std::string_view("engine")},
      std::pair{L::windowDrag, std::string_view("windowDrag")},
      std::pair{L::windowResize, std::string_view("windowResize")},
      std::pair{L::windowActions, std::string_view("windowActions")},
      std::pair{L::clickThrough, std::string_view("clickThrough")},
      std::pair{L::executor, std::string_view("executor")},
      std::pair{L::sessionObserver, std::string_view("sessionObserver")},
      std::pair{L::monitor, std::string_view("monitor")},
  };
};

template <>
struct EnumTraits<MouseClickTraceDetail::Outcome> {
  using O = MouseClickTraceDetail::Outcome;
  static constexpr std::string_view typeName = "Outcome";
  static constexpr std::array table{
      std::pair{O::observed, std::string_view("observed")},
      std::pair{O::entered, std::string_view("entered")},
      std::pair{O::passed, std::string_view("passed")},
      std::pair{O::consumed, std::string_view("consumed")},
      std::pair{O::transformed, std::string_view("transformed")},
      std::pair{O::buffered, std::string_view("buffered")},
      std::pair{O::activationRequested, std::string_view("activationRequested")},
      std::pair{O::activationRefused, std::string_view("activationRefused")},
      std::pair{O::targetUnavailable, std::string_view("targetUnavailable")},
      std::pair{O::waitingForFocus, std::string_view("waitingForFocus")},
      std::pair{O::focusConfirmed, std::string_view("focusConfirmed")},
      std::pair{O::abandoned, std::string_view("abandoned")},
      std::pair{O::cancelled, std::string_view("cancelled")},
      std::pair{O::completed, std::string_view("completed")},
      std::pair{O::postRequested, std::string_view("postRequested")},
      std::pair{O::postReturned, std::string_view("postReturned")},
      std::pair{O::monitorStarted, std::string_view("monitorStarted")},
      std::pair{O::monitorUnavailable, std::string_view("monitorUnavailable")},
      std::pair{O::monitorStopped, std::string_view("monitorStopped")},
      std::pair{O::tapDisabled, std::string_view("tapDisabled")},
      std::pair{O::captureLimit, std::string_view("captureLimit")},
      std::pair{O::syntheticBypass, std::string_view("syntheticBypass")},
      std::pair{O::recorderBypass, std::string_view("recorderBypass")},
      std::pair{O::releaseConsumed, std::string_view("releaseConsumed")},
  };
};

}  // namespace corvane
