// The simulated workspace: what a person at the machine does (launch, switch, quit, sleep) posts
// the notifications with the application's details, and what the program asks for is recorded.

#include <gtest/gtest.h>

#include <vector>

#include "platform/sim/SimulatedHost.h"

namespace corvane::sim {
namespace {

using platform::RunningApplication;
using platform::WorkspaceEvent;
using platform::WorkspaceNotification;
using Kind = SimWorkspace::Request::Kind;

RunningApplication safari() {
  return {.processIdentifier = 501,
          .bundleIdentifier = "com.apple.Safari",
          .localizedName = "Safari",
          .bundleURL = "/Applications/Safari.app",
          .executableURL = "/Applications/Safari.app/Contents/MacOS/Safari",
          .launchDate = Date{757382000.0},
          .activationPolicy = platform::ActivationPolicy::regular,
          .isTerminated = false};
}

RunningApplication helperWithoutBundle() {
  RunningApplication a;
  a.processIdentifier = 777;
  a.localizedName = "helper";
  a.executableURL = "/usr/local/bin/helper";
  return a;
}

struct WorkspaceTest : ::testing::Test {
  SimulatedHost host;
  SimWorkspace& workspace = host.workspace();
  std::vector<WorkspaceEvent> events;
  Subscription all = workspace.addObserver(std::nullopt, [this](const WorkspaceEvent& e) { events.push_back(e); });
};

TEST_F(WorkspaceTest, FrontmostChangePostsActivationWithTheApplicationsDetails) {
  struct Case {
    const char* name;
    RunningApplication application;
  };
  const std::vector<Case> cases = {{"with bundle identifier", safari()}, {"without", helperWithoutBundle()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    workspace.launch(c.application);
    std::vector<WorkspaceEvent> activations;
    auto sub = workspace.addObserver(WorkspaceNotification::didActivateApplication,
                                     [&](const WorkspaceEvent& e) { activations.push_back(e); });
    workspace.activate(c.application.processIdentifier);
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0].name, WorkspaceNotification::didActivateApplication);
    EXPECT_EQ(activations[0].application, c.application);
    EXPECT_EQ(workspace.frontmostApplication(), c.application);
    // Activating the application that is already frontmost posts nothing.
    workspace.activate(c.application.processIdentifier);
    EXPECT_EQ(activations.size(), 1u);
  }
}

TEST_F(WorkspaceTest, LaunchAndQuitPostTheirNotificationsAndQuitClearsTheFrontmost) {
  EXPECT_FALSE(workspace.frontmostApplication());
  workspace.launch(safari());
  workspace.activate(501);
  workspace.quit(501);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].name, WorkspaceNotification::didLaunchApplication);
  EXPECT_EQ(events[1].name, WorkspaceNotification::didActivateApplication);
  EXPECT_EQ(events[2].name, WorkspaceNotification::didTerminateApplication);
  ASSERT_TRUE(events[2].application);
  EXPECT_TRUE(events[2].application->isTerminated);
  EXPECT_EQ(events[2].application->processIdentifier, 501);
  EXPECT_FALSE(workspace.frontmostApplication());
  EXPECT_FALSE(workspace.runningApplication(501));
  // The program itself is always among the running applications.
  ASSERT_EQ(workspace.runningApplications().size(), 1u);
  EXPECT_EQ(workspace.runningApplications()[0], workspace.currentApplication());
  EXPECT_EQ(workspace.currentApplication().processIdentifier, kSimulatedProcessIdentifier);
}

TEST_F(WorkspaceTest, NotificationsWithoutApplicationReachOnlyTheirObservers) {
  int wakes = 0;
  auto sub = workspace.addObserver(WorkspaceNotification::didWake, [&](const WorkspaceEvent& e) {
    EXPECT_FALSE(e.application);
    ++wakes;
  });
  for (auto n : {WorkspaceNotification::willSleep, WorkspaceNotification::didWake,
                 WorkspaceNotification::sessionDidResignActive, WorkspaceNotification::sessionDidBecomeActive,
                 WorkspaceNotification::activeSpaceDidChange})
    workspace.post(n);
  EXPECT_EQ(wakes, 1);
  EXPECT_EQ(events.size(), 5u);
  sub.cancel();
  workspace.post(WorkspaceNotification::didWake);
  EXPECT_EQ(wakes, 1);
}

TEST_F(WorkspaceTest, AnObserverMayEndItsOwnSubscriptionWhileBeingNotified) {
  int calls = 0;
  Subscription sub;
  sub = workspace.addObserver(std::nullopt, [&](const WorkspaceEvent&) {
    ++calls;
    sub.cancel();
  });
  workspace.post(WorkspaceNotification::didWake);
  workspace.post(WorkspaceNotification::didWake);
  EXPECT_EQ(calls, 1);
}

TEST_F(WorkspaceTest, LookUpByProcessIdentifierAndBundleIdentifier) {
  auto second = safari();
  second.processIdentifier = 502;
  workspace.launch(safari());
  workspace.launch(helperWithoutBundle());
  workspace.launch(second);
  const auto both = workspace.runningApplications("com.apple.Safari");
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].processIdentifier, 501);
  EXPECT_EQ(both[1].processIdentifier, 502);
  EXPECT_EQ(workspace.runningApplication(777)->localizedName, "helper");
  EXPECT_FALSE(workspace.runningApplication(9));
}

TEST_F(WorkspaceTest, QuitRequestsAndActivationsAreRecordedAndActLikeTheSystem) {
  workspace.launch(safari());
  workspace.launch(helperWithoutBundle());
  workspace.setIgnoresQuitRequests(777, true);

  EXPECT_TRUE(workspace.activateApplication(501, platform::activateAllWindows));
  EXPECT_EQ(workspace.frontmostApplication()->processIdentifier, 501);
  EXPECT_FALSE(workspace.activateApplication(12345, 0));

  EXPECT_TRUE(workspace.terminateApplication(501));
  EXPECT_TRUE(workspace.terminateApplication(777));
  EXPECT_FALSE(workspace.terminateApplication(12345));
  EXPECT_FALSE(workspace.runningApplication(501));
  EXPECT_TRUE(workspace.runningApplication(777));  // ignored the request

  const auto requests = workspace.requests();
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(requests[0].kind, Kind::activate);
  EXPECT_EQ(requests[0].activationOptions, unsigned(platform::activateAllWindows));
  EXPECT_EQ(requests[2].kind, Kind::terminate);
  EXPECT_EQ(requests[2].target, "501");
}

TEST_F(WorkspaceTest, OpeningIsRecordedNeverLaunched) {
  struct Case {
    const char* url;
    bool opens;
  };
  workspace.setUnopenableScheme("x-apple.systempreferences");
  const std::vector<Case> cases = {
      {"https://example.com/help", true},
      {"file:///System/Applications/Mission%20Control.app", true},
      {"not a url", false},
      {"x-apple.systempreferences:com.apple.preference.security", false},
  };
  for (const auto& c : cases) EXPECT_EQ(workspace.openURL(c.url), c.opens) << c.url;
  const auto requests = workspace.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, "https://example.com/help");
  EXPECT_EQ(requests[1].target, "file:///System/Applications/Mission%20Control.app");

  EXPECT_TRUE(workspace.activateFileViewerSelecting({"/tmp/a.zip"}));
  EXPECT_FALSE(workspace.activateFileViewerSelecting({}));
  EXPECT_EQ(workspace.requests().back().kind, Kind::revealFiles);
  EXPECT_EQ(workspace.requests().back().paths, std::vector<std::filesystem::path>{"/tmp/a.zip"});
}

TEST_F(WorkspaceTest, OpenApplicationCompletesLaterOnTheMainQueue) {
  std::vector<std::optional<std::string>> completions;
  workspace.openApplication("/Applications/Corvane.app", {.createsNewApplicationInstance = true},
                            [&](const std::optional<std::string>& error) { completions.push_back(error); });
  EXPECT_TRUE(completions.empty());  // never inside the call
  host.runDue();
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_FALSE(completions[0]);

  workspace.failNextOpenApplication("The application cannot be opened.");
  workspace.openApplication("/Applications/Missing.app", {}, [&](const auto& error) { completions.push_back(error); });
  workspace.openApplication("/Applications/Other.app", {}, nullptr);
  host.runDue();
  ASSERT_EQ(completions.size(), 2u);
  EXPECT_EQ(completions[1], "The application cannot be opened.");

  const auto requests = workspace.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].kind, Kind::openApplication);
  EXPECT_TRUE(requests[0].createsNewApplicationInstance);
  EXPECT_FALSE(requests[1].createsNewApplicationInstance);
}

TEST_F(WorkspaceTest, InstalledApplicationsAndIconsByBundleIdentifier) {
  platform::Image icon{.width = 1, .height = 1, .rgba = {255, 0, 0, 255}};
  workspace.install("com.figma.Desktop", "/Applications/Figma.app", icon);
  const auto location = workspace.urlForApplication("com.figma.Desktop");
  ASSERT_TRUE(location);
  EXPECT_EQ(*location, "/Applications/Figma.app");
  EXPECT_EQ(workspace.iconForFile(*location), icon);
  EXPECT_FALSE(workspace.urlForApplication("org.blenderfoundation.blender"));
  EXPECT_FALSE(workspace.iconForFile("/Applications/Blender.app"));
  EXPECT_FALSE(workspace.accessibilityDisplayShouldReduceMotion());
  workspace.setReduceMotion(true);
  EXPECT_TRUE(workspace.accessibilityDisplayShouldReduceMotion());
}

}  // namespace
}  // namespace corvane::sim
