// Model headers first: Qt's keywords would clash with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/app/pages/PagesTestSupport.h"
#include "platform/sim/TemporaryFolder.h"
#include "core/foundation/Localization.h"
#include "tests/support/FixedWindow.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SourceDir.h"
#include "tests/support/UiTestApplication.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/HoverFade.h"
#include "ui/controls/InlineApplicationManagementControls.h"
#include "ui/controls/TrackpadOptionsPopoverButton.h"
#include "ui/controls/ApplicationChooserDialog.h"
#include "ui/pages/CursorSettingsPageView.h"
#include "ui/pages/SmartWheelSettingsSheet.h"
#include "ui/pages/ThumbWheelQuickPresetsView.h"
#include "ui/pages/WheelSettingsPageView.h"
#include "ui/profile/PlaceholderMappingEditorFactory.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEnterEvent>
#include <QFontInfo>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

namespace corvane::pages_test {
namespace {

QApplication& pagesApplication() { return test_ui::uiTestApplication("tests_ui_pages", true); }

// Every shown text is a looked-up text (never a key) and every child lies inside its parent.
void expectReadable(QWidget& root) {
  for (QWidget* w : root.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&root) || w->isWindow()) continue;
    QString text;
    if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
    for (const QString& line : text.split('\n')) {
      EXPECT_FALSE(titles_test::looksLikeRawKey(line.toStdString())) << line.toStdString();
    }
    QWidget* parent = w->parentWidget();
    const bool scrolled = parent && qobject_cast<QAbstractScrollArea*>(parent->parentWidget());
    if (parent && parent != &root && !scrolled && !parent->isWindow()) {
      EXPECT_TRUE(parent->rect().contains(w->geometry()))
          << w->metaObject()->className() << " " << w->objectName().toStdString() << " at " << w->geometry().x()
          << "," << w->geometry().y() << " " << w->width() << "x" << w->height() << " outside "
          << parent->metaObject()->className() << " " << parent->width() << "x" << parent->height();
    }
  }
}

void expectMatchesGolden(const QImage& sheet, const std::string& name) {
  test_support::expectMatchesGoldenImage(
      sheet, std::filesystem::path(CORVANE_SOURCE_DIR) / "tests" / "ui" / "pages" / "golden" / (name + ".png"));
}

void prepare(QWidget& w, bool dark) {
  w.setPalette(ui::controlPalette(dark));
  w.setAutoFillBackground(true);
  w.show();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
}

// Cells of one size, light on the left and dark on the right, one row per case.
class ContactSheet {
 public:
  ContactSheet(int cellWidth, int cellHeight, int rows)
      : cellW_(cellWidth + 12), cellH_(cellHeight + 12), image_(2 * cellW_, rows * cellH_, QImage::Format_ARGB32_Premultiplied) {
    image_.fill(QColor(128, 128, 128));
  }
  void draw(QWidget& w, int row, bool dark, QPoint offset = {}) {
    QPainter painter(&image_);
    w.render(&painter, QPoint((dark ? cellW_ : 0) + 6, row * cellH_ + 6) + offset);
  }
  // Only `crop` of the widget, at the cell's corner.
  void draw(QWidget& w, int row, bool dark, const QRect& crop) {
    QPainter painter(&image_);
    w.render(&painter, QPoint((dark ? cellW_ : 0) + 6, row * cellH_ + 6), QRegion(crop));
  }
  const QImage& image() const { return image_; }

 private:
  int cellW_;
  int cellH_;
  QImage image_;
};

class PageViews : public PagesTest {
 protected:
  void SetUp() override { pagesApplication(); }
};

void hover(QWidget* widget, bool inside) {
  if (inside) {
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QCoreApplication::sendEvent(widget, &enter);
  } else {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
  }
}

// Jumps a hover animation to its end, as a person would see it once it has run.
void settle(ui::HoverFade& fade) {
  fade.animation()->setCurrentTime(fade.animation()->duration());
  QCoreApplication::processEvents();
}

// ----- wheel page -----

TEST_F(PageViews, WheelPagesRenderAsReviewed) {
  DeviceIdentity hidpp = hidppMouse();
  hidpp.thumbWheelDirectionCalibration = ThumbWheelDirectionCalibration::rawLeftIsPhysicalLeft;
  const auto receiver = receiverDevices();
  MouseMapping copy;
  copy.id = Uuid::fromCounter(1);
  copy.trigger = MouseTrigger(102, ModifierSet{});
  copy.action = MappingAction::keyboardShortcut(ShortcutSpec(8, ModifierSet::command, "C"));
  start({plainMouse(), hidpp, receiver[0], receiver[1]}, {copy});
  monitor_.statuses[hidpp.id()] = readyWheel();
  monitor_.statuses[receiver[0].id()] = HardwareWheelStatus::checking();
  monitor_.active = WheelInputDirection::verticalDown;
  monitor_.lastEvent = PagesWheelEvent{hidpp.id(), WheelInputDirection::verticalDown};
  ui::PlaceholderMappingEditorFactory editors;
  struct Shot {
    DeviceIdentity device;
    Uuid profile;
  };
  const std::vector<Shot> shots{{plainMouse(), kGlobalID}, {hidpp, kGlobalID}, {receiver[0], kGlobalID},
                                {receiver[1], kAppID}};
  ContactSheet sheet(ui::WheelSettingsPageView::kWidth, ui::WheelSettingsPageView::kHeight, int(shots.size()));
  for (size_t row = 0; row < shots.size(); ++row) {
    for (bool dark : {false, true}) {
      ui::WheelSettingsPageView view(*store_, monitor_, stored(shots[row].profile), shots[row].device, editors,
                                     host_.dispatch().mainQueue());
      prepare(view, dark);
      expectReadable(view);
      sheet.draw(view, int(row), dark);
    }
  }
  expectMatchesGolden(sheet.image(), "wheel-pages");
}

// The four direction cards, 66 high and 15.75 apart under the 32-point header: each top is the
// exact place rounded, so the last card does not creep up by the fractions left out.
TEST_F(PageViews, TheDirectionCardsStandAQuarterPointSpacingApart) {
  start({hidppMouse()});
  ui::PlaceholderMappingEditorFactory editors;
  ui::WheelSettingsPageView view(*store_, monitor_, stored(kGlobalID), hidppMouse(), editors,
                                 host_.dispatch().mainQueue());
  prepare(view, false);
  const std::pair<WheelInputDirection, int> tops[] = {{WheelInputDirection::verticalUp, 42},
                                                      {WheelInputDirection::verticalDown, 124},
                                                      {WheelInputDirection::horizontalLeft, 206},
                                                      {WheelInputDirection::horizontalRight, 287}};
  for (const auto& [direction, top] : tops) {
    ASSERT_NE(view.card(direction), nullptr);
    EXPECT_EQ(view.card(direction)->geometry(), QRect(12, top, 197, 66)) << rawValue(direction);
  }
}

// A direction card under the pointer is filled with the label colour at 6 %: a grey a little
// darker (light) or lighter (dark) than the card at rest, not the accent's tint.
TEST_F(PageViews, ADirectionCardUnderThePointerTakesTheLabelColour) {
  start({hidppMouse()});
  ui::PlaceholderMappingEditorFactory editors;
  for (bool dark : {false, true}) {
    ui::WheelSettingsPageView view(*store_, monitor_, stored(kGlobalID), hidppMouse(), editors,
                                   host_.dispatch().mainQueue());
    prepare(view, dark);
    ui::AssignmentCardView* card = view.card(WheelInputDirection::verticalUp);
    ASSERT_TRUE(card);
    auto pixel = [&] {
      QImage image(card->size(), QImage::Format_ARGB32_Premultiplied);
      image.fill(view.palette().color(QPalette::Window));
      QPainter painter(&image);
      card->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
      painter.end();
      return image.pixelColor(card->width() - 40, 5);  // above the chevron, clear of every text
    };
    const QColor background = view.palette().color(QPalette::Window);
    hover(card, true);
    settle(*card->hoverFade());
    const QColor hovered = pixel();
    const QColor label = view.palette().color(QPalette::WindowText);
    auto expected = [&](int backgroundChannel, int labelChannel) {
      return qRound(backgroundChannel * 0.94 + labelChannel * 0.06);
    };
    EXPECT_NEAR(hovered.red(), expected(background.red(), label.red()), 2) << dark;
    EXPECT_NEAR(hovered.green(), expected(background.green(), label.green()), 2) << dark;
    EXPECT_NEAR(hovered.blue(), expected(background.blue(), label.blue()), 2) << "no accent tint: " << dark;
  }
}

// A direction card's badge is its arrow in the 16-point bold font, white on the accent: as tall
// as a 16-point arrow draws, not a 12-point one.
TEST_F(PageViews, ADirectionCardsArrowIsSixteenPointsBold) {
  start({hidppMouse()});
  ui::PlaceholderMappingEditorFactory editors;
  ui::WheelSettingsPageView view(*store_, monitor_, stored(kGlobalID), hidppMouse(), editors,
                                 host_.dispatch().mainQueue());
  prepare(view, false);
  ui::AssignmentCardView* card = view.card(WheelInputDirection::verticalUp);
  ASSERT_TRUE(card);
  QImage image(card->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::black);
  QPainter painter(&image);
  card->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  painter.end();
  // The white ink inside the 38-point badge.
  const QRect badge(10, (card->height() - 38) / 2, 38, 38);
  int topInk = badge.bottom(), bottomInk = badge.top();
  for (int y = badge.top(); y <= badge.bottom(); ++y) {
    for (int x = badge.left(); x <= badge.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() > 200 && c.green() > 200 && c.blue() > 200) {
        topInk = std::min(topInk, y);
        bottomInk = std::max(bottomInk, y);
      }
    }
  }
  QFont bold = ui::controlFont(16, QFont::Bold);
  const QRect arrow = QFontMetrics(bold).tightBoundingRect(QStringLiteral("\u2191"));
  EXPECT_NEAR(bottomInk - topInk + 1, arrow.height(), 1);
}

// With a calibration stored, the recalibrate button shows the resources' own
// "ThumbWheelRecalibrate" picture (the arrows' symbol stands in only when it is missing).
TEST_F(PageViews, TheRecalibrateButtonShowsItsOwnPicture) {
  DeviceIdentity calibrated = hidppMouse();
  calibrated.thumbWheelDirectionCalibration = ThumbWheelDirectionCalibration::rawLeftIsPhysicalLeft;
  start({calibrated});
  ui::PlaceholderMappingEditorFactory editors;
  ui::WheelSettingsPageView view(*store_, monitor_, stored(kGlobalID), calibrated, editors,
                                 host_.dispatch().mainQueue());
  prepare(view, false);
  QAbstractButton* button = view.calibrationButton();
  ASSERT_TRUE(button);
  ASSERT_EQ(view.page().calibrationButton(), pages::WheelSettingsPage::CalibrationButton::recalibrate);
  const QImage shown = button->icon().pixmap(QSize(12, 12)).toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(shown.isNull());
  auto coverageDifference = [&shown](const std::filesystem::path& file) {
    QSvgRenderer renderer(QString::fromStdString(file.string()));
    QImage drawn(shown.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(shown.size())));
    painter.end();
    const QImage own = drawn.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int y = 0; y < own.height(); ++y) {
      for (int x = 0; x < own.width(); ++x) sum += std::abs(qAlpha(own.pixel(x, y)) - qAlpha(shown.pixel(x, y))) / 255.0;
    }
    return sum / (own.width() * own.height());
  };
  const std::filesystem::path resources = std::filesystem::path(CORVANE_SOURCE_DIR) / "resources";
  const double own = coverageDifference(resources / "ThumbWheelRecalibrate.svg");
  const double arrows = coverageDifference(resources / "symbols" / "arrow.counterclockwise.svg");
  EXPECT_LT(own, 0.06) << "against the arrows: " << arrows;
  EXPECT_GT(arrows, 0.15);
}

TEST_F(PageViews, TheCalibrationAlertFollowsTheFlowAndEscapeCancelsIt) {
  start({hidppMouse()});
  ui::PlaceholderMappingEditorFactory editors;
  ui::WheelSettingsPageView view(*store_, monitor_, stored(kGlobalID), hidppMouse(), editors,
                                 host_.dispatch().mainQueue());
  prepare(view, false);
  ASSERT_TRUE(view.calibrationButton());
  QTest::mouseClick(view.calibrationButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_TRUE(view.calibrationAlert()->isVisible());
  EXPECT_EQ(test_support::resizableWindow(*view.calibrationAlert()), std::nullopt);
  EXPECT_EQ(monitor_.calibrating, hidppMouse().id());
  monitor_.calibrationObserver(ThumbWheelCalibrationObservationValue{hidppMouse().id(), WheelInputDirection::horizontalLeft, 1});
  QCoreApplication::processEvents();
  EXPECT_EQ(view.page().thumbWheelCalibrationStep(), pages::ThumbWheelCalibrationStep::physicalRight);
  QTest::keyClick(view.calibrationAlert(), Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_FALSE(view.calibrationAlert()->isVisible());
  EXPECT_FALSE(monitor_.calibrating);
  EXPECT_FALSE(storedDevice(hidppMouse().id()).thumbWheelDirectionCalibration);
  // A card opens the editor sheet; closing it leaves the configuration as it was.
  const auto before = store_->configuration();
  QTest::mouseClick(view.card(WheelInputDirection::verticalUp), Qt::LeftButton, {}, QPoint(60, 20));
  QCoreApplication::processEvents();
  ASSERT_TRUE(view.editorSheet());
  view.editorSheet()->reject();
  QCoreApplication::processEvents();
  EXPECT_FALSE(view.page().editingMapping());
  EXPECT_EQ(store_->configuration(), before);
}

TEST_F(PageViews, TheCalibrationAlertWaitsForTheWindowsOtherSheet) {
  start({hidppMouse()});
  ui::PlaceholderMappingEditorFactory editors;
  SheetRequestQueue sheets;
  sheets.request("other", [] {});
  ui::WheelSettingsPageView view(*store_, monitor_, stored(kGlobalID), hidppMouse(), editors,
                                 host_.dispatch().mainQueue(), nullptr, &sheets);
  prepare(view, false);
  view.page().startCalibration();
  QCoreApplication::processEvents();
  EXPECT_FALSE(view.calibrationAlert()->isVisible());
  EXPECT_EQ(monitor_.calibrating, hidppMouse().id());
  sheets.sheetEnded();
  QCoreApplication::processEvents();
  ASSERT_TRUE(view.calibrationAlert()->isVisible());
  // Completing the flow ends the alert and frees the queue.
  for (auto raw : {WheelInputDirection::horizontalRight, WheelInputDirection::horizontalLeft}) {
    monitor_.calibrationObserver(ThumbWheelCalibrationObservationValue{hidppMouse().id(), raw, uint64_t(raw)});
  }
  QCoreApplication::processEvents();
  EXPECT_FALSE(view.calibrationAlert()->isVisible());
  EXPECT_FALSE(sheets.isShowing());
  EXPECT_EQ(storedDevice(hidppMouse().id()).thumbWheelDirectionCalibration,
            ThumbWheelDirectionCalibration::rawRightIsPhysicalLeft);
}

// ----- sheets, popovers and panels -----

TEST_F(PageViews, SheetsAndPopoversRenderAsReviewed) {
  const auto receiver = receiverDevices();
  start({plainMouse(), hidppMouse(), receiver[0], receiver[1]});
  const std::string id = hidppMouse().id();
  ContactSheet sheet(480, 340, 9);
  for (bool dark : {false, true}) {
    int row = 0;
    // The hardware wheel sheet, as its presenter shows it over a window.
    QWidget window;
    window.resize(600, 400);
    window.setPalette(ui::controlPalette(dark));
    const std::vector<std::function<void(pages::HardwareWheelSheet&)>> sheets{
        // A plain mouse that cannot switch (the mode left to it), and a receiver's mouse being read.
        [&](pages::HardwareWheelSheet&) {},
        [&](pages::HardwareWheelSheet&) {},
        // Ratchet after a failed read with a threshold below the slider's range.
        [&](pages::HardwareWheelSheet& m) {
          m.chooseMode(HardwareWheelModePreference::ratchet);
          m.setThreshold(7);
        },
        // Ratchet on a ready mouse, SmartShift on, the pointer over free spin.
        [&](pages::HardwareWheelSheet& m) {
          m.chooseMode(HardwareWheelModePreference::ratchet);
          m.setSmartShift(true);
        },
        // An application profile: no status line, everything dimmed.
        [&](pages::HardwareWheelSheet& m) { m.chooseMode(HardwareWheelModePreference::ratchet); },
    };
    monitor_.statuses[plainMouse().id()] = HardwareWheelStatus::unsupported();
    monitor_.statuses[receiver[1].id()] = HardwareWheelStatus::checking();
    for (size_t i = 0; i < sheets.size(); ++i) {
      monitor_.statuses[id] = i == 2 ? HardwareWheelStatus::readFailed() : readyWheel();
      const DeviceIdentity device = i == 0 ? plainMouse() : i == 1 ? receiver[1] : hidppMouse();
      ui::SmartWheelSettingsSheetPresenter presenter(*store_, monitor_, host_.dispatch().mainQueue(),
                                                        Uuid::fromCounter(600 + i), &window);
      auto presented = std::make_shared<bool>(true);
      presenter.update(settings::SettingBinding<bool>::stored(presented), stored(i == 4 ? kAppID : kGlobalID), device);
      ASSERT_TRUE(presenter.sheet());
      auto& model = presenter.sheet()->model();
      sheets[i](model);
      if (i == 3) {
        auto* freeSpin = presenter.sheet()->modeSegment(HardwareWheelModePreference::freeSpin);
        hover(freeSpin, true);
        EXPECT_EQ(model.hoveredMode(), HardwareWheelModePreference::freeSpin);
        EXPECT_EQ(freeSpin->hoverFade().animation()->duration(), 100);
        settle(freeSpin->hoverFade());
      }
      host_.advance(0);  // the size the content reported
      auto* shown = presenter.sheetWindow();
      shown->setPalette(ui::controlPalette(dark));
      QCoreApplication::processEvents();
      EXPECT_EQ(shown->size(), QSize(480, int(model.contentHeight()))) << i;
      expectReadable(*shown);
      sheet.draw(*shown, row++, dark);
    }
    // The ratchet popover with SmartShift on, and off with the device disconnected.
    monitor_.statuses[id] = readyWheel();
    auto commit = [this, id](const HardwareWheelSettings& s) { store_->setHardwareWheelSettings(s, id); };
    ui::RatchetSettingsPopoverView on(*store_, monitor_, hidppMouse(), commit);
    prepare(on, dark);
    expectReadable(on);
    sheet.draw(on, row++, dark);
    store_->setHardwareWheelSettings({HardwareWheelModePreference::freeSpin, false, 20, true}, id);
    monitor_.statuses[id] = HardwareWheelStatus::disconnected();
    ui::RatchetSettingsPopoverView off(*store_, monitor_, hidppMouse(), commit);
    prepare(off, dark);
    expectReadable(off);
    sheet.draw(off, row++, dark);
    store_->setHardwareWheelSettings({HardwareWheelModePreference::ratchet, true, 20, true}, id);
    // The wheel speeds.
    auto vertical = std::make_shared<double>(1.0);
    auto horizontal = std::make_shared<double>(1.37);
    ui::AdvancedWheelSpeedsView speeds(settings::SettingBinding<double>::stored(vertical),
                                       settings::SettingBinding<double>::stored(horizontal));
    prepare(speeds, dark);
    expectReadable(speeds);
    sheet.draw(speeds, row++, dark);
    // The thumb-wheel presets with the shortcut line.
    pages::ThumbWheelQuickPresetsPanel::Inputs in;
    in.draft.apply(ThumbWheelQuickPreset::keyboardShortcut);
    in.draft.setShortcut(ShortcutSpec(8, ModifierSet::command, "C"), WheelInputDirection::horizontalLeft);
    in.isActionSupported = [](const MappingAction& a) { return a != MappingAction::noAction(); };
    ui::ThumbWheelQuickPresetsView presets(host_, in);
    prepare(presets, dark);
    expectReadable(presets);
    sheet.draw(presets, row++, dark);
  }
  expectMatchesGolden(sheet.image(), "wheel-sheets");
}

// With SmartShift off, a click anywhere in a manual-mode row of the ratchet popover (its label,
// its free space) chooses that row's mode; while the wheel is not ready the rows do nothing.
TEST_F(PageViews, AClickAnywhereInAManualModeRowChoosesItsMode) {
  start({hidppMouse()});
  const std::string id = hidppMouse().id();
  monitor_.statuses[id] = readyWheel(HardwareWheelMode::ratchet, false);
  store_->setHardwareWheelSettings({HardwareWheelModePreference::ratchet, false, 20, true}, id);
  std::vector<HardwareWheelSettings> commits;
  auto commit = [this, id, &commits](const HardwareWheelSettings& s) {
    commits.push_back(s);
    store_->setHardwareWheelSettings(s, id);
  };
  ui::RatchetSettingsPopoverView popover(*store_, monitor_, hidppMouse(), commit);
  prepare(popover, false);
  auto label = [&](const char* key) -> QLabel* {
    for (auto* l : popover.manualModeArea()->findChildren<QLabel*>()) {
      if (l->text() == ui::localizedQt(key)) return l;
    }
    return nullptr;
  };
  QLabel* freeSpin = label("wheel.hardware.mode.freeSpin");
  ASSERT_TRUE(freeSpin && freeSpin->isVisible());
  QTest::mouseClick(freeSpin, Qt::LeftButton);
  ASSERT_EQ(commits.size(), 1u);
  EXPECT_EQ(commits[0], (HardwareWheelSettings{HardwareWheelModePreference::freeSpin, false, 20, true}));
  // The free space at the row's end.
  QWidget* ratchetRow = label("wheel.ratchet.manual")->parentWidget();
  QTest::mouseClick(ratchetRow, Qt::LeftButton, {}, QPoint(ratchetRow->width() - 4, ratchetRow->height() / 2));
  ASSERT_EQ(commits.size(), 2u);
  EXPECT_EQ(commits[1].preferredMode, HardwareWheelModePreference::ratchet);
  // Not ready: the rows are disabled and a click chooses nothing.
  monitor_.statuses[id] = HardwareWheelStatus::checking();
  popover.refresh();
  QTest::mouseClick(label("wheel.hardware.mode.freeSpin"), Qt::LeftButton);
  EXPECT_EQ(commits.size(), 2u);
}

// The ratchet popover top to bottom: the 24-point title row, the description, the status row (4
// points under the description, only with a status) and, 10 points under what stands above it,
// the 72-point area of the sensitivity or the manual mode.
TEST_F(PageViews, TheRatchetPopoversRowsStandAsLaidOut) {
  start({hidppMouse()});
  const std::string id = hidppMouse().id();
  auto commit = [](const HardwareWheelSettings&) {};
  auto top = [](QWidget& root, QWidget* w) { return w->mapTo(&root, QPoint(0, 0)).y(); };
  auto bottom = [&](QWidget& root, QWidget* w) { return top(root, w) + w->height(); };

  monitor_.statuses[id] = readyWheel();
  ui::RatchetSettingsPopoverView on(*store_, monitor_, hidppMouse(), commit);
  prepare(on, false);
  QWidget* title = on.findChild<QWidget*>("wheel.ratchet.titleRow");
  QWidget* detail = on.findChild<QWidget*>("wheel.ratchet.detail");
  ASSERT_TRUE(title && detail);
  EXPECT_EQ(title->geometry(), QRect(20, 20, 278, 24));
  EXPECT_EQ(on.smartShiftSwitch()->mapTo(&on, QPoint(0, 0)), QPoint(318 - 20 - 36, 24));
  EXPECT_EQ(top(on, detail), 44);
  EXPECT_FALSE(on.statusRow()->isVisible());
  EXPECT_EQ(top(on, on.sensitivityArea()), bottom(on, detail) + 10);
  EXPECT_EQ(on.sensitivityArea()->height(), 72);

  store_->setHardwareWheelSettings({HardwareWheelModePreference::freeSpin, false, 20, true}, id);
  monitor_.statuses[id] = HardwareWheelStatus::readFailed();
  ui::RatchetSettingsPopoverView failed(*store_, monitor_, hidppMouse(), commit);
  prepare(failed, false);
  ASSERT_TRUE(failed.statusRow()->isVisible());
  QWidget* failedDetail = failed.findChild<QWidget*>("wheel.ratchet.detail");
  EXPECT_EQ(top(failed, failed.statusRow()), bottom(failed, failedDetail));
  EXPECT_GE(top(failed, failed.retryButton()), bottom(failed, failedDetail) + 4);
  EXPECT_GE(failed.statusRow()->height(), 4 + 24);
  EXPECT_EQ(failed.retryButton()->mapTo(&failed, QPoint(failed.retryButton()->width(), 0)).x(), 318 - 20);
  EXPECT_EQ(top(failed, failed.manualModeArea()), bottom(failed, failed.statusRow()) + 10);
}

// The wheel page's ratchet entry opens the ratchet popover, whose controls write the mouse's
// hardware wheel settings in every opening: each opening makes its content anew (the last one's
// goes with its popover), the page redraws the one shown, and the manual mode to return to
// when SmartShift is turned off is kept from one opening to the next.
TEST_F(PageViews, TheRatchetPopoverWritesItsSettingsInEveryOpening) {
  start({hidppMouse()});
  const std::string id = hidppMouse().id();
  monitor_.statuses[id] = readyWheel(HardwareWheelMode::freeSpin, false);
  ui::PlaceholderMappingEditorFactory editors;
  ui::WheelSettingsPageView view(*store_, monitor_, stored(kGlobalID), hidppMouse(), editors,
                                 host_.dispatch().mainQueue());
  prepare(view, false);
  ui::TrackpadOptionsPopoverButton* entry = view.panel()->ratchetEntry();
  ASSERT_TRUE(entry->isVisible());
  EXPECT_EQ(view.ratchet(), nullptr);
  auto open = [&]() -> ui::RatchetSettingsPopoverView* {
    QTest::mouseClick(entry, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.panel()->model().showingRatchet);
    if (!entry->isShown() || !view.ratchet()) return nullptr;
    EXPECT_EQ(view.ratchet()->window(), entry->popover());
    EXPECT_TRUE(view.ratchet()->isVisible());
    return view.ratchet();
  };
  auto toggleSmartShift = [&](ui::RatchetSettingsPopoverView& popover) {
    ASSERT_TRUE(popover.smartShiftSwitch()->isEnabled());
    QTest::mouseClick(popover.smartShiftSwitch(), Qt::LeftButton);
    QCoreApplication::processEvents();  // the page redraws
  };
  using Mode = HardwareWheelModePreference;

  ui::RatchetSettingsPopoverView* first = open();
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->smartShiftSwitch()->isChecked());
  toggleSmartShift(*first);
  EXPECT_EQ(storedDevice(id).hardwareWheelSettings, (HardwareWheelSettings{Mode::ratchet, true, 20, true}));
  EXPECT_TRUE(first->smartShiftSwitch()->isChecked());
  // Escape dismisses it.
  QTest::keyClick(entry->popover(), Qt::Key_Escape);
  QCoreApplication::processEvents();
  EXPECT_FALSE(entry->isShown());
  EXPECT_FALSE(view.panel()->model().showingRatchet);

  const QPointer<ui::RatchetSettingsPopoverView> last(first);
  ui::RatchetSettingsPopoverView* second = open();
  ASSERT_TRUE(second);
  EXPECT_FALSE(last) << "the last opening's content went with its popover";
  EXPECT_TRUE(second->smartShiftSwitch()->isChecked());
  toggleSmartShift(*second);
  EXPECT_EQ(storedDevice(id).hardwareWheelSettings, (HardwareWheelSettings{Mode::freeSpin, false, 20, true}))
      << "back to free spin, the mode before SmartShift";
  EXPECT_TRUE(second->manualModeArea()->isVisible());
  // A change from elsewhere shows in the open popover.
  store_->setHardwareWheelSettings({Mode::ratchet, true, 20, true}, id);
  QCoreApplication::processEvents();
  EXPECT_TRUE(second->smartShiftSwitch()->isChecked());
  // Closed by its entry; the page goes on redrawing with no content to redraw.
  QTest::mouseClick(entry, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_FALSE(entry->isShown());
  store_->setHardwareWheelSettings({Mode::freeSpin, false, 20, true}, id);
  QCoreApplication::processEvents();
  EXPECT_FALSE(view.panel()->model().showingRatchet);
}

// The ratchet popover holds its content whole as it opens and as SmartShift or the device's
// status shows and hides its rows: the content keeps its 318 points, the popover is the content
// and its frame, and every row ends inside the popover.
TEST_F(PageViews, TheRatchetPopoverHoldsItsContentWholeAsItsRowsChange) {
  start({hidppMouse()});
  const std::string id = hidppMouse().id();
  monitor_.statuses[id] = readyWheel(HardwareWheelMode::ratchet, true);
  store_->setHardwareWheelSettings({HardwareWheelModePreference::ratchet, true, 20, true}, id);
  ui::PlaceholderMappingEditorFactory editors;
  ui::WheelSettingsPageView view(*store_, monitor_, stored(kGlobalID), hidppMouse(), editors,
                                 host_.dispatch().mainQueue());
  prepare(view, false);
  ui::TrackpadOptionsPopoverButton* entry = view.panel()->ratchetEntry();
  auto settle = [&] {
    for (int i = 0; i < 4; ++i) {
      QCoreApplication::processEvents();
      host_.runDue();
    }
  };
  auto expectWhole = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_TRUE(entry->isShown() && view.ratchet());
    QFrame* popover = entry->popover();
    ui::RatchetSettingsPopoverView& content = *view.ratchet();
    const int frame = popover->frameWidth();
    EXPECT_EQ(content.width(), 318);
    EXPECT_EQ(popover->size(), content.size() + QSize(2 * frame, 2 * frame));
    const QRect inside = popover->rect().adjusted(frame, frame, -frame, -frame);
    int rows = 0;
    for (QWidget* row : content.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!row->isVisibleTo(popover)) continue;
      ++rows;
      const QRect shown(row->mapTo(popover, QPoint(0, 0)), row->size());
      EXPECT_TRUE(inside.contains(shown)) << row->metaObject()->className() << " "
                                          << row->objectName().toStdString() << " at " << shown.x() << ","
                                          << shown.y() << " " << shown.width() << "x" << shown.height()
                                          << " in a popover " << popover->width() << "x" << popover->height();
    }
    EXPECT_GE(rows, 3);
  };
  QTest::mouseClick(entry, Qt::LeftButton);
  expectWhole("opening");
  settle();
  expectWhole("opened");
  ASSERT_TRUE(view.ratchet()->sensitivityArea()->isVisible());
  QTest::mouseClick(view.ratchet()->smartShiftSwitch(), Qt::LeftButton);
  settle();
  ASSERT_TRUE(view.ratchet()->manualModeArea()->isVisible());
  expectWhole("SmartShift off");
  const int height = entry->popover()->height();
  monitor_.statuses[id] = HardwareWheelStatus::readFailed();
  view.ratchet()->refresh();
  settle();
  ASSERT_TRUE(view.ratchet()->statusRow()->isVisible());
  expectWhole("with the read status");
  EXPECT_GE(entry->popover()->height(), height + 4 + 24) << "grown by the status row";
  QTest::mouseClick(entry, Qt::LeftButton);
  settle();
}

// Titles held to one line shrink before they are cut short: a preset's title to 85 % of its 13
// points, a shortcut cell's title to 80 % (drawn in the ink colour at 85 % as the preset titles
// are), the hardware wheel sheet's status line to 80 % of its 11 points.
TEST_F(PageViews, OneLineTitlesShrinkBeforeTheyAreCutShort) {
  sim::TemporaryFolder folder;
  std::filesystem::create_directories(folder.path() / "en.lproj");
  const std::string longText = "A title far too long for the room that its place in the panel leaves it";
  std::ofstream(folder.path() / "en.lproj" / "Localizable.json")
      << R"({"thumbWheel.preset.horizontal": ")" << longText << R"(", "thumbWheel.preset.zoom": "Zoom",)"
      << R"( "thumbWheel.shortcut.up": ")" << longText << R"(", "thumbWheel.shortcut.down": "Down",)"
      << R"( "wheel.hardware.status.checking": ")" << longText << " " << longText << R"("})";
  ScopedLocalization tables(titles_test::languageSource("en"), folder.path());
  auto title = [](QWidget* parent, const QString& start) -> QLabel* {
    for (auto* label : parent->findChildren<QLabel*>()) {
      if (label->text().startsWith(start)) return label;
    }
    return nullptr;
  };
  auto pixels = [](const QLabel* label) { return QFontInfo(label->font()).pixelSize(); };

  pages::ThumbWheelQuickPresetsPanel::Inputs in;
  in.draft.apply(ThumbWheelQuickPreset::keyboardShortcut);
  ui::ThumbWheelQuickPresetsView presets(host_, in);
  prepare(presets, false);
  QLabel* cut = title(presets.item(ThumbWheelQuickPreset::horizontal), "A title");
  ASSERT_TRUE(cut);
  EXPECT_EQ(pixels(cut), 12) << "13 points shrunk no further than 85 %";
  EXPECT_TRUE(cut->text().endsWith(QChar(0x2026))) << cut->text().toStdString();
  QLabel* fits = title(presets.item(ThumbWheelQuickPreset::zoom), "Zoom");
  ASSERT_TRUE(fits);
  EXPECT_EQ(pixels(fits), 13);
  QLabel* up = title(presets.shortcutLine(), "A title");
  ASSERT_TRUE(up);
  EXPECT_EQ(pixels(up), 11) << "13 points shrunk no further than 80 %";
  EXPECT_TRUE(up->text().endsWith(QChar(0x2026)));
  EXPECT_LE(up->geometry().right(), presets.recorder(WheelInputDirection::horizontalLeft)->geometry().left());
  EXPECT_NEAR(up->palette().color(QPalette::WindowText).alphaF(), 0.85, 0.01);

  start({plainMouse()});
  monitor_.statuses[plainMouse().id()] = HardwareWheelStatus::checking();
  QWidget window;
  window.show();
  ui::SmartWheelSettingsSheetPresenter presenter(*store_, monitor_, host_.dispatch().mainQueue(),
                                                    Uuid::fromCounter(702), &window);
  auto presented = std::make_shared<bool>(true);
  presenter.update(settings::SettingBinding<bool>::stored(presented), stored(kGlobalID), plainMouse());
  ASSERT_TRUE(presenter.sheet());
  QLabel* status = presenter.sheet()->statusLabel();
  EXPECT_EQ(pixels(status), 9) << "11 points shrunk no further than 80 %";
  EXPECT_TRUE(status->text().endsWith(QChar(0x2026)));
  EXPECT_LE(status->fontMetrics().horizontalAdvance(status->text()), status->width());
}

TEST_F(PageViews, TheHardwareWheelSheetFollowsTheDeviceUntilEditedAndSavesOnce) {
  start({plainMouse()});
  const std::string id = plainMouse().id();
  monitor_.statuses[id] = HardwareWheelStatus::checking();
  QWidget window;
  window.show();
  ui::SmartWheelSettingsSheetPresenter presenter(*store_, monitor_, host_.dispatch().mainQueue(),
                                                    Uuid::fromCounter(700), &window);
  bool presented = true;
  std::function<void()> redraw;
  settings::SettingBinding<bool> binding{[&] { return presented; }, [&](const bool& on) {
                                           presented = on;
                                           redraw();
                                         }};
  redraw = [&] { presenter.update(binding, stored(kGlobalID), plainMouse()); };
  redraw();
  auto* sheetWindow = presenter.sheetWindow();
  ASSERT_TRUE(sheetWindow && sheetWindow->isVisible());
  EXPECT_TRUE(sheetWindow->isModal());
  auto* sheet = presenter.sheet();
  EXPECT_FALSE(sheet->saveButton()->isEnabled());
  EXPECT_FALSE(sheet->modeSegment(HardwareWheelModePreference::ratchet)->isEnabled());
  EXPECT_EQ(sheet->statusLabel()->text().toStdString(), localizedString("wheel.hardware.status.checking"));
  EXPECT_EQ(sheetWindow->size(), QSize(480, 200));
  EXPECT_EQ(test_support::resizableWindow(*sheetWindow), std::nullopt);
  monitor_.statuses[id] = readyWheel(HardwareWheelMode::ratchet, true, 33);
  monitor_.changed();
  EXPECT_TRUE(sheet->saveButton()->isEnabled());
  EXPECT_FALSE(sheet->statusLabel()->isVisible());
  host_.advance(0);
  EXPECT_EQ(sheetWindow->size(), QSize(480, 184));
  QTest::mouseClick(sheet->modeSegment(HardwareWheelModePreference::ratchet), Qt::LeftButton);
  EXPECT_EQ(sheet->thresholdStepper()->field()->text(), "20");  // the device's default threshold
  EXPECT_TRUE(sheet->thresholdSlider()->isVisible());
  // The stepper's own field: typed, then left (Return would press Save, the default button).
  auto* field = sheet->thresholdStepper()->field();
  field->setText("60");
  Q_EMIT field->editingFinished();
  ASSERT_TRUE(sheet->adjustButton()->isVisible());
  EXPECT_FALSE(sheet->thresholdSlider()->isVisible());
  QTest::mouseClick(sheet->adjustButton(), Qt::LeftButton);
  EXPECT_EQ(sheet->model().draft().threshold, 50);
  EXPECT_TRUE(sheet->thresholdSlider()->isVisible());
  // SmartShift off dims and disables the threshold aid; the stepper stays usable.
  QTest::mouseClick(sheet->smartShiftCheckbox()->checkbox(), Qt::LeftButton);
  EXPECT_FALSE(sheet->thresholdSlider()->isEnabled());
  EXPECT_TRUE(sheet->thresholdStepper()->isEnabled());
  EXPECT_TRUE(sheet->thresholdStepper()->field()->isEnabled());
  host_.advance(0);
  EXPECT_EQ(sheetWindow->size(), QSize(480, 316));
  QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
  EXPECT_EQ(storedDevice(id).hardwareWheelSettings, (HardwareWheelSettings{HardwareWheelModePreference::ratchet, false, 50, false}));
  EXPECT_FALSE(sheetWindow->isVisible());
  host_.advance(0);
  EXPECT_FALSE(presented);
}

TEST_F(PageViews, TheHardwareWheelSheetsCloseButtonAndEscapeEndItAndAnotherSheetRefusesIt) {
  start({plainMouse()});
  monitor_.statuses[plainMouse().id()] = readyWheel();
  QWidget window;
  window.show();
  ui::SmartWheelSettingsSheetPresenter presenter(*store_, monitor_, host_.dispatch().mainQueue(),
                                                    Uuid::fromCounter(701), &window);
  auto presented = std::make_shared<bool>(true);
  auto present = [&] {
    *presented = true;
    presenter.update(settings::SettingBinding<bool>::stored(presented), stored(kGlobalID), plainMouse());
  };
  present();
  auto* sheetWindow = presenter.sheetWindow();
  presenter.sheet()->model().chooseMode(HardwareWheelModePreference::freeSpin);
  // The close button ends the sheet like Cancel; the window stays for the next time.
  EXPECT_FALSE(sheetWindow->close());
  EXPECT_FALSE(sheetWindow->isVisible());
  host_.advance(0);
  EXPECT_FALSE(*presented);
  EXPECT_FALSE(storedDevice(plainMouse().id()).hardwareWheelSettings);
  present();
  EXPECT_EQ(presenter.sheetWindow(), sheetWindow);
  EXPECT_EQ(presenter.sheet()->model().draft().preferredMode, HardwareWheelModePreference::unchanged);
  QTest::keyClick(sheetWindow, Qt::Key_Escape);
  EXPECT_FALSE(sheetWindow->isVisible());
  host_.advance(0);
  // Another sheet over the window keeps its place; the request is withdrawn.
  QDialog other(&window);
  other.setWindowModality(Qt::WindowModal);
  other.open();
  present();
  EXPECT_FALSE(sheetWindow->isVisible());
  host_.advance(0);
  EXPECT_FALSE(*presented);
  EXPECT_TRUE(other.isVisible());
}

// ----- cursor page -----

class CursorViews : public PageViews {
 protected:
  CursorViews() : model_(host_.defaults().standard()) {
    model_.cursor["A"] = CursorSettings{CursorMode::custom, 1600, 0.6875};
    model_.cursor["B"] = CursorSettings{CursorMode::system, 1600, 0.6875};
    model_.selected = "A";
  }
  pages::CursorSnappingSection::BundleInfo bundles() {
    return [](const std::filesystem::path& p) -> std::optional<std::map<std::string, std::string>> {
      return std::map<std::string, std::string>{{"CFBundleIdentifier", "com.example." + p.stem().string()}};
    };
  }
  FakeCursorModel model_;
};

TEST_F(CursorViews, CursorPagesRenderAsReviewed) {
  const HardwareDPIState state = HardwareDPIState::make(1000, {400, 800, 1000, 1600, 3200});
  model_.dpiStatuses["B"] = HardwareDPIStatus::ready(state);
  model_.dpiSettings["B"] = HardwareDPISettings(true, 1600);
  model_.cursor["C"] = CursorSettings{CursorMode::custom, 1800, 1.5};
  model_.dpiStatuses["C"] = HardwareDPIStatus::ready(HardwareDPIState::make(800, {800, 1600}));
  model_.dpiSettings["C"] = HardwareDPISettings(false, std::nullopt);
  // Two applications with their own snapping rules.
  {
    pages::CursorSnappingSection section(model_.cursorDefaults(), bundles(), [] {});
    section.addApplication("/Applications/Writer.app");
    section.setDestination("closeButton");
    section.addApplication("/Applications/Atlas.app");
  }
  const std::vector<std::string> devices{"A", "B", "C"};
  ContactSheet sheet(ui::CursorSettingsPageView::kWidth, ui::CursorSettingsPageView::kHeight, int(devices.size()));
  for (size_t row = 0; row < devices.size(); ++row) {
    for (bool dark : {false, true}) {
      model_.selected = devices[row];
      ui::CursorSettingsPageView view(host_, model_, bundles());
      prepare(view, dark);
      expectReadable(view);
      EXPECT_EQ(view.dpiRow() != nullptr, row > 0);
      sheet.draw(view, int(row), dark);
    }
  }
  expectMatchesGolden(sheet.image(), "cursor-pages");
}

// The hardware DPI row's help icon stands 2 points after the checkbox's title, inside the
// 108-point title cell.
TEST_F(CursorViews, TheDPIHelpStandsTwoPointsAfterTheCheckboxsTitle) {
  model_.dpiStatuses["B"] = HardwareDPIStatus::ready(HardwareDPIState::make(1000, {400, 800, 1600}));
  model_.dpiSettings["B"] = HardwareDPISettings(true, 1000);
  model_.selected = "B";
  ui::CursorSettingsPageView view(host_, model_, bundles());
  prepare(view, false);
  ui::HardwareDPITuningRowView* row = view.dpiRow();
  ASSERT_TRUE(row);
  QLabel* title = nullptr;
  for (auto* label : row->checkbox()->findChildren<QLabel*>()) {
    if (label->text() == ui::localizedQt("cursor.hardwareDPI")) title = label;
  }
  ASSERT_TRUE(title);
  const int titleEnd = title->mapTo(row, QPoint(0, 0)).x() + title->fontMetrics().horizontalAdvance(title->text());
  EXPECT_NEAR(row->helpIcon()->x(), titleEnd + 2, 1);
  EXPECT_EQ(row->helpIcon()->size(), QSize(16, 16));
  EXPECT_LE(row->helpIcon()->geometry().right() + 1, 108);
}

// A tuning row that is off draws its texts in the secondary label colour at 0.55 (the row as a
// whole at 0.55 over that); on, in the label colour.
TEST_F(CursorViews, AnOffTuningRowsTextsAreTheSecondaryColourAtFiftyFivePercent) {
  for (const char* device : {"A", "B"}) {
    model_.selected = device;
    ui::CursorSettingsPageView view(host_, model_, bundles());
    prepare(view, false);
    const bool on = std::string(device) == "A";
    const QColor label = view.palette().color(QPalette::WindowText);
    for (auto* text : view.accelerationRow()->findChildren<QLabel*>()) {
      const QColor c = text->palette().color(QPalette::WindowText);
      EXPECT_EQ(c.rgb() & 0xFFFFFF, label.rgb() & 0xFFFFFF) << text->text().toStdString();
      EXPECT_NEAR(c.alphaF(), on ? 1.0 : 0.5 * 0.55, 0.01) << device << " " << text->text().toStdString();
    }
  }
}

// Beside the hardware DPI row the snapping frame is 88 high with rows of 42 points; without it,
// 92 with rows of 46. The second row starts at 46 in both, and the switches stay centred.
TEST_F(CursorViews, TheSnappingRowsNarrowBesideTheHardwareDPIRow) {
  model_.dpiStatuses["B"] = HardwareDPIStatus::ready(HardwareDPIState::make(1000, {400, 800, 1600}));
  model_.dpiSettings["B"] = HardwareDPISettings(true, 1000);
  const struct {
    const char* device;
    int frameHeight;
    int rowHeight;
  } cases[] = {{"A", 92, 46}, {"B", 88, 42}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    model_.selected = c.device;
    ui::CursorSettingsPageView view(host_, model_, bundles());
    prepare(view, false);
    ASSERT_EQ(view.dpiRow() != nullptr, std::string(c.device) == "B");
    QWidget* returnRow = view.returnAfterDismissCheckbox()->parentWidget();
    EXPECT_EQ(returnRow->parentWidget()->geometry(), QRect(18, 42, 712, c.frameHeight));
    EXPECT_EQ(returnRow->geometry(), QRect(370, 46, 342, c.rowHeight));
    EXPECT_EQ(view.returnAfterDismissCheckbox()->geometry(), QRect(0, (c.rowHeight - 22) / 2, 342, 22));
    EXPECT_EQ(view.ruleMenu()->geometry(), QRect(108, (c.rowHeight - 24) / 2, 168, 24));
  }
}

// A snapping rule is made for an installed desktop entry chosen in the application chooser, as a
// person does it; an application the section refuses says why beside the title.
TEST_F(CursorViews, ASnappingRuleForAnInstalledApplication) {
  host_.workspace().install("org.example.Paint", "/usr/share/applications/org.example.Paint.desktop", std::nullopt,
                            "Paint");
  ui::CursorSettingsPageView view(host_, model_, bundles());
  prepare(view, false);
  EXPECT_FALSE(view.saveErrorLabel()->isVisible());
  // "plus.app" adds an application the page's way: the chooser of installed applications.
  QTest::mouseClick(view.addApplicationButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  ui::ApplicationChooserDialog* chooser = view.applicationChooser();
  ASSERT_NE(chooser, nullptr);
  ASSERT_EQ(chooser->list()->count(), 1);
  QTest::mouseClick(chooser->addButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_EQ(view.snapping().applicationRules().size(), 1u);
  const auto& rule = view.snapping().applicationRules().front();
  EXPECT_EQ(rule.bundleIdentifier, "org.example.Paint");
  EXPECT_EQ(rule.name, "Paint");
  EXPECT_EQ(view.snapping().snapRule(), "org.example.Paint");
  EXPECT_EQ(view.ruleMenu()->currentText(), "Paint");

  view.snapping().addInstalledApplication({"", "Broken", "/usr/share/applications/broken.desktop"});
  view.refresh();
  QCoreApplication::processEvents();
  EXPECT_TRUE(view.saveErrorLabel()->isVisible());
  EXPECT_TRUE(view.saveErrorLabel()->text().contains("Broken"));
  EXPECT_EQ(view.snapping().applicationRules().size(), 1u);
}

// The rule row's application controls are the shared ones: 58 × 22 after the menu, hints above;
// the running applications' menu adds a rule, More deletes the selected rule and clears the list
// only from its confirmation, whose title and message are the cursor page's.
TEST_F(CursorViews, TheRuleRowsApplicationControlsAreTheSharedOnes) {
  platform::RunningApplication running;
  running.processIdentifier = 931;
  running.bundleIdentifier = "org.example.Paint";
  running.localizedName = "Paint";
  running.bundleURL = "/usr/share/applications/org.example.Paint.desktop";
  host_.workspace().launch(running);
  platform::Image red{2, 2, {}};
  for (int i = 0; i < 4; ++i) red.rgba.insert(red.rgba.end(), {230, 20, 20, 255});
  host_.workspace().setIcon(*running.bundleURL, red);
  ui::CursorSettingsPageView view(host_, model_, bundles());
  prepare(view, false);
  ui::InlineApplicationManagementControls* controls = view.applicationControls();
  ASSERT_NE(controls, nullptr);
  EXPECT_EQ(controls->geometry(), QRect(282, 12, 58, 22)) << "6 points after the 168-point menu, in the 46-point row";
  EXPECT_EQ(controls->model().inputs.hoverHintPlacement, HoverHintPlacement::above);
  EXPECT_EQ(view.addApplicationButton()->property("symbol").toString(), "plus.app");
  const auto entry = [&](std::string_view key) -> QAction* {
    for (QAction* action : controls->moreMenu()->actions())
      if (action->text().toStdString() == localizedString(key)) return action;
    return nullptr;
  };
  ASSERT_NE(entry("applicationControls.delete"), nullptr);
  EXPECT_FALSE(entry("applicationControls.delete")->isEnabled()) << "the default rule cannot be deleted";
  EXPECT_FALSE(entry("applicationControls.clear")->isEnabled()) << "nothing to clear";

  QList<QAction*> offered = controls->runningMenu()->actions();
  ASSERT_EQ(offered.size(), 1);
  EXPECT_EQ(offered[0]->text().toStdString(), "Paint");
  const QImage icon = offered[0]->icon().pixmap(QSize(16, 16)).toImage();
  ASSERT_FALSE(icon.isNull()) << "the running application's item shows no icon";
  EXPECT_GT(icon.pixelColor(icon.width() / 2, icon.height() / 2).red(), 200) << "not the workspace's icon";
  offered[0]->trigger();
  ASSERT_EQ(view.snapping().applicationRules().size(), 1u);
  EXPECT_EQ(view.snapping().applicationRules().front().bundleIdentifier, "org.example.Paint");
  EXPECT_EQ(view.snapping().snapRule(), "org.example.Paint");
  EXPECT_TRUE(entry("applicationControls.delete")->isEnabled());
  ASSERT_TRUE(entry("applicationControls.clear")->isEnabled());

  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "Clear" : "Cancel");
    entry("applicationControls.clear")->trigger();
    QMessageBox* box = controls->confirmation();
    ASSERT_NE(box, nullptr) << "Clear asks first";
    EXPECT_EQ(box->windowTitle().toStdString() + box->text().toStdString(),
              localizedString("cursor.clearApplications.confirmTitle") +
                  localizedString("cursor.clearApplications.confirmMessage"));
    std::vector<std::string> answers;
    QAbstractButton* answer = nullptr;
    for (QAbstractButton* b : box->buttons()) {
      const bool destructive = box->buttonRole(b) == QMessageBox::DestructiveRole;
      answers.push_back((destructive ? "destructive " : "") + b->text().toStdString());
      if (destructive == confirm) answer = b;
    }
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(answers, (std::vector<std::string>{localizedString("common.cancel"),
                                                 "destructive " + localizedString("applicationControls.clear")}));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(view.snapping().applicationRules().size(), 1u);
    QTest::mouseClick(answer, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view.snapping().applicationRules().size(), confirm ? 0u : 1u);
  }
  EXPECT_EQ(view.snapping().snapRule(), "default");
  EXPECT_FALSE(entry("applicationControls.clear")->isEnabled());

  // Delete removes the selected rule and selects the default one.
  controls->runningMenu()->actions()[0]->trigger();
  ASSERT_TRUE(entry("applicationControls.delete")->isEnabled());
  entry("applicationControls.delete")->trigger();
  EXPECT_TRUE(view.snapping().applicationRules().empty());
  EXPECT_EQ(view.snapping().snapRule(), "default");
}

// The user's path: a fast speed is typed, confirmed, and survives a trip to another device;
// an unconfirmed one does not.
TEST_F(CursorViews, ChangeSpeedAboveTheGuardConfirmSwitchDeviceAndBack) {
  auto view = std::make_unique<ui::CursorSettingsPageView>(host_, model_, bundles());
  prepare(*view, false);
  view->activateWindow();
  auto* field = view->sensitivityRow()->field();
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, "1960");
  QTest::keyClick(field, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(model_.cursor["A"].displayedSensitivity, 1960);
  ASSERT_TRUE(view->warningDialog()->isVisible());
  QTest::mouseClick(view->keepButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_FALSE(view->warningDialog()->isVisible());
  host_.advance(6);  // the countdown is over
  EXPECT_TRUE(model_.restored.empty());

  model_.select("B");
  QCoreApplication::processEvents();
  EXPECT_FALSE(view->speedSwitch()->isChecked());
  model_.select("A");
  QCoreApplication::processEvents();
  EXPECT_TRUE(view->speedSwitch()->isChecked());
  EXPECT_EQ(view->sensitivityRow()->field()->text(), "1,960");
  EXPECT_EQ(model_.cursor["A"], (CursorSettings{CursorMode::custom, 1960, 0.6875}));
  EXPECT_FALSE(view->warningDialog()->isVisible());
  EXPECT_TRUE(model_.restored.empty());

  // Faster still, and the user switches device instead of answering: the speed goes.
  auto* slider = view->sensitivityRow()->slider();
  slider->setValue(slider->maximum());
  QCoreApplication::processEvents();
  ASSERT_TRUE(view->warningDialog()->isVisible());
  model_.select("B");
  QCoreApplication::processEvents();
  EXPECT_FALSE(view->warningDialog()->isVisible());
  EXPECT_EQ(model_.restored, std::vector<std::string>{"A"});
  EXPECT_EQ(model_.cursor["A"].mode, CursorMode::system);
}

TEST_F(CursorViews, TheRestoreButtonIsEmphasisedUnderThePointer) {
  ui::CursorSettingsPageView view(host_, model_, bundles());
  prepare(view, false);
  auto* emphasis = view.restoreButton()->findChild<ui::SystemButtonHoverEmphasis*>();
  ASSERT_TRUE(emphasis);
  EXPECT_FALSE(emphasis->isHovered());
  // How strongly the highlight covers the middle of the button, as drawn now.
  auto coverage = [emphasis] {
    QImage image(emphasis->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    emphasis->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return qAlpha(image.pixel(image.width() / 2, image.height() / 2));
  };
  EXPECT_EQ(coverage(), 0);
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QCoreApplication::sendEvent(view.restoreButton(), &enter);
  EXPECT_TRUE(emphasis->isHovered());
  // The highlight eases in rather than jumping to full strength with the pointer.
  EXPECT_EQ(coverage(), 0);
  EXPECT_EQ(emphasis->fade().animation()->duration(), 120);
  settle(emphasis->fade());
  EXPECT_EQ(coverage(), int(std::lround(255 * ui::SystemButtonHoverEmphasis::kOpacity)));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(view.restoreButton(), &leave);
  EXPECT_FALSE(emphasis->isHovered());
  settle(emphasis->fade());
  EXPECT_EQ(coverage(), 0);
}

TEST_F(CursorViews, TheWarningCountsDownInItsMessage) {
  ui::CursorSettingsPageView view(host_, model_, bundles());
  prepare(view, false);
  view.accelerationRow()->slider()->setValue(view.accelerationRow()->slider()->maximum());
  view.sensitivityRow()->slider()->setValue(view.sensitivityRow()->slider()->maximum() * 99 / 100);
  QCoreApplication::processEvents();
  ASSERT_TRUE(view.warningDialog()->isVisible());
  EXPECT_EQ(test_support::resizableWindow(*view.warningDialog()), std::nullopt);
  host_.advance(2);
  QCoreApplication::processEvents();
  bool found = false;
  for (auto* l : view.warningDialog()->findChildren<QLabel*>()) found |= l->text().contains("in 3 seconds");
  EXPECT_TRUE(found);
  QTest::mouseClick(view.restoreNowButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(model_.cursor["A"].mode, CursorMode::system);
  EXPECT_FALSE(view.warningDialog()->isVisible());
}

// ----- hover hints -----

// The recalibrate button's hint and the DPI help, each drawn in a window with room above the
// page, as the settings window gives them; then the mode strip's hovered segment.
TEST_F(CursorViews, HintBubblesShowAfterTheRestAndHideOnLeaving) {
  DeviceIdentity calibrated = hidppMouse();
  calibrated.thumbWheelDirectionCalibration = ThumbWheelDirectionCalibration::rawLeftIsPhysicalLeft;
  start({calibrated, plainMouse()});
  const HardwareDPIState state = HardwareDPIState::make(1000, {400, 800, 1000, 1600, 3200});
  model_.dpiStatuses["A"] = HardwareDPIStatus::ready(state);
  model_.dpiSettings["A"] = HardwareDPISettings(true, 1600);
  ui::PlaceholderMappingEditorFactory editors;
  constexpr int kRoom = 40;
  ContactSheet sheet(ui::WheelSettingsPageView::kWidth, 190, 2);
  for (bool dark : {false, true}) {
    QWidget window;
    window.setFixedSize(ui::WheelSettingsPageView::kWidth, ui::WheelSettingsPageView::kHeight + kRoom);
    auto* wheel = new ui::WheelSettingsPageView(*store_, monitor_, stored(kGlobalID), calibrated, editors,
                                                host_.dispatch().mainQueue(), &window);
    wheel->move(0, kRoom);
    prepare(window, dark);
    QAbstractButton* button = wheel->calibrationButton();
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->toolTip().isEmpty());
    hover(button, true);
    host_.advance(0.1);
    EXPECT_FALSE(wheel->page().isThumbWheelCalibrationHintVisible());
    host_.advance(0.02);
    ASSERT_TRUE(wheel->page().isThumbWheelCalibrationHintVisible());
    ui::PageHintBubble* bubble = wheel->calibrationHint();
    ASSERT_TRUE(bubble && bubble->isShown());
    EXPECT_EQ(bubble->text().toStdString(), localizedString("wheel.thumbCalibration.recalibrate"));
    settle(bubble->fade());
    // Centred on the button, 24 points above its top edge, over the window rather than the page.
    const QRect target = button->geometry().translated(button->parentWidget()->mapTo(&window, QPoint(0, 0)));
    const QRect panel = bubble->geometry().adjusted(12, 12, -12, -12);
    // (moved left just enough to stay inside the window: the button is near its right edge)
    EXPECT_LE(panel.right(), window.width() - 4);
    EXPECT_LT(panel.center().x(), target.center().x());
    EXPECT_GE(panel.right(), target.right());
    EXPECT_NEAR((panel.top() + panel.bottom() + 1) / 2.0, target.top() - 24, 1);
    EXPECT_EQ(bubble->parentWidget(), &window);
    sheet.draw(window, 0, dark, QRect(0, 0, ui::WheelSettingsPageView::kWidth, 190));
    hover(button, false);
    EXPECT_FALSE(wheel->page().isThumbWheelCalibrationHintVisible());
    EXPECT_FALSE(bubble->isShown());

    // The help icon of the DPI row: no tooltip, the bubble up and to the right.
    QWidget cursorWindow;
    cursorWindow.setFixedSize(ui::CursorSettingsPageView::kWidth, ui::CursorSettingsPageView::kHeight + kRoom);
    auto* cursor = new ui::CursorSettingsPageView(host_, model_, bundles(), &cursorWindow);
    cursor->move(0, kRoom);
    prepare(cursorWindow, dark);
    ASSERT_TRUE(cursor->dpiRow());
    QLabel* help = cursor->dpiRow()->helpIcon();
    EXPECT_TRUE(help->toolTip().isEmpty());
    EXPECT_EQ(help->accessibleName().toStdString(), localizedString("cursor.hardwareDPI.helpLabel"));
    hover(help, true);
    host_.advance(0.12);
    ui::PageHintBubble* helpBubble = cursor->dpiRow()->helpBubble();
    ASSERT_TRUE(helpBubble && helpBubble->isShown());
    EXPECT_TRUE(cursor->dpiRow()->model().showsHelpBubble());
    settle(helpBubble->fade());
    const QPoint icon = help->mapTo(&cursorWindow, QPoint(0, 0));
    const QRect helpPanel = helpBubble->geometry().adjusted(12, 12, -12, -12);
    EXPECT_EQ(helpPanel.top(), icon.y() - 72);
    EXPECT_EQ(helpPanel.width(), 264);
    // The crop around the row shows the bubble above it.
    sheet.draw(cursorWindow, 1, dark, QRect(0, std::max(0, helpPanel.top() - 20), ui::CursorSettingsPageView::kWidth, 190));
    hover(help, false);
    EXPECT_FALSE(helpBubble->isShown());
    EXPECT_FALSE(cursor->dpiRow()->model().showsHelpBubble());
  }
  expectMatchesGolden(sheet.image(), "page-hints");
}

}  // namespace
}  // namespace corvane::pages_test
