#include <gtest/gtest.h>

#include "core/titles/ActionTitles.h"

namespace corvane {
namespace scroll_action_title_test {

MouseMapping scrollMapping(ScrollDirection direction, double sensitivity, ScrollMode mode = ScrollMode::linear) {
  ScrollSpec spec;
  spec.direction = direction;
  spec.mode = mode;
  spec.sensitivity = sensitivity;
  MouseMapping m;
  m.action = MappingAction::configuredScroll(spec);
  return m;
}

TEST(ScrollActionTitleTest, PresetKeysFollowDirectionAndSensitivity) {
  using P = ModifierWheelPresetKind;
  struct Case {
    MouseMapping mapping;
    std::optional<P> preset;
    std::optional<std::string> key;
  };
  const std::vector<Case> cases{
      {scrollMapping(ScrollDirection::up, 1.0000001), P::quick, "mouseGesture.scroll.quick"},
      {scrollMapping(ScrollDirection::up, 1.5), P::quick, std::nullopt},
      {scrollMapping(ScrollDirection::down, -1), P::precise, "mouseGesture.scroll.precise"},
      {scrollMapping(ScrollDirection::down, -1), P::quick, std::nullopt},
      {scrollMapping(ScrollDirection::down, -1), P::speedShift, "mouseGesture.scroll.precise"},
      {scrollMapping(ScrollDirection::left, 0), P::horizontal, "chords.preset.horizontalScrolling"},
      {scrollMapping(ScrollDirection::up, 1), P::horizontal, std::nullopt},
      {scrollMapping(ScrollDirection::up, 1), P::zoom, std::nullopt},
      {scrollMapping(ScrollDirection::up, 1), std::nullopt, std::nullopt},
      {scrollMapping(ScrollDirection::up, 1, ScrollMode::acceleration), P::quick, std::nullopt},
  };
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(scrollActionPresetKey(cases[i].mapping, cases[i].preset), cases[i].key) << i;
  const auto title = scrollActionTitleKey(scrollMapping(ScrollDirection::up, 1), P::quick);
  ASSERT_TRUE(title.has_value());
  EXPECT_NE(title->find(" \u00B7 "), std::string::npos);
}

}  // namespace scroll_action_title_test
}  // namespace corvane
