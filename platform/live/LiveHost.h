#pragma once
// The host the program runs on. Build it on the main thread after the QApplication.
// Services with no counterpart on this machine come from the simulated host, logged once at
// start. Input devices come from evdev and uinput, HID devices from the kernel's hidraw nodes,
// Bluetooth devices and their batteries from the Bluetooth daemon, other applications' windows
// from the X server and what is inside them from the accessibility bus, the media keys from the
// posting device, the audio devices from the sound server, the console session, sleep and wake
// from the login manager, the alert sound and the show-desktop state from the X server.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "platform/PermissionGrantRoute.h"
#include "platform/live/BluezBatteryRegistry.h"
#include "platform/live/BluezBluetooth.h"
#include "platform/live/BluezDevices.h"
#include "platform/live/DesktopZoomSettings.h"
#include "platform/live/HidrawService.h"
#include "platform/live/LiveDispatch.h"
#include "platform/live/LiveEventSystem.h"
#include "platform/live/LiveMediaKeys.h"
#include "platform/live/LogindSession.h"
#include "platform/live/PowerSupplyRegistry.h"
#include "platform/live/PulseAudioSystem.h"
#include "platform/live/StderrLog.h"
#include "platform/sim/SimMultitouch.h"

// --- desktop services
#include "platform/sim/SimAudio.h"
#include "platform/sim/SimDisplays.h"
#include "platform/sim/SimSystemServices.h"
#include "platform/sim/SimWorkspace.h"
// --- end desktop services
// --- Accessibility and window server
#include "platform/live/AtSpiAccessibility.h"
#include "platform/live/AtSpiBus.h"
#include "platform/sim/SimDesktop.h"
// --- end of Accessibility and window server
// --- crash reporting
#include "platform/live/LiveCrashReportUploader.h"
// --- software updates
#include "platform/live/LiveUpdater.h"
// --- end software updates
// --- end crash reporting
// --- file bookmarks and the login window
#include "platform/live/LiveDesktopShell.h"
#include "platform/live/LiveLoginWindow.h"
// --- end of file bookmarks and the login window

namespace corvane::live {

class X11Bell;
class X11PointerSettings;
class X11PointerSpeeds;
class X11Connection;
class X11Desktop;
class X11KeyboardLayout;

inline constexpr const char* kApplicationIdentifier = "app.corvane.Corvane";

// The two permissions, as Linux decides them. With live input: input monitoring is whether the
// kernel's input devices may be read (the evdev nodes), Accessibility whether the program may
// post (write uinput), both asked anew each time so that a grant made while the program runs is
// seen. Without live input: Accessibility comes from the simulated desktop and input monitoring
// from the hidraw nodes the program tried to open. Either way a user grants them with a device
// rule or group membership, never in a settings pane.
class LivePermissions final : public platform::Permissions, public platform::PermissionGrantGuide {
 public:
  LivePermissions(platform::Permissions& accessibility, platform::HidService& hid)
      : accessibility_(accessibility), hid_(hid) {}
  // The live input whose devices (under `deviceFolder`) the permissions are about; none to go
  // back to the above.
  void attachInput(LiveInput* input, std::filesystem::path deviceFolder = "/dev") {
    input_ = input;
    deviceFolder_ = std::move(deviceFolder);
  }

  bool isProcessTrusted() const override;
  bool isProcessTrustedWithPrompt() override;
  platform::HIDAccess checkListenEventAccess() const override;
  bool requestListenEventAccess() override;
  platform::PermissionGrantRoute grantRoute() const override {
    return platform::PermissionGrantRoute::inputDeviceAccess;
  }
  std::optional<std::string> missingInputDeviceFolder() const override;
  std::optional<std::string> missingUinputNode() const override;

  // Asked for before Accessibility is answered on request (turning on the desktop's
  // accessibility bus, for one); empty does nothing.
  std::function<bool()> enableAccessibilityBus;

 private:
  platform::Permissions& accessibility_;
  platform::HidService& hid_;
  LiveInput* input_ = nullptr;  // asking it also acts on the answer (see LiveInput)
  std::filesystem::path deviceFolder_;
};

class LiveHost final : public platform::Host {
 public:
  struct Options {
    std::string applicationIdentifier = kApplicationIdentifier;
    // The XDG folders of the process environment when empty.
    std::optional<platform::Paths> paths;
    // --- desktop services: the program's executable for the login item (this process's when
    // empty) and its display name.
    std::optional<std::filesystem::path> executable;
    std::string displayName = "Corvane";
    // --- HID devices, multitouch, batteries, Bluetooth ---
    HidrawService::Options hidraw = {};
    // The bus of the Bluetooth daemon: BluezDevices::kSystemBus (the program's), a D-Bus address
    // (a test's own bus), or none: no bus, Bluetooth unavailable (what a host built with options
    // gets unless it asks, so that no test reads the machine's Bluetooth devices).
    std::optional<std::string> bluetoothBus = std::nullopt;
    // --- end HID devices, multitouch, batteries, Bluetooth ---
    // --- Event system: the machine's input devices and uinput; none reads no device and
    // posts nowhere (what a host built with options gets unless it asks, so that no test
    // grabs the mouse of the machine it runs on). The default constructor, the program's,
    // reads the kernel's nodes.
    std::optional<LiveInput::Options> input = std::nullopt;
    // --- end of event system ---
    // --- Accessibility and window server: the X display whose windows, applications and
    // workspaces the program acts on. None: the session's (DISPLAY, unless a Wayland session);
    // "": no X display.
    std::optional<std::string> x11Display = std::nullopt;
    // The session bus (its address) through which other applications' accessibility bus is
    // found, on an X display. None: the process's (DBUS_SESSION_BUS_ADDRESS, else the user's bus
    // in XDG_RUNTIME_DIR); "": none, windows only.
    std::optional<std::string> sessionBus = std::nullopt;
    // --- sound and session services. The sound server whose devices volume and microphone
    // steps change when no media key can be posted: "" the desktop's (as PulseAudio's client
    // library finds it; PipeWire serves the same protocol), an address
    // ("unix:/run/user/1000/pulse/native"), or none: a simulated mixer (what a host built with
    // options gets unless it asks, so that no test changes the volume of the machine it runs on).
    std::optional<std::string> soundServer = std::nullopt;
    // The login manager's bus: LogindSession::kSystemBus (the program's), a D-Bus address (a
    // test's own bus), or none: the session counts as on the console, and no sleep is told.
    std::optional<std::string> loginBus = std::nullopt;
  };

  // The program's host: live input on the kernel's devices.
  LiveHost();
  explicit LiveHost(Options options);
  ~LiveHost() override;

  const std::string& applicationIdentifier() const override { return applicationIdentifier_; }
  SteadyClock& clock() override { return dispatch_.clock(); }
  LiveDispatch& dispatch() override { return dispatch_; }
  platform::UserDefaultsService& defaults() override { return *defaults_; }
  const platform::Paths& paths() const override { return paths_; }
  StderrLog& log() override { return log_; }
  // --- HID devices, multitouch, batteries, Bluetooth ---
  HidrawService& hid() override { return *hid_; }
  // The touchpads' contacts through the live input; without live input the simulated
  // service, without devices.
  platform::MultitouchService& multitouch() override { return *multitouch_; }
  // Device batteries from the kernel's power-supply class and the Bluetooth daemon.
  BluezBatteryRegistry& registry() override { return *registry_; }
  // Bluetooth from the daemon's devices, read-only; unavailable without the bus or the daemon.
  BluezBluetooth& bluetooth() override { return *bluetooth_; }
  BluezDevices& bluetoothDevices() { return *bluezDevices_; }
  // --- end HID devices, multitouch, batteries, Bluetooth ---

  // --- desktop services. Simulated here (logged once at start): haptics and the symbolic hot
  // keys the shortcut recorder recognises (none: this machine's desktop shortcuts cannot be read,
  // so neither can Show Desktop's); without a sound server the audio mixer, without an X display
  // the alert sound, without the login manager the session dictionary (always on the console),
  // without live input the Accessibility permission (always granted), and without a
  // QGuiApplication the displays and pasteboard. Input monitoring follows the devices' access.
  platform::Workspace& workspace() override { return *workspace_; }
  platform::Displays& displays() override { return *displays_; }
  platform::AudioSystem& audio() override { return *audio_; }
  platform::ChildProcesses& childProcesses() override { return *childProcesses_; }
  // The desktop's zoom keys, read from GNOME's or KDE Plasma's settings.
  LiveDesktopZoomSettings* desktopZoomSettings() override { return desktopZoom_.get(); }
  // The mice's settings of an X display's libinput driver; none without an X display.
  platform::DesktopPointerSettings* desktopPointerSettings() override;
  platform::DevicePointerSpeeds* devicePointerSpeeds() override;
  platform::LoginItemService& loginItems() override { return *loginItems_; }
  platform::HapticFeedback& haptics() override { return haptics_; }
  platform::SystemSounds& systemSounds() override { return *systemSounds_; }
  platform::Pasteboard& pasteboard() override { return *pasteboard_; }
  platform::SymbolicHotKeys& symbolicHotKeys() override { return symbolicHotKeys_; }
  platform::ConsoleSession& consoleSession() override { return *consoleSession_; }
  platform::Permissions& permissions() override { return *livePermissions_; }
  // The media keys through the posting device; none delivered without one.
  LiveMediaKeys& mediaKeys() override { return *mediaKeys_; }
  LiveDesktopShell& desktopShell() override { return desktopShell_; }
  // The sound server and the login manager, when the host follows them.
  PulseAudioSystem* soundServer() { return soundServer_.get(); }
  LogindSession* loginSession() { return loginSession_.get(); }
  // The services that come from the simulated host, in the order logged.
  const std::vector<std::string>& simulatedServices() const { return simulatedServices_; }
  // The simulated list of applications behind the workspace's running and frontmost ones: the
  // seam through which the benchmarks of the live program put an application in front.
  sim::SimWorkspace& simulatedApplications() { return *simulatedApplications_; }
  // --- end desktop services
  // --- Event system ---
  LiveEventSystem& eventSystem() override { return *eventSystem_; }
  // --- end of event system ---
  // --- crash reporting ---
  LiveCrashReportUploader& crashReportUploader() override { return *crashReportUploader_; }
  // --- end of crash reporting ---
  // --- software updates ---
  LiveUpdater& updater() override { return *updater_; }
  // --- end of software updates ---

  // --- file bookmarks and the login window. Bookmarks of the local file system; no login
  // window here, so its events fail with a reason.
  platform::FileSystemBookmarks& bookmarks() override { return bookmarks_; }
  LiveLoginWindow& loginWindow() override { return loginWindow_; }
  // --- end of file bookmarks and the login window ---

  // --- Accessibility and window server. On an X display with a window manager: its windows,
  // applications and workspaces (X11Desktop), and with a session bus the inside of other
  // applications' windows from the accessibility bus (AtSpiAccessibility over both). Elsewhere no other application is reachable: an
  // empty simulated desktop that holds only the program's own windows (published by the
  // interface).
  platform::Accessibility& accessibility() override { return *accessibility_; }
  platform::WindowServer& windowServer() override { return *windowServer_; }
  // The X display's desktop, when the program acts on one.
  X11Desktop* x11Desktop() { return x11Desktop_.get(); }
  // The accessibility bus, when the program reads one: whether it is reachable, and enable().
  AtSpiBus* accessibilityBus() { return atSpi_.get(); }
  // --- end of Accessibility and window server ---

 private:
  std::string applicationIdentifier_;
  platform::Paths paths_;
  StderrLog log_;
  LiveDispatch dispatch_;
  std::unique_ptr<platform::UserDefaultsService> defaults_;

  // --- desktop services
  // The running applications behind the live workspace (only this program), before it.
  std::unique_ptr<sim::SimWorkspace> simulatedApplications_;
  std::unique_ptr<platform::Workspace> workspace_;
  std::unique_ptr<platform::Displays> displays_;
  sim::SimAudio simulatedAudio_;
  std::unique_ptr<PulseAudioSystem> soundServer_;
  platform::AudioSystem* audio_ = &simulatedAudio_;
  std::unique_ptr<platform::ChildProcesses> childProcesses_;
  std::unique_ptr<LiveDesktopZoomSettings> desktopZoom_;
  std::unique_ptr<platform::LoginItemService> loginItems_;
  sim::SimHapticFeedback haptics_;
  sim::SimSystemSounds simulatedSounds_;
  std::unique_ptr<X11Bell> bell_;
  std::unique_ptr<X11PointerSettings> pointerSettings_;
  std::unique_ptr<X11PointerSpeeds> pointerSpeeds_;
  platform::SystemSounds* systemSounds_ = &simulatedSounds_;
  std::unique_ptr<platform::Pasteboard> pasteboard_;
  sim::SimSymbolicHotKeys symbolicHotKeys_;
  sim::SimConsoleSession simulatedSession_;
  std::unique_ptr<LogindSession> loginSession_;  // tells simulatedApplications_
  platform::ConsoleSession* consoleSession_ = &simulatedSession_;
  sim::SimPermissions permissions_;  // Accessibility, for the simulated desktop
  std::unique_ptr<LivePermissions> livePermissions_;
  std::vector<std::string> simulatedServices_;
  // --- end desktop services
  // --- Event system (after the dispatch it posts through) ---
  std::unique_ptr<LiveEventSystem> eventSystem_;
  std::unique_ptr<LiveMediaKeys> mediaKeys_;  // through eventSystem_'s posting device
  // --- HID devices, multitouch, batteries, Bluetooth ---
  std::unique_ptr<HidrawService> hid_;
  std::unique_ptr<platform::MultitouchService> multitouch_;
  std::unique_ptr<PowerSupplyRegistry> powerSupplies_;
  std::unique_ptr<BluezDevices> bluezDevices_;
  std::unique_ptr<BluezBatteryRegistry> registry_;
  std::unique_ptr<BluezBluetooth> bluetooth_;
  // --- end HID devices, multitouch, batteries, Bluetooth ---
  // --- Accessibility and window server (after the displays and permissions it reads) ---
  std::unique_ptr<sim::SimDesktop> desktop_;
  std::shared_ptr<X11Connection> x11_;
  std::unique_ptr<X11Desktop> x11Desktop_;
  // The user's layout on the program's own virtual keyboards, with live input on an X display.
  std::unique_ptr<X11KeyboardLayout> keyboardLayout_;
  std::unique_ptr<AtSpiBus> atSpi_;
  std::unique_ptr<AtSpiAccessibility> atSpiAccessibility_;  // reads x11Desktop_ and atSpi_
  platform::Accessibility* accessibility_ = nullptr;
  platform::WindowServer* windowServer_ = nullptr;
  // --- crash reporting (after the dispatch it answers through) ---
  std::unique_ptr<LiveCrashReportUploader> crashReportUploader_;
  // --- software updates ---
  std::unique_ptr<LiveUpdater> updater_;

  // --- file bookmarks and the login window ---
  platform::FileSystemBookmarks bookmarks_;
  LiveLoginWindow loginWindow_;
  LiveDesktopShell desktopShell_;
};

}  // namespace corvane::live
