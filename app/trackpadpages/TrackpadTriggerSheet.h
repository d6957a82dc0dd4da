#pragma once
// The trigger sheet of one trackpad mapping: a local copy of the trigger (gesture, region,
// modifiers), the mappings it collides with as the user edits, the notice under the card, when
// Save is allowed, the modifier added when the region becomes "anywhere", and the answer of a
// save. It writes nothing itself: the page's closure stores the candidate.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/store/ConfigStore.h"
#include "core/config/TrackpadMapping.h"

namespace corvane {

enum class TrackpadTriggerNoticeTone { secondary, warning };

struct TrackpadTriggerNotice {
  std::string message;
  TrackpadTriggerNoticeTone tone = TrackpadTriggerNoticeTone::secondary;
  bool operator==(const TrackpadTriggerNotice&) const = default;
};

class TrackpadTriggerSheet final {
 public:
  using Save = std::function<EditResult(const TrackpadMapping&)>;

  TrackpadTriggerSheet(TrackpadMapping mapping, std::vector<TrackpadMapping> existing, Save save);

  const TrackpadMapping& mapping() const { return mapping_; }
  const TrackpadTrigger& trigger() const { return trigger_; }
  bool hasError() const { return refusal_.has_value(); }

  // ----- the three controls -----
  std::vector<TrackpadGesture> gestureChoices() const;
  void setGesture(TrackpadGesture gesture);
  // Choosing "anywhere" with no modifier held selects the function modifier.
  void setRegion(TrackpadRegion region);
  void setModifiers(ModifierSet modifiers);

  // ----- derived on every read -----
  TrackpadMapping candidate() const;
  std::vector<TrackpadMapping> conflictingMappings() const;
  std::optional<TrackpadTriggerNotice> noticeMessage() const;
  bool canSave() const;
  // The sheet's width for the current gesture and language; `textWidth` measures a text in the
  // 13-point medium system font.
  double sheetWidth(const std::function<double(const std::string&)>& textWidth) const;

  // Save: true means stored, and the sheet closes. A refusal is kept for the sheet's life.
  bool save();

 private:
  TrackpadMapping mapping_;
  std::vector<TrackpadMapping> existing_;
  Save save_;
  TrackpadTrigger trigger_;
  std::optional<EditResult> refusal_;
};

}  // namespace corvane
