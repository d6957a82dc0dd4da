#include <gtest/gtest.h>

#include <memory>

#include "app/settingscontrols/WheelSettingsPanel.h"
#include "core/foundation/Localization.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane::settings {
namespace {

struct WheelPanelModel : ::testing::Test {
  titles_test::ResourceLocalization localization;
  std::shared_ptr<WheelSmoothness> smoothness = std::make_shared<WheelSmoothness>(WheelSmoothness::regular);
  std::shared_ptr<bool> trackpad = std::make_shared<bool>(true);
  std::shared_ptr<bool> precise = std::make_shared<bool>(false);
  std::shared_ptr<WheelSpeedSelection> speed =
      std::make_shared<WheelSpeedSelection>(WheelSpeedSelection::preset(WheelScrollSpeed::system));
  std::shared_ptr<WheelReversalMode> reversal = std::make_shared<WheelReversalMode>(WheelReversalMode::defaultDirection);
  std::shared_ptr<bool> override_ = std::make_shared<bool>(false);
  std::shared_ptr<int> speedWrites = std::make_shared<int>(0);

  WheelSettingsPanel::Inputs inputs() {
    WheelSettingsPanel::Inputs in;
    in.smoothness = SettingBinding<WheelSmoothness>::stored(smoothness);
    in.simulateTrackpad = SettingBinding<bool>::stored(trackpad);
    in.automaticPrecision = SettingBinding<bool>::stored(precise);
    auto s = speed;
    auto w = speedWrites;
    in.speed = {[s] { return *s; }, [s, w](const WheelSpeedSelection& v) {
                  *s = v;
                  ++*w;
                }};
    in.reversal = SettingBinding<WheelReversalMode>::stored(reversal);
    in.applicationOverride = SettingBinding<bool>::stored(override_);
    return in;
  }
  static std::vector<std::string> titles(const auto& picker) {
    std::vector<std::string> out;
    for (const auto& o : picker.options) out.push_back(o.title.value_or("-"));
    return out;
  }
};

TEST_F(WheelPanelModel, SwitchRowsFollowSmoothnessSpeedAndEditability) {
  WheelSettingsPanel panel(inputs());
  using R = WheelSettingsPanel::SwitchRowID;
  auto row = panel.switchRow(R::trackpadSimulation);
  EXPECT_FALSE(row.isActive);
  EXPECT_EQ(row.detailKey, "wheel.experience.trackpad.detail");
  EXPECT_EQ(row.hintKey, "wheel.experience.trackpad.unavailable");
  *smoothness = WheelSmoothness::high;
  row = panel.switchRow(R::trackpadSimulation);
  EXPECT_TRUE(row.isActive);
  EXPECT_EQ(row.hintKey, "wheel.experience.trackpad.detail");

  EXPECT_FALSE(panel.switchRow(R::automaticPrecision).isActive) << "the system speed";
  *speed = WheelSpeedSelection::preset(WheelScrollSpeed::slow);
  EXPECT_TRUE(panel.switchRow(R::automaticPrecision).isActive);
  *speed = WheelSpeedSelection::legacy();
  EXPECT_FALSE(panel.switchRow(R::automaticPrecision).isActive);

  auto in = inputs();
  in.isEditable = false;
  panel.update(in);
  EXPECT_FALSE(panel.switchRow(R::trackpadSimulation).isActive);
  EXPECT_EQ(panel.switchRow(R::trackpadSimulation).hintKey, "wheel.scope.inherited.detail");
  EXPECT_EQ(panel.popUpRowHint("wheel.experience.speed"), "wheel.scope.inherited.detail");
  EXPECT_FALSE(panel.smoothnessPicker().isEnabled);
  EXPECT_EQ(WheelSettingsPanel::titleStyle(false), (WheelSettingsPanel::TitleStyle{true, 1}));
  // The scope options stay usable.
  panel.chooseScope(true);
  EXPECT_TRUE(*override_);
  EXPECT_TRUE(panel.scopeSelected(true));
}

TEST_F(WheelPanelModel, SpeedListLegacyEntryAndTheAdvancedChoice) {
  WheelSettingsPanel panel(inputs());
  auto picker = panel.speedPicker();
  std::string slow = localizedString("common.slow");
  EXPECT_EQ(titles(picker), (std::vector<std::string>{localizedString("wheel.experience.speed.system"), "-", slow,
                                                      localizedString("wheel.experience.speed.medium"),
                                                      localizedString("common.fast"), "-",
                                                      localizedString("wheel.advanced.configuration")}));
  EXPECT_EQ(panel.speedToolTipKey(), "wheel.experience.speed");
  NativeRightAccessoryPicker<WheelSpeedSelection>::select(picker, 6);
  EXPECT_TRUE(panel.showingAdvanced);
  EXPECT_EQ(*speed, WheelSpeedSelection::preset(WheelScrollSpeed::system)) << "advanced never reaches the speed";
  EXPECT_EQ(*speedWrites, 0);
  NativeRightAccessoryPicker<WheelSpeedSelection>::select(picker, 3);
  EXPECT_EQ(*speed, WheelSpeedSelection::preset(WheelScrollSpeed::medium));

  *speed = WheelSpeedSelection::legacy();
  picker = panel.speedPicker();
  ASSERT_GE(picker.options.size(), 2u);
  EXPECT_EQ(picker.options[0].title, localizedString("wheel.scope.custom"));
  EXPECT_FALSE(picker.options[1].title.has_value());
  EXPECT_EQ(panel.speedToolTipKey(), "wheel.experience.legacySpeed.detail");
  RightAccessoryPopupModel popup;
  popup.apply(NativeRightAccessoryPicker<WheelSpeedSelection>::derive(picker), "light");
  EXPECT_EQ(popup.selectedIndex(), 0u);
  NativeRightAccessoryPicker<WheelSpeedSelection>::select(picker, 0);
  EXPECT_EQ(*speed, WheelSpeedSelection::legacy()) << "choosing it again writes legacy back";
}

TEST_F(WheelPanelModel, ReversalLegacyDescriptionAndSmoothnessOptions) {
  auto in = inputs();
  in.legacyReversalDescription = "Vertical reversed on this device only";
  WheelSettingsPanel panel(in);
  auto picker = panel.reversalPicker();
  EXPECT_EQ(picker.selection.value(), WheelReversalSelection{});
  EXPECT_EQ(picker.options[0].title, localizedString("wheel.reversal.legacy"));
  EXPECT_EQ(picker.options.size(), 6u);
  EXPECT_EQ(panel.reversalToolTip(), "Vertical reversed on this device only");
  NativeRightAccessoryPicker<WheelReversalSelection>::select(picker, 0);
  EXPECT_EQ(*reversal, WheelReversalMode::defaultDirection);
  NativeRightAccessoryPicker<WheelReversalSelection>::select(picker, 3);
  EXPECT_EQ(*reversal, WheelReversalMode::all);

  panel.update(inputs());
  picker = panel.reversalPicker();
  EXPECT_EQ(picker.options.size(), 4u);
  EXPECT_EQ(picker.options[0].title, localizedString("wheel.reversal.defaultDirection"));
  EXPECT_EQ(panel.reversalToolTip(), localizedString("wheel.reversal.unified.detail"));

  auto smooth = panel.smoothnessPicker();
  EXPECT_EQ(titles(smooth), (std::vector<std::string>{localizedString("wheel.experience.off"),
                                                      localizedString("wheel.experience.regular"),
                                                      localizedString("wheel.experience.high")}));
  EXPECT_EQ(smooth.presentation, NativeRightAccessoryPresentation::wheel);
}

TEST_F(WheelPanelModel, HeaderScopeAndRatchetEntry) {
  auto in = inputs();
  in.hasRatchetContent = true;
  WheelSettingsPanel global(in);
  EXPECT_FALSE(global.showsScopeOptions());
  EXPECT_TRUE(global.ratchetEntryEnabled());
  EXPECT_EQ(global.ratchetEntryOpacity(), 1.0);
  in.isApplicationProfile = true;
  WheelSettingsPanel application(in);
  EXPECT_TRUE(application.showsScopeOptions());
  EXPECT_FALSE(application.ratchetEntryEnabled());
  EXPECT_EQ(application.ratchetEntryOpacity(), 0.45);
  in.hasRatchetContent = false;
  application.update(in);
  EXPECT_FALSE(application.showsRatchetEntry());
  const auto& rows = WheelSettingsPanel::modifierRows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2].titleKey, "mouseGesture.scroll.precise");
  EXPECT_EQ(rows[2].column, 1);
}

}  // namespace
}  // namespace corvane::settings
