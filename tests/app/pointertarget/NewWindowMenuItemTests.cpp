#include <gtest/gtest.h>

#include "app/pointertarget/NewWindowMenuItem.h"
#include "platform/sim/SimDesktopFixture.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/app/pointertarget/FakeOwnWindows.h"
#include "tests/app/pointertarget/SimSpecs.h"
#include "tests/support/SourceDir.h"

namespace corvane {
namespace {

TEST(NewWindowMenuTitle, TitlesInTheirLanguages) {
  for (const char* yes : {"New Window", "New Finder Window", "Nouvelle fenêtre", "Neues Finder-Fenster",
                          "新規ウインドウ…", "new  window...", "“Nueva ventana”", "NOVA JANELA"})
    EXPECT_TRUE(isNewWindowMenuTitle(yes)) << yes;
  for (const char* no : {"New Window Tab", "New Private Window", "Nueva ventana privada", "", "Window"})
    EXPECT_FALSE(isNewWindowMenuTitle(no)) << no;
}

struct NewWindowFixture : ::testing::Test {
  sim::SimulatedHost host;
  PointerTargetAX ax{host};
  test::FakeOwnApplication own;

  void addSpanish(bool enabled, std::optional<Date> launch = std::nullopt) {
    sim::SimElementSpec privado{.name = "es.private", .role = "AXMenuItem", .title = "Nueva ventana privada"};
    sim::SimElementSpec nueva{.name = "es.new", .role = "AXMenuItem", .title = "Nueva ventana"};
    nueva.enabled = enabled;
    sim::SimElementSpec menu{.role = "AXMenu", .children = {privado, nueva}};
    sim::SimElementSpec file{.role = "AXMenuBarItem", .title = "Archivo", .frame = Rect{40, 0, 60, 24},
                             .children = {menu}};
    auto app = test::simApplication(700, "com.example.es", "Navegador");
    app.launchDate = launch;
    app.menuBar = {file};
    host.desktop().addApplication(app);
  }
  TrackpadTarget target(int32_t pid, std::optional<Date> launch = std::nullopt) {
    TrackpadTarget t;
    t.pid = pid;
    t.launchDate = launch;
    return t;
  }
};

TEST_F(NewWindowFixture, PressesTheItemOfTheApplicationsLanguage) {
  addSpanish(true);
  pressNewWindowMenuItem(ax, own, target(700), {});
  EXPECT_EQ(host.desktop().presses(), std::vector<std::string>{"es.new"});
}

TEST_F(NewWindowFixture, DisabledItemIsNotPressed) {
  addSpanish(false);
  pressNewWindowMenuItem(ax, own, target(700), {});
  EXPECT_TRUE(host.desktop().presses().empty());
}

TEST_F(NewWindowFixture, RelaunchedOrStaleTargetPressesNothing) {
  addSpanish(true, Date{100});
  pressNewWindowMenuItem(ax, own, target(700), {});  // a target without a date
  pressNewWindowMenuItem(ax, own, target(700, Date{99}), {});
  pressNewWindowMenuItem(ax, own, target(700, Date{100}), [] { return false; });
  EXPECT_TRUE(host.desktop().presses().empty());
  pressNewWindowMenuItem(ax, own, target(700, Date{100}), {});
  EXPECT_EQ(host.desktop().presses().size(), 1u);
}

TEST_F(NewWindowFixture, EditorFixtureAndTheProgramItself) {
  test::loadDesktop(host.desktop(), "desktop-editor.json");
  pressNewWindowMenuItem(ax, own, target(501), {});
  EXPECT_EQ(host.desktop().presses(), std::vector<std::string>{"editor.newWindow"});
  const auto self = host.workspace().currentApplication();
  pressNewWindowMenuItem(ax, own, target(self.processIdentifier, self.launchDate), {});
  EXPECT_EQ(own.calls, std::vector<std::string>{"openNewWindow"});
}

TEST_F(NewWindowFixture, ApplicationWithoutTheItem) {
  test::loadDesktop(host.desktop(), "desktop-browser.json");
  pressNewWindowMenuItem(ax, own, target(502), {});
  EXPECT_TRUE(host.desktop().presses().empty());
}

}  // namespace
}  // namespace corvane
