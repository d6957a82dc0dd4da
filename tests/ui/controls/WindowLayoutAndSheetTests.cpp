#include <gtest/gtest.h>

#include <filesystem>

#include "app/settingscontrols/NativeRightAccessoryPicker.h"
#include "core/foundation/Localization.h"
#include "core/windows/WindowLayoutSettings.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SourceDir.h"
#include "tests/ui/controls/ControlTestSupport.h"
#include "tests/ui/controls/WheelPageState.h"
#include "ui/controls/ChoiceControls.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/RightAccessoryPicker.h"
#include "ui/controls/SettingsSliders.h"
#include "ui/controls/SystemShortcutViews.h"
#include "ui/controls/TriggerDialogWidgets.h"
#include "ui/controls/SystemWindowVisuals.h"
#include "platform/sim/SimulatedHost.h"
#include "ui/controls/WheelSettingsPanelView.h"
#include "ui/controls/WindowLayoutSettingsView.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

namespace corvane::ui {
namespace {

using panels::WindowLayoutSettingsRowID;
using ui_controls_test::Stored;
using ui_controls_test::WheelPageState;

struct LayoutView : ::testing::Test {
  void SetUp() override { ui_controls_test::controlsApplication(); }
  titles_test::ResourceLocalization localization;

  static WindowLayoutSettings radialLive() {
    WindowLayoutSettings s{TrackpadGestureOptions{}};
    s.panelStyle = WindowLayoutPanelStyle::radial;
    s.radialDiameter = 251.5;
    s.gridWidth = 300;
    s.liveLayouts = true;
    s.transitionDuration = 0.18;
    s.windowGap = 0;
    s.includeScreenEdges = true;
    s.previewBorderWidth = 2.6;
    return s;
  }
  static QString valueText(QWidget* row) {
    auto labels = row->findChildren<QLabel*>();
    return labels.size() > 1 ? labels.back()->text() : QString();
  }
  static RightAccessoryPopup* popupOf(QWidget* row) { return row->findChild<RightAccessoryPopup*>(); }
  static QAction* choice(QWidget* row, int index) { return popupOf(row)->menu()->actions()[index]; }
};

TEST_F(LayoutView, RowsFollowTheStyleAndWriteOnlyTheirField) {
  Stored<WindowLayoutSettings> settings(radialLive());
  WindowLayoutSettingsView view(settings.binding(), std::nullopt);
  EXPECT_EQ(view.row(WindowLayoutSettingsRowID::gridLabels), nullptr);
  QWidget* size = view.row(WindowLayoutSettingsRowID::panelSize);
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->objectName(), "windowManagement.radialDiameter");
  EXPECT_EQ(valueText(size), "252 pt");
  EXPECT_EQ(size->findChild<StepSlider*>()->width(), 90);
  EXPECT_EQ(size->height(), 32);
  EXPECT_EQ(view.width(), static_cast<int>(WindowLayoutSettingsView::styleSegmentSize()));
  EXPECT_EQ(*settings.writes, 0);

  // Choosing the grid.
  choice(view.row(WindowLayoutSettingsRowID::style), 1)->trigger();
  EXPECT_EQ(settings.value().panelStyle, WindowLayoutPanelStyle::grid);
  ASSERT_NE(view.row(WindowLayoutSettingsRowID::gridLabels), nullptr);
  size = view.row(WindowLayoutSettingsRowID::panelSize);
  EXPECT_EQ(size->objectName(), "windowManagement.gridWidth");
  auto* slider = size->findChild<StepSlider*>();
  slider->setSliderDown(true);
  slider->setSliderPosition(1000);
  slider->setSliderDown(false);
  EXPECT_EQ(settings.value().gridWidth, 360);
  EXPECT_EQ(settings.value().radialDiameter, 251.5) << "the other size is left as it was";

  auto radios = view.row(WindowLayoutSettingsRowID::gridLabels)->findChildren<QRadioButton*>();
  ASSERT_EQ(radios.size(), 2);
  radios[1]->click();
  EXPECT_FALSE(settings.value().gridShowsLabels);
  EXPECT_TRUE(radios[1]->isChecked());
  EXPECT_NE(view.findChild<QWidget*>("grid.labels"), nullptr);
  EXPECT_EQ(view.findChild<QWidget*>("radial.settings"), nullptr);
}

// The rule between the panel rows and the layout rows is the option rows' hairline (the primary
// colour at a tenth), never a line in the text colour; light and dark alike.
TEST_F(LayoutView, TheDividerIsTheOptionRowsHairline) {
  for (bool dark : {false, true}) {
    QWidget holder;
    holder.setPalette(controlPalette(dark));
    holder.setAutoFillBackground(true);
    Stored<WindowLayoutSettings> settings(radialLive());
    auto* view = new WindowLayoutSettingsView(settings.binding(), std::nullopt, &holder);
    holder.resize(view->width(), view->sizeHint().height());
    view->resize(holder.size());
    holder.show();
    QCoreApplication::processEvents();
    auto* divider = view->findChild<QWidget*>("divider");
    ASSERT_NE(divider, nullptr);
    EXPECT_EQ(divider->height(), 17);
    const QImage image = holder.grab().toImage();
    const QColor background = holder.palette().color(QPalette::Window);
    int darkest = 255;
    int brightest = 0;
    for (int y = 0; y < divider->height(); ++y) {
      const QColor c = image.pixelColor(divider->mapTo(&holder, QPoint(divider->width() / 2, y)));
      darkest = std::min(darkest, c.value());
      brightest = std::max(brightest, c.value());
    }
    // A tenth of black over white, or of white over the dark window: at most 26 levels off.
    const int away = dark ? brightest - background.value() : background.value() - darkest;
    EXPECT_GT(away, 0) << (dark ? "dark" : "light") << ": the rule is drawn";
    EXPECT_LE(away, 26) << (dark ? "dark" : "light");
  }
}

TEST_F(LayoutView, LiveLayoutsGapAndEdgesShowTheirRows) {
  Stored<WindowLayoutSettings> settings(radialLive());
  int customizations = 0;
  WindowLayoutSettingsView view(settings.binding(), [&] { ++customizations; });
  QWidget* transition = view.row(WindowLayoutSettingsRowID::transitionDuration);
  ASSERT_NE(transition, nullptr);
  EXPECT_EQ(transition->toolTip().toStdString(), localizedString("windowTransition.help"));
  EXPECT_EQ(valueText(transition), "180 ms");
  auto* slider = transition->findChild<StepSlider*>();
  slider->setSliderPosition(1000 * 250 / 300);
  EXPECT_NEAR(settings.value().transitionDuration, 0.25, 1e-9);
  EXPECT_EQ(view.row(WindowLayoutSettingsRowID::previewBorderWidth), nullptr);

  choice(view.row(WindowLayoutSettingsRowID::liveLayouts), 1)->trigger();
  EXPECT_FALSE(settings.value().liveLayouts);
  EXPECT_EQ(view.row(WindowLayoutSettingsRowID::transitionDuration), nullptr);
  ASSERT_NE(view.row(WindowLayoutSettingsRowID::previewBorderWidth), nullptr);
  EXPECT_EQ(valueText(view.row(WindowLayoutSettingsRowID::previewBorderWidth)), "2 pt");

  EXPECT_EQ(view.row(WindowLayoutSettingsRowID::screenEdges), nullptr);
  choice(view.row(WindowLayoutSettingsRowID::windowGap), 1)->trigger();
  EXPECT_EQ(settings.value().windowGap, 4);
  QWidget* edges = view.row(WindowLayoutSettingsRowID::screenEdges);
  ASSERT_NE(edges, nullptr);
  EXPECT_TRUE(edges->findChild<QCheckBox*>()->isChecked()) << "the stored choice shows again";

  // A gap that is none of the choices selects nothing.
  settings.value().windowGap = 5;
  view.update();
  EXPECT_EQ(popupOf(view.row(WindowLayoutSettingsRowID::windowGap))->titleLabel()->text().toStdString(),
            localizedString("common.none"));

  auto* customize = view.findChild<QPushButton*>("radial.settings");
  ASSERT_NE(customize, nullptr);
  customize->click();
  EXPECT_EQ(customizations, 1);
}

// One sheet of the controls in the light and the dark appearance. With CORVANE_UPDATE_GOLDEN
// set the committed sheet is rewritten (look at it before committing); on a mismatch the
// actual image and a difference image are written beside the golden one.
struct ControlSheetColumn {
  static constexpr int kWidth = 545;
  static constexpr int kHeight = 1530;
  explicit ControlSheetColumn(bool dark) : root(new QWidget) {
    root->setPalette(controlPalette(dark));
    root->setAutoFillBackground(true);
    root->setFont(controlFont(13));
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(10);

    auto* scope = new AppActionScopeControl;
    scope->update({showsAll.binding(), localizedString("appAction.featured"), localizedString("appAction.all"), 200,
                  localizedString("appAction.column.operations")});
    column->addWidget(scope);

    auto* radios = new QWidget;
    auto* radioLine = new QHBoxLayout(radios);
    radioLine->setContentsMargins(0, 0, 0, 0);
    for (bool selected : {true, false}) {
      auto* radio = new MacRadioButton;
      radio->update(selected, true, [] {});
      radioLine->addWidget(radio);
    }
    auto* checkboxRow = new LabeledCheckbox(new QLabel(QString::fromStdString(localizedString("grid.labels.show"))), 14, 6);
    checkboxRow->update(checked.binding(), true);
    radioLine->addWidget(checkboxRow);
    auto* stepper = new ThresholdStepper;
    stepper->setFixedSize(72, 24);
    stepper->update({threshold.binding(), 1, 50, " %", 1, true});
    radioLine->addWidget(stepper);
    radioLine->addStretch(1);
    column->addWidget(radios);

    using P = settings::NativeRightAccessoryPresentation;
    using O = settings::NativeRightAccessoryOption<int>;
    for (auto [presentation, value] : {std::pair{P::standard, 1}, std::pair{P::wheel, 2}, std::pair{P::gestureSummary, 3},
                                       std::pair{P::wheel, 42}}) {
      auto picker = std::make_unique<RightAccessoryPicker<int>>();
      auto stored = std::make_shared<int>(value);
      settings::NativeRightAccessoryPicker<int>::Inputs in;
      in.selection = settings::SettingBinding<int>::stored(stored);
      auto globe = O::item(3, localizedString("wheel.modifier.function"));
      globe.inlineImage = "globe";
      in.options = {O::item(1, localizedString("windowManagement.style.radial")),
                    O::item(2, localizedString("windowManagement.style.grid")), globe};
      in.presentation = presentation;
      in.accessibilityLabel = localizedString("windowManagement.style.title");
      picker->update(in);
      picker->widget()->setFixedSize(picker->widget()->sizeHint().expandedTo(QSize(120, 0)));
      column->addWidget(picker->widget());
      pickers.push_back(std::move(picker));
    }
    auto empty = std::make_unique<RightAccessoryPicker<int>>();
    settings::NativeRightAccessoryPicker<int>::Inputs none;
    none.selection = settings::SettingBinding<int>::stored(std::make_shared<int>(0));
    empty->update(none);
    empty->widget()->setFixedSize(empty->widget()->sizeHint());
    column->addWidget(empty->widget());
    pickers.push_back(std::move(empty));

    auto* shortcuts = new QWidget;
    auto* shortcutLine = new QHBoxLayout(shortcuts);
    shortcutLine->setContentsMargins(0, 0, 0, 0);
    auto* recorder = new SystemShortcutRecorderView(host.eventSystem(), host.symbolicHotKeys(), host.dispatch().mainQueue());
    recorder->setFixedSize(168, 22);
    recorder->update(ShortcutSpec(8, ModifierSet{ModifierSet::command, ModifierSet::shift}, "\u2318\u21E7C"),
                     std::nullopt, [](const ShortcutSpec&) {});
    shortcutLine->addWidget(recorder);
    shortcutLine->addWidget(new SystemShortcutDisplayView(
        ShortcutSpec(0, ModifierSet::option, "", SystemDefinedShortcutKey::volumeUp), host.symbolicHotKeys()));
    shortcutLine->addWidget(new SystemShortcutDisplayView(ShortcutSpec(63, ModifierSet(), "\U0001F310"), host.symbolicHotKeys()));
    column->addWidget(shortcuts);

    auto* glyphs = new QWidget;
    auto* glyphLine = new QHBoxLayout(glyphs);
    glyphLine->setContentsMargins(0, 0, 0, 0);
    using G = settings::SystemWindowVisuals::ButtonGlyph;
    const Appearance look = appearance(controlPalette(dark));
    for (auto [glyph, active] : {std::pair{G::close, true}, std::pair{G::closeTab, true}, std::pair{G::quit, true},
                                 std::pair{G::minimize, true}, std::pair{G::fullScreen, true}, std::pair{G::open, true},
                                 std::pair{G::previousWindow, true}, std::pair{G::nextWindow, false}}) {
      auto* image = new QLabel;
      image->setPixmap(QPixmap::fromImage(SystemWindowVisualImages::buttonImage(glyph, look, active)));
      glyphLine->addWidget(image);
    }
    auto* centre = new QLabel;
    centre->setPixmap(QPixmap::fromImage(SystemWindowVisualImages::centerImage(look)));
    glyphLine->addWidget(centre);
    glyphLine->addWidget(new SystemSymbolTextView(QString::fromStdString(localizedString("wheel.scope.custom")),
                                                  "exclamationmark.triangle"));
    glyphLine->addWidget(new SystemSymbolTextView(QString::fromStdString(localizedString("wheel.scope.custom")),
                                                  "info.circle"));
    glyphLine->addStretch(1);
    column->addWidget(glyphs);

    auto* modifiers = new TriggerModifierPickerView;
    modifiers->update(triggerModifiers.binding(), ModifierSet::function, true);
    column->addWidget(new TriggerDialogRow("chords.modifiers.short", true, modifiers));

    auto* slider = new TrackingSlider({level.binding(), {0, 10}, 1, 11, true, true});
    slider->setFixedWidth(200);
    column->addWidget(slider);
    column->addWidget(new WindowTransitionControl(duration.binding()));

    auto radialSettings = LayoutView::radialLive();
    auto gridSettings = radialSettings;
    gridSettings.panelStyle = WindowLayoutPanelStyle::grid;
    gridSettings.liveLayouts = false;
    gridSettings.windowGap = 8;
    layouts = {Stored<WindowLayoutSettings>(radialSettings), Stored<WindowLayoutSettings>(gridSettings)};
    column->addWidget(new WindowLayoutSettingsView(layouts[0].binding(), std::nullopt));
    column->addWidget(new WindowLayoutSettingsView(layouts[1].binding(), [] {}));
    if (dark) wheelState.application = true;
    wheelState.smoothness.value() = dark ? WheelSmoothness::regular : WheelSmoothness::high;
    column->addWidget(new WheelSettingsPanelView(
        wheelState.inputs(), [](QWidget* popover) { return new QLabel(popover); }, new QLabel,
        host.dispatch().mainQueue()));
    column->addStretch(1);
    root->resize(kWidth, kHeight);
    root->show();
  }
  ~ControlSheetColumn() { delete root; }

  sim::SimulatedHost host;
  QWidget* root;
  Stored<bool> showsAll{false};
  Stored<ModifierSet> triggerModifiers{ModifierSet{ModifierSet::command, ModifierSet::option}};
  Stored<bool> checked{true};
  Stored<int64_t> threshold{12};
  Stored<double> level{4};
  Stored<double> duration{0.18};
  std::vector<Stored<WindowLayoutSettings>> layouts;
  WheelPageState wheelState;
  std::vector<std::unique_ptr<RightAccessoryPicker<int>>> pickers;
};

TEST_F(LayoutView, ControlSheetPassesTheTreeChecksAndMatchesTheReviewedOne) {
  ControlSheetColumn light(false);
  ControlSheetColumn dark(true);
  QImage sheet(2 * ControlSheetColumn::kWidth, ControlSheetColumn::kHeight, QImage::Format_ARGB32_Premultiplied);
  sheet.fill(Qt::gray);
  {
    QPainter painter(&sheet);
    light.root->render(&painter, QPoint(0, 0));
    dark.root->render(&painter, QPoint(ControlSheetColumn::kWidth, 0));
  }
  ui_controls_test::checkWidgetTree(*light.root);
  ui_controls_test::checkWidgetTree(*dark.root);
  for (auto* layout : light.root->findChildren<WindowLayoutSettingsView*>()) {
    for (auto* row : layout->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (row->isVisible() && row->objectName() != "divider") {
        EXPECT_EQ(row->height(), 32);
      }
    }
  }

  test_support::expectMatchesGoldenImage(
      sheet, std::filesystem::path(CORVANE_SOURCE_DIR) / "tests/ui/controls/golden" / "controls-sheet.png");
}

}  // namespace
}  // namespace corvane::ui
