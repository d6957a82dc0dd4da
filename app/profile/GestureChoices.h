#pragma once
// The decisions behind a button's gesture settings: what each slot holds and which menu entry
// stands for it, which quick actions a slot may take and why not, the entries of a slot's
// action menu, and the titles of a slot's mapping. They read the draft and the host's two
// inputs and change nothing.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/config/MappingAction.h"
#include "core/config/MouseMapping.h"
#include "core/input/MouseGestureDraft.h"
#include "core/input/MouseQuickActions.h"

namespace corvane {

struct GestureActionChoice {
  enum class Kind { action, notSet, current, keyboardShortcut, chooseAction };
  Kind kind = Kind::notSet;
  std::optional<MappingAction> action;  // for `action`
  static GestureActionChoice of(MappingAction a) { return {Kind::action, std::move(a)}; }
  static GestureActionChoice notSet() { return {Kind::notSet, std::nullopt}; }
  static GestureActionChoice current() { return {Kind::current, std::nullopt}; }
  bool operator==(const GestureActionChoice&) const = default;
};

// One entry of a slot's action menu; no value and no title is a separator.
struct GestureMenuEntry {
  std::optional<GestureActionChoice> value;
  std::optional<std::string> title;
  std::optional<std::string> selectionTitle;
  // What its image shows: the current mapping's action, a quick-action item, or "not set".
  std::optional<MappingAction> imageAction;
  std::optional<MouseQuickActions::Item> imageItem;
  bool isEnabled = true;
  std::optional<std::string> help;
  bool isSeparator() const { return !value && !title; }
};

class GestureChoices final {
 public:
  GestureChoices(const MouseGestureDraft& draft, bool supportsHeldInput,
                 std::function<bool(const MappingAction&)> isActionSupported)
      : draft_(draft), supportsHeldInput_(supportsHeldInput), isActionSupported_(std::move(isActionSupported)) {}

  std::optional<MouseMapping> effectiveMapping(MouseGestureSlot slot) const;
  GestureActionChoice currentChoice(MouseGestureSlot slot) const;
  std::optional<std::string> unavailableReason(MouseQuickActions::Item item, MouseGestureSlot slot) const;
  std::vector<GestureMenuEntry> actionOptions(MouseGestureSlot slot) const;

  static std::string currentTitle(const MouseMapping& mapping, MouseGestureSlot slot);
  static std::string actionTitle(const MappingAction& action, MouseGestureSlot slot);
  // The action the pan-and-scroll drag preset puts on each direction.
  static MappingAction panScrollAction();

 private:
  bool accepts(const MappingAction& action) const { return !isActionSupported_ || isActionSupported_(action); }
  const MouseGestureDraft& draft_;
  bool supportsHeldInput_;
  std::function<bool(const MappingAction&)> isActionSupported_;
};

}  // namespace corvane
