#include "bench/BenchDocuments.h"

#include <string>

namespace corvane::bench {

namespace {
MouseMapping shortcutOnButton(int64_t button, ModifierSet modifiers) {
  MouseMapping m;
  m.id = Uuid::random();
  m.trigger = MouseTrigger(button, modifiers);
  m.action = MappingAction::keyboardShortcut(ShortcutSpec(11, ModifierSet::command, "⌘B"));
  return m;
}
}  // namespace

CorvaneConfiguration fiftyApplicationsDocument(bool smoothScrolling) {
  CorvaneConfiguration c = CorvaneConfiguration::newUserConfiguration();
  for (auto& p : c.profiles) {
    if (p.applicationBundleID) continue;
    p.buttonRules.push_back(ButtonRule{shortcutOnButton(3, {})});
    MouseMapping panel = shortcutOnButton(8, {});
    panel.action = MappingAction::windowManagement();
    p.buttonRules.push_back(ButtonRule{panel});
    if (!smoothScrolling) {
      ScrollExperienceSettings off;
      off.smoothness = WheelSmoothness::off;
      p.scrollExperienceSettings = off;
    }
  }
  for (int app = 0; app < 50; ++app) {
    Profile p = Profile::make(Uuid::random(), "com.example.app" + std::to_string(app), std::nullopt, true, {});
    for (int i = 0; i < 10; ++i) {
      MouseMapping m = shortcutOnButton(3 + i, i < 5 ? ModifierSet() : ModifierSet::shift);
      if (m.trigger.isDirectButtonRule()) {
        p.buttonRules.push_back(ButtonRule{m});
      } else {
        p.combinationRules.push_back(CombinationRule{m});
      }
    }
    c.profiles.push_back(std::move(p));
  }
  return c;
}

}  // namespace corvane::bench
