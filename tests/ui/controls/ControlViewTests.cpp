#include <gtest/gtest.h>

#include "app/settingscontrols/NativeRightAccessoryPicker.h"
#include "core/foundation/Localization.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/ui/controls/ControlTestSupport.h"
#include "ui/common/Appearance.h"
#include "ui/controls/ApplicationProfileScopeDecoration.h"
#include "ui/controls/ChoiceControls.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/HoverHint.h"
#include "ui/controls/InlineApplicationManagementControls.h"
#include "ui/controls/MappingBulkActionsMenu.h"
#include "ui/controls/RightAccessoryPicker.h"
#include "ui/controls/SettingsSliders.h"
#include "ui/controls/TrackpadOptionsPopoverButton.h"
#include "ui/titles/SymbolImages.h"

#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QPointer>
#include <QScreen>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace corvane::ui {
namespace {

using ui_controls_test::Stored;

struct ControlViews : ::testing::Test {
  void SetUp() override { ui_controls_test::controlsApplication(); }
  titles_test::ResourceLocalization localization;
};

TEST_F(ControlViews, ScopeControlWritesEveryClickAndFitsItsColumn) {
  Stored<bool> all(false);
  AppActionScopeControl control;
  settings::NativeAppActionScopeControl::Inputs inputs{all.binding(), localizedString("appAction.featured"),
                                                        localizedString("appAction.all"), 300,
                                                        localizedString("appAction.column.operations")};
  control.update(inputs);
  EXPECT_TRUE(control.segment(0)->isChecked());
  EXPECT_EQ(*all.writes, 0) << "showing writes nothing";
  control.segment(1)->click();
  EXPECT_TRUE(all.value());
  EXPECT_TRUE(control.segment(1)->isChecked());
  control.segment(1)->click();
  EXPECT_EQ(*all.writes, 2) << "a click on the selected segment writes again";
  EXPECT_LE(control.width(), 300);

  inputs.maximumWidth = 50;
  control.update(inputs);
  EXPECT_LE(control.width(), 50);
  EXPECT_LT(control.segment(0)->width(), 40);
  EXPECT_EQ(control.accessibleName().toStdString(), localizedString("appAction.column.operations"));
}

TEST_F(ControlViews, RadioButtonOnlyReportsTheClick) {
  MacRadioButton radio;
  int actions = 0;
  radio.update(false, true, [&] { ++actions; });
  radio.click();
  EXPECT_EQ(actions, 1);
  EXPECT_FALSE(radio.isChecked()) << "the owner decides the state";
  radio.update(true, true, [&] { ++actions; });
  EXPECT_TRUE(radio.isChecked());
  EXPECT_EQ(actions, 1) << "an update runs no action";
  radio.click();
  EXPECT_EQ(actions, 2) << "a click on a selected button runs the action again";
  radio.update(true, false, [&] { ++actions; });
  EXPECT_FALSE(radio.isEnabled());
}

TEST_F(ControlViews, ApplicationProfileMarkingIsDrawnInTheAppearancesSystemBlue) {
  struct Case {
    bool dark;
    QColor blue;
  };
  for (const Case& c : {Case{false, QColor(0, 122, 255)}, Case{true, QColor(10, 132, 255)}}) {
    QImage image(120, 120, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      const QRectF bounds(0, 0, 120, 120);
      paintApplicationProfileScope(painter, bounds,
                                   applicationProfileScopePath(bounds, ApplicationProfileScopePanelShape{true, false, 0}),
                                   appearance(standardPalette(c.dark)));
    }
    // The left edge halfway down: the border over the left band of the glow, both of one blue.
    const QColor edge = image.pixelColor(0, 60);
    SCOPED_TRACE(c.dark ? "dark" : "light");
    EXPECT_GT(edge.alpha(), 40) << "the border is drawn along the edge";
    EXPECT_NEAR(edge.red(), c.blue.red(), 4);
    EXPECT_NEAR(edge.green(), c.blue.green(), 4);
    EXPECT_NEAR(edge.blue(), c.blue.blue(), 4);
  }
}

// The disclosure button's chevron: the 10-point "chevron.right" in the tertiary label colour
// (the label colour at 26 %), in the 16-point box 24 from the trailing edge; "chevron.down" while
// the popover is shown.
TEST_F(ControlViews, ADisclosureButtonsChevronIsTenPointsInTheTertiaryColour) {
  sim::SimulatedHost host;
  QWidget window;
  window.setAttribute(Qt::WA_DontShowOnScreen);
  window.resize(300, 100);
  window.setPalette(standardPalette(false));
  auto* button = new TrackpadOptionsPopoverButton("trackpad.options.title", "disclosure", true, false,
                                                  [](QWidget* parent) { return new QWidget(parent); },
                                                  host.dispatch().mainQueue(), &window);
  button->resize(button->sizeHint());
  window.show();
  // The ink of the box right of the label, and that of the symbol itself at 10 points.
  auto ink = [](const QImage& image) {
    int strongest = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) strongest = std::max(strongest, qAlpha(image.pixel(x, y)));
    }
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (qAlpha(image.pixel(x, y)) * 3 > strongest) box |= QRect(x, y, 1, 1);
      }
    }
    return std::pair{box, strongest};
  };
  for (const char* symbol : {"chevron.right", "chevron.down"}) {
    SCOPED_TRACE(symbol);
    if (std::string_view(symbol) == "chevron.down") {
      button->toggle();
      ASSERT_TRUE(button->isShown());
    }
    QImage shown(button->size() * 2, QImage::Format_ARGB32);
    shown.setDevicePixelRatio(2);
    shown.fill(Qt::transparent);
    button->render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
    const QImage glyph = shown.copy(QRect((button->width() - 24) * 2, 4 * 2, 16 * 2, 16 * 2));
    const auto expected = tintedSymbolImage(symbol, QSize(20, 20), Qt::black);
    ASSERT_TRUE(expected.has_value());
    const auto [drawnBox, drawnAlpha] = ink(glyph);
    const auto [symbolBox, symbolAlpha] = ink(expected->convertToFormat(QImage::Format_ARGB32));
    ASSERT_FALSE(drawnBox.isEmpty());
    EXPECT_NEAR(drawnAlpha, 0.26 * symbolAlpha, 4) << "the tertiary label colour";
    EXPECT_NEAR(drawnBox.height(), symbolBox.height(), 1) << "10 points high";
    EXPECT_NEAR(drawnBox.center().y(), 16, 2) << "centred in its box";
  }
  button->setPresented(false);
}

// The popover is as large as its content asks, as a layout would size it, when it opens and after
// every change of the content's size: a fixed width wider than its layout's hint is the width, a
// wrapped text gets the height it needs at that width, and a row shown or hidden grows or shrinks
// the popover; every shown part of the content lies inside the popover's frame.
TEST_F(ControlViews, ThePopoverTakesTheSizeItsContentAsksAtEveryChange) {
  sim::SimulatedHost host;
  QWidget window;
  window.setAttribute(Qt::WA_DontShowOnScreen);
  window.resize(400, 100);
  QPointer<QWidget> row;
  QPointer<QLabel> text;
  auto* button = new TrackpadOptionsPopoverButton(
      std::nullopt, "options", false, true,
      [&](QWidget* parent) {
        auto* content = new QWidget(parent);
        content->setFixedWidth(318);
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(20, 20, 20, 20);
        auto* head = new QWidget(content);
        head->setFixedSize(200, 24);  // the layout alone would ask for 240
        column->addWidget(head);
        text = new QLabel(QString("A description long enough to wrap across several lines of the popover. ").repeated(3),
                          content);
        text->setWordWrap(true);
        column->addWidget(text);
        row = new QWidget(content);
        row->setFixedSize(278, 40);
        row->hide();
        column->addWidget(row);
        return content;
      },
      host.dispatch().mainQueue(), &window);
  button->resize(20, 24);
  window.show();
  auto settle = [&] {
    for (int i = 0; i < 4; ++i) {
      QCoreApplication::processEvents();
      host.runDue();
    }
  };
  auto expectHeld = [&](const char* when) {
    SCOPED_TRACE(when);
    QFrame* popover = button->popover();
    QWidget* content = button->content();
    ASSERT_TRUE(popover && content);
    const int frame = popover->frameWidth();
    EXPECT_EQ(content->width(), 318) << "the content's fixed width";
    EXPECT_EQ(popover->size(), content->size() + QSize(2 * frame, 2 * frame));
    const QRect inside = popover->rect().adjusted(frame, frame, -frame, -frame);
    for (QWidget* part : content->findChildren<QWidget*>()) {
      if (!part->isVisibleTo(popover)) continue;
      const QRect shown(part->mapTo(popover, QPoint(0, 0)), part->size());
      EXPECT_TRUE(inside.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                          << shown.height() << " in a popover " << popover->width() << "x"
                                          << popover->height();
    }
    EXPECT_GE(text->height(), text->heightForWidth(text->width())) << "every line of the wrapped text";
  };
  button->toggle();
  ASSERT_TRUE(button->isShown());
  expectHeld("opening");
  settle();
  expectHeld("opened");
  const int closedHeight = button->popover()->height();
  row->show();
  settle();
  expectHeld("a row shown");
  EXPECT_GE(button->popover()->height(), closedHeight + 40);
  row->hide();
  settle();
  expectHeld("the row hidden again");
  EXPECT_EQ(button->popover()->height(), closedHeight);
  button->setPresented(false);
}

struct PickerViews : ControlViews {
  Stored<int> selection{3};
  RightAccessoryPicker<int> picker;

  settings::NativeRightAccessoryPicker<int>::Inputs inputs(std::vector<settings::NativeRightAccessoryOption<int>> options) {
    settings::NativeRightAccessoryPicker<int>::Inputs in;
    in.selection = selection.binding();
    in.options = std::move(options);
    in.accessibilityLabel = "Speed";
    in.presentation = settings::NativeRightAccessoryPresentation::wheel;
    return in;
  }
  static std::vector<settings::NativeRightAccessoryOption<int>> options() {
    using O = settings::NativeRightAccessoryOption<int>;
    auto b = O::item(2, "Medium");
    b.submenuTitle = "More";
    auto c = O::item(3, "Fast");
    c.submenuTitle = "More";
    return {O::item(1, "Slow"), O::separator(), b, c};
  }
};

TEST_F(PickerViews, MenuMirrorsTheOptionsAndAChoiceWritesItsValue) {
  picker.update(inputs(options()));
  auto* popup = picker.widget();
  EXPECT_EQ(popup->titleLabel()->text().toStdString(), "More \u00B7 Fast");
  auto actions = popup->menu()->actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_TRUE(actions[1]->isSeparator());
  ASSERT_NE(actions[2]->menu(), nullptr);
  EXPECT_TRUE(actions[2]->isChecked());
  EXPECT_EQ(popup->positioningAction(), actions[2]);
  QAction* medium = actions[2]->menu()->actions()[0];
  medium->trigger();
  EXPECT_EQ(selection.value(), 2);
  EXPECT_FALSE(medium->isChecked()) << "the check mark waits for the owner's update";
  picker.update(inputs(options()));
  EXPECT_TRUE(medium->isChecked());
  EXPECT_EQ(popup->titleLabel()->text().toStdString(), "More \u00B7 Medium");
  EXPECT_EQ(popup->accessibleName(), "Speed");
}

TEST_F(PickerViews, UnmatchedSelectionShowsNoneAndAnEmptyListCannotOpen) {
  selection.value() = 99;
  picker.update(inputs(options()));
  auto* popup = picker.widget();
  EXPECT_EQ(popup->titleLabel()->text().toStdString(), localizedString("common.none"));
  for (QAction* a : popup->menu()->actions()) EXPECT_FALSE(a->isChecked());
  EXPECT_EQ(popup->positioningAction(), nullptr);
  EXPECT_TRUE(popup->isEnabled());

  picker.update(inputs({}));
  EXPECT_FALSE(popup->isEnabled());
  EXPECT_FALSE(popup->chevronButton()->isEnabled());
  EXPECT_EQ(popup->titleLabel()->text().toStdString(), localizedString("common.none"));
  popup->showMenu();
  EXPECT_FALSE(popup->menu()->isVisible());
  EXPECT_EQ(*selection.writes, 0);
}

// An item with an image is titled as the pop-up buttons title theirs: a 14-point icon in the
// secondary label colour (or in its own colours), then the title in the 13-point regular font;
// a new appearance draws the icons again without waiting for the owner's next update.
TEST_F(PickerViews, ItemImagesAreIconTitlesThatFollowTheAppearance) {
  using O = settings::NativeRightAccessoryOption<int>;
  auto filled = O::item(1, "Filled");
  filled.inlineImage = "circle.fill";
  auto own = O::item(2, "Own");
  own.inlineImage = "circle.fill";
  own.preservesImageColors = true;
  QWidget window;
  window.setPalette(controlPalette(false));
  picker.widget()->setParent(&window);
  picker.update(inputs({filled, own, O::item(3, "Plain")}));
  auto actions = picker.widget()->menu()->actions();
  ASSERT_EQ(actions.size(), 3);
  auto centre = [](const QAction* a) { return a->icon().pixmap(QSize(14, 14), 2.0).toImage().pixelColor(14, 14); };
  EXPECT_EQ(actions[0]->text(), "Filled");
  EXPECT_EQ(actions[0]->font().pixelSize(), 13);
  EXPECT_EQ(actions[0]->font().weight(), QFont::Normal);
  EXPECT_EQ(actions[0]->icon().availableSizes().value(0), QSize(28, 28));
  EXPECT_EQ(centre(actions[0]).rgba(), appearance(controlPalette(false)).secondaryLabel.rgba());
  // The drawing's own colour (black) stays in both appearances.
  EXPECT_EQ(centre(actions[1]).rgb(), QColor(Qt::black).rgb());
  EXPECT_TRUE(actions[2]->icon().isNull());

  window.setPalette(controlPalette(true));
  actions = picker.widget()->menu()->actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(centre(actions[0]).rgba(), appearance(controlPalette(true)).secondaryLabel.rgba());
  EXPECT_EQ(centre(actions[1]).rgb(), QColor(Qt::black).rgb());
  EXPECT_EQ(*selection.writes, 0);
}

TEST_F(PickerViews, TheMenuOpensRightAlignedWithTheAccessoryAndOnScreen) {
  picker.update(inputs(options()));
  QWidget window;
  window.resize(400, 100);
  auto* popup = picker.widget();
  popup->setParent(&window);
  popup->setGeometry(0, 10, 100, 24);
  window.show();
  QRect visible = QGuiApplication::primaryScreen()->availableGeometry();
  // Near the left edge the menu would start left of the screen.
  window.move(visible.x(), visible.y() + 50);
  EXPECT_EQ(popup->menuLocation().x(), visible.x());
  window.move(visible.x() + 200, visible.y() + 50);
  QPoint chevronRight = popup->mapToGlobal(QPoint(popup->chevronButton()->geometry().right() + 1, 0));
  int menuWidth = popup->menu()->sizeHint().width();
  if (chevronRight.x() - menuWidth >= visible.x()) {
    EXPECT_EQ(popup->menuLocation().x(), chevronRight.x() - menuWidth);
  }
  EXPECT_EQ(popup->menuLocation().y(), popup->mapToGlobal(QPoint(0, popup->height())).y());
  popup->showMenu();
  EXPECT_TRUE(popup->menu()->isVisible());
  popup->menu()->hide();
  // The wheel title sits 8 from the left and leaves room for the gap and the accessory.
  EXPECT_EQ(popup->titleLabel()->geometry(), QRect(8, 4, 58, 16));
  EXPECT_EQ(popup->chevronButton()->geometry(), QRect(76, 4, 16, 16));
}

TEST_F(ControlViews, TrackingSliderCommitsAtReleaseWhenNotContinuous) {
  Stored<double> value(2);
  settings::NativeTrackingSlider::Inputs inputs{value.binding(), {0, 10}, 0.5, 5, false, true};
  TrackingSlider slider(inputs);
  slider.setSliderDown(true);
  slider.setSliderPosition(326);  // 3.26
  EXPECT_EQ(value.value(), 2) << "not continuous: nothing before the release";
  value.value() = 7;
  slider.update(inputs);
  EXPECT_EQ(slider.sliderPosition(), 326) << "the knob stays under the pointer";
  slider.setSliderDown(false);
  EXPECT_EQ(value.value(), 3.5);
  EXPECT_DOUBLE_EQ(slider.doubleValue(), 3.5) << "the knob settles on the step";

  inputs.isContinuous = true;
  TrackingSlider continuous(inputs);
  continuous.setSliderDown(true);
  continuous.setSliderPosition(800);
  EXPECT_EQ(value.value(), 8);
  continuous.setSliderDown(false);
}

TEST_F(ControlViews, StepSliderFollowsTheDragSnappedAndStepsByKeys) {
  Stored<double> width(1);
  StepSlider slider({width.binding(), {0, 10}, 1, "trackpad.options.previewBorderWidth"});
  EXPECT_EQ(slider.maximum(), 10) << "one step per tick: only tick values";
  EXPECT_EQ(slider.accessibleName().toStdString(), localizedString("trackpad.options.previewBorderWidth"));
  QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  QCoreApplication::sendEvent(&slider, &left);
  EXPECT_EQ(width.value(), 0);
  slider.setEnabled(false);
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QCoreApplication::sendEvent(&slider, &right);
  EXPECT_FALSE(slider.stepBy(+1));
  EXPECT_EQ(width.value(), 0);

  Stored<double> size(200);
  StepSlider free({size.binding(), {180, 360}, 2, "windowManagement.radialDiameter"});
  EXPECT_EQ(free.maximum(), 1000);
  free.setSliderDown(true);
  free.setSliderPosition(6);  // 181.08
  EXPECT_EQ(size.value(), 182);
  free.update(free.model().inputs());
  EXPECT_EQ(free.sliderPosition(), 6);
  free.setSliderDown(false);
  EXPECT_DOUBLE_EQ(free.doubleValue(), 181.98) << "the nearest position to 182";
  // The accessibility increment moves one step of the value.
  free.triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(size.value(), 184);
}

TEST_F(ControlViews, SheetSizeSyncResizesTheWindowOncePerTurn) {
  sim::SimulatedHost host;
  QDialog sheet;
  sheet.resize(100, 100);
  auto sync = settings::NativeSheetSizeSync::make(host.dispatch().mainQueue());
  sync->setWindow(sheetSizeSyncWindow(&sheet));
  sync->requestContentSize(300, 200.2);
  sync->requestContentSize(320, 240);
  EXPECT_EQ(sheet.size(), QSize(100, 100));
  host.advance(0);
  EXPECT_EQ(sheet.size(), QSize(320, 240));
}

TEST_F(ControlViews, TransitionControlShowsMillisecondsAndStoresSeconds) {
  Stored<double> duration(0.5);
  WindowTransitionControl control(duration.binding());
  EXPECT_EQ(control.valueLabel()->text().toStdString(), "300 ms");
  EXPECT_EQ(*duration.writes, 0);
  control.slider()->setSliderPosition(1000 * 250 / 300);
  EXPECT_NEAR(duration.value(), 0.25, 1e-9);
  EXPECT_EQ(control.valueLabel()->text().toStdString(), "250 ms");
  EXPECT_EQ(control.toolTip().toStdString(), localizedString("windowTransition.help"));
  EXPECT_EQ(control.width(), 160);
}

// The mapping editor's owner redraws the control inside each of its writes, handing it a new
// binding: a click on the track and a drag of the knob each store the new duration and show it.
TEST_F(ControlViews, TransitionControlWhoseOwnerRedrawsItInsideTheWriteKeepsWorking) {
  double seconds = 0.1;
  std::vector<std::string> writers;
  std::unique_ptr<WindowTransitionControl> control;
  std::function<settings::SettingBinding<double>()> binding = [&] {
    return settings::SettingBinding<double>{[&] { return seconds; },
                                            [&, name = std::string(40, 'w')](const double& v) {
                                              seconds = v;
                                              control->update(binding());  // the owner's redraw
                                              writers.push_back(name);
                                            }};
  };
  control = std::make_unique<WindowTransitionControl>(binding());
  control->show();
  QCoreApplication::processEvents();
  StepSlider* slider = control->slider();
  auto knobRect = [&] {
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.state |= QStyle::State_Horizontal;
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = option.sliderValue = slider->sliderPosition();
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
  };
  QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 4, knobRect().center().y()));
  QCoreApplication::processEvents();
  ASSERT_FALSE(writers.empty()) << "the click on the track moved nothing";
  EXPECT_GT(seconds, 0.1);
  const double afterClick = seconds;
  const QPoint knob = knobRect().center();
  QTest::mousePress(slider, Qt::LeftButton, {}, knob);
  for (int x = knob.x(); x > 4; x -= 12) QTest::mouseMove(slider, QPoint(x, knob.y()));
  QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(4, knob.y()));
  QCoreApplication::processEvents();
  EXPECT_LT(seconds, afterClick) << "the drag moved nothing";
  EXPECT_EQ(control->valueLabel()->text().toStdString(),
            settings::WindowTransitionControl::valueText(seconds));
  EXPECT_EQ(writers.front(), std::string(40, 'w'));
}

TEST_F(ControlViews, CheckboxRowToggleAndThresholdField) {
  Stored<bool> on(false);
  LabeledCheckbox row(new QLabel("Reverse"), 14, 6);
  row.resize(200, 20);
  row.update(on.binding(), true);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(150, 10), QPointF(150, 10), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(&row, &release);
  EXPECT_TRUE(on.value());
  row.checkbox()->click();
  EXPECT_FALSE(on.value());
  EXPECT_EQ(*on.writes, 2);
  EXPECT_EQ(row.accessibleName(), "Reverse");

  Stored<int64_t> threshold(10);
  ThresholdStepper stepper;
  stepper.resize(72, 24);
  settings::NativeThresholdStepper::Inputs inputs{threshold.binding(), 1, 50, "%", 1, true};
  stepper.update(inputs);
  EXPECT_EQ(stepper.field()->text(), "10%");
  EXPECT_TRUE(stepper.field()->alignment() & Qt::AlignLeft);
  stepper.field()->setText(" 80 ");
  Q_EMIT stepper.field()->editingFinished();
  EXPECT_EQ(threshold.value(), 50);
  EXPECT_EQ(stepper.field()->text(), "50%");
  stepper.update(inputs);
  stepper.upButton()->click();
  EXPECT_EQ(threshold.value(), 50) << "no wrap-around at the upper bound";
  stepper.downButton()->click();
  EXPECT_EQ(threshold.value(), 49);
  EXPECT_EQ(stepper.field()->text(), "49%");
  inputs.isEnabled = false;
  stepper.update(inputs);
  EXPECT_FALSE(stepper.field()->isEnabled());
  EXPECT_FALSE(stepper.upButton()->isEnabled());
}

}  // namespace
}  // namespace corvane::ui

namespace corvane::ui {
namespace {

TEST_F(ControlViews, ASheetWithAThresholdFieldOpensWithoutTheCaretInIt) {
  QDialog sheet;
  auto* stepper = new ThresholdStepper(&sheet);
  stepper->setGeometry(10, 10, 72, 24);
  Stored<int64_t> value(3);
  stepper->update({value.binding(), 1, 10, "", 1, true});
  sheet.open();  // the dialog gives its first field the focus
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_FALSE(stepper->field()->hasFocus());
  EXPECT_NE(sheet.focusWidget(), stepper->field());
  EXPECT_TRUE(stepper->field()->alignment() & Qt::AlignHCenter) << "a bare number is centred";
  sheet.close();
}

// The bulk menu: the clear entry asks first; confirming clears, a failed save raises the failure
// alert, and the menu leaving the screen withdraws an open confirmation without clearing.
TEST_F(ControlViews, BulkActionsMenuConfirmsClearsAndWithdraws) {
  QWidget window;
  window.setAttribute(Qt::WA_DontShowOnScreen);
  auto* menu = new MappingBulkActionsMenu(MappingBulkActions::Scope::chords, &window);
  int clears = 0;
  bool saves = true;
  menu->actions().count = 2;
  menu->actions().clear = [&] {
    ++clears;
    return saves;
  };
  std::vector<QDialog*> shown;
  menu->presentDialog = [&](QDialog* dialog) {
    shown.push_back(dialog);
    dialog->open();
  };
  window.show();
  auto chooseClear = [&] {
    menu->rebuildMenu();
    ASSERT_EQ(menu->menu()->actions().size(), 1);
    menu->menu()->actions()[0]->trigger();
  };
  auto press = [&](QDialog* dialog, const std::string& key) {
    for (auto* button : dialog->findChildren<QPushButton*>()) {
      if (button->text().toStdString() == localizedString(key)) button->click();
    }
  };
  chooseClear();
  ASSERT_EQ(shown.size(), 1u);
  press(shown[0], "mapping.bulkClear.confirm");
  EXPECT_EQ(clears, 1);

  saves = false;
  chooseClear();
  ASSERT_EQ(shown.size(), 2u);
  press(shown[1], "mapping.bulkClear.confirm");
  EXPECT_EQ(clears, 2);
  ASSERT_EQ(shown.size(), 3u) << "the failure alert";
  EXPECT_EQ(shown[2]->windowTitle().toStdString(), localizedString("mapping.bulkClear.failed"));
  press(shown[2], "common.ok");
  EXPECT_FALSE(menu->actions().saveFailed());

  chooseClear();
  ASSERT_TRUE(menu->confirmation());
  menu->hide();
  QCoreApplication::processEvents();
  EXPECT_FALSE(menu->actions().confirmsClear());
  EXPECT_EQ(clears, 2);
}

// The hover hint's label: after the pointer rests on the control, centred 30 points below it
// (or above), gone when the pointer leaves; clicks pass through it.
TEST_F(ControlViews, HoverHintShowsItsLabelBesideTheControl) {
  sim::SimulatedHost host;
  QWidget window;
  window.setAttribute(Qt::WA_DontShowOnScreen);
  window.resize(300, 200);
  auto* control = new QWidget(&window);
  control->setGeometry(100, 80, 40, 20);
  HoverHint below(control, host.dispatch().mainQueue(), "Add Application", HoverHintPlacement::below);
  std::vector<bool> told;
  below.onVisibilityChange = [&](bool visible) { told.push_back(visible); };
  window.show();
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(control, &enter);
  EXPECT_EQ(below.label(), nullptr);
  host.advance(HoverHintState::kShowDelay);
  ASSERT_NE(below.label(), nullptr);
  EXPECT_TRUE(below.label()->isVisible());
  EXPECT_TRUE(below.label()->testAttribute(Qt::WA_TransparentForMouseEvents));
  const QRect label = below.label()->geometry();
  EXPECT_EQ(label.height(), 24);
  EXPECT_EQ(label.center().x(), control->geometry().center().x());
  EXPECT_EQ(label.bottom(), control->geometry().bottom() + 30);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(control, &leave);
  EXPECT_EQ(below.label(), nullptr);
  EXPECT_EQ(told, (std::vector<bool>{true, false}));

  HoverHint above(control, host.dispatch().mainQueue(), "Remove", HoverHintPlacement::above);
  QCoreApplication::sendEvent(control, &enter);
  host.advance(HoverHintState::kShowDelay);
  ASSERT_NE(above.label(), nullptr);
  EXPECT_EQ(above.label()->geometry().top(), control->geometry().top() - 30);
}

// The hint's label casts a faint shadow of the label colour, 2 points down: the strip just under
// the label is darker, summed over its width, than the window further below it.
TEST_F(ControlViews, HoverHintLabelCastsAShadow) {
  sim::SimulatedHost host;
  QWidget window;
  window.setAttribute(Qt::WA_DontShowOnScreen);
  window.setPalette(standardPalette(false));
  window.setAutoFillBackground(true);
  window.resize(300, 200);
  auto* control = new QWidget(&window);
  control->setGeometry(100, 40, 40, 20);
  HoverHint hint(control, host.dispatch().mainQueue(), "Add Application", HoverHintPlacement::below);
  window.show();
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(control, &enter);
  host.advance(HoverHintState::kShowDelay);
  ASSERT_NE(hint.label(), nullptr);
  auto* transition = hint.label()->findChild<QVariantAnimation*>();
  ASSERT_NE(transition, nullptr);
  transition->setCurrentTime(transition->duration());
  QCoreApplication::processEvents();
  const QImage shot = window.grab().toImage();
  const QRect label = hint.label()->geometry();
  const int plain = shot.pixelColor(label.center().x(), label.bottom() + 14).lightness();
  int darkness = 0;
  for (int y = label.bottom() + 1; y <= label.bottom() + 4; ++y) {
    for (int x = label.left(); x <= label.right(); ++x) darkness += std::max(0, plain - shot.pixelColor(x, y).lightness());
  }
  EXPECT_GT(darkness, label.width() / 2) << "no shadow under the hint's label";
}

// The hint's label fades in over the 0.12 s of the hover fade; leaving, it fades out the same
// way and is gone once it has.
TEST_F(ControlViews, HoverHintLabelFadesInAndOut) {
  sim::SimulatedHost host;
  QWidget window;
  window.setAttribute(Qt::WA_DontShowOnScreen);
  window.setPalette(standardPalette(false));
  window.setAutoFillBackground(true);
  window.resize(300, 200);
  auto* control = new QWidget(&window);
  control->setGeometry(100, 40, 40, 20);
  HoverHint hint(control, host.dispatch().mainQueue(), "Add Application", HoverHintPlacement::below);
  window.show();
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(control, &enter);
  host.advance(HoverHintState::kShowDelay);
  QPointer<QWidget> label = hint.label();
  ASSERT_NE(label, nullptr);
  auto* transition = label->findChild<QVariantAnimation*>();
  ASSERT_NE(transition, nullptr) << "the label appears at once";
  EXPECT_EQ(transition->duration(), 120);
  // How far the label's text shows: the darkest point over the label against the window.
  auto ink = [&] {
    const QImage shot = window.grab().toImage();
    const QRect r = label->geometry();
    const int plain = shot.pixelColor(r.left() - 4, r.center().y()).lightness();
    int darkest = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      for (int x = r.left(); x <= r.right(); ++x) darkest = std::max(darkest, plain - shot.pixelColor(x, y).lightness());
    }
    return darkest;
  };
  transition->setCurrentTime(0);
  const int start = ink();
  transition->setCurrentTime(30);
  const int early = ink();
  transition->setCurrentTime(120);
  const int full = ink();
  EXPECT_LT(start, 8) << "the label does not start faded out";
  EXPECT_GT(early, start);
  EXPECT_LT(early, full);

  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(control, &leave);
  EXPECT_EQ(hint.label(), nullptr);
  ASSERT_FALSE(label.isNull()) << "the label goes without fading out";
  transition->setCurrentTime(60);
  EXPECT_GT(ink(), 0);
  EXPECT_LT(ink(), full);
  transition->setCurrentTime(120);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(label.isNull()) << "the label stays once it has faded out";
}

// The application controls: 58 by 22; the running menu adds by bundle; Clear asks first and
// only its destructive button clears; Add runs the page's own way.
TEST_F(ControlViews, ApplicationControlsAddDeleteAndClearAfterConfirming) {
  sim::SimulatedHost host;
  QWidget window;
  window.setAttribute(Qt::WA_DontShowOnScreen);
  InlineApplicationManagement::Inputs inputs;
  std::vector<std::filesystem::path> added;
  int manual = 0, clears = 0;
  inputs.addRunningApplication = [&](const std::filesystem::path& bundle) { added.push_back(bundle); };
  inputs.addManually = [&] { ++manual; };
  inputs.clearAll = [&] { ++clears; };
  inputs.canClearAll = true;
  inputs.clearConfirmationTitleKey = "mapping.bulkClear.title";
  inputs.clearConfirmationMessageKey = "mapping.bulkClear.failed";
  auto* controls = new InlineApplicationManagementControls(host.dispatch().mainQueue(), inputs, &window);
  controls->runningApplications = [] {
    return std::vector<InlineApplicationManagement::Application>{{"Atlas", "/Applications/Atlas.app"}};
  };
  window.show();
  EXPECT_EQ(controls->size(), QSize(58, 22));
  QMenu* running = controls->runningMenu();
  ASSERT_EQ(running->actions().size(), 1);
  running->actions()[0]->trigger();
  EXPECT_EQ(added, std::vector<std::filesystem::path>{"/Applications/Atlas.app"});
  controls->addButton()->click();
  EXPECT_EQ(manual, 1);

  QMenu* more = controls->moreMenu();
  ASSERT_EQ(more->actions().size(), 2);
  EXPECT_FALSE(more->actions()[0]->isEnabled()) << "nothing selected to delete";
  more->actions()[1]->trigger();
  ASSERT_NE(controls->confirmation(), nullptr);
  for (auto* button : controls->confirmation()->findChildren<QPushButton*>()) {
    if (button->text().toStdString() == localizedString("common.cancel")) button->click();
  }
  EXPECT_EQ(clears, 0);
  QCoreApplication::processEvents();
  controls->moreMenu()->actions()[1]->trigger();
  ASSERT_NE(controls->confirmation(), nullptr);
  for (auto* button : controls->confirmation()->findChildren<QPushButton*>()) {
    if (button->text().toStdString() == localizedString("applicationControls.clear")) button->click();
  }
  EXPECT_EQ(clears, 1);
}

// The running applications' menu shows each application's own icon before its name, in its own
// colours; an application without one gets none.
TEST_F(ControlViews, TheRunningApplicationsMenuShowsTheirIcons) {
  QWidget window;
  window.setAttribute(Qt::WA_DontShowOnScreen);
  auto* controls = new InlineApplicationManagementControls(InlineApplicationManagement::Inputs(), &window);
  platform::Image blue{32, 32, {}};
  for (int i = 0; i < 32 * 32; ++i) blue.rgba.insert(blue.rgba.end(), {20, 90, 230, 255});
  controls->runningApplications = [blue] {
    return std::vector<InlineApplicationManagement::Application>{{"Atlas", "/Applications/Atlas.app", blue},
                                                                 {"Writer", "/Applications/Writer.app"}};
  };
  window.show();
  const QList<QAction*> items = controls->runningMenu()->actions();
  ASSERT_EQ(items.size(), 2);
  ASSERT_FALSE(items[0]->icon().isNull()) << "no icon beside the application";
  const QColor centre = items[0]->icon().pixmap(QSize(16, 16)).toImage().pixelColor(8, 8);
  EXPECT_EQ(centre.name().toStdString(), "#145ae6") << "in its own colours";
  EXPECT_TRUE(items[1]->icon().isNull());
}

// The three symbols are template images drawn 16 points square: the running applications' menu
// in the secondary label colour, add and More in the label colour at half opacity. In either
// appearance their drawn pixels take the appearance's text colour (not the drawing's own black),
// also after the appearance changes.
TEST_F(ControlViews, ApplicationControlsTintTheirSymbolsWithTheLabelColours) {
  QWidget window;
  window.setAttribute(Qt::WA_DontShowOnScreen);
  auto* controls = new InlineApplicationManagementControls(InlineApplicationManagement::Inputs(), &window);
  window.show();
  struct Case {
    QToolButton* button;
    double opacity;
  };
  const std::vector<Case> cases{
      {controls->runningButton(), 0.55}, {controls->addButton(), 0.5}, {controls->moreButton(), 0.5}};
  for (bool dark : {true, false}) {
    window.setPalette(controlPalette(dark));
    QCoreApplication::processEvents();
    const QColor text = window.palette().color(QPalette::WindowText);
    for (const Case& c : cases) {
      const std::string name = c.button->accessibleName().toStdString() + (dark ? " (dark)" : " (light)");
      EXPECT_EQ(c.button->iconSize(), QSize(16, 16)) << name;
      ASSERT_FALSE(c.button->icon().isNull()) << name;
      const QImage icon = c.button->icon().pixmap(QSize(16, 16), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
      ASSERT_EQ(icon.size(), QSize(32, 32)) << name << ": drawn at 16 points";
      int peak = 0;
      for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) peak = std::max(peak, icon.pixelColor(x, y).alpha());
      }
      EXPECT_NEAR(peak, c.opacity * 255, 3) << name;
      int drawn = 0;
      for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
          const QColor colour = icon.pixelColor(x, y);
          if (colour.alpha() < peak - 2) continue;
          ++drawn;
          ASSERT_NEAR(colour.red(), text.red(), 3) << name << " at " << x << "," << y;
          ASSERT_NEAR(colour.green(), text.green(), 3) << name << " at " << x << "," << y;
          ASSERT_NEAR(colour.blue(), text.blue(), 3) << name << " at " << x << "," << y;
        }
      }
      EXPECT_GT(drawn, 0) << name << ": nothing drawn";
    }
  }
}

}  // namespace
}  // namespace corvane::ui
