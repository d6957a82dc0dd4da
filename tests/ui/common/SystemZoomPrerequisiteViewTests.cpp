#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <filesystem>

#include "core/foundation/Localization.h"
#include "platform/sim/SimulatedHost.h"
#include "ui/common/SystemZoomPrerequisiteViews.h"
#include "tests/support/SourceDir.h"

namespace corvane::ui {
namespace {

QApplication& prerequisiteApplication() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "tests_ui_common";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

struct PrerequisiteFixture : ::testing::Test {
  PrerequisiteFixture() { prerequisiteApplication(); }
  ScopedLocalization localization{
      {[] { return std::optional<std::string>("en"); }, [] { return std::vector<std::string>{"en"}; },
       [] { return std::string("en_US"); }},
      std::filesystem::path(CORVANE_SOURCE_DIR) / "resources"};
  sim::SimulatedHost host;
  void seed(std::optional<int64_t> value) {
    platform::DefaultsValue::Dictionary d;
    if (value) d.emplace("closeViewHotkeysEnabled", platform::DefaultsValue(*value));
    host.defaultsStore().setDomain("com.apple.universalaccess", d);
  }
};

TEST_F(PrerequisiteFixture, StripFollowsTheSetting) {
  SystemZoomPrerequisiteView view(host);
  EXPECT_EQ(view.status(), SystemZoomKeyboardShortcutStatus::unknown);
  EXPECT_TRUE(view.titleLabel()->text().startsWith(QString::fromUtf8("\u24D8 ")));
  EXPECT_FALSE(view.openSettingsButton()->isHidden());
  EXPECT_EQ(view.detailLabel()->text().toStdString(), localizedString("zoom.prerequisite.unknown.detail"));

  seed(1);
  view.show();  // re-read when shown
  EXPECT_EQ(view.status(), SystemZoomKeyboardShortcutStatus::enabled);
  EXPECT_EQ(view.titleLabel()->text().toStdString(), localizedString("zoom.prerequisite.enabled"));
  EXPECT_TRUE(view.openSettingsButton()->isHidden());
  EXPECT_TRUE(view.detailLabel()->isHidden());
  EXPECT_FALSE(view.symbolLabel()->isHidden());

  seed(0);
  view.refresh();
  EXPECT_TRUE(view.titleLabel()->text().startsWith(QString::fromUtf8("\u26A0 ")));
  view.openSettingsButton()->click();
  ASSERT_EQ(host.workspace().requests().size(), 1u);
}

TEST_F(PrerequisiteFixture, SaveButtonAsksWhileTheShortcutIsOff) {
  int saves = 0;
  std::vector<std::string> messages;
  SystemZoomAwareSaveButton button(host, "Save", true, [&] { ++saves; });
  auto answer = SystemZoomAwareSave::AlertChoice::cancel;
  button.setAlertPresenter([&](const QString&, const QString& message) {
    messages.push_back(message.toStdString());
    return answer;
  });
  seed(0);
  button.click();
  EXPECT_EQ(saves, 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], localizedString("zoom.prerequisite.alert.disabledMessage"));
  answer = SystemZoomAwareSave::AlertChoice::saveAnyway;
  button.click();
  EXPECT_EQ(saves, 1);
  seed(1);
  button.click();
  EXPECT_EQ(saves, 2);
  EXPECT_EQ(messages.size(), 2u);
}

}  // namespace
}  // namespace corvane::ui
