#pragma once
// The whole program with its own trackpad engine on a simulated desktop of two Spaces: one
// editor window whose title bar lies under the pointer, and a trackpad that swipes.

#include "tests/app/shell/AppModelFixture.h"
#include "tests/support/MultitouchContacts.h"

namespace corvane::shell_test {

class AppModelTrackpadFixture : public AppModelFixture {
 protected:
  static constexpr platform::WindowID kWindow = 310;

  struct Desktop {
    int space = 0;  // the window's and the current Space
    bool refusesActivation = false;
    bool trackpadAtStart = true;
  };

  // Builds the desktop, then starts the program.
  void startOn(Desktop desktop) {
    realTrackpad = true;
    if (desktop.trackpadAtStart) device = host.multitouch().attach({});
    sim::SimDisplay display;
    display.bounds = Rect(0, 0, 1440, 900);
    host.displays().setDisplays({display});
    host.desktop().setDesktopCount(1, 2);
    sim::SimApplicationSpec editor;
    editor.pid = 4242;  // the scenario's editor; the simulated host's own process is another
    editor.bundleIdentifier = "com.example.editor";
    editor.name = "Editor";
    editor.launchDate = Date{1000};
    editor.refusesActivation = desktop.refusesActivation;
    sim::SimWindowSpec window;
    window.name = "editorMain";
    window.number = kWindow;
    window.title = "Untitled";
    window.frame = Rect(200, 100, 800, 600);
    window.space = desktop.space;
    editor.windows = {window};
    host.desktop().addApplication(editor);
    host.desktop().setCurrentSpace(1, desktop.space);
    if (!desktop.refusesActivation) host.workspace().activate(4242);
    host.eventSystem().warpCursor({600, 112});  // on the window's title bar
    start();
  }

  void mapTrackpad(TrackpadGesture gesture, MappingAction action, TrackpadRegion region = TrackpadRegion::titlebar) {
    auto c = model->store().configuration();
    for (auto& p : c.profiles) {
      if (!p.applicationBundleID) {
        p.trackpadMappings.push_back(
            TrackpadMapping(Uuid::random(), TrackpadTrigger{gesture, region, {}}, std::move(action), true));
      }
    }
    model->store().save(c);
    host.runDue();
  }

  // Two contacts land, move right over three frames and lift; `settle` seconds pass after.
  void swipeRight(double settle = 5) {
    std::vector<platform::MultitouchFrame> frames;
    const double tick = 1.0 / 64;
    for (int i = 0; i < 3; ++i) {
      const float dx = 0.04f * static_cast<float>(i);
      frames.push_back({device,
                        {test_support::touchingContact(1, 0.4f + dx, 0.5f),
                         test_support::touchingContact(2, 0.6f + dx, 0.5f)},
                        tick * i,
                        i});
    }
    frames.push_back({device, {}, tick * 3, 3});
    host.multitouch().play(device, frames);
    host.advance(settle);
  }

  uint64_t device = 0;
};

}  // namespace corvane::shell_test
