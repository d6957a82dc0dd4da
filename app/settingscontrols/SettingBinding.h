#pragma once
// A two-way connection between a control and a value its owner keeps: the control reads the
// current value at every update and writes the user's choice back; what a write means is the
// owner's decision.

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
    if (set) set(v);
  }

  // A binding over a value held in shared storage (tests, local state).
  static SettingBinding stored(std::shared_ptr<T> storage) {
    return {[storage] { return *storage; }, [storage](const T& v) { *storage = v; }};
  }
};

}  // namespace corvane::settings
