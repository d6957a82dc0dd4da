#include "app/trackpadpages/TrackpadTriggerSheet.h"

#include <algorithm>

#include "app/editor/MappingEditorModel.h"
#include "app/settingscontrols/TriggerModifierPicker.h"
#include "core/foundation/Localization.h"

namespace corvane {

TrackpadTriggerSheet::TrackpadTriggerSheet(TrackpadMapping mapping, std::vector<TrackpadMapping> existing, Save save)
    : mapping_(std::move(mapping)), existing_(std::move(existing)), save_(std::move(save)), trigger_(mapping_.trigger) {}

std::vector<TrackpadGesture> TrackpadTriggerSheet::gestureChoices() const {
  return trackpadGestureEditorChoices(trigger_.gesture);
}

void TrackpadTriggerSheet::setGesture(TrackpadGesture gesture) { trigger_.gesture = gesture; }

void TrackpadTriggerSheet::setRegion(TrackpadRegion region) {
  if (region == trigger_.region) return;
  trigger_.region = region;
  if (region == TrackpadRegion::anywhere && trigger_.modifiers.rawValue == 0) trigger_.modifiers = ModifierSet::function;
}

void TrackpadTriggerSheet::setModifiers(ModifierSet modifiers) { trigger_.modifiers = modifiers; }

TrackpadMapping TrackpadTriggerSheet::candidate() const {
  TrackpadMapping out = mapping_;
  out.trigger = trigger_;
  return out;
}

std::vector<TrackpadMapping> TrackpadTriggerSheet::conflictingMappings() const {
  const TrackpadMapping edited = candidate();
  std::vector<TrackpadMapping> out;
  for (const auto& other : existing_) {
    if (edited.conflicts(other)) out.push_back(other);
  }
  return out;
}

std::optional<TrackpadTriggerNotice> TrackpadTriggerSheet::noticeMessage() const {
  const auto conflicts = conflictingMappings();
  if (!refusal_ && conflicts.empty()) {
    if (trigger_.region == TrackpadRegion::anywhere) {
      return TrackpadTriggerNotice{localizedString("trackpad.anywhereHint"), TrackpadTriggerNoticeTone::secondary};
    }
    return std::nullopt;
  }
  std::string key;
  if (std::any_of(conflicts.begin(), conflicts.end(),
                  [&](const TrackpadMapping& m) { return m.trigger.region != trigger_.region; })) {
    key = "trackpad.trigger.regionConflict";
  } else if (!conflicts.empty() || refusal_->refusal == EditRefusal::conflict) {
    key = "mapping.conflict";
  } else {
    // A refusal for another reason says which.
    key = editor::MappingEditorModel::refusalKey(*refusal_);
  }
  return TrackpadTriggerNotice{"\u26A0 " + localizedString(key), TrackpadTriggerNoticeTone::warning};
}

bool TrackpadTriggerSheet::canSave() const {
  if (trigger_.modifiers.rawValue > 31) return false;
  if (trigger_.modifiers.rawValue == 0 && trigger_.region == TrackpadRegion::anywhere) return false;
  return conflictingMappings().empty();
}

double TrackpadTriggerSheet::sheetWidth(const std::function<double(const std::string&)>& textWidth) const {
  settings::TriggerModifierPicker::DialogRow gestures{"trackpad.gesture.label", {}};
  for (auto g : gestureChoices()) gestures.optionTexts.push_back(localizedString(titleKey(g)));
  settings::TriggerModifierPicker::DialogRow regions{"trackpad.region.label", {}};
  for (auto r : {TrackpadRegion::titlebar, TrackpadRegion::tab, TrackpadRegion::dock, TrackpadRegion::anywhere}) {
    regions.optionTexts.push_back(localizedString(titleKey(r)));
  }
  return settings::TriggerModifierPicker::measuredSize({gestures, regions}, textWidth);
}

bool TrackpadTriggerSheet::save() {
  const EditResult result = save_ ? save_(candidate()) : EditResult::written(false);
  if (result) return true;
  refusal_ = result;
  return false;
}

}  // namespace corvane
