#include <gtest/gtest.h>

#include "app/settingscontrols/WheelSettingsPanel.h"
#include "core/foundation/Localization.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/ui/controls/ControlTestSupport.h"
#include "tests/ui/controls/WheelPageState.h"
#include "ui/controls/TrackpadOptionsPopoverButton.h"
#include "ui/controls/WheelSettingsPanelView.h"

#include <QGraphicsEffect>
#include <QLabel>
#include <QPointer>

#include <cmath>

namespace corvane::ui {
namespace {

using settings::WheelSettingsPanel;
using settings::WheelSpeedSelection;
using ui_controls_test::Stored;
using ui_controls_test::WheelPageState;

struct WheelPanelView : ::testing::Test {
  void SetUp() override { ui_controls_test::controlsApplication(); }
  // A panel whose ratchet popover holds a label.
  std::unique_ptr<WheelSettingsPanelView> panel(QWidget* advanced = new QLabel("advanced")) {
    return std::make_unique<WheelSettingsPanelView>(
        page.inputs(), [](QWidget* popover) { return new QLabel("ratchet", popover); }, advanced,
        host.dispatch().mainQueue());
  }
  titles_test::ResourceLocalization localization;
  sim::SimulatedHost host;
  WheelPageState page;
};

QAction* wheelMenuItem(RightAccessoryPopup* popup, const std::string& title) {
  for (QAction* a : popup->menu()->actions()) {
    if (a->text().toStdString() == title) return a;
  }
  return nullptr;
}

TEST_F(WheelPanelView, TrackpadSwitchWaitsForHighSmoothness) {
  auto owned = panel();
  WheelSettingsPanelView& view = *owned;
  EXPECT_EQ(view.size(), QSize(518, 368));
  EXPECT_FALSE(view.trackpadSwitch()->isEnabled());
  auto* row = view.switchRow(WheelSettingsPanel::SwitchRowID::trackpadSimulation);
  EXPECT_EQ(row->toolTip().toStdString(), localizedString("wheel.experience.trackpad.unavailable"));
  auto labels = row->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 2);
  EXPECT_EQ(labels[1]->text().toStdString(), localizedString("wheel.experience.trackpad.detail"));
  wheelMenuItem(view.smoothnessPopup(), localizedString("wheel.experience.high"))->trigger();
  EXPECT_EQ(page.smoothness.value(), WheelSmoothness::high);
  view.update(page.inputs());
  EXPECT_TRUE(view.trackpadSwitch()->isEnabled());
  view.trackpadSwitch()->click();
  EXPECT_TRUE(page.trackpad.value());
  EXPECT_TRUE(view.precisionSwitch()->isEnabled()) << "a preset speed";
}

// The pop-ups (and the ratchet entry) are drawn 8 points wider than their place on each side:
// their chevrons end where the switches end, at the card's 12-point inset, and in the left
// modifier column where the column's row dividers end.
TEST_F(WheelPanelView, PopUpsReachEightPointsPastTheirPlace) {
  page.application = true;
  auto owned = panel();
  WheelSettingsPanelView& view = *owned;
  view.show();
  auto rightOf = [&view](QWidget* w) { return w->mapTo(&view, QPoint(w->width(), 0)).x(); };
  auto chevronEnd = [&](RightAccessoryPopup* popup) { return rightOf(popup->chevronButton()); };
  const int switchEnd = rightOf(view.trackpadSwitch());
  EXPECT_EQ(switchEnd, rightOf(view.precisionSwitch()));
  // The card (493 wide, its content 12 in from each side) starts 12 into the panel.
  EXPECT_EQ(switchEnd, 12 + 493 - 12);
  for (RightAccessoryPopup* popup : {view.smoothnessPopup(), view.reversalPopup(), view.speedPopup(),
                                     view.modifierPopup(ModifierWheelPresetKind::precise),
                                     view.modifierPopup(ModifierWheelPresetKind::quick)}) {
    EXPECT_EQ(chevronEnd(popup), switchEnd);
    EXPECT_EQ(rightOf(popup), switchEnd + 8) << "the pop-up is drawn 8 points past its place";
  }
  for (auto kind : {ModifierWheelPresetKind::horizontal, ModifierWheelPresetKind::zoom}) {
    // The left column is 211 wide from the card's inset.
    EXPECT_EQ(chevronEnd(view.modifierPopup(kind)), 12 + 12 + 211);
  }
  // The right column starts 23.5 after the divider, as 211 + 23.5 + 23.5 from the left one.
  QWidget* preciseRow = view.modifierPopup(ModifierWheelPresetKind::precise)->parentWidget();
  EXPECT_EQ(preciseRow->mapTo(&view, QPoint(0, 0)).x(), 12 + 12 + 211 + 47);
  ASSERT_TRUE(view.ratchetEntry()->isVisibleTo(&view));
  EXPECT_EQ(rightOf(view.ratchetEntry()), 12 + 493 - 12 + 8);
  EXPECT_EQ(view.ratchetEntry()->font().weight(), QFont::Medium);
  EXPECT_EQ(view.ratchetEntry()->font().pixelSize(), 13);
}

// The ratchet entry is the options popover button: its title with a chevron, no hover
// background, as wide as the title plus 42 and 24 high, the hardware tooltip. A click opens a
// popover below it holding a content made for this opening; `showingRatchet` follows each
// opening and closing a turn later.
TEST_F(WheelPanelView, TheRatchetEntryOpensItsPopoverWithContentMadeForEachOpening) {
  int made = 0;
  QPointer<QLabel> content;
  WheelSettingsPanelView view(
      page.inputs(),
      [&](QWidget* popover) {
        ++made;
        content = new QLabel("ratchet", popover);
        return content.data();
      },
      new QLabel("advanced"), host.dispatch().mainQueue());
  view.show();
  QCoreApplication::processEvents();
  auto* entry = view.findChild<TrackpadOptionsPopoverButton*>("wheel.ratchet");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry, view.ratchetEntry());
  const QString title = QString::fromStdString(localizedString("wheel.ratchet.entry"));
  EXPECT_EQ(entry->text(), title) << "the chevron is drawn, not a character of the title";
  EXPECT_EQ(entry->accessibleName(), title);
  EXPECT_EQ(entry->toolTip().toStdString(), localizedString("wheel.hardware.globalOnly"));
  const int labelWidth = int(std::ceil(QFontMetricsF(entry->font()).horizontalAdvance(title)));
  EXPECT_EQ(entry->size(), QSize(labelWidth + 42, 24));
  EXPECT_EQ(made, 0) << "nothing is made before the popover opens";

  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    entry->click();
    ASSERT_TRUE(entry->isShown());
    EXPECT_EQ(made, opening);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->window(), entry->popover());
    EXPECT_TRUE(content->isVisible());
    const QRect anchor(entry->mapToGlobal(QPoint(0, 0)), entry->size());
    EXPECT_GE(entry->popover()->geometry().top(), anchor.bottom()) << "below the entry";
    EXPECT_FALSE(view.model().showingRatchet) << "a turn later";
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.model().showingRatchet);
    // A new render with the flag set keeps the popover open.
    view.update(page.inputs());
    EXPECT_TRUE(entry->isShown());
    entry->click();
    EXPECT_FALSE(entry->isShown());
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.model().showingRatchet);
  }
}

TEST_F(WheelPanelView, AdvancedChoiceOpensThePopoverAndKeepsTheSpeed) {
  page.ratchet = false;
  auto owned = panel();
  WheelSettingsPanelView& view = *owned;
  view.show();
  std::string medium = localizedString("wheel.experience.speed.medium");
  EXPECT_EQ(view.speedPopup()->titleLabel()->text().toStdString(), medium);
  wheelMenuItem(view.speedPopup(), localizedString("wheel.advanced.configuration"))->trigger();
  EXPECT_TRUE(view.advancedPopover()->isVisible());
  EXPECT_EQ(page.speed.value(), WheelSpeedSelection::preset(WheelScrollSpeed::medium));
  EXPECT_EQ(view.speedPopup()->titleLabel()->text().toStdString(), medium);
  view.advancedPopover()->hide();
  EXPECT_FALSE(view.model().showingAdvanced);
  EXPECT_FALSE(view.ratchetEntry()->isVisibleTo(&view)) << "no ratchet content, no entry";

  // Leaving per-axis speeds: the list loses its legacy entry while the choice is made.
  page.speed.value() = WheelSpeedSelection::legacy();
  view.update(page.inputs());
  EXPECT_EQ(view.speedPopup()->titleLabel()->text().toStdString(), localizedString("wheel.scope.custom"));
  wheelMenuItem(view.speedPopup(), localizedString("common.fast"))->trigger();
  EXPECT_EQ(page.speed.value(), WheelSpeedSelection::preset(WheelScrollSpeed::fast));
  EXPECT_EQ(view.speedPopup()->titleLabel()->text().toStdString(), localizedString("common.fast"));
  QCoreApplication::processEvents();
  EXPECT_EQ(wheelMenuItem(view.speedPopup(), localizedString("wheel.scope.custom")), nullptr);
}

TEST_F(WheelPanelView, InheritedSettingsDisableRowsButNotTheScope) {
  page.editable = false;
  page.application = true;
  auto owned = panel();
  WheelSettingsPanelView& view = *owned;
  for (auto* popup : {view.smoothnessPopup(), view.speedPopup(), view.reversalPopup(),
                      view.modifierPopup(ModifierWheelPresetKind::zoom)}) {
    EXPECT_FALSE(popup->isEnabled());
    EXPECT_EQ(popup->parentWidget()->toolTip().toStdString(), localizedString("wheel.scope.inherited.detail"));
  }
  EXPECT_FALSE(view.precisionSwitch()->isEnabled());
  EXPECT_TRUE(view.scopeRadio(false)->isEnabled());
  view.scopeRadio(false)->click();
  EXPECT_FALSE(page.override_.value());
  EXPECT_FALSE(view.ratchetEntry()->isEnabled());
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view.ratchetEntry()->graphicsEffect());
  ASSERT_NE(effect, nullptr);
  EXPECT_DOUBLE_EQ(effect->opacity(), 0.45);
  EXPECT_EQ(view.ratchetEntry()->toolTip().toStdString(), localizedString("wheel.hardware.globalOnly"));
  EXPECT_EQ(view.modifierPopup(ModifierWheelPresetKind::precise)->titleLabel()->text(), "\u2325");
}

}  // namespace
}  // namespace corvane::ui
