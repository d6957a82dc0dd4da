#include <gtest/gtest.h>

#include "core/foundation/Uuid.h"
#include "core/input/ThumbWheelQuickPresets.h"

namespace corvane {
namespace {

using A = MappingAction;
using D = WheelInputDirection;
using P = ThumbWheelQuickPreset;

MouseMapping plain(int64_t control, MappingAction action) {
  MouseMapping m;
  m.id = Uuid::random();
  m.trigger = MouseTrigger(control, {});
  m.action = std::move(action);
  return m;
}

const ShortcutSpec kCopy(8, {ModifierSet::command}, "\u2318C");
const ShortcutSpec kPaste(9, {ModifierSet::command}, "\u2318V");

TEST(ThumbWheelQuickPreset, Table) {
  auto tabs = *thumb_wheel_preset::actions(P::tabs);
  EXPECT_EQ(tabs[0], A::keyboardShortcut(ShortcutSpec(48, {ModifierSet::control, ModifierSet::shift}, "⌃⇧Tab")));
  EXPECT_EQ(tabs[1], A::keyboardShortcut(ShortcutSpec(48, {ModifierSet::control}, "⌃Tab")));
  auto brightness = *thumb_wheel_preset::actions(P::brightness);
  EXPECT_EQ(brightness[1], A::keyboardShortcut(ShortcutSpec(0, {}, "☼↑", SystemDefinedShortcutKey::brightnessUp)));
  EXPECT_EQ((*thumb_wheel_preset::actions(P::zoom))[0], A::zoom(ZoomAction::pinchZoomOut));
  EXPECT_EQ(thumb_wheel_preset::actions(P::keyboardShortcut), std::nullopt);
  EXPECT_EQ(thumb_wheel_preset::titleKey(P::applications), "thumbWheel.preset.applications");
  EXPECT_EQ(thumb_wheel_preset::recommended().size() + thumb_wheel_preset::other().size(), allCases<P>().size());
}

TEST(ThumbWheelPresetDraft, EmptyModel) {
  std::vector<MouseMapping> list{plain(2, A::noAction())};
  ThumbWheelPresetDraft d({}, {});
  EXPECT_EQ(d.selectedPreset(), P::horizontal);
  EXPECT_EQ(d.action(D::horizontalLeft), A::scroll(ScrollDirection::left));
  EXPECT_TRUE(d.editedMappings().empty());
  EXPECT_EQ(d.merging(list), list);
}

TEST(ThumbWheelPresetDraft, ApplyVolumeAndMerge) {
  ScopedUuidSource uuids(ScopedUuidSource::sequential());
  auto legacyLeft = plain(103, A::scroll(ScrollDirection::left));
  auto right = plain(32, A::zoom(ZoomAction::pinchZoomIn));
  auto otherRight = plain(104, A::noAction());
  auto unrelated = plain(31, A::noAction());
  unrelated.trigger.modifiers = ModifierSet::shift;
  std::vector<MouseMapping> list{legacyLeft, unrelated, right, otherRight};

  ThumbWheelPresetDraft d(list, {});
  EXPECT_EQ(d.mappings.at(D::horizontalLeft), legacyLeft);
  EXPECT_EQ(d.mappings.at(D::horizontalRight), right);
  d.apply(P::volume);
  EXPECT_EQ(d.changedDirections, (std::set{D::horizontalLeft, D::horizontalRight}));
  EXPECT_EQ(d.selectedPreset(), P::volume);
  EXPECT_EQ(d.mappings.at(D::horizontalLeft).trigger, MouseTrigger(31, {}));
  EXPECT_EQ(d.mappings.at(D::horizontalLeft).id, legacyLeft.id);
  EXPECT_EQ(d.editedMappings().size(), 2u);

  auto merged = d.merging(list);
  ASSERT_TRUE(merged);
  ASSERT_EQ(merged->size(), 3u);
  EXPECT_EQ((*merged)[0], unrelated);
  EXPECT_EQ((*merged)[1].id, legacyLeft.id);
  EXPECT_EQ((*merged)[1].action, A::musicControl(MusicControlAction::volumeDown));
  EXPECT_EQ((*merged)[2].id, right.id);
  EXPECT_EQ((*merged)[2].trigger, MouseTrigger(32, {}));
}

TEST(ThumbWheelPresetDraft, KeyboardShortcutPreset) {
  ScopedUuidSource uuids(ScopedUuidSource::sequential());
  ThumbWheelPresetDraft d({}, {});
  d.apply(P::keyboardShortcut);
  EXPECT_FALSE(d.isComplete());
  EXPECT_EQ(d.selectedPreset(), P::keyboardShortcut);
  EXPECT_EQ(d.merging({}), std::nullopt);
  d.setShortcut(kCopy, D::horizontalLeft);
  EXPECT_TRUE(d.changedDirections.empty());
  d.setShortcut(kPaste, D::verticalUp);
  EXPECT_FALSE(d.isComplete());
  d.setShortcut(kPaste, D::horizontalRight);
  EXPECT_TRUE(d.isComplete());
  EXPECT_EQ(d.action(D::horizontalRight), A::keyboardShortcut(kPaste));
  auto merged = d.merging({});
  ASSERT_TRUE(merged);
  EXPECT_EQ(merged->size(), 2u);

  // Another preset keeps the typed shortcuts for a later return.
  d.apply(P::tabs);
  EXPECT_EQ(d.shortcut(D::horizontalLeft), kCopy);
  EXPECT_EQ(d.selectedPreset(), P::tabs);
  d.apply(P::keyboardShortcut);
  EXPECT_EQ(d.action(D::horizontalLeft), A::keyboardShortcut(kCopy));
}

TEST(ThumbWheelPresetDraft, SelectedPresetNeedsPlainMappings) {
  ScopedUuidSource uuids(ScopedUuidSource::sequential());
  auto left = plain(31, A::musicControl(MusicControlAction::volumeDown));
  auto right = plain(32, A::musicControl(MusicControlAction::volumeUp));
  EXPECT_EQ(ThumbWheelPresetDraft({left, right}, {}).selectedPreset(), P::volume);
  left.heldScrollMode = HeldScrollMode::desktopAndLaunchpad;
  EXPECT_EQ(ThumbWheelPresetDraft({left, right}, {}).selectedPreset(), std::nullopt);
  // Only the left side mapped: the right side falls back to its natural scroll.
  EXPECT_EQ(ThumbWheelPresetDraft({plain(31, A::scroll(ScrollDirection::left))}, {}).selectedPreset(), P::horizontal);

  auto kl = plain(31, A::keyboardShortcut(kCopy));
  auto kr = plain(32, A::keyboardShortcut(kPaste));
  ThumbWheelPresetDraft shortcuts({kl, kr}, {});
  EXPECT_EQ(shortcuts.selectedPreset(), P::keyboardShortcut);
  EXPECT_EQ(shortcuts.shortcut(D::horizontalRight), kPaste);
  kr.isEnabled = false;
  EXPECT_EQ(ThumbWheelPresetDraft({kl, kr}, {}).selectedPreset(), std::nullopt);
}

TEST(ThumbWheelPresetDraft, SetMappingAndRestore) {
  ScopedUuidSource uuids(ScopedUuidSource::sequential());
  auto list = std::vector{plain(31, A::zoom(ZoomAction::smartZoom)), plain(104, A::noAction()),
                          plain(5, A::noAction())};
  ThumbWheelPresetDraft d(list, {});
  const auto before = d;
  auto shifted = plain(31, A::noAction());
  shifted.trigger.modifiers = ModifierSet::shift;
  d.setMapping(shifted);
  EXPECT_EQ(d, before);

  auto right = plain(32, A::noAction());
  d.setMapping(right);
  EXPECT_EQ(d.changedDirections, std::set{D::horizontalRight});

  d.restoreDefaults();
  EXPECT_TRUE(d.mappings.empty());
  EXPECT_TRUE(d.editedMappings().empty());
  auto merged = d.merging(list);
  ASSERT_TRUE(merged);
  EXPECT_EQ(*merged, std::vector{list[2]});

  // A restored direction follows the inherited mapping.
  auto globalLeft = plain(31, A::musicControl(MusicControlAction::volumeDown));
  ThumbWheelPresetDraft app(list, {globalLeft});
  app.restoreDefaults();
  EXPECT_EQ(app.mappings.at(D::horizontalLeft), globalLeft);
  app.apply(P::pages);
  EXPECT_TRUE(app.restoredDirections.empty());
}

}  // namespace
}  // namespace corvane
