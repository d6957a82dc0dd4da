// The program's own windows reach the window server and Accessibility through the publisher.

#include <gtest/gtest.h>

#include "app/desktop/OwnWindowPublisher.h"
#include "platform/ObserverList.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane {
namespace OwnWindowPublisherTests {

// Stands in for the interface's window registry.
class FakeOwnWindowSource final : public OwnWindowSource {
 public:
  std::vector<platform::OwnWindowRecord> windows;
  std::vector<platform::OwnWindowRecord> ownWindows() const override { return windows; }
  Subscription observeOwnWindows(std::function<void()> changed) override {
    return observers.add([changed = std::move(changed)] { changed(); });
  }
  void change() { observers.notify(); }
  platform::ObserverList<> observers;
};

platform::OwnWindowRecord ownWindowRecord(platform::WindowID number, Rect frame) {
  platform::OwnWindowRecord r;
  r.number = number;
  r.title = "Settings";
  r.frame = frame;
  r.minimumSize = {300, 200};
  return r;
}

TEST(OwnWindowPublisherTest, PublishesAtStartAndAfterEachChangeUntilDestroyed) {
  sim::SimulatedHost host;
  FakeOwnWindowSource source;
  source.windows = {ownWindowRecord(11, {100, 100, 500, 400})};
  auto onScreen = [&] {
    return host.windowServer().copyWindowInfo(platform::kWindowListOptionOnScreenOnly, platform::kNullWindowID).value();
  };
  {
    OwnWindowPublisher publisher(host, source);
    ASSERT_EQ(onScreen().size(), 1u);
    EXPECT_EQ(onScreen().front().ownerPID, sim::kSimulatedProcessIdentifier);

    source.windows.front().frame = {150, 120, 500, 400};
    source.windows.push_back(ownWindowRecord(12, {700, 100, 300, 200}));
    source.change();
    ASSERT_EQ(onScreen().size(), 2u);
    auto& ax = host.accessibility();
    auto hit = ax.copyElementAtPosition(ax.createSystemWide(), 160, 300);
    ASSERT_TRUE(hit.ok());
    EXPECT_EQ(ax.getWindow(hit.value).value, 11u);
    EXPECT_EQ(ax.copyAttributeValue(hit.value, "AXPosition").value.pointValue(), (Point{150, 120}));

    source.windows.erase(source.windows.begin());
    source.change();
    ASSERT_EQ(onScreen().size(), 1u);
    EXPECT_EQ(onScreen().front().number, 12u);
  }
  source.windows.clear();
  source.change();  // nobody listens any more
  EXPECT_EQ(onScreen().size(), 1u);
}

}  // namespace OwnWindowPublisherTests
}  // namespace corvane
