#pragma once
// The simulated host's services with the live event system and multitouch in place of the
// simulated ones, reading fake evdev nodes and writing fake uinput devices, and the permissions
// as the live host decides them from that system's devices. Included after the application's
// headers: the live ones bring Qt's `slots` macro.

#include "platform/sim/ForwardingHost.h"
#include "platform/sim/SimulatedHost.h"

#include "tests/support/FakeEvdevNodes.h"
#include "tests/support/FakeNodesInput.h"
#include "platform/live/LiveEventSystem.h"
#include "platform/live/LiveHost.h"
#include "platform/live/LiveMultitouch.h"

namespace corvane::liveinput_test {

class LiveInputHost final : public sim::ForwardingHost {
 public:
  LiveInputHost(sim::SimulatedHost& sim, std::shared_ptr<live::FakeEvdevNodes> nodes)
      : sim::ForwardingHost(sim),
        events_(sim.clock(), sim.dispatch().mainQueue(), live::fakeNodesInput(nodes, sim.logger("Input"))),
        multitouch_(sim.dispatch(), *events_.liveInput(), sim.applicationIdentifier()),
        permissions_(sim.permissions(), sim.hid()) {
    permissions_.attachInput(events_.liveInput());
  }

  live::LiveEventSystem& eventSystem() override { return events_; }
  platform::MultitouchService& multitouch() override { return multitouch_; }
  platform::Permissions& permissions() override { return permissions_; }

 private:
  live::LiveEventSystem events_;
  live::LiveMultitouch multitouch_;
  live::LivePermissions permissions_;
};

// One display and, in front, an editor's window at (200, 100), 800 × 600 (its title bar along
// the top).
inline void openEditorWindow(sim::SimulatedHost& host) {
  sim::SimDisplay display;
  display.bounds = Rect(0, 0, 1440, 900);
  host.displays().setDisplays({display});
  sim::SimApplicationSpec editor;
  editor.pid = 4242;
  editor.bundleIdentifier = "com.example.editor";
  editor.name = "Editor";
  editor.launchDate = Date{1000};
  sim::SimWindowSpec window;
  window.name = "editorMain";
  window.number = 310;
  window.title = "Untitled";
  window.frame = Rect(200, 100, 800, 600);
  editor.windows = {window};
  host.desktop().addApplication(editor);
  host.workspace().activate(4242);
}

}  // namespace corvane::liveinput_test
