#include "core/vendorimport/LogiOptionsImportPlan.h"

#include <algorithm>
#include <array>

namespace corvane {

namespace {

int64_t countRows(const std::vector<LogiOptionsImportPlan::Row>& rows,
                  std::initializer_list<LogiOptionsImportPlan::State> states) {
  return std::count_if(rows.begin(), rows.end(), [&](const LogiOptionsImportPlan::Row& row) {
    return std::find(states.begin(), states.end(), row.state) != states.end();
  });
}

// `candidate` equals `existing` once it carries the existing mapping's id.
bool equalsApartFromID(const MouseMapping& candidate, const MouseMapping& existing) {
  MouseMapping copy = candidate;
  copy.id = existing.id;
  return copy == existing;
}

}  // namespace

int64_t LogiOptionsImportPlan::importedCount() const {
  return countRows(rows, {State::add, State::replace, State::importedIntoDisabledProfile});
}
int64_t LogiOptionsImportPlan::importedIntoDisabledProfileCount() const {
  return countRows(rows, {State::importedIntoDisabledProfile});
}
int64_t LogiOptionsImportPlan::retainedCount() const { return countRows(rows, {State::conflict, State::unchanged}); }
int64_t LogiOptionsImportPlan::unsupportedCount() const { return countRows(rows, {State::unsupported}); }

namespace LogiOptionsImportMerge {

LogiOptionsImportPlan plan(const LogiOptionsImportReport& report, const std::string& deviceID,
                           const std::set<std::string>& profileIDs, const CorvaneConfiguration& configuration,
                           bool replacingConflicts, const std::function<bool(const MappingAction&)>& isActionSupported) {
  using State = LogiOptionsImportPlan::State;

  std::vector<const LogiOptionsImportedProfile*> imported;
  for (const auto& profile : report.profiles) {
    if (profile.deviceID == deviceID) imported.push_back(&profile);
  }
  std::stable_sort(imported.begin(), imported.end(), [](const auto* a, const auto* b) {
    if (a->isGlobal != b->isGlobal) return a->isGlobal;
    return a->id < b->id;
  });

  LogiOptionsImportPlan result;
  result.original = configuration;
  result.configuration = configuration;
  auto& working = result.configuration;
  std::set<Uuid> placed;

  auto importable = [&](const MouseMapping& m) { return m.trigger.isSafe() && isActionSupported(m.action); };

  for (const LogiOptionsImportedProfile* profile : imported) {
    const std::vector<MouseMapping> inForce = configuration.resolvedMappings(profile->applicationBundleID, true);
    std::optional<size_t> target;
    for (size_t i = 0; i < working.profiles.size(); ++i) {
      if (working.profiles[i].applicationBundleID == profile->applicationBundleID) {
        target = i;
        break;
      }
    }

    // Whether imported directional drags cover all four directions of a button's existing
    // any-direction drag; otherwise importing some of them would split it.
    auto coversAllDirections = [&](const MouseTrigger& broad) {
      constexpr std::array<ButtonPressKind, 4> kinds{ButtonPressKind::dragLeft, ButtonPressKind::dragRight,
                                                     ButtonPressKind::dragUp, ButtonPressKind::dragDown};
      return std::all_of(kinds.begin(), kinds.end(), [&](ButtonPressKind kind) {
        return std::any_of(profile->mappings.begin(), profile->mappings.end(), [&](const MouseMapping& other) {
          const MouseTrigger& t = other.trigger;
          return t.sourceButton == broad.sourceButton && t.modifiers == broad.modifiers && !t.chordButton &&
                 !t.requiresLongPress && t.pressKind == kind && importable(other);
        });
      });
    };

    auto decide = [&](const MouseMapping& m) -> std::pair<State, std::optional<std::string_view>> {
      if (!profileIDs.contains(profile->id)) return {State::unselected, std::nullopt};
      if (!importable(m)) return {State::unsupported, kReasonUnsupportedAction};
      if (!profile->applicationBundleID && !profile->isGlobal) return {State::unsupported, kReasonUnknownApplication};
      if (!profile->isEnabled && target && working.profiles[*target].isEnabled) {
        return {State::unsupported, kReasonDisabledProfile};
      }
      if (target) {
        bool collided = false;
        for (const auto& existing : working.profiles[*target].mappings()) {
          if (!placed.contains(existing.id) || !existing.trigger.conflicts(m.trigger)) continue;
          if (equalsApartFromID(m, existing)) return {State::unchanged, std::nullopt};
          collided = true;
        }
        if (collided) return {State::unsupported, kReasonDuplicateTrigger};
      }
      std::vector<const MouseMapping*> colliding;
      for (const auto& existing : inForce) {
        if (existing.trigger.conflicts(m.trigger)) colliding.push_back(&existing);
      }
      if (colliding.empty()) return {State::add, std::nullopt};
      for (const MouseMapping* existing : colliding) {
        if (equalsApartFromID(m, *existing)) return {State::unchanged, std::nullopt};
      }
      if (press_kind::isDrag(m.trigger.pressKind)) {
        for (const MouseMapping* existing : colliding) {
          if (existing->trigger.pressKind == ButtonPressKind::dragAny && !coversAllDirections(existing->trigger)) {
            return {State::unsupported, kReasonBroadConflict};
          }
        }
      }
      return {replacingConflicts ? State::replace : State::conflict, std::nullopt};
    };

    auto apply = [&](const MouseMapping& m) {
      if (!target) {
        working.profiles.push_back(Profile::make(Uuid::random(), profile->applicationBundleID,
                                                 profile->isGlobal ? std::nullopt : profile->applicationName,
                                                 profile->isEnabled, {}));
        target = working.profiles.size() - 1;
      }
      Profile& targetProfile = working.profiles[*target];
      const std::vector<MouseMapping> current = targetProfile.mappings();
      MouseMapping stored = m;
      for (const auto& existing : current) {
        if (existing.trigger == m.trigger) {
          stored.id = existing.id;
          break;
        }
      }
      std::vector<MouseMapping> next;
      next.reserve(current.size() + 1);
      for (const auto& existing : current) {
        if (!existing.trigger.conflicts(m.trigger)) next.push_back(existing);
      }
      next.push_back(stored);
      targetProfile.setMappings(std::move(next));
      placed.insert(stored.id);
    };

    for (const MouseMapping& m : profile->mappings) {
      auto [state, reason] = decide(m);
      if (state == State::add || state == State::replace) {
        // Merged into a disabled profile, an enabled profile's mapping would look imported and
        // never fire; the row says so. (A disabled vendor profile stays disabled either way.)
        if (profile->isEnabled && target && !working.profiles[*target].isEnabled) {
          state = State::importedIntoDisabledProfile;
        }
        apply(m);
      }
      LogiOptionsImportPlan::Row row;
      row.id = profile->id + "|" + m.id.uuidString();
      row.profileID = profile->id;
      row.mapping = m;
      row.state = state;
      if (reason) row.reasonKey = std::string(*reason);
      result.rows.push_back(std::move(row));
    }
  }
  return result;
}

}  // namespace LogiOptionsImportMerge
}  // namespace corvane
