// Window properties as other X clients may set them: any client can write any property of its
// own windows, of any type and format, and the root window's hints too. On a virtual X server of
// its own, the target writes the properties the live back-end reads (the root's client lists,
// active window, desktops and work area; each window's process, names, state, desktop, frame
// extents, type and class), each absent, of the expected type with values from the input (atoms
// of interest, window ids, numbers, text) or of another type and format altogether; then opens
// the back-end's connection and reads the desktop through the window server, the displays, the
// workspace and the window elements' Accessibility.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/AccessibilityWalk.h"
#include "fuzz/FuzzServers.h"
#include "fuzz/FuzzSupport.h"
#include "platform/live/X11Connection.h"
#include "platform/live/X11Desktop.h"
#include "platform/live/X11Displays.h"
#include "platform/live/X11Workspace.h"
#include "platform/sim/RecordingLog.h"
#include "platform/sim/SimDispatch.h"
#include "platform/sim/SimWorkspace.h"

using namespace corvane;

namespace {

constexpr int kWindows = 4;

// The properties written, with the type and format the back-end expects of each.
struct Property {
  const char* name;
  const char* type;
  uint8_t format;
  bool onRoot;
};
constexpr Property kProperties[] = {
    {"_NET_CLIENT_LIST_STACKING", "WINDOW", 32, true}, {"_NET_CLIENT_LIST", "WINDOW", 32, true},
    {"_NET_ACTIVE_WINDOW", "WINDOW", 32, true},        {"_NET_NUMBER_OF_DESKTOPS", "CARDINAL", 32, true},
    {"_NET_CURRENT_DESKTOP", "CARDINAL", 32, true},    {"_NET_WORKAREA", "CARDINAL", 32, true},
    {"_NET_DESKTOP_NAMES", "UTF8_STRING", 8, true},    {"_NET_WM_PID", "CARDINAL", 32, false},
    {"_NET_WM_NAME", "UTF8_STRING", 8, false},         {"WM_NAME", "STRING", 8, false},
    {"_NET_WM_STATE", "ATOM", 32, false},              {"_NET_WM_DESKTOP", "CARDINAL", 32, false},
    {"_NET_FRAME_EXTENTS", "CARDINAL", 32, false},     {"_NET_WM_WINDOW_TYPE", "ATOM", 32, false},
    {"WM_CLASS", "STRING", 8, false},                  {"WM_STATE", "WM_STATE", 32, false},
    {"WM_TRANSIENT_FOR", "WINDOW", 32, false},
};
// Atoms that mean something as values.
constexpr const char* kValueAtoms[] = {
    "_NET_WM_STATE_HIDDEN",         "_NET_WM_STATE_FULLSCREEN",    "_NET_WM_STATE_MODAL",
    "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_DOCK",     "_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_NORMAL",
    "UTF8_STRING",                  "CARDINAL",                    "WINDOW",
    "ATOM",                         "STRING",                      "WM_STATE",
};

// The target's own client: it writes the properties.
struct Writer {
  xcb_connection_t* connection = nullptr;
  xcb_window_t root = 0;
  std::map<std::string, xcb_atom_t> atoms;

  xcb_atom_t atom(const std::string& name) {
    if (auto it = atoms.find(name); it != atoms.end()) return it->second;
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t a = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atoms[name] = a;
  }
  void sync() { std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); }
};

Writer* writer() {
  static Writer* made = []() -> Writer* {
    const auto& display = fuzz::virtualDisplay();
    if (!display) return nullptr;
    auto* w = new Writer;
    w->connection = xcb_connect(display->c_str(), nullptr);
    if (xcb_connection_has_error(w->connection)) std::abort();
    w->root = xcb_setup_roots_iterator(xcb_get_setup(w->connection)).data->root;
    for (const auto& p : kProperties) {
      w->atom(p.name);
      w->atom(p.type);
    }
    for (const char* a : kValueAtoms) w->atom(a);
    return w;
  }();
  return made;
}

// One property's value from the input: absent, of the expected type, or of any type and format.
void writeProperty(Writer& w, fuzz::FuzzInput& in, xcb_window_t window, const Property& p,
                   const std::vector<xcb_window_t>& windows) {
  const xcb_atom_t property = w.atom(p.name);
  const int kind = in.byte() % 4;
  if (kind == 0) {
    xcb_delete_property(w.connection, window, property);
    return;
  }
  xcb_atom_t type = w.atom(p.type);
  uint8_t format = p.format;
  if (kind == 3) {
    type = in.flag() ? w.atom(kValueAtoms[in.byte() % std::size(kValueAtoms)]) : in.u32() % 512;
    static constexpr uint8_t kFormats[] = {8, 16, 32};
    format = kFormats[in.byte() % 3];
  }
  if (format != 32) {
    const std::string bytes = in.text(200);
    const uint32_t units = static_cast<uint32_t>(bytes.size() / (format / 8));
    xcb_change_property(w.connection, XCB_PROP_MODE_REPLACE, window, property, type, format, units, bytes.data());
    return;
  }
  std::vector<uint32_t> items(in.byte() % 9);
  for (auto& item : items) {
    switch (in.byte() % 5) {
      case 0: item = w.atom(kValueAtoms[in.byte() % std::size(kValueAtoms)]); break;
      case 1: item = windows[in.byte() % windows.size()]; break;
      case 2: item = in.byte(); break;
      case 3: item = 0xFFFFFFFF - in.byte(); break;
      default: item = in.u32(); break;
    }
  }
  xcb_change_property(w.connection, XCB_PROP_MODE_REPLACE, window, property, type, 32,
                      static_cast<uint32_t>(items.size()), items.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Writer* w = writer();
  if (!w) return 0;
  fuzz::FuzzInput in(data, size);
  std::vector<xcb_window_t> windows{w->root, 0};
  for (int i = 0; i < kWindows; ++i) {
    const xcb_window_t id = xcb_generate_id(w->connection);
    const int16_t x = static_cast<int16_t>(in.u16() % 1400) - 60;
    const int16_t y = static_cast<int16_t>(in.u16() % 900) - 60;
    const uint16_t width = 1 + in.u16() % 1300;
    const uint16_t height = 1 + in.u16() % 900;
    xcb_create_window(w->connection, XCB_COPY_FROM_PARENT, id, w->root, x, y, width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    if (in.flag()) xcb_map_window(w->connection, id);
    windows.push_back(id);
  }
  for (const auto& p : kProperties) {
    if (p.onRoot) {
      writeProperty(*w, in, w->root, p, windows);
    } else {
      for (size_t i = 2; i < windows.size(); ++i) writeProperty(*w, in, windows[i], p, windows);
    }
  }
  w->sync();

  {
    auto connection = live::X11Connection::open(*fuzz::virtualDisplay());
    if (!connection) std::abort();
    sim::SimDispatch dispatch;
    live::X11Displays displays(connection);
    sim::RecordingLog log;
    live::X11Desktop desktop(connection, dispatch, displays, platform::Logger(log, "fuzz", "Host"));
    displays.attach(desktop);
    (void)desktop.windowsFrontToBack();
    (void)desktop.activeWindow();
    (void)desktop.desktopCount();
    (void)desktop.currentDesktop();
    (void)desktop.workArea();
    (void)desktop.copyManagedDisplaySpaces();
    (void)desktop.activeSpace();
    (void)displays.screens();
    (void)displays.mainScreen();
    live::X11Workspace workspace(
        std::make_unique<sim::SimWorkspace>(dispatch.mainQueue(), platform::RunningApplication{}), desktop,
        {fuzz::processFolder() / "applications"});
    std::vector<int32_t> processes;
    for (const auto& application : workspace.runningApplications()) processes.push_back(application.processIdentifier);
    (void)workspace.frontmostApplication();
    fuzz::AccessibilityWalk walk(desktop, 64);
    walk.walk(desktop.createSystemWide(), 2);
    for (int32_t pid : processes) walk.walk(desktop.createApplication(pid), 3);
    (void)desktop.copyElementAtPosition(desktop.createSystemWide(), 100, 100);
    dispatch.runDue();
  }

  for (size_t i = 2; i < windows.size(); ++i) xcb_destroy_window(w->connection, windows[i]);
  w->sync();
  return 0;
}
