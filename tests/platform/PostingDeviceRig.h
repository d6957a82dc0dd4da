#pragma once
// A posting device over fake nodes for the tests of it and of the rules over it: made, its writes
// deferred to the end of the main queue's turn, and what it wrote read back as key edges.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/live/PostingDevice.h"
#include "platform/sim/RecordingLog.h"
#include "platform/sim/SimDispatch.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/support/FakeEvdevNodes.h"

namespace corvane::live {

using KeyEdge = std::pair<uint16_t, int32_t>;  // a key record's code and value

struct PostingDeviceRig {
  sim::TemporaryFolder temp;
  FakeEvdevNodes nodes{temp.path()};
  sim::SimDispatch dispatch;
  sim::RecordingLog log;
  InputLog inputLog{platform::Logger(log, "test", "Input")};
  DesktopAccount account;
  VirtualDevices devices{nodes, account};
  std::function<void()> beforeWrite;  // the posting device's `Ports::beforeWrite`
  PostingDevice posting{devices, inputLog, PostingDevice::Ports{{}, {}, [this] {
                          if (beforeWrite) beforeWrite();
                        }}};
  size_t sink = 0;  // the posting device's

  PostingDeviceRig() {
    EXPECT_TRUE(posting.make());
    sink = nodes.sinks().size() - 1;
    posting.deferWrites(dispatch.mainQueue());
  }
  // The key records written to a virtual device since the last call (the posting device's when
  // none is named).
  std::vector<KeyEdge> written(std::optional<size_t> of = std::nullopt) {
    std::vector<KeyEdge> out;
    for (const auto& r : nodes.drain(of.value_or(sink)))
      if (r.type == EV_KEY) out.emplace_back(r.code, r.value);
    return out;
  }
};

}  // namespace corvane::live
