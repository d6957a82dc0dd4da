// The live desktop back-ends that run here without a real desktop: the XDG autostart login item
// in a temporary config folder, child processes through QProcess (harmless system programs), the
// offscreen screens and clipboard, desktop entries and their icons, and the host's list of
// simulated services. Nothing here opens a URL or starts an application for real.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/live/LiveChildProcesses.h"
#include "platform/live/LiveDisplays.h"
#include "platform/live/LiveHost.h"
#include "platform/live/LiveLoginItems.h"
#include "platform/live/LivePasteboard.h"
#include "platform/live/LiveWorkspace.h"
#include "platform/sim/SimWorkspace.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/platform/LiveTestApplication.h"

namespace corvane::live {
namespace {

namespace fs = std::filesystem;
using platform::LoginItemStatus;

std::string slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void spit(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

TEST(LiveLoginItemsTest, ExecArgumentsAreQuotedByTheDesktopEntryRules) {
  struct Case {
    std::string path;
    std::string exec;
  };
  const std::vector<Case> cases = {
      {"/usr/bin/corvane", R"("/usr/bin/corvane")"},
      {"/opt/My Apps/corvane", R"("/opt/My Apps/corvane")"},
      {R"(/opt/a"b)", R"("/opt/a\\"b")"},      // \" inside quotes, then the backslash escaped
      {"/opt/$HOME/`x`", R"("/opt/\\$HOME/\\`x\\`")"},
      {R"(/opt/back\slash)", R"("/opt/back\\\\slash")"},  // four backslashes for one
      {"/opt/100%/corvane", R"("/opt/100%%/corvane")"},
      {"/opt/new\nline", R"("/opt/new\nline")"},
  };
  for (const auto& c : cases) EXPECT_EQ(LiveLoginItems::quoteExecArgument(c.path), c.exec) << c.path;
}

struct LiveLoginItemsFileTest : ::testing::Test {
  sim::TemporaryFolder temp;
  fs::path config = temp.path() / "config";
  fs::path program = temp.path() / "opt" / "Corvane App" / "corvane";
  void SetUp() override { spit(program, "#!/bin/sh\n"); }
  LiveLoginItems item(std::string id = "app.corvane.Corvane") { return LiveLoginItems(config, id, "Corvane", program); }
};

TEST_F(LiveLoginItemsFileTest, RegisterWritesTheAutostartEntryAndUnregisterRemovesIt) {
  auto login = item();
  EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
  login.registerService();
  const fs::path file = config / "autostart" / "app.corvane.Corvane.desktop";
  EXPECT_EQ(login.entryFile(), file);
  const std::string text = slurp(file);
  EXPECT_EQ(text.rfind("[Desktop Entry]\nType=Application\nName=Corvane\n", 0), 0u) << text;
  EXPECT_NE(text.find("Exec=\"" + program.string() + "\"\n"), std::string::npos) << text;
  EXPECT_EQ(login.status(), LoginItemStatus::enabled);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
  // Registering again rewrites the same entry.
  login.registerService();
  EXPECT_EQ(slurp(file), text);

  login.unregisterService();
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(login.status(), LoginItemStatus::notRegistered);
  EXPECT_NO_THROW(login.unregisterService());  // nothing to remove
}

TEST_F(LiveLoginItemsFileTest, StatusReadsWhatTheDesktopLeftInTheEntry) {
  struct Case {
    const char* name;
    std::string extraLines;
    bool otherProgram;
    LoginItemStatus status;
  };
  const std::vector<Case> cases = {
      {"switched off by the desktop", "Hidden=true\n", false, LoginItemStatus::requiresApproval},
      {"disabled in the session settings", "X-GNOME-Autostart-enabled=false\n", false,
       LoginItemStatus::requiresApproval},
      {"another copy of the program", "", true, LoginItemStatus::notRegistered},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto login = item();
    login.registerService();
    std::string text = slurp(login.entryFile());
    if (c.otherProgram) {
      const auto at = text.find("Exec=");
      text.replace(at, text.find('\n', at) - at, "Exec=\"/elsewhere/corvane\"");
    }
    text = std::string(text).replace(text.find("X-GNOME-Autostart-enabled=true\n"),
                                     std::string("X-GNOME-Autostart-enabled=true\n").size(), c.extraLines);
    spit(login.entryFile(), text);
    EXPECT_EQ(login.status(), c.status);
    login.registerService();  // registering writes a fresh, enabled entry
    EXPECT_EQ(login.status(), LoginItemStatus::enabled);
  }
}

TEST_F(LiveLoginItemsFileTest, AMissingProgramOrAnUnsafeNameIsNotFoundAndWritesNothing) {
  for (const std::string id : {"../../evil", "app/corvane", "", ".hidden"}) {
    auto login = item(id);
    EXPECT_EQ(login.status(), LoginItemStatus::notFound) << id;
    EXPECT_THROW(login.registerService(), platform::LoginItemError) << id;
  }
  fs::remove(program);
  auto login = item();
  EXPECT_EQ(login.status(), LoginItemStatus::notFound);
  EXPECT_THROW(login.registerService(), platform::LoginItemError);
  EXPECT_FALSE(fs::exists(config));
  EXPECT_FALSE(fs::exists(temp.path() / "evil.desktop"));
}

TEST(LiveChildProcessesTest, RunsProgramsWithArgumentsNeverThroughAShell) {
  LiveChildProcesses processes;
  const std::string tricky = "$(echo pwned); rm -rf x | `id` > out";
  const auto echo = processes.run({"/bin/echo", {"hello", tricky}, true});
  ASSERT_TRUE(echo.launched) << echo.launchError;
  EXPECT_TRUE(echo.succeeded());
  EXPECT_EQ(echo.standardOutput, "hello " + tricky + "\n");

  const auto failing = processes.run({"/bin/false", {}, false});
  EXPECT_TRUE(failing.launched);
  EXPECT_EQ(failing.terminationStatus, 1);
  EXPECT_FALSE(failing.succeeded());

  const auto quiet = processes.run({"/bin/echo", {"not captured"}, false});
  EXPECT_TRUE(quiet.succeeded());
  EXPECT_TRUE(quiet.standardOutput.empty());

  const auto missing = processes.run({"/nonexistent/launchctl", {"bootout"}, false});
  EXPECT_FALSE(missing.launched);
  EXPECT_FALSE(missing.launchError.empty());
  EXPECT_FALSE(processes.launch({"/nonexistent/pmset", {"displaysleepnow"}, false}).launched);
  EXPECT_TRUE(processes.launch({"/bin/true", {}, false}).launched);
}

TEST(LiveDisplaysTest, OffscreenScreensInBothSpaces) {
  liveTestApplication();
  LiveDisplays displays;
  const auto screens = displays.screens();
  ASSERT_FALSE(screens.empty());
  const auto main = displays.mainDisplayID();
  ASSERT_NE(main, 0u);
  EXPECT_EQ(screens[0].number, main);
  EXPECT_EQ(displays.displayBounds(main).origin(), (Point{0, 0}));
  EXPECT_EQ(screens[0].frame, displays.toBottomLeft(displays.displayBounds(main)));
  EXPECT_EQ(screens[0].frame.origin(), (Point{0, 0}));
  EXPECT_TRUE(screens[0].frame.containsRect(screens[0].visibleFrame));
  ASSERT_TRUE(displays.activeDisplayList());
  EXPECT_EQ(displays.activeDisplayList()->front(), main);
  EXPECT_TRUE(displays.displayUUID(main));
  EXPECT_FALSE(displays.displayUUID(main + 100));
  EXPECT_EQ(displays.mainScreen(), screens[0]);
  // The refresh rate the screen reports, which paces a window resize's read-back.
  const double refreshRate = QGuiApplication::primaryScreen()->refreshRate();
  ASSERT_GT(refreshRate, 0);
  EXPECT_EQ(screens[0].maximumFramesPerSecond, std::optional<double>(refreshRate));
}

TEST(LiveDisplaysTest, DisplayIdentityFromTheScreensTexts) {
  const auto a = LiveDisplays::uuidForScreen("DEL", "U2720Q", "ABC123", "DP-1");
  EXPECT_EQ(a, LiveDisplays::uuidForScreen("DEL", "U2720Q", "ABC123", "DP-1"));
  EXPECT_NE(a, LiveDisplays::uuidForScreen("DEL", "U2720Q", "ABC124", "DP-1"));
  // The texts are kept apart: moving a character between two fields gives another identity.
  EXPECT_NE(LiveDisplays::uuidForScreen("AB", "C", "", ""), LiveDisplays::uuidForScreen("A", "BC", "", ""));
  EXPECT_EQ(a.bytes[6] >> 4, 5);
  EXPECT_EQ(a.bytes[8] & 0xC0, 0x80);
  for (const char* name : {"eDP-1", "LVDS1", "DSI-1"}) EXPECT_TRUE(LiveDisplays::isBuiltInConnector(name)) << name;
  for (const char* name : {"DP-1", "HDMI-A-1", "", "offscreen"})
    EXPECT_FALSE(LiveDisplays::isBuiltInConnector(name)) << name;
}

TEST(LivePasteboardTest, PlainTextThroughTheClipboard) {
  liveTestApplication();
  LivePasteboard pasteboard;
  pasteboard.clearContents();
  EXPECT_TRUE(pasteboard.setString("Corvane 1.0 (build 7)"));
  EXPECT_EQ(pasteboard.string(), "Corvane 1.0 (build 7)");
  pasteboard.clearContents();
  EXPECT_FALSE(pasteboard.string().value_or("").size());
}

TEST(LiveWorkspaceTest, DesktopEntriesIconsAndRefusedURLs) {
  liveTestApplication();
  sim::TemporaryFolder temp;
  const fs::path data = temp.path() / "data";
  const QByteArray previous = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.string()));

  QImage icon(2, 3, QImage::Format_RGBA8888);
  icon.fill(QColor(10, 20, 30, 255));
  const fs::path iconFile = temp.path() / "figma.png";
  ASSERT_TRUE(icon.save(QString::fromStdString(iconFile.string())));
  spit(data / "applications" / "com.figma.Desktop.desktop",
       "[Desktop Action new]\nIcon=wrong\n[Desktop Entry]\nName=Figma\nIcon=" + iconFile.string() +
           "\nExec=figma\\sdesktop %U\n");

  platform::RunningApplication self;
  self.processIdentifier = 1;
  LiveDispatch dispatch;
  sim::SimWorkspace applications(dispatch.mainQueue(), self);
  LiveWorkspace workspace(dispatch.mainQueue(), applications);
  const auto location = workspace.urlForApplication("com.figma.Desktop");
  ASSERT_TRUE(location);
  EXPECT_EQ(*location, data / "applications" / "com.figma.Desktop.desktop");
  EXPECT_EQ(LiveWorkspace::desktopEntryValue(*location, "Exec"), "figma desktop %U");
  const auto image = workspace.iconForFile(*location);
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->isValid());
  EXPECT_EQ(image->width, 2);
  EXPECT_EQ(image->height, 3);
  EXPECT_EQ((std::vector<uint8_t>(image->rgba.begin(), image->rgba.begin() + 4)),
            (std::vector<uint8_t>{10, 20, 30, 255}));

  for (const std::string id : {"org.blenderfoundation.blender", "../applications/com.figma.Desktop", ""})
    EXPECT_FALSE(workspace.urlForApplication(id)) << id;
  EXPECT_FALSE(workspace.openURL("not a url"));
  EXPECT_FALSE(workspace.openURL(""));
  // Only this program is known; asking it to quit does nothing.
  EXPECT_EQ(workspace.runningApplications().size(), 1u);
  EXPECT_FALSE(workspace.frontmostApplication());

  if (previous.isEmpty())
    qunsetenv("XDG_DATA_HOME");
  else
    qputenv("XDG_DATA_HOME", previous);
}

TEST(LiveHostTest, NamesTheServicesItSimulates) {
  liveTestApplication();
  sim::TemporaryFolder temp;
  const platform::Paths paths = temporaryLivePaths(temp);
  LiveHost host(LiveHost::Options{.paths = paths, .executable = temp.path() / "corvane"});
  const auto& simulated = host.simulatedServices();
  // Without a sound server, an X display, the login manager or live input, their services too.
  for (const char* name : {"audio", "haptic feedback", "alert sound", "the shortcut recorder's symbolic hot keys",
                           "console session", "Accessibility permission"})
    EXPECT_NE(std::find(simulated.begin(), simulated.end(), name), simulated.end()) << name;
  // With a QGuiApplication the screens and the clipboard are real.
  EXPECT_EQ(std::find(simulated.begin(), simulated.end(), "displays"), simulated.end());
  EXPECT_FALSE(host.displays().screens().empty());
  EXPECT_EQ(host.workspace().currentApplication().bundleIdentifier, "app.corvane.Corvane");
  EXPECT_EQ(host.loginItems().status(), LoginItemStatus::notFound);  // no program at that path
}

// The application of a category is the first shown entry whose Categories list names it, the
// user's folder first; a category is a whole name of the list, the last one with or without its
// semicolon. The live workspace looks in the XDG applications folders.
TEST(LiveWorkspaceTest, AnApplicationOfACategoryIsTheFirstShownEntryListingIt) {
  liveTestApplication();
  sim::TemporaryFolder temp;
  const fs::path userData = temp.path() / "user";
  const fs::path user = userData / "applications";
  const fs::path systemData = temp.path() / "system";
  const fs::path system = systemData / "applications";
  spit(system / "org.example.Abacus.desktop",
       "[Desktop Entry]\nType=Application\nName=Abacus\nNoDisplay=true\nCategories=Utility;Calculator;\n");
  spit(system / "org.example.Calcs.desktop", "[Desktop Entry]\nType=Application\nName=Calcs\nCategories=Calculators;\n");
  spit(system / "org.example.Named.desktop", "[Desktop Entry]\nType=Application\nName=Calculator\nCategories=Office;\n");
  spit(system / "org.kde.kcalc.desktop", "[Desktop Entry]\nType=Application\nName=KCalc\nCategories=Qt;KDE;Utility;Calculator\n");
  const platform::InstalledApplication kcalc{"org.kde.kcalc", "KCalc", system / "org.kde.kcalc.desktop"};
  EXPECT_EQ(LiveWorkspace::applicationInCategory({user, system}, "Calculator", ""), std::optional(kcalc));
  EXPECT_EQ(LiveWorkspace::applicationInCategory({user, system}, "Calc", ""), std::nullopt);

  spit(user / "org.gnome.Calculator.desktop",
       "[Desktop Entry]\nType=Application\nName=Calculator\nCategories=GNOME;GTK;Utility;Calculator;\n");
  const platform::InstalledApplication gnome{"org.gnome.Calculator", "Calculator", user / "org.gnome.Calculator.desktop"};
  EXPECT_EQ(LiveWorkspace::applicationInCategory({user, system}, "Calculator", ""), std::optional(gnome));

  const QByteArray previousHome = qgetenv("XDG_DATA_HOME"), previousDirs = qgetenv("XDG_DATA_DIRS");
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(userData.string()));
  qputenv("XDG_DATA_DIRS", QByteArray::fromStdString(systemData.string()));
  platform::RunningApplication self;
  self.processIdentifier = 1;
  LiveDispatch dispatch;
  sim::SimWorkspace applications(dispatch.mainQueue(), self);
  LiveWorkspace workspace(dispatch.mainQueue(), applications);
  EXPECT_EQ(workspace.applicationInCategory("Calculator"), std::optional(gnome));
  fs::remove(user / "org.gnome.Calculator.desktop");
  EXPECT_EQ(workspace.applicationInCategory("Calculator"), std::optional(kcalc));
  for (const auto& [name, value] : {std::pair{"XDG_DATA_HOME", previousHome}, std::pair{"XDG_DATA_DIRS", previousDirs}}) {
    if (value.isEmpty())
      qunsetenv(name);
    else
      qputenv(name, value);
  }
}

// The calculator is chosen as the desktop's own menu would: an entry whose TryExec program is
// missing (an absolute path that is absent or not executable, a bare name not on the PATH) is
// passed over, and so is one that OnlyShowIn or NotShowIn keeps off the session's desktops: the
// first desktop of the session's list that either key names decides, and where none is named an
// entry with OnlyShowIn is hidden.
TEST(LiveWorkspaceTest, TheCalculatorIsAnEntryTheDesktopShows) {
  liveTestApplication();
  sim::TemporaryFolder temp;
  const fs::path data = temp.path() / "data";
  const fs::path folder = data / "applications";
  const fs::path bin = temp.path() / "bin";
  spit(bin / "calc", "#!/bin/sh\n");
  fs::permissions(bin / "calc", fs::perms::owner_all);
  spit(bin / "plain", "not a program\n");
  fs::permissions(bin / "plain", fs::perms::owner_read | fs::perms::owner_write);
  auto entry = [&](const std::string& name, const std::string& keys) {
    spit(folder / (name + ".desktop"),
         "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=calc\nCategories=Utility;Calculator;\n" + keys);
  };
  entry("a.Gone", "TryExec=" + (bin / "gone").string() + "\n");
  entry("b.NotExecutable", "TryExec=" + (bin / "plain").string() + "\n");
  entry("c.NotOnPath", "TryExec=corvane-test-no-such-program\n");
  entry("c.Folder", "TryExec=" + bin.string() + "\n");
  entry("d.Kde", "OnlyShowIn=KDE;\n");
  entry("e.Xfce", "OnlyShowIn=XFCE;\nNotShowIn=GNOME;\n");
  entry("f.Elsewhere", "TryExec=" + (bin / "calc").string() + "\nNotShowIn=GNOME;KDE;\n");
  entry("g.Anywhere", "TryExec=sh\n");
  spit(folder / "0.Other.desktop", "[Desktop Entry]\nType=Application\nName=Other\nCategories=Utility;\n");

  struct Case {
    const char* desktops;
    const char* chosen;
  };
  for (const Case& c : {Case{"", "f.Elsewhere"}, Case{"GNOME", "g.Anywhere"}, Case{"ubuntu:GNOME", "g.Anywhere"},
                        Case{"KDE", "d.Kde"}, Case{"GNOME:KDE", "d.Kde"}, Case{"XFCE:GNOME", "e.Xfce"},
                        Case{"GNOME:XFCE", "g.Anywhere"}, Case{"X-Cinnamon", "f.Elsewhere"}, Case{"::", "f.Elsewhere"},
                        Case{"kde", "f.Elsewhere"}}) {
    const auto chosen = LiveWorkspace::applicationInCategory({folder}, "Calculator", c.desktops);
    ASSERT_TRUE(chosen) << c.desktops;
    EXPECT_EQ(chosen->bundleIdentifier, c.chosen) << c.desktops;
  }
  EXPECT_EQ(LiveWorkspace::applicationInCategory({folder}, "Calculator", "GNOME")->path, folder / "g.Anywhere.desktop");

  // The live workspace asks with the session's desktops.
  const QByteArray previousHome = qgetenv("XDG_DATA_HOME"), previousDesktop = qgetenv("XDG_CURRENT_DESKTOP");
  qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.string()));
  qputenv("XDG_CURRENT_DESKTOP", "XFCE:GNOME");
  platform::RunningApplication self;
  self.processIdentifier = 1;
  LiveDispatch dispatch;
  sim::SimWorkspace applications(dispatch.mainQueue(), self);
  LiveWorkspace workspace(dispatch.mainQueue(), applications);
  const auto chosen = workspace.applicationInCategory("Calculator");
  EXPECT_EQ(chosen ? chosen->bundleIdentifier : "", "e.Xfce");
  for (const auto& [name, value] :
       {std::pair{"XDG_DATA_HOME", previousHome}, std::pair{"XDG_CURRENT_DESKTOP", previousDesktop}}) {
    if (value.isEmpty())
      qunsetenv(name);
    else
      qputenv(name, value);
  }
}

}  // namespace
}  // namespace corvane::live

#endif  // CORVANE_HAS_LIVE

namespace corvane::live {
namespace {

// The application chooser's list: shown application entries only, named by their unlocalised
// name; the user's folder hides a system entry of the same name; nothing is run.
TEST(LiveWorkspaceTest, InstalledApplicationsAreTheShownDesktopEntries) {
  sim::TemporaryFolder temp;
  const fs::path user = temp.path() / "user";
  const fs::path system = temp.path() / "system";
  const fs::path marker = temp.path() / "ran";
  spit(user / "org.example.Editor.desktop",
       "# comment\n[Desktop Entry]\nType=Application\nName[de]=Bearbeiter\nName = Text\\sEditor\nExec=touch " +
           marker.string() + "\n");
  spit(user / "org.example.Gone.desktop", "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n");
  spit(system / "org.example.Gone.desktop", "[Desktop Entry]\nType=Application\nName=Gone for good\n");
  spit(system / "org.example.Editor.desktop", "[Desktop Entry]\nType=Application\nName=System Editor\n");
  spit(system / "org.example.Viewer.desktop", "[Desktop Action x]\nName=Wrong\n[Desktop Entry]\nType=Application\nName=Viewer\n");
  spit(system / "org.example.Helper.desktop", "[Desktop Entry]\nType=Application\nName=Helper\nNoDisplay=true\n");
  spit(system / "org.example.Link.desktop", "[Desktop Entry]\nType=Link\nName=Web\nURL=https://example.com\n");
  spit(system / "org.example.Nameless.desktop", "[Desktop Entry]\nType=Application\n");
  spit(system / "notes.txt", "[Desktop Entry]\nType=Application\nName=Notes\n");
  spit(system / "org.example.Huge.desktop",
       "[Desktop Entry]\nType=Application\nName=Huge\n# " + std::string(300 * 1024, 'x') + "\n");
  fs::create_directories(system / "folder.desktop");

  const auto applications = LiveWorkspace::installedApplications({user, system / "missing", system});
  const std::vector<platform::InstalledApplication> expected{
      {"org.example.Editor", "Text Editor", user / "org.example.Editor.desktop"},
      {"org.example.Viewer", "Viewer", system / "org.example.Viewer.desktop"}};
  EXPECT_EQ(applications, expected);
  EXPECT_FALSE(fs::exists(marker));
}


}  // namespace
}  // namespace corvane::live
