// The desktop's views as the live back-end asks for them: GNOME Shell's and KDE Plasma's services
// stood in for by python-dbusmock on the test's own session bus, with the calls each one took.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "platform/live/LiveDesktopShell.h"
#include "tests/platform/FakeSessionService.h"
#include "tests/platform/LiveTestApplication.h"
#include "tests/support/SkipPolicy.h"

namespace corvane::platform {
void PrintTo(const DesktopViewReply& reply, std::ostream* out) {
  *out << "{outcome " << static_cast<int>(reply.outcome) << ", \"" << reply.reason << "\"}";
}
}  // namespace corvane::platform

namespace corvane::live {
namespace {

using fake_session::FakeSessionService;
using fake_session::SessionBus;
using platform::DesktopView;
using Outcome = platform::DesktopViewReply::Outcome;

class LiveDesktopShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    liveTestApplication();
    bus = std::make_unique<SessionBus>();
    if (!bus->error().empty()) CORVANE_SKIP_FOR_WANT_OF(SessionBus::kDaemon, bus->error());
  }
  // A service on the bus, or none when the mock cannot run here (the test then skips).
  std::unique_ptr<FakeSessionService> start(const char* name, const char* path, const char* interface) {
    auto service = std::make_unique<FakeSessionService>(bus->address(), QString::fromLatin1(name),
                                                        QString::fromLatin1(path), QString::fromLatin1(interface));
    skip = service->skip();
    EXPECT_EQ(service->error(), "");
    return service;
  }
  LiveDesktopShell shell() { return LiveDesktopShell(LiveDesktopShell::Options{.sessionBus = bus->address()}); }

  std::unique_ptr<SessionBus> bus;
  std::string skip;
};

TEST_F(LiveDesktopShellTest, GnomeShellTurnsItsOverviewOverAndIsNotAskedForWhatItRefusesOthers) {
  auto gnome = start("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell");
  if (!skip.empty()) CORVANE_SKIP_FOR_WANT_OF(FakeSessionService::kMockPackage, skip);
  const QString iface = QStringLiteral("org.gnome.Shell");
  ASSERT_TRUE(gnome->addProperty(iface, QStringLiteral("OverviewActive"), false)) << gnome->error();
  // What an outside caller is refused: were it called, the calls would show here.
  for (const char* method : {"ShowApplications", "FocusSearch"})
    ASSERT_TRUE(gnome->addMethod(QString::fromLatin1(method), QString(), QString())) << gnome->error();

  auto desktop = shell();
  EXPECT_EQ(desktop.toggle(DesktopView::overview).outcome, Outcome::asked);
  EXPECT_EQ(gnome->property(iface, QStringLiteral("OverviewActive")), std::optional<QVariant>(true));
  EXPECT_EQ(desktop.toggle(DesktopView::overview).outcome, Outcome::asked);
  EXPECT_EQ(gnome->property(iface, QStringLiteral("OverviewActive")), std::optional<QVariant>(false));

  struct Case {
    DesktopView view;
    const char* reason;
  };
  for (const Case& c : {
           Case{DesktopView::applicationWindows,
                "GNOME Shell publishes no call that shows the current application's windows"},
           Case{DesktopView::applicationGrid,
                "GNOME Shell opens its application grid (ShowApplications) only for its own settings and media keys"},
           Case{DesktopView::search, "GNOME Shell opens its search (FocusSearch) only for its own settings and media keys"},
           Case{DesktopView::notificationList, "GNOME Shell publishes no call that opens its notification list"},
       }) {
    EXPECT_EQ(desktop.toggle(c.view), (platform::DesktopViewReply{Outcome::notPublished, c.reason}));
  }
  for (const char* method : {"ShowApplications", "FocusSearch"})
    EXPECT_EQ(gnome->methodCalls(QString::fromLatin1(method)), std::optional(std::vector<QVariantList>{})) << method;
}

TEST_F(LiveDesktopShellTest, PlasmaIsAskedThroughKWinsActionsItsLauncherAndKRunner) {
  auto shortcuts = start("org.kde.kglobalaccel", "/component/kwin", "org.kde.kglobalaccel.Component");
  if (!skip.empty()) CORVANE_SKIP_FOR_WANT_OF(FakeSessionService::kMockPackage, skip);
  auto plasma = start("org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell");
  auto runner = start("org.kde.krunner", "/App", "org.kde.krunner.App");
  ASSERT_TRUE(shortcuts->addMethod(QStringLiteral("shortcutNames"), QString(), QStringLiteral("as"),
                                   QStringLiteral("ret = ['Window Close', 'Overview', 'ExposeAll', 'ExposeClass']")));
  ASSERT_TRUE(shortcuts->addMethod(QStringLiteral("invokeShortcut"), QStringLiteral("s"), QString()));
  ASSERT_TRUE(plasma->addMethod(QStringLiteral("activateLauncherMenu"), QString(), QString()));
  ASSERT_TRUE(runner->addMethod(QStringLiteral("toggleDisplay"), QString(), QString()));

  auto desktop = shell();
  for (auto view :
       {DesktopView::overview, DesktopView::applicationWindows, DesktopView::applicationGrid, DesktopView::search})
    EXPECT_EQ(desktop.toggle(view), (platform::DesktopViewReply{Outcome::asked, {}})) << static_cast<int>(view);
  EXPECT_EQ(desktop.toggle(DesktopView::notificationList),
            (platform::DesktopViewReply{Outcome::notPublished, "KDE Plasma publishes no call that opens its notification list"}));
  EXPECT_EQ(shortcuts->methodCalls(QStringLiteral("invokeShortcut")),
            std::optional(std::vector<QVariantList>{{QStringLiteral("Overview")}, {QStringLiteral("ExposeClass")}}));
  EXPECT_EQ(plasma->methodCalls(QStringLiteral("activateLauncherMenu")), std::optional(std::vector<QVariantList>{{}}));
  EXPECT_EQ(runner->methodCalls(QStringLiteral("toggleDisplay")), std::optional(std::vector<QVariantList>{{}}));
}

// KWin alone (another panel beside it), with its Overview effect and the one that presents
// windows switched off: no action of those names, so nothing is invoked; and without Plasma's
// shell there is no launcher to ask.
TEST_F(LiveDesktopShellTest, KWinWithoutItsOverviewIsNotAskedAndNoDesktopMeansNothingIsAsked) {
  auto desktop = shell();
  const auto none = [](const std::string& view) {
    return platform::DesktopViewReply{Outcome::notPublished,
                                      "neither GNOME Shell nor KDE Plasma answers on the session bus, and no other "
                                      "desktop's call for its " + view + " is known here"};
  };
  EXPECT_EQ(desktop.toggle(DesktopView::overview), none("overview"));
  EXPECT_EQ(desktop.toggle(DesktopView::search), none("search"));
  EXPECT_EQ(desktop.toggle(DesktopView::applicationWindows), none("view of the current application's windows"));

  auto shortcuts = start("org.kde.kglobalaccel", "/component/kwin", "org.kde.kglobalaccel.Component");
  if (!skip.empty()) CORVANE_SKIP_FOR_WANT_OF(FakeSessionService::kMockPackage, skip);
  ASSERT_TRUE(shortcuts->addMethod(QStringLiteral("shortcutNames"), QString(), QStringLiteral("as"),
                                   QStringLiteral("ret = ['Window Close', 'ExposeAll']")));
  ASSERT_TRUE(shortcuts->addMethod(QStringLiteral("invokeShortcut"), QStringLiteral("s"), QString()));
  EXPECT_EQ(desktop.toggle(DesktopView::overview),
            (platform::DesktopViewReply{Outcome::notPublished,
                                        "KWin has no overview to open: its Overview effect is switched off"}));
  EXPECT_EQ(desktop.toggle(DesktopView::applicationWindows),
            (platform::DesktopViewReply{Outcome::notPublished,
                                        "KWin has no view of the current application's windows to open: the effect "
                                        "that presents windows is switched off"}));
  EXPECT_EQ(desktop.toggle(DesktopView::applicationGrid), none("application grid"));
  EXPECT_EQ(shortcuts->methodCalls(QStringLiteral("invokeShortcut")), std::optional(std::vector<QVariantList>{}));

  LiveDesktopShell noBus(LiveDesktopShell::Options{.sessionBus = ""});
  EXPECT_EQ(noBus.toggle(DesktopView::overview),
            (platform::DesktopViewReply{Outcome::notPublished, "no session bus to reach the desktop"}));
}

// A call the desktop answers with an error is a failure, with the desktop's own words.
TEST_F(LiveDesktopShellTest, ARefusedCallIsAFailureWithTheDesktopsError) {
  auto plasma = start("org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell");
  if (!skip.empty()) CORVANE_SKIP_FOR_WANT_OF(FakeSessionService::kMockPackage, skip);
  ASSERT_TRUE(plasma->addMethod(
      QStringLiteral("activateLauncherMenu"), QString(), QString(),
      QStringLiteral("raise dbus.exceptions.DBusException('no launcher in any panel', name='org.kde.Error')")));
  EXPECT_EQ(shell().toggle(DesktopView::applicationGrid),
            (platform::DesktopViewReply{Outcome::failed, "org.kde.plasmashell activateLauncherMenu: no launcher in any panel"}));
}

// KDE Plasma's next keyboard layout is its keyboard layouts service's, called once per request;
// with no such service the call fails with the bus's words.
TEST_F(LiveDesktopShellTest, PlasmaSwitchesToItsNextKeyboardLayoutThroughItsLayoutsService) {
  auto keyboard = start("org.kde.keyboard", "/Layouts", "org.kde.KeyboardLayouts");
  if (!skip.empty()) CORVANE_SKIP_FOR_WANT_OF(FakeSessionService::kMockPackage, skip);
  ASSERT_TRUE(keyboard->addMethod(QStringLiteral("switchToNextLayout"), QString(), QString())) << keyboard->error();
  auto desktop = shell();
  EXPECT_EQ(desktop.switchToNextKeyboardLayout(), (platform::DesktopViewReply{Outcome::asked, {}}));
  EXPECT_EQ(desktop.switchToNextKeyboardLayout(), (platform::DesktopViewReply{Outcome::asked, {}}));
  EXPECT_EQ(keyboard->methodCalls(QStringLiteral("switchToNextLayout")),
            std::optional(std::vector<QVariantList>{{}, {}}));
  keyboard.reset();
  const auto gone = desktop.switchToNextKeyboardLayout();
  EXPECT_EQ(gone.outcome, Outcome::failed);
  EXPECT_EQ(gone.reason.rfind("org.kde.keyboard switchToNextLayout: ", 0), 0u) << gone.reason;
  LiveDesktopShell noBus(LiveDesktopShell::Options{.sessionBus = ""});
  EXPECT_EQ(noBus.switchToNextKeyboardLayout(),
            (platform::DesktopViewReply{Outcome::notPublished, "no session bus to reach the desktop"}));
}

// The desktop is the first GNOME or KDE entry the session names; the environment's where none is
// given.
TEST(LiveDesktopShellNames, TheSessionsFirstKnownDesktopIsTheOne) {
  using platform::DesktopKind;
  struct Case {
    const char* value;
    DesktopKind desktop;
  };
  for (const Case& c : {Case{"GNOME", DesktopKind::gnome}, Case{"ubuntu:GNOME", DesktopKind::gnome},
                        Case{"GNOME-Classic:GNOME", DesktopKind::gnome}, Case{"gnome", DesktopKind::gnome},
                        Case{"KDE", DesktopKind::plasma}, Case{"KDE:GNOME", DesktopKind::plasma},
                        Case{"XFCE", DesktopKind::other}, Case{"X-Cinnamon", DesktopKind::other},
                        Case{"GNOME-Flashback", DesktopKind::other}, Case{"", DesktopKind::other},
                        Case{"::", DesktopKind::other}}) {
    EXPECT_EQ(LiveDesktopShell::desktopNamed(c.value), c.desktop) << c.value;
    LiveDesktopShell shell(LiveDesktopShell::Options{.sessionBus = "", .currentDesktop = c.value});
    EXPECT_EQ(shell.desktop(), c.desktop) << c.value;
  }
}

}  // namespace
}  // namespace corvane::live

#endif
