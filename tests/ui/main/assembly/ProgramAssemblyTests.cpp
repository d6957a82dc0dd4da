// The program's objects as ui/main builds them, over the simulated host, offscreen.
// --- the program's objects (before Qt's headers: Qt's `slots` macro)
#include "app/shell/AppModel.h"
#include "ui/main/ProgramAssembly.h"
#include "ui/shell/ApplicationDelegate.h"
// ---

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "core/foundation/Localization.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/support/SourceDir.h"
#include "tests/support/UiTestApplication.h"

namespace corvane::ui {
namespace {

void settle(sim::SimulatedHost& host) {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    host.advance(0.1);
  }
}

// The program's windows reach the window server's list as any application's, and follow their
// moves and closing: the simulated window server of a machine without a display server sees
// them no other way.
TEST(ProgramAssembly, TheWindowServerListsTheProgramsOwnWindows) {
  test_ui::uiTestApplication("tests_ui_main", true);
  // The program installs its own; it is given back afterwards.
  ScopedLocalization localization{{[] { return std::optional<std::string>("en"); },
                                   [] { return std::vector<std::string>{"en"}; }, [] { return std::string("en_US"); }},
                                  std::filesystem::path(CORVANE_SOURCE_DIR) / "resources"};
  sim::SimulatedHost host;
  auto ownWindows = [&] {
    std::vector<platform::WindowInfo> out;
    const auto all = host.windowServer().copyWindowInfo(platform::kWindowListOptionOnScreenOnly, platform::kNullWindowID);
    for (const auto& w : all.value_or(std::vector<platform::WindowInfo>{})) {
      if (w.ownerPID == host.workspace().currentApplication().processIdentifier) out.push_back(w);
    }
    return out;
  };
  {
    ProgramAssembly program(host, {"1.0", "1", ""});
    program.delegate().openSettingsWindow();
    settle(host);
    QWidget* settings = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && top->windowType() == Qt::Window) settings = top;
    }
    ASSERT_NE(settings, nullptr) << "no settings window";
    const auto number = static_cast<platform::WindowID>(settings->winId());
    auto listed = [&]() -> std::optional<platform::WindowInfo> {
      for (const auto& w : ownWindows()) {
        if (w.number == number) return w;
      }
      return std::nullopt;
    };
    ASSERT_TRUE(listed()) << "the settings window is not in the window list";
    EXPECT_EQ(listed()->bounds.width, settings->frameGeometry().width());

    settings->move(settings->x() + 40, settings->y() + 30);
    settle(host);
    ASSERT_TRUE(listed());
    EXPECT_EQ(listed()->bounds.x, settings->frameGeometry().x());
    EXPECT_EQ(listed()->bounds.y, settings->frameGeometry().y());

    settings->close();
    settle(host);
    EXPECT_FALSE(listed()) << "a closed window stays listed";
  }
}

}  // namespace
}  // namespace corvane::ui
