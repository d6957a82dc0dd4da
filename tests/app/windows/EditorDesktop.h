#pragma once
// The one application most window tests act on: pid 501 "com.example.editor", frontmost, with
// window 42 ("editorMain") at a window-list frame (top-left space) and optional more windows.

#include <cmath>
#include <vector>

#include "platform/sim/SimulatedHost.h"

namespace corvane::testing {

struct EditorWindow {
  platform::WindowID number = 42;
  Rect frame{200, 100, 800, 600};
  Size minimumSize{100, 60};
};

inline void addEditor(sim::SimulatedHost& host, const std::vector<EditorWindow>& windows = {EditorWindow{}}) {
  sim::SimApplicationSpec editor;
  editor.pid = 501;
  editor.bundleIdentifier = "com.example.editor";
  editor.name = "Editor";
  for (const auto& w : windows) {
    sim::SimWindowSpec spec;
    spec.name = w.number == 42 ? "editorMain" : "editor" + std::to_string(w.number);
    spec.number = w.number;
    spec.frame = w.frame;
    spec.minimumSize = w.minimumSize;
    editor.windows.push_back(spec);
  }
  host.desktop().addApplication(editor);
  host.workspace().activate(501);
}

// One display (0,0,1440,900) with a 25-point menu bar, so its work area is (0,0,1440,875)
// bottom-left, and the editor on it.
inline void addEditorOnPanelDisplay(sim::SimulatedHost& host) {
  sim::SimDisplay display;
  display.bounds = Rect(0, 0, 1440, 900);
  display.menuBarHeight = 25;
  host.displays().setDisplays({display});
  addEditor(host);
}

// A mouse button event at an event location (top-left points), stamped with the host's clock,
// injected at the hardware level; then 0.02 s pass.
inline void injectButtonEvent(sim::SimulatedHost& host, platform::EventType type, int64_t button, Point at) {
  platform::Event e(type);
  e.setLocation(at);
  e.setIntegerField(platform::EventField::mouseEventButtonNumber, button - 1);
  e.setTimestamp(static_cast<uint64_t>(std::llround(host.clock().uptime() * 1e9)));
  host.eventSystem().injectHardwareEvent(e);
  host.advance(0.02);
}

}  // namespace corvane::testing
