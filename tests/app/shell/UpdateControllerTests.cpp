#include <gtest/gtest.h>

#include "app/shell/UpdateController.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane::shell_test {

class UpdateControllerTest : public ::testing::Test {
 protected:
  UpdateController::Configuration configuration{"1.2.0", "42", std::nullopt, false, true};
  sim::SimulatedHost host;

  static platform::UpdateFeedItem item(std::string version, std::string channel = {}) {
    return {"Corvane " + version, version, version, "https://example.invalid/corvane-" + version + ".tar.gz",
            std::move(channel)};
  }
};

TEST_F(UpdateControllerTest, FirstStartTurnsAutomaticChecksOnAndFollowsTheStableFeed) {
  UpdateController controller(host, configuration);
  EXPECT_EQ(host.defaults().standard().boolean(UpdateController::kAutomaticChecksKey), std::optional<bool>(true));
  EXPECT_EQ(controller.channel.value(), UpdateChannel::stable);
  EXPECT_EQ(controller.checkState.value(), UpdateCheckState{});
  EXPECT_EQ(controller.feedURL(), stableFeedURL().string());
  EXPECT_EQ(controller.checkContext(UpdateChannel::beta), "1.2.0+42/beta");
}

TEST_F(UpdateControllerTest, ACheckReportsFoundUpToDateNoneAndFailure) {
  UpdateController controller(host, configuration);
  const std::string feed = controller.feedURL();
  struct Case {
    platform::UpdateFeedResult answer;
    UpdateCheckResult result;
    std::optional<UpdateCheckFailure> failure;
  };
  const std::vector<Case> cases = {
      {{platform::UpdateFeedResult::Error::none, {}, {item("1.1.9"), item("1.10.0"), item("2.0.0", "beta")}},
       UpdateCheckResult::updateAvailable, std::nullopt},
      {{platform::UpdateFeedResult::Error::none, {}, {item("1.2")}}, UpdateCheckResult::upToDate, std::nullopt},
      {{platform::UpdateFeedResult::Error::none, {}, {item("9.0", "beta")}}, UpdateCheckResult::noCompatibleUpdate,
       std::nullopt},
      {{platform::UpdateFeedResult::Error::network, "offline", {}}, UpdateCheckResult::failed,
       UpdateCheckFailure::network},
      {{platform::UpdateFeedResult::Error::malformed, "bad xml", {}}, UpdateCheckResult::failed,
       UpdateCheckFailure::other},
  };
  for (const auto& c : cases) {
    host.updater().setResult(feed, c.answer);
    controller.checkForUpdates();
    EXPECT_EQ(controller.checkState.value().result, UpdateCheckResult::checking);
    EXPECT_EQ(controller.checkButtonTitle(), "settings.updates.result.checking");
    host.runDue();
    EXPECT_EQ(controller.checkState.value().result, c.result);
    EXPECT_EQ(controller.checkState.value().failure, c.failure);
    EXPECT_EQ(controller.checkState.value().date, host.clock().now());
  }
  host.updater().setResult(feed, {platform::UpdateFeedResult::Error::none, {}, {item("1.10.0")}});
  controller.checkForUpdates();
  host.runDue();
  ASSERT_TRUE(controller.availableUpdate.value());
  EXPECT_EQ(controller.availableUpdate.value()->version, "1.10.0");
}

TEST_F(UpdateControllerTest, TheLastResultIsKeptPerVersionBuildAndChannel) {
  {
    UpdateController controller(host, configuration);
    host.updater().setFeed(controller.feedURL(), {item("1.2.0")});
    controller.checkForUpdates();
    host.runDue();
  }
  UpdateController again(host, configuration);
  EXPECT_EQ(again.checkState.value().result, UpdateCheckResult::upToDate);
  // Another build reads nothing, and so does another channel after a switch.
  UpdateController::Configuration newer = configuration;
  newer.buildNumber = "43";
  EXPECT_EQ(UpdateController(host, newer).checkState.value(), UpdateCheckState{});
  again.setChannel(UpdateChannel::beta);
  EXPECT_EQ(again.checkState.value(), UpdateCheckState{});
  EXPECT_EQ(host.defaults().standard().string(UpdateController::kChannelKey), std::optional<std::string>("beta"));
  EXPECT_EQ(again.feedURL(), betaFeedURL().string());
}

TEST_F(UpdateControllerTest, AnUnconfiguredBuildNeverFetches) {
  configuration.isConfigured = false;
  UpdateController controller(host, configuration);
  controller.checkForUpdates();
  host.runDue();
  EXPECT_TRUE(host.updater().requests().empty());
  EXPECT_FALSE(controller.canCheckForUpdates.value());
}

TEST_F(UpdateControllerTest, AutomaticChecksRunDaily) {
  UpdateController controller(host, configuration);
  host.advance(UpdateController::kAutomaticCheckInterval);
  EXPECT_EQ(host.updater().requests().size(), 1u);
  controller.setAutomaticChecks(false);
  host.advance(UpdateController::kAutomaticCheckInterval);
  EXPECT_EQ(host.updater().requests().size(), 1u);
}

TEST(UpdateVersionTest, ComparesDottedNumbers) {
  EXPECT_GT(UpdateController::compareVersions("1.10", "1.9"), 0);
  EXPECT_EQ(UpdateController::compareVersions("1.2", "1.2.0"), 0);
  EXPECT_LT(UpdateController::compareVersions("1.2.0", "1.2.1"), 0);
  EXPECT_LT(UpdateController::compareVersions("1.2", "1.2.beta"), 0);
}

}  // namespace corvane::shell_test
