#pragma once
// A two-way connection between a control and a value its owner keeps: the control reads the
// current value at every update and writes the user's choice back; what a write means is the
// owner's decision.
//
// A write runs on a copy of the setter and of the value: the owner's answer to a write is often a
// redraw that hands the control new bindings and new options, and so frees the binding the write
// came through (and the option its value was read from) while the setter still runs. The copies
// keep what the setter captured alive until it returns. Controls hold to the same rule for their
// other callbacks: they call a copy.

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace corvane::settings {

template <class T>
struct SettingBinding {
  std::function<T()> get;
  std::function<void(const T&)> set;

  T value() const {
    if constexpr (std::is_default_constructible_v<T>) {
      if (!get) return T{};
    }
    return get();
  }
  void write(const T& v) const {
    if (!set) return;
    const auto setter = set;
    const T value = v;
    setter(value);
  }

  // A binding over a value held in shared storage (tests, local state).
  static SettingBinding stored(std::shared_ptr<T> storage) {
    return {[storage] { return *storage; }, [storage](const T& v) { *storage = v; }};
  }
};

}  // namespace corvane::settings
