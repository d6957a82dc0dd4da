// The posting device driven directly: what is queued goes out at the end of the turn, each
// release where its code is held.
#ifdef CORVANE_HAS_LIVE

#include <gtest/gtest.h>

#include "tests/platform/PostingDeviceRig.h"

namespace corvane::live {
namespace posting_device_tests {

TEST(PostingDeviceTest, WhatATurnQueuesGoesOutAtItsEndEachReleaseWhereItsCodeIsHeld) {
  PostingDeviceRig rig;
  VirtualDeviceSpec spec;
  spec.name = "Corvane mirror of a mouse";
  spec.capabilities.keys = {BTN_LEFT};
  VirtualDevice mirror = rig.devices.make(spec);
  const size_t mirrorSink = rig.nodes.sinks().size() - 1;
  rig.devices.write(mirror, {input_event{{0, 0}, EV_KEY, BTN_LEFT, 1}});
  rig.nodes.drain(mirrorSink);
  rig.nodes.drainWrites(rig.sink);
  rig.posting.queueKey(KEY_A, true);
  rig.posting.queueKey(KEY_A, false);
  rig.posting.queueKey(BTN_LEFT, false);  // the mirror's press: let go there
  rig.posting.queueKey(BTN_RIGHT, false);  // held nowhere: written nowhere
  rig.posting.writeSoon();
  EXPECT_TRUE(rig.nodes.drainWrites(rig.sink).empty()) << "written before the turn ended";
  rig.dispatch.runDue();
  EXPECT_EQ(rig.nodes.drainWrites(rig.sink).size(), 1u);
  EXPECT_EQ(rig.written(mirrorSink), (std::vector<KeyEdge>{{BTN_LEFT, 0}}));
  // A release queued for a device that goes before the turn ends goes nowhere (the kernel let go
  // of what it held), and never to another device made meanwhile in its place.
  rig.devices.write(mirror, {input_event{{0, 0}, EV_KEY, BTN_LEFT, 1}});
  rig.posting.queueKey(BTN_LEFT, false);
  rig.devices.destroy(mirror);
  VirtualDevice other = rig.devices.make(spec);
  const size_t otherSink = rig.nodes.sinks().size() - 1;
  rig.dispatch.runDue();
  EXPECT_TRUE(rig.nodes.drain(otherSink).empty());
  rig.devices.destroy(other);
}

}  // namespace posting_device_tests
}  // namespace corvane::live

#endif
