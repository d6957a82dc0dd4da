#pragma once
// The decision core of button chords: one held leader combined with a second button, a wheel
// notch or a claimed gesture of the same device. It owns no clock and no timer; each call
// decides from the machine's state and the caller's predicates over the mappings in force.

#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "core/config/ModifierSet.h"
#include "core/input/FunctionRef.h"

namespace corvane {

// Two device identities match when both are absent, or both present and equal.
inline bool deviceIdentitiesMatch(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  return a == b;
}

class ChordStateMachine {
 public:
  enum class Interaction { buttons, wheel, gesture };

  struct Pending {
    int button = 0;
    std::optional<std::string> deviceID;
    ModifierSet modifiers;
    bool consumedByChord = false;
    std::optional<Interaction> interaction;
    bool operator==(const Pending&) const = default;
  };

  struct Output {
    struct FireSingle {
      int button = 0;
      ModifierSet modifiers;
      bool operator==(const FireSingle&) const = default;
    };
    struct FireChord {
      int leader = 0;
      int second = 0;
      ModifierSet modifiers;
      bool operator==(const FireChord&) const = default;
    };
    struct PassThrough {
      bool operator==(const PassThrough&) const = default;
    };
    struct HoldLeader {
      bool operator==(const HoldLeader&) const = default;
    };
    struct Suppress {
      bool operator==(const Suppress&) const = default;
    };
    std::variant<FireSingle, FireChord, PassThrough, HoldLeader, Suppress> value;

    static Output fireSingle(int button, ModifierSet modifiers) { return {FireSingle{button, modifiers}}; }
    static Output fireChord(int leader, int second, ModifierSet modifiers) {
      return {FireChord{leader, second, modifiers}};
    }
    static Output passThrough() { return {PassThrough{}}; }
    static Output holdLeader() { return {HoldLeader{}}; }
    static Output suppress() { return {Suppress{}}; }

    template <class Case>
    bool is() const { return std::holds_alternative<Case>(value); }
    template <class Case>
    const Case& get() const { return std::get<Case>(value); }
    // The case name, for logs and test messages.
    const char* caseName() const;

    bool operator==(const Output&) const = default;
  };

  using CanLeadChord = FunctionRef<bool(int button, ModifierSet modifiers)>;
  using HasChord = FunctionRef<bool(int leader, int second, ModifierSet modifiers)>;

  ChordStateMachine() = default;

  const std::optional<Pending>& pending() const { return pending_; }

  Output buttonDown(int button, ModifierSet modifiers, const std::optional<std::string>& deviceID,
                    CanLeadChord canLeadChord, HasChord hasChord);
  Output buttonUp(int button, const std::optional<std::string>& deviceID);
  bool cancelPendingLeader(int button);
  bool attributePendingLeader(int button, const std::string& to);
  bool claimGesture(int button, ModifierSet modifiers, const std::optional<std::string>& deviceID);
  bool matchesTransientControl(int control, ModifierSet modifiers, const std::optional<std::string>& deviceID,
                               HasChord hasChord) const;
  Output transientControl(int control, ModifierSet modifiers, const std::optional<std::string>& deviceID,
                          bool allowsGestureTakeover, HasChord hasChord);

 private:
  std::optional<Pending> pending_;
};

// The button releases to swallow because their press was already used.
class ConsumedButtonReleaseState {
 public:
  struct Key {
    int number = 0;
    std::optional<std::string> deviceID;
    bool operator==(const Key&) const = default;
    auto operator<=>(const Key&) const = default;
  };

  void consume(int button, const std::optional<std::string>& deviceID);
  void consume(const std::set<int>& buttons, const std::optional<std::string>& deviceID);
  // Removes exactly (button, device); an absent device matches only an absent device.
  bool consumeRelease(int button, const std::optional<std::string>& deviceID);
  // Rebinds the unattributed key of this button to the device.
  void attributeRelease(int button, const std::string& to);
  void reset() { count_ = 0; }

  std::set<Key> buttons() const { return {keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(count_)}; }

 private:
  void insert(int button, const std::optional<std::string>& deviceID);
  void removeAt(size_t index);

  // A few keys at a time (one per held button): a flat list, scanned in place, where a set
  // would compare and rebalance at every press and release. The first `count_` are consumed;
  // the rest are released ones kept with their text for the next presses, so that pressing
  // and releasing a mapped button allocates nothing once it has been seen.
  std::vector<Key> keys_;
  size_t count_ = 0;
};

}  // namespace corvane
