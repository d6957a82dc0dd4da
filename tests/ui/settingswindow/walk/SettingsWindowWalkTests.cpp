// A walk of every control of the settings window, as a person clicks through it, under the
// sanitizers of the test build: the window as the program builds it (ProgramAssembly, with
// SettingsWindowPages plugging in every page) over the simulated host, with a Bluetooth mouse
// that answers HID++, a trackpad and a running application, on a virtual X server with openbox
// (tests/platform/X11TestServer.h), Qt on its xcb platform, and a throw-away HOME (and XDG
// folders) for the whole program. A test fails on any sanitizer report or crash (the program
// ends there), on a warning Qt prints about a deleted or missing object (a message handler
// collects them), when the program ends the event loop, and when the walk cannot end.
//
// How it finds the controls (ControlWalk.cpp): before each operation it reads the live widget
// tree of every visible window, so a new page, panel, sheet or popover is walked without edits
// here. Controls are what a person operates: every visible, enabled QAbstractButton (the
// program's own buttons, tiles, segments, switches and tab items are ones), QSlider, QComboBox,
// QLineEdit, QPlainTextEdit and QTextEdit, the first three rows of each item view, and every
// widget of the program's own classes (found by their C++ type: cards, rows, the sidebar, the
// mouse picture, recorders, the wheel and grid editors, which draw their own items). Each is
// operated once as a user would, with events delivered to its window at a point where it shows:
// a click; on a slider a click on the track away from the knob, an arrow key and a drag of the
// knob across; in a field Ctrl+A, typed text ("walk 7", or "7" where only numbers go) and
// Return; on a combo box or any control that opens a menu, the menu opened and, one at a time,
// every entry (submenus too) chosen by a click, the menu opened again for each. The program's
// own views get presses along their middle lines (their rows and hot spots), once the first
// press showed that they take presses, then a double click and a context-menu request. Of many
// alike (the same type, no name of their own) the first three stand for the rest. What an
// operation brings up (a panel of another action kind, a system-operation group's options, a
// sheet, a popover) is walked before anything older, and an operation whose results were hidden
// again before they were walked (a panel replaced by another kind) is repeated to bring them
// back, so each action kind and each system-operation group is walked. A sheet or popover whose
// controls are all done is dismissed with Escape (a confirmation that brings up is answered with
// its destructive button; a sheet Escape leaves open is closed); an operation that runs a loop
// of its own (a dialog's exec()) is walked inside that loop, and a drag is cancelled with Escape.
//
// What it leaves alone or stands in for, and why:
// - "Quit Corvane" (it would end the program under test) and "Clear Configuration" (it would
//   take away what every later control works on; the chords' and applications' clearing, with
//   the same kind of confirmation, are walked).
// - Opening addresses and applications, showing files, mail and the update check: the simulated
//   host's workspace, processes and updater record them and start nothing. Restart is not among
//   the window's controls here: the onboarding's Finish Setup restarts only once both
//   permissions are granted, and the simulated system's prompts leave them as they are (a
//   restart would end the event loop, which fails the test).
// - File dialogs: the desktop's dialog is stood in for: a save goes to the throw-away home
//   folder, an open takes a file there that the dialog's filters name (one exported earlier) or
//   is cancelled, and a choice the program refuses is cancelled.
// - A newly chosen interface language is put back to English after the choice (what is open
//   relocalizes; the walk goes on in one language).
// - The settings window is shown again when a control hid it, as the status item would.
// - Scroll bars are left to the views they scroll; drags of the program's own views (reordering
//   steps, rows and slots) are not made: on X11 a drag takes the real pointer, which the test's
//   events are not.
//
// The walk is split into one test per part of the window (one CTest test each, run in
// parallel): each tab of the profile page, the wheel tab of an application profile, the rest of
// the window (top bar, application strip, tab bar, status bar, the device tab's dashboard with
// the general settings window, the device center and what they open) and the permission
// onboarding. Each prints its operations and at its end how many of each kind it made, what it
// skipped and stood in for, and how long it took. On the test build the buttons tab (whose
// editor has the most to walk, about 1500 operations) and the trackpad tab take about two
// minutes each, the others seconds to half a minute; all eight take about three minutes on two
// cores.

// --- the program's objects (before Qt's headers: Qt's `slots` macro)
#include "app/shell/AppModel.h"
#include "core/foundation/Localization.h"
#include "core/vocabulary/StoredSettingKeys.h"
#include "ui/main/ProgramAssembly.h"
#include "ui/shell/ApplicationDelegate.h"
// ---

#include "platform/sim/SimHidFixtures.h"
#include "platform/sim/SimHidpp.h"
#include "platform/sim/SimulatedHost.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/platform/X11TestServer.h"
#include "tests/support/SkipPolicy.h"
#include "tests/ui/settingswindow/walk/ControlWalk.h"
#include "ui/common/FileDialogs.h"
#include "ui/profile/ProfilePageView.h"
#include "ui/settings/MainSettingsBars.h"
#include "ui/settings/MainSettingsView.h"
#include "ui/settings/SettingsRootView.h"
#include "ui/shell/SettingsWindowHost.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace corvane::ui {
namespace {

using x11_test::X11TestServer;

// What Qt said about deleted or missing objects while the walk ran.
std::mutex warningsLock;
std::vector<std::string> objectWarnings;
QtMessageHandler previousHandler = nullptr;

bool aboutADeletedObject(const QString& message) {
  static const char* const kWords[] = {"deleted", "destroyed", "destruct", "dangling", "null receiver",
                                       "null sender", "nullptr", "null pointer", "unexpected null"};
  for (const char* word : kWords) {
    if (message.contains(QLatin1String(word), Qt::CaseInsensitive)) return true;
  }
  return false;
}

void collectWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg && aboutADeletedObject(message)) {
    std::scoped_lock guard(warningsLock);
    objectWarnings.push_back(message.toStdString());
  }
  if (previousHandler) previousHandler(type, context, message);
}

// The throw-away home folder, the display with its window manager and the program's one Qt
// application on it, for every test.
class WalkDisplay final : public ::testing::Environment {
 public:
  void SetUp() override {
    home_ = std::make_unique<sim::TemporaryFolder>();
    const auto home = home_->path().string();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
      const std::string value = std::string(name) == "HOME" ? home : home + "/" + name;
      std::filesystem::create_directories(value);
      ::setenv(name, value.c_str(), 1);
    }
    const std::string runtime = home + "/runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    server_ = X11TestServer::start(skip_, failure_);
    if (!server_) return;
    qputenv("DISPLAY", QByteArray::fromStdString(server_->display()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    static int argc = 1;
    static char name[] = "tests_ui_settings_walk";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName("Corvane");
    QApplication::setQuitOnLastWindowClosed(false);
    previousHandler = qInstallMessageHandler(collectWarnings);
  }
  // The application goes before its display, which it would otherwise see die.
  void TearDown() override {
    qInstallMessageHandler(previousHandler);
    application_.reset();
    server_.reset();
    home_.reset();
  }

  static WalkDisplay* shared;
  X11TestServer* server() const { return server_.get(); }
  const std::string& skip() const { return skip_; }
  const std::string& failure() const { return failure_; }

 private:
  std::unique_ptr<sim::TemporaryFolder> home_;
  std::unique_ptr<X11TestServer> server_;
  std::unique_ptr<QApplication> application_;
  std::string skip_, failure_;
};

WalkDisplay* WalkDisplay::shared = static_cast<WalkDisplay*>(::testing::AddGlobalTestEnvironment(new WalkDisplay));

// The part of the main settings window a test walks (other windows are always walked).
enum class Part { profileTab, restOfWindow };

class SettingsWindowWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!WalkDisplay::shared->skip().empty())
      CORVANE_SKIP_FOR_WANT_OF(X11TestServer::kXvfb, WalkDisplay::shared->skip());
    ASSERT_NE(WalkDisplay::shared->server(), nullptr) << WalkDisplay::shared->failure();
    {
      std::scoped_lock guard(warningsLock);
      objectWarnings.clear();
    }
    host_.defaults().standard().set(StoredSettingKeys::kLanguage, platform::DefaultsValue(std::string("en")));
    // Other applications, for the application profiles and the open actions.
    host_.workspace().install("org.example.Notes", "/usr/share/applications/org.example.Notes.desktop", std::nullopt,
                              "Notes");
    platform::RunningApplication notes;
    notes.processIdentifier = 931;
    notes.bundleIdentifier = "org.example.Notes";
    notes.localizedName = "Notes";
    notes.bundleURL = "/usr/share/applications/org.example.Notes.desktop";
    host_.workspace().launch(notes);
    prepareHost();
    host_.multitouch().attach({});  // a trackpad, so that its tab has its features
    mouse_ = host_.hid().plug(sim::SimHidFixtures::bluetoothMouse());
    peer_ = std::make_unique<sim::SimHidppDirectDevice>(mouse_);
    program_ = std::make_unique<ProgramAssembly>(host_, ProgramAssembly::Build{"1.0", "1", ""});
    host_.advance(2);  // the monitor finds the mouse and its session reads it
    auto& model = program_->model();
    ASSERT_FALSE(model.connectedDevices.value().empty());
    model.selectDevice(model.connectedDevices.value().front().id());
    host_.advance(1);
    program_->delegate().openSettingsWindow();
    settle();
    ASSERT_NE(settingsWindow(), nullptr);
    ASSERT_TRUE(x11_test::waitFor([&] {
      QCoreApplication::processEvents();
      return settingsWindow()->isVisible() && (mainView() != nullptr || !permissionsGranted());
    })) << "the settings window did not come up";
  }

  // What the host is before the program starts on it.
  virtual void prepareHost() {}
  bool permissionsGranted() { return host_.permissions().isProcessTrusted(); }

  void TearDown() override {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && w->isModal()) w->close();
    }
    settle();
    if (program_) {
      program_->model().prepareForTermination();
      host_.advance(3);
    }
    program_.reset();
    settle();
  }

  void settle() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      host_.advance(0.05);
    }
  }

  MainSettingsView* mainView() const {
    QWidget* window = settingsWindow();
    if (!window) return nullptr;
    // No meta-object of its own: found by its C++ type.
    for (QWidget* child : window->findChildren<QWidget*>()) {
      if (auto* view = dynamic_cast<MainSettingsView*>(child)) return view;
    }
    return nullptr;
  }

  void openTab(SettingsTab tab) {
    MainSettingsView* view = mainView();
    ASSERT_NE(view, nullptr);
    const auto& items = view->tabBar()->items();
    for (size_t i = 0; i < SettingsTabs::tabBarItems.size(); ++i) {
      if (SettingsTabs::tabBarItems[i] == tab) QTest::mouseClick(items[i], Qt::LeftButton);
    }
    settle();
    ASSERT_NE(view->profilePage(), nullptr);
  }

  // Walks the part; `mustReach` names operations the walk has to have made (proof that it got
  // where the part's controls are).
  void walk(Part part, const std::vector<std::string>& mustReach) {
    const auto started = std::chrono::steady_clock::now();
    QPointer<QWidget> window = settingsWindow();
    ScopedFileDialogFolders folders(QDir::homePath());
    walk::WalkOptions options;
    options.inScope = [window, part](const QWidget* control) {
      if (control->window() != window) return true;
      bool inProfilePage = false;
      for (const QWidget* w = control; w; w = w->parentWidget()) inProfilePage |= dynamic_cast<const ProfilePageView*>(w) != nullptr;
      return part == Part::profileTab ? inProfilePage : !inProfilePage;
    };
    options.skipControl = [](const QWidget* control) -> std::string {
      if (control->objectName() == "preferences.quit") return "it ends the program";
      return {};
    };
    options.skipMenuEntry = [](const std::string& title) -> std::string {
      if (title == localizedString("profile.clearConfiguration")) return "it takes away what the rest of the walk works on";
      return {};
    };
    options.settleProgram = [this] { host_.advance(0.05); };
    options.afterOperation = [this, window] {
      // A newly chosen language is put back: the walk goes on in English.
      auto& defaults = host_.defaults().standard();
      if (defaults.string(StoredSettingKeys::kLanguage) != std::optional<std::string>("en")) {
        std::printf("walk:   the interface language is put back to English\n");
        defaults.set(StoredSettingKeys::kLanguage, platform::DefaultsValue(std::string("en")));
      }
      // A control that hid the window: it comes back as the status item brings it.
      if (window && !window->isVisible() && !QApplication::activeModalWidget()) program_->delegate().openSettingsWindow();
    };
    walk::ControlWalk walker(std::move(options));
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      if (walker.finished()) loop.quit();
    });
    poll.start(50);
    walker.start();
    loop.exec();
    EXPECT_TRUE(walker.finished()) << "the program ended the event loop during the walk";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("walk: %d operations in %.0f s\n", walker.operations(), seconds);
    for (const auto& [kind, count] : walker.operationsByKind()) std::printf("walk:   %s: %d\n", kind.c_str(), count);
    for (const auto& s : walker.skipped()) std::printf("walk: skipped %s\n", s.c_str());
    for (const auto& s : walker.standIns()) std::printf("walk: stood in: %s\n", s.c_str());
    EXPECT_TRUE(walker.problem().empty()) << walker.problem();
    for (const auto& text : mustReach) EXPECT_TRUE(walker.reached(text)) << "the walk never reached " << text;
    std::scoped_lock guard(warningsLock);
    for (const auto& w : objectWarnings) ADD_FAILURE() << "Qt warned about a deleted object: " << w;
  }

  sim::SimulatedHost host_;
  std::shared_ptr<sim::SimHidDevice> mouse_;
  std::unique_ptr<sim::SimHidppDirectDevice> peer_;
  std::unique_ptr<ProgramAssembly> program_;
};

TEST_F(SettingsWindowWalk, ButtonsTab) {
  openTab(SettingsTab::buttons);
  walk(Part::profileTab, {"StepSlider#windowTransition.title :slide"});
}

TEST_F(SettingsWindowWalk, WheelTab) {
  openTab(SettingsTab::wheel);
  walk(Part::profileTab, {"TrackpadOptionsPopoverButton#wheel.ratchet :click",
                          "RatchetSettingsPopoverView/QWidget#wheel.ratchet.titleRow/SwitchControl"});
}

TEST_F(SettingsWindowWalk, ChordsTab) {
  openTab(SettingsTab::chords);
  walk(Part::profileTab, {});
}

TEST_F(SettingsWindowWalk, CursorTab) {
  openTab(SettingsTab::cursor);
  walk(Part::profileTab, {});
}

TEST_F(SettingsWindowWalk, TrackpadTab) {
  openTab(SettingsTab::trackpad);
  walk(Part::profileTab, {});
}

TEST_F(SettingsWindowWalk, RestOfTheWindow) {
  walk(Part::restOfWindow, {"GeneralSettingsView", "DeviceCenterContent", "SettingsDashboardView"});
}

// An application profile's pages offer what the global profile's do not (the wheel's scope
// options, pausing and resuming the profile).
TEST_F(SettingsWindowWalk, WheelTabOfAnApplicationProfile) {
  program_->model().addApplicationProfile("org.example.Notes", "Notes");
  settle();
  openTab(SettingsTab::wheel);
  walk(Part::profileTab, {"wheel_settings_panel_view::ClickableLabel"});
}

// Before the permissions are granted the window shows the onboarding.
class SettingsWindowWalkWithoutPermissions : public SettingsWindowWalk {
 protected:
  void prepareHost() override {
    host_.permissions().setProcessTrusted(false);
    host_.permissions().setListenEventAccess(platform::HIDAccess::denied);
  }
};

TEST_F(SettingsWindowWalkWithoutPermissions, PermissionOnboarding) {
  walk(Part::restOfWindow, {"PermissionOnboardingView"});
}

// The walk's check of Qt's warnings is no empty one: what Qt says of a missing object is caught.
TEST(SettingsWindowWalkChecks, AWarningAboutAMissingObjectIsCaught) {
  if (!WalkDisplay::shared->skip().empty())
    CORVANE_SKIP_FOR_WANT_OF(X11TestServer::kXvfb, WalkDisplay::shared->skip());
  ASSERT_NE(WalkDisplay::shared->server(), nullptr) << WalkDisplay::shared->failure();
  {
    std::scoped_lock guard(warningsLock);
    objectWarnings.clear();
  }
  QCoreApplication::postEvent(nullptr, new QEvent(QEvent::User));
  std::scoped_lock guard(warningsLock);
  EXPECT_EQ(objectWarnings.size(), 1u);
  objectWarnings.clear();
}

}  // namespace
}  // namespace corvane::ui
