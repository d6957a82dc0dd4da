#pragma once
// The one application most window tests act on: pid 501 "com.example.editor", frontmost, with
// window 42 ("editorMain") at a window-list frame (top-left space) and optional more windows.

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

}  // namespace corvane::testing
