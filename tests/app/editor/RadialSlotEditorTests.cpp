#include <gtest/gtest.h>

#include <algorithm>

#include "app/editor/RadialSlotEditor.h"
#include "core/foundation/Localization.h"
#include "core/foundation/Text.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane::editor {
namespace {

using Sel = SystemOperationSelection;

MappingEditorInputs radialInputs(MappingAction action) {
  MappingEditorInputs in;
  MouseMapping m;
  m.id = Uuid::fromCounter(31);
  m.trigger = MouseTrigger(2, ModifierSet{});
  m.action = std::move(action);
  in.original = m;
  in.editsRadialSlot = true;
  in.isActionSupported = [](const MappingAction& a) { return RadialWheelSlot::supports(a); };
  return in;
}

std::vector<Sel> menuValues(const std::vector<SystemOperationMenuOption>& menu) {
  std::vector<Sel> out;
  for (const auto& o : menu) {
    if (o.value) out.push_back(*o.value);
  }
  return out;
}

TEST(RadialSlotEditor, WindowMenuListsTheSlotCommandsByTitleThenTheRest) {
  titles_test::ResourceLocalization localization;
  MappingEditorModel model(radialInputs(MappingAction::noAction()), {});
  model.selectActionKind(ActionKind::systemControl);
  const auto menu = model.systemOperationMenuOptions(SystemOperationCategory::window);
  ASSERT_FALSE(menu.empty());
  EXPECT_EQ(menu.front().value, Sel{Sel::None{}});
  const auto separator = std::find_if(menu.begin(), menu.end(), [](const auto& o) { return o.isSeparator(); });
  ASSERT_NE(separator, menu.end());
  std::vector<std::string> titles;
  for (auto it = menu.begin() + 1; it != separator; ++it) {
    ASSERT_TRUE(it->value->is<Sel::RadialWindow>());
    titles.push_back(it->title);
  }
  const std::string locale = AppLanguages::locale(AppLanguages::current());
  EXPECT_TRUE(std::is_sorted(titles.begin(), titles.end(), [&](const auto& a, const auto& b) {
    return text::localizedStandardCompare(a, b, locale) < 0;
  }));
  const auto values = menuValues(menu);
  auto has = [&](const Sel& s) { return std::find(values.begin(), values.end(), s) != values.end(); };
  EXPECT_TRUE(has(Sel::RadialWindow{WindowPanelCommand::layout(WindowLayout::maximize)}));
  EXPECT_FALSE(has(Sel::RadialWindow{WindowPanelCommand::fill()})) << "one of the two equal commands";
  EXPECT_FALSE(has(Sel::RadialWindow{WindowPanelCommand::showDesktop()}));
  EXPECT_TRUE(has(Sel::Window{SystemControlAction::hideApplication})) << "no command, but a slot may run it";
  EXPECT_FALSE(has(Sel::Window{SystemControlAction::minimizeWindow})) << "its command is listed";
  // Every radial command is accepted here, and refused outside a radial slot's editor.
  for (const auto& v : values) EXPECT_TRUE(model.isSystemOperationSupported(v));
  MappingEditorModel full(MappingEditorInputs{}, {});
  EXPECT_FALSE(full.isSystemOperationSupported(Sel::RadialWindow{WindowPanelCommand::close()}));
}

TEST(RadialSlotEditor, StoredChoicesShowAsTheirCommandsEntry) {
  titles_test::ResourceLocalization localization;
  struct Case {
    MappingAction stored;
    WindowPanelCommand listedAs;
  };
  const std::vector<Case> cases{
      {MappingAction::windowTiling(WindowLayout::maximize), WindowPanelCommand::layout(WindowLayout::maximize)},
      {MappingAction::systemControl(SystemControlAction::minimizeApplication), WindowPanelCommand::minimize()},
  };
  for (const auto& c : cases) {
    MappingEditorModel model(radialInputs(c.stored), {});
    const auto current = model.draft().systemOperationSelection;
    const auto menu = model.systemOperationMenuOptions(SystemOperationCategory::window);
    const auto entry = std::find_if(menu.begin(), menu.end(), [&](const auto& o) { return o.value == current; });
    ASSERT_NE(entry, menu.end()) << systemOperationTitle(current);
    EXPECT_EQ(entry->title, localizedString(c.listedAs.titleKey()));
  }
  // With fill chosen, fill is listed in place of the maximize layout.
  MappingEditorModel fill(radialInputs(MappingAction::noAction()), {});
  fill.selectActionKind(ActionKind::systemControl);
  fill.selectSystemOperation(Sel::RadialWindow{WindowPanelCommand::fill()}, SystemOperationCategory::window);
  const auto values = menuValues(fill.systemOperationMenuOptions(SystemOperationCategory::window));
  EXPECT_NE(std::find(values.begin(), values.end(), Sel{Sel::RadialWindow{WindowPanelCommand::fill()}}), values.end());
  EXPECT_EQ(std::find(values.begin(), values.end(),
                      Sel{Sel::RadialWindow{WindowPanelCommand::layout(WindowLayout::maximize)}}),
            values.end());
}

TEST(RadialSlotEditor, DraftActionsReportedOnChange) {
  titles_test::ResourceLocalization localization;
  MappingEditorModel model(radialInputs(MappingAction::noAction()), {});
  std::vector<std::optional<RadialWheelSlot::Action>> reports;
  RadialDraftReporter reporter(model, [&](const auto& a) { reports.push_back(a); });
  reporter.update();
  EXPECT_TRUE(reports.empty()) << "the first value is not a change";

  model.selectActionKind(ActionKind::systemControl);
  model.selectSystemOperation(Sel::RadialWindow{WindowPanelCommand::close()}, SystemOperationCategory::window);
  reporter.update();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], RadialWheelSlot::Action::window(WindowPanelCommand::close()));

  model.selectSystemOperation(Sel::Zoom{ZoomAction::screenZoomIn}, SystemOperationCategory::zoom);
  model.edit([](MappingEditorDraft& d) {
    d.screenZoomRestorePolicy = ScreenZoomRestorePolicy::seconds10;
    d.dpiAdjustmentStep = DPIAdjustmentStep::dpi500;
  });
  reporter.update();
  ASSERT_EQ(reports.size(), 2u);
  ASSERT_TRUE(reports[1] && reports[1]->mouseMapping());
  const MouseMapping& m = *reports[1]->mouseMapping();
  EXPECT_EQ(m.id, Uuid::fromCounter(31));
  EXPECT_EQ(m.trigger, MouseTrigger(2, ModifierSet{}));
  EXPECT_EQ(m.action, MappingAction::zoom(ZoomAction::screenZoomIn));
  EXPECT_EQ(m.screenZoomRestorePolicy, ScreenZoomRestorePolicy::seconds10);
  EXPECT_EQ(m.dpiAdjustmentStep, std::nullopt) << "a slot never stores a DPI step";
  EXPECT_EQ(m.displayBrightnessTarget, std::nullopt);
  EXPECT_EQ(radialSummaryOptionControl(model), ActionOptionControl::restorePolicy);

  model.selectSystemOperation(Sel::KeyboardShortcut{}, SystemOperationCategory::system);
  EXPECT_EQ(radialSummaryEnding(model.draft()), RadialSummaryEnding::shortcutRecorder);
  reporter.update();
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[2], std::nullopt) << "incomplete until a shortcut is recorded";
  reporter.update();
  EXPECT_EQ(reports.size(), 3u);

  model.selectActionKind(ActionKind::shortcut);
  EXPECT_EQ(radialSummaryEnding(model.draft()), RadialSummaryEnding::title);
  EXPECT_EQ(radialSummaryOptionControl(model), ActionOptionControl::none);
}

TEST(RadialSlotEditor, OffersFiveKindsInOrder) {
  EXPECT_EQ(kRadialActionKinds, (std::array{ActionKind::systemControl, ActionKind::appShortcut, ActionKind::open,
                                            ActionKind::shortcut, ActionKind::noAction}));
}

}  // namespace
}  // namespace corvane::editor
