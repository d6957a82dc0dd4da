#pragma once
// The outcome of reading or writing one hardware feature of a device (the wheel mode, the DPI):
// ready with the state the device reports, or one of six reasons there is none. Not stored.

#include <optional>
#include <utility>
#include <variant>

namespace corvane {

template <class State>
struct HardwareFeatureStatus {
  struct Ready {
    State state;
    bool operator==(const Ready&) const = default;
  };
  struct Checking {
    bool operator==(const Checking&) const = default;
  };
  struct Unsupported {
    bool operator==(const Unsupported&) const = default;
  };
  struct TransportRejected {
    bool operator==(const TransportRejected&) const = default;
  };
  struct RequestTimedOut {
    bool operator==(const RequestTimedOut&) const = default;
  };
  struct ReadFailed {
    bool operator==(const ReadFailed&) const = default;
  };
  struct Disconnected {
    bool operator==(const Disconnected&) const = default;
  };
  using Value = std::variant<Ready, Checking, Unsupported, TransportRejected, RequestTimedOut, ReadFailed, Disconnected>;
  Value value = Checking{};

  static HardwareFeatureStatus ready(State state) { return {Ready{std::move(state)}}; }
  static HardwareFeatureStatus checking() { return {Checking{}}; }
  static HardwareFeatureStatus unsupported() { return {Unsupported{}}; }
  static HardwareFeatureStatus transportRejected() { return {TransportRejected{}}; }
  static HardwareFeatureStatus requestTimedOut() { return {RequestTimedOut{}}; }
  static HardwareFeatureStatus readFailed() { return {ReadFailed{}}; }
  static HardwareFeatureStatus disconnected() { return {Disconnected{}}; }

  template <class C>
  bool is() const {
    return std::holds_alternative<C>(value);
  }
  // The reported state when ready.
  std::optional<State> state() const {
    if (const auto* r = std::get_if<Ready>(&value)) return r->state;
    return std::nullopt;
  }

  bool operator==(const HardwareFeatureStatus&) const = default;
};

}  // namespace corvane
