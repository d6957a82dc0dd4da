// The desktop's zoom keys as the live host reads them: GNOME's magnifier keys from gsettings,
// KDE Plasma's zoom effect and its keys from kreadconfig, any other desktop unknown. The
// programs are the simulated child processes' scripted answers.
#ifdef CORVANE_HAS_LIVE
#include <gtest/gtest.h>

#include <map>

#include "platform/live/DesktopZoomSettings.h"
#include "platform/sim/SimChildProcesses.h"

namespace corvane::live {
namespace {

using State = platform::DesktopZoomShortcutState;
using Text = std::optional<std::string>;

TEST(DesktopZoomSettingsTest, TheDesktopComesFromItsName) {
  EXPECT_EQ(zoomDesktop("GNOME"), ZoomDesktop::gnome);
  EXPECT_EQ(zoomDesktop("ubuntu:GNOME"), ZoomDesktop::gnome);
  EXPECT_EQ(zoomDesktop("KDE"), ZoomDesktop::kde);
  EXPECT_EQ(zoomDesktop("XFCE"), ZoomDesktop::other);
  EXPECT_EQ(zoomDesktop(""), ZoomDesktop::other);
  EXPECT_EQ(zoomDesktop(std::nullopt), ZoomDesktop::other);
}

TEST(DesktopZoomSettingsTest, GnomeZoomsWhenBothKeysAreTheOnesPressed) {
  struct Case {
    Text in, out;
    State state;
  };
  for (const Case& c : {
           Case{"['<Alt><Super>equal']\n", "['<Alt><Super>minus']\n", State::on},
           Case{"['<Super><Alt>equal', '<Primary>F9']\n", "['<Mod4><Alt>minus']\n", State::on},
           Case{"'<Alt><Super>equal'\n", "'<Alt><Super>minus'\n", State::on},  // older releases: one string
           Case{"@as []\n", "['<Alt><Super>minus']\n", State::off},            // zoom in unbound
           Case{"['<Super>equal']\n", "['<Super>minus']\n", State::off},       // other keys
           Case{"['<Alt><Super>equal']\n", std::nullopt, State::unknown},      // not readable
           Case{std::nullopt, std::nullopt, State::unknown},
       }) {
    EXPECT_EQ(gnomeZoomShortcutState(c.in, c.out), c.state) << c.in.value_or("-") << " " << c.out.value_or("-");
  }
}

TEST(DesktopZoomSettingsTest, KdeZoomsWhenTheEffectIsOnAndBothKeysAreTheOnesPressed) {
  struct Case {
    Text enabled, in, out;
    State state;
  };
  for (const Case& c : {
           Case{"\n", "Meta+Alt+=,Meta+=,Zoom In\n", "Meta+Alt+-,Meta+-,Zoom Out\n", State::on},
           Case{"true\n", "Meta++\tAlt+Meta+=,Meta++,Zoom In\n", "Alt+Meta+-,Meta+-,Zoom Out\n", State::on},
           Case{"false\n", "Meta+Alt+=,Meta+=,Zoom In\n", "Meta+Alt+-,Meta+-,Zoom Out\n", State::off},
           Case{"\n", "Meta++\tMeta+=,Meta++\tMeta+=,Zoom In\n", "Meta+-,Meta+-,Zoom Out\n", State::off},  // its defaults
           Case{"\n", "none,Meta+=,Zoom In\n", "Meta+Alt+-,Meta+-,Zoom Out\n", State::off},
           Case{"\n", "\n", "\n", State::unknown},  // never written
           Case{std::nullopt, std::nullopt, std::nullopt, State::unknown},
           Case{"false\n", std::nullopt, std::nullopt, State::off},
       }) {
    EXPECT_EQ(kdeZoomShortcutState(c.enabled, c.in, c.out), c.state) << c.in.value_or("-");
  }
}

Environment desktopNamed(std::optional<std::string> name) {
  return [name](const std::string& variable) -> std::optional<std::string> {
    if (variable == "XDG_CURRENT_DESKTOP") return name;
    return std::nullopt;
  };
}

TEST(DesktopZoomSettingsTest, ReadsAndOpensTheDesktopsOwnSettings) {
  const std::string schema = "org.gnome.settings-daemon.plugins.media-keys";
  {
    sim::SimChildProcesses processes;
    processes.script("gsettings", std::vector<std::string>{"get", schema, "magnifier-zoom-in"},
                     {true, {}, 0, false, "['<Alt><Super>equal']\n", {}});
    processes.script("gsettings", std::vector<std::string>{"get", schema, "magnifier-zoom-out"},
                     {true, {}, 0, false, "['<Alt><Super>minus']\n", {}});
    processes.scriptSuccess("gnome-control-center");
    LiveDesktopZoomSettings gnome(processes, desktopNamed("ubuntu:GNOME"));
    EXPECT_EQ(gnome.zoomShortcuts(), State::on);
    EXPECT_TRUE(gnome.canOpenZoomSettings());
    EXPECT_TRUE(gnome.openZoomSettings());
    ASSERT_FALSE(processes.records().empty());
    EXPECT_EQ(processes.records().back().request.executable, "gnome-control-center");
  }
  {
    // Plasma 5: kreadconfig6 is not there, kreadconfig5 is.
    sim::SimChildProcesses processes;
    processes.script("kreadconfig5", std::vector<std::string>{"--file", "kwinrc", "--group", "Plugins", "--key", "zoomEnabled"},
                     {true, {}, 0, false, "false\n", {}});
    processes.scriptSuccess("kreadconfig5", "Meta+Alt+=,Meta+=,Zoom In\n");
    LiveDesktopZoomSettings kde(processes, desktopNamed("KDE"));
    EXPECT_EQ(kde.zoomShortcuts(), State::off);
  }
  {
    // A desktop the program does not know: unknown, nothing to open, nothing run.
    sim::SimChildProcesses processes;
    LiveDesktopZoomSettings other(processes, desktopNamed("XFCE"));
    EXPECT_EQ(other.zoomShortcuts(), State::unknown);
    EXPECT_FALSE(other.canOpenZoomSettings());
    EXPECT_FALSE(other.openZoomSettings());
    EXPECT_TRUE(processes.records().empty());
  }
  {
    // GNOME without its settings (gsettings missing or the schema unknown): unknown.
    sim::SimChildProcesses processes;
    LiveDesktopZoomSettings gnome(processes, desktopNamed("GNOME"));
    EXPECT_EQ(gnome.zoomShortcuts(), State::unknown);
  }
}

}  // namespace
}  // namespace corvane::live
#endif  // CORVANE_HAS_LIVE
