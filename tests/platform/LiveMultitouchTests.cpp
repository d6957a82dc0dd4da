// The live multitouch service's own queue, over an input with no devices.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/live/LiveEventSystem.h"
#include "platform/live/LiveMultitouch.h"
#include "platform/sim/RecordingLog.h"
#include "platform/sim/SimDispatch.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/support/FakeEvdevNodes.h"
#include "tests/support/FakeNodesInput.h"
#include "tests/support/QueueLabelHost.h"

namespace corvane::live {
namespace {

// Frames reach the callbacks on a queue labelled, as every serial queue of the program, with the
// application's reverse-DNS prefix (its identifier without the last component).
TEST(LiveMultitouchQueue, IsLabelledWithTheReverseDNSPrefix) {
  sim::TemporaryFolder temp;
  auto nodes = std::make_shared<FakeEvdevNodes>(temp.path());
  sim::SimDispatch dispatch;
  sim::RecordingLog log;
  LiveEventSystem events(dispatch.clock(), dispatch.mainQueue(),
                         fakeNodesInput(nodes, platform::Logger(log, "test", "Input")));
  ASSERT_NE(events.liveInput(), nullptr);
  test_support::QueueLabelDispatch labelled(dispatch);
  LiveMultitouch multitouch(labelled, *events.liveInput(), "app.corvane.Corvane");
  EXPECT_EQ(labelled.labels(), std::vector<std::string>{"app.corvane.multitouch"});
}

}  // namespace
}  // namespace corvane::live

#endif  // CORVANE_HAS_LIVE
