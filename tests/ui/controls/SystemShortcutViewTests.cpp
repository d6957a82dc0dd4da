#include <gtest/gtest.h>

#include "app/settingscontrols/SystemShortcutRecorder.h"
#include "core/foundation/Localization.h"
#include "platform/live/LiveEventSystem.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/ui/controls/ControlTestSupport.h"
#include "ui/controls/SystemShortcutViews.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace corvane::ui {
namespace {

// The recorder in a shown window, fed by the live event system's application-local monitor:
// key events carry their native scan codes (X11 key codes: evdev + 8), as the window system's do.
struct RecorderView : ::testing::Test {
  void SetUp() override {
    ui_controls_test::controlsApplication();
    auto* column = new QVBoxLayout(&window);
    recorder = new SystemShortcutRecorderView(events, host.symbolicHotKeys(), host.dispatch().mainQueue());
    recorder->setFixedWidth(168);  // as the mapping editor places it
    column->addWidget(recorder);
    window.show();
    recorder->update(std::nullopt, std::nullopt, [this](const ShortcutSpec& s) { recorded.push_back(s); });
  }
  void click() {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), recorder->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(recorder, &press);
  }
  // Sent to the window, where the system delivers keys first.
  void key(int qtKey, Qt::KeyboardModifiers modifiers, quint32 scanCode, const QString& text = {}) {
    QKeyEvent event(QEvent::KeyPress, qtKey, modifiers, scanCode, 0, 0, text);
    QCoreApplication::sendEvent(window.windowHandle(), &event);
  }

  titles_test::ResourceLocalization localization;
  sim::SimulatedHost host;
  live::LiveEventSystem events{host.clock(), host.dispatch().mainQueue()};
  QWidget window;
  SystemShortcutRecorderView* recorder = nullptr;
  std::vector<ShortcutSpec> recorded;
};

TEST_F(RecorderView, RecordsThroughTheLocalMonitorWithNativeKeys) {
  click();
  ASSERT_TRUE(recorder->recorder().isRecording());
  key(Qt::Key_C, Qt::MetaModifier, 46 + 8, "c");
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0], ShortcutSpec(8, ModifierSet::command, "\u2318C"));
  EXPECT_EQ(recorder->shownText().toStdString(), "\u2318 Super + C") << "the names fit in 168 points";
  EXPECT_EQ(recorder->label().toolTip, "");
  // Where only the glyphs fit, the names are the tip.
  recorder->setFixedWidth(40);
  EXPECT_EQ(recorder->shownText().toStdString(), "\u2318C");
  EXPECT_EQ(recorder->label().toolTip, "\u2318 Super + C");
  recorder->setFixedWidth(168);

  click();
  key(Qt::Key_C, Qt::ControlModifier, 46 + 8, QString(QChar(3)));
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_EQ(recorded[1].display, "\u2303C") << "Control-C is named by its key";

  click();
  key(Qt::Key_Alt, Qt::NoModifier, 56 + 8);  // left Option
  EXPECT_EQ(recorder->shownText().toStdString(), "\u2325 Alt");
  key(Qt::Key_CapsLock, Qt::NoModifier, 58 + 8);
  EXPECT_EQ(recorded.size(), 2u) << "modifier keys and Caps Lock are never recorded";
  key(Qt::Key_Escape, Qt::NoModifier, 1 + 8);
  ASSERT_EQ(recorded.size(), 3u);
  EXPECT_EQ(recorded[2], ShortcutSpec(53, ModifierSet(), "\u238B"));

  click();
  key(Qt::Key_VolumeUp, Qt::AltModifier, 115 + 8);
  ASSERT_EQ(recorded.size(), 4u);
  EXPECT_EQ(recorded[3].systemDefinedKey, SystemDefinedShortcutKey::volumeUp);
  EXPECT_EQ(recorded[3].modifiers, ModifierSet::option);
}

TEST_F(RecorderView, LeavingTheWindowEndsRecordingAndKeepsTheValue) {
  ShortcutSpec stored(8, ModifierSet::command, "\u2318C");
  recorder->update(stored, std::nullopt, [this](const ShortcutSpec& s) { recorded.push_back(s); });
  click();
  EXPECT_TRUE(recorder->recorder().isRecording());
  EXPECT_EQ(recorder->shownText(), QString());
  recorder->hide();
  EXPECT_FALSE(recorder->recorder().isRecording());
  EXPECT_EQ(recorder->shownText().toStdString(), "\u2318 Super + C");
  // Keys no longer go to the recorder.
  key(Qt::Key_C, Qt::MetaModifier, 46 + 8, "c");
  EXPECT_TRUE(recorded.empty());
  EXPECT_EQ(recorder->accessibleName().toStdString(), localizedString("systemOperation.keyboardShortcut"));
}

TEST_F(RecorderView, WhileRecordingNoShortcutOverridesTheRecorder) {
  QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Q, Qt::MetaModifier, 12 + 8, 0, 0, "q");
  override.ignore();
  QCoreApplication::sendEvent(recorder, &override);
  EXPECT_FALSE(override.isAccepted()) << "not recording: shortcuts work";
  click();
  QKeyEvent again(QEvent::ShortcutOverride, Qt::Key_Q, Qt::MetaModifier, 12 + 8, 0, 0, "q");
  again.ignore();
  QCoreApplication::sendEvent(recorder, &again);
  EXPECT_TRUE(again.isAccepted());
}

TEST_F(RecorderView, AutofocusStartsOnceInAWindow) {
  auto id = Uuid::fromCounter(5);
  recorder->update(std::nullopt, id, [](const ShortcutSpec&) {});
  host.advance(0);
  EXPECT_TRUE(recorder->recorder().isRecording());
}

TEST(ShortcutDisplayView, ShowsTheFormOfTheShortcut) {
  ui_controls_test::controlsApplication();
  titles_test::ResourceLocalization localization;
  sim::SimulatedHost host;
  // Plain: the title alone, which is also the accessibility label.
  SystemShortcutDisplayView plain(ShortcutSpec(8, ModifierSet::command, "\u2318C"), host.symbolicHotKeys());
  EXPECT_EQ(plain.accessibleName().toStdString(), localizedString("action.shortcut") + " \u2318 Super + C");
  auto labels = plain.findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0]->text(), plain.accessibleName());

  // fn alone: the globe and the fn key's name.
  SystemShortcutDisplayView fn(ShortcutSpec(63, ModifierSet(), "\U0001F310"), host.symbolicHotKeys());
  ASSERT_NE(fn.findChild<QLabel*>("shortcut.symbol"), nullptr);
  EXPECT_FALSE(fn.findChild<QLabel*>("shortcut.symbol")->pixmap().isNull()) << "the globe";
  EXPECT_EQ(fn.findChildren<QLabel*>().size(), 2);
  // fn with a modifier is a plain shortcut.
  SystemShortcutDisplayView fnCommand(ShortcutSpec(63, ModifierSet::command, "\u2318fn"), host.symbolicHotKeys());
  EXPECT_EQ(fnCommand.findChild<QLabel*>("shortcut.symbol"), nullptr);

  // A stored special key without modifiers: its symbol and title, no modifier text.
  SystemShortcutDisplayView volume(ShortcutSpec(0, ModifierSet(), "", SystemDefinedShortcutKey::volumeUp),
                                   host.symbolicHotKeys());
  EXPECT_EQ(volume.accessibleName().toStdString(), localizedString("shortcut.system.volumeUp"));
  EXPECT_EQ(volume.findChildren<QLabel*>().size(), 2);

  // A plain shortcut equal to the Mission Control hot key shows as that key.
  host.symbolicHotKeys().set(108, platform::SymbolicHotKeyValue{0xFFFF, 126, 0x40000});
  SystemShortcutDisplayView mission(ShortcutSpec(126, ModifierSet::control, "\u2303\u2191"), host.symbolicHotKeys());
  EXPECT_EQ(mission.accessibleName().toStdString(), "\u2303 Ctrl + " + localizedString("systemControl.missionControl"));
  EXPECT_EQ(mission.findChildren<QLabel*>()[0]->text().toStdString(), "\u2303 Ctrl +");
  EXPECT_EQ(mission.findChildren<QLabel*>().size(), 3);
}

}  // namespace
}  // namespace corvane::ui
