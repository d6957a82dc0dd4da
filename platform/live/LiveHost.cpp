#include "platform/live/LiveHost.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/live/JsonFileDefaultsStore.h"
#include "platform/live/LiveMultitouch.h"
#include "platform/live/XdgPaths.h"

// --- desktop services
#include <unistd.h>

#include "platform/live/LiveChildProcesses.h"
#include "platform/live/LiveDisplays.h"
#include "platform/live/LiveLoginItems.h"
#include "platform/live/LivePasteboard.h"
#include "platform/live/LiveWorkspace.h"
#include "platform/live/X11Bell.h"
// --- end desktop services
// --- Accessibility and window server
#include <QStandardPaths>
#include <cstdlib>
#include <filesystem>

#include "platform/live/X11Connection.h"
#include "platform/live/X11Desktop.h"
#include "platform/live/X11Displays.h"
#include "platform/live/X11KeyboardLayout.h"
#include "platform/live/X11PointerSettings.h"
#include "platform/live/X11PointerSpeeds.h"
#include "platform/live/X11Workspace.h"
// --- end of Accessibility and window server

namespace corvane::live {

bool LivePermissions::isProcessTrusted() const {
  return input_ ? input_->mayPost() : accessibility_.isProcessTrusted();
}

bool LivePermissions::isProcessTrustedWithPrompt() {
  if (enableAccessibilityBus) (void)enableAccessibilityBus();
  return input_ ? input_->mayPost() : accessibility_.isProcessTrustedWithPrompt();
}

bool LivePermissions::requestListenEventAccess() {
  const bool hidraw = hid_.requestInputMonitoringAccess();
  return input_ ? input_->mayReadDevices() : hidraw;
}

namespace {
std::optional<std::string> missingNode(const std::filesystem::path& node) {
  std::error_code error;
  if (std::filesystem::exists(node, error) || error) return std::nullopt;
  return node.string();
}
}  // namespace

std::optional<std::string> LivePermissions::missingInputDeviceFolder() const {
  return input_ ? missingNode(deviceFolder_ / "input") : std::nullopt;
}

std::optional<std::string> LivePermissions::missingUinputNode() const {
  return input_ && !input_->postsEvents() ? missingNode(deviceFolder_ / "uinput") : std::nullopt;
}

platform::HIDAccess LivePermissions::checkListenEventAccess() const {
  if (input_) return input_->mayReadDevices() ? platform::HIDAccess::granted : platform::HIDAccess::denied;
  switch (hid_.checkInputMonitoringAccess()) {
    case platform::HidAccess::granted: return platform::HIDAccess::granted;
    case platform::HidAccess::denied: return platform::HIDAccess::denied;
    case platform::HidAccess::unknown: break;
  }
  return platform::HIDAccess::unknown;
}

namespace {
LiveHost::Options programOptions() {
  LiveHost::Options options;
  options.input = LiveInput::Options{};
  options.bluetoothBus = BluezDevices::kSystemBus;
  options.soundServer = "";
  options.loginBus = LogindSession::kSystemBus;
  return options;
}
}  // namespace

LiveHost::LiveHost() : LiveHost(programOptions()) {}

LiveHost::LiveHost(Options options)
    : applicationIdentifier_(std::move(options.applicationIdentifier)),
      paths_(options.paths ? std::move(*options.paths) : xdgPaths(processEnvironment())),
      dispatch_(platform::Logger(log_, applicationIdentifier_, "Dispatch")) {
  auto store = std::make_shared<JsonFileDefaultsStore>(paths_.userDefaults(), logger("UserDefaults"));
  defaults_ = std::make_unique<platform::UserDefaultsService>(applicationIdentifier_, std::move(store));
  // --- HID devices, multitouch, batteries, Bluetooth ---
  powerSupplies_ = std::make_unique<PowerSupplyRegistry>(options.hidraw.sysfsRoot);
  hid_ = std::make_unique<HidrawService>(dispatch_, logger("HID"), std::move(options.hidraw));
  livePermissions_ = std::make_unique<LivePermissions>(permissions_, *hid_);
  bluezDevices_ = std::make_unique<BluezDevices>(std::move(options.bluetoothBus), logger("Bluetooth"));
  registry_ = std::make_unique<BluezBatteryRegistry>(*powerSupplies_, *bluezDevices_);
  bluetooth_ = std::make_unique<BluezBluetooth>(*bluezDevices_, dispatch_.mainQueue());
  // --- end HID devices, multitouch, batteries, Bluetooth ---
  // Display links follow the refresh rate of the primary screen when there is one.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->refreshRate() > 1.0)
      dispatch_.setDefaultFrameInterval(1.0 / screen->refreshRate());
  }

  // Event taps see the machine's input devices and posted events go out through uinput when
  // live input is on and permitted; the local event monitor and the pointer are real.
  std::optional<LiveEventSystem::Input> input;
  const std::filesystem::path inputDeviceFolder = options.input ? options.input->deviceFolder : "/dev";
  if (options.input)
    input = LiveEventSystem::Input{.devices = std::move(*options.input),
                                   .logger = logger("Input"),
                                   .watchWithEventLoop = true,
                                   .tickOffsetNanoseconds = std::nullopt};
  eventSystem_ = std::make_unique<LiveEventSystem>(dispatch_.clock(), dispatch_.mainQueue(), std::move(input));
  // Volume, mute and microphone keys go to the desktop as its own keys, below the event taps.
  mediaKeys_ = std::make_unique<LiveMediaKeys>(eventSystem_->liveInput());
  if (auto* live = eventSystem_->liveInput()) {
    livePermissions_->attachInput(live, inputDeviceFolder);
    multitouch_ = std::make_unique<LiveMultitouch>(dispatch_, *live, applicationIdentifier_);
  } else {
    multitouch_ = std::make_unique<sim::SimMultitouch>(dispatch_);
    logger("Multitouch").notice("No multitouch framework on this system: multitouch is simulated, with no devices");
  }

  // --- Accessibility and window server: the X display, when the session is one (opened before
  // the displays, which come from it when the toolkit draws elsewhere).
  bool waylandSession = false;
  if (options.x11Display) {
    if (!options.x11Display->empty()) x11_ = X11Connection::open(*options.x11Display);
  } else {
    const auto environment = [](const char* name) -> std::optional<std::string> {
      const char* value = std::getenv(name);
      return value ? std::optional<std::string>(value) : std::nullopt;
    };
    if (X11Connection::sessionIsX11(environment)) {
      x11_ = X11Connection::open("");
    } else {
      waylandSession = environment("WAYLAND_DISPLAY").has_value();
    }
  }
  // --- end of Accessibility and window server

  // --- desktop services
  const bool hasGui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
  const std::filesystem::path executable =
      options.executable ? *options.executable
                         : std::filesystem::path(QCoreApplication::applicationFilePath().toStdString());
  simulatedApplications_ = std::make_unique<sim::SimWorkspace>(
      dispatch_.mainQueue(),
      platform::RunningApplication{.processIdentifier = static_cast<int32_t>(::getpid()),
                                   .bundleIdentifier = applicationIdentifier_,
                                   .localizedName = options.displayName,
                                   .bundleURL = executable.parent_path(),
                                   .executableURL = executable,
                                   .launchDate = dispatch_.clock().now(),
                                   .activationPolicy = platform::ActivationPolicy::accessory,
                                   .isTerminated = false});
  workspace_ = std::make_unique<LiveWorkspace>(dispatch_.mainQueue(), *simulatedApplications_);
  childProcesses_ = std::make_unique<LiveChildProcesses>();
  desktopZoom_ = std::make_unique<LiveDesktopZoomSettings>(*childProcesses_, processEnvironment());
  loginItems_ = std::make_unique<LiveLoginItems>(paths_.configuration, applicationIdentifier_, options.displayName,
                                                 executable);
  if (hasGui) {
    pasteboard_ = std::make_unique<LivePasteboard>();
  } else {
    pasteboard_ = std::make_unique<sim::SimPasteboard>();
  }
  // The windows and the displays they are placed on must share one coordinate space.
  if (x11_ && !(hasGui && QGuiApplication::platformName() == "xcb")) {
    displays_ = std::make_unique<X11Displays>(x11_);
  } else if (hasGui) {
    displays_ = std::make_unique<LiveDisplays>();
  } else {
    displays_ = std::make_unique<sim::SimDisplays>();
  }
  // The volume and microphone steps that no key can carry change the sound server's devices.
  if (options.soundServer) {
    soundServer_ = std::make_unique<PulseAudioSystem>(
        PulseAudioSystem::Options{.server = *options.soundServer,
                                  .applicationName = options.displayName,
                                  .applicationIdentifier = applicationIdentifier_},
        logger("Audio"));
    audio_ = soundServer_.get();
  }
  // The alert sound is the X server's bell, which the desktop plays as its own.
  if (x11_) {
    bell_ = std::make_unique<X11Bell>(x11_);
    systemSounds_ = bell_.get();
    // The desktop's natural scrolling, as its pointer driver publishes it.
    pointerSettings_ = std::make_unique<X11PointerSettings>(x11_);
    // Each mouse's own speed, which the native pointer settings write; the mirror of a mouse
    // the program holds moves the pointer for it, so it moves at the mouse's speed.
    pointerSpeeds_ = std::make_unique<X11PointerSpeeds>(x11_);
    if (eventSystem_->liveInput()) (void)pointerSpeeds_->followMirrors();
  }
  // Whether the session owns the console, sleep and wake: the login manager's, told to the
  // workspace's observers as the system's notifications.
  // Sleep and the session's lock are the login manager's, the end-session dialogs the
  // desktop's on the session bus, the screen saver and the display's power the X server's.
  LiveLoginWindow::Options loginWindow;
  loginWindow.loginBus = options.loginBus;
  loginWindow.sessionBus = options.sessionBus;
  loginWindow.x11 = x11_;
  if (options.loginBus) {
    loginSession_ = std::make_unique<LogindSession>(std::move(options.loginBus), logger("Session"));
    loginWindow.sessionPath = [session = loginSession_.get()] { return session->sessionPath(); };
    if (loginSession_->isAvailable()) consoleSession_ = loginSession_.get();
    loginSession_->onActiveChanged = [this](bool active) {
      simulatedApplications_->post(active ? platform::WorkspaceNotification::sessionDidBecomeActive
                                          : platform::WorkspaceNotification::sessionDidResignActive);
    };
    loginSession_->onSleep = [this](bool sleeping) {
      simulatedApplications_->post(sleeping ? platform::WorkspaceNotification::willSleep
                                            : platform::WorkspaceNotification::didWake);
    };
  }
  loginWindow_ = LiveLoginWindow(std::move(loginWindow));
  // The overview, application grid, search and notification list are the desktop's, asked on
  // the session bus.
  desktopShell_ = LiveDesktopShell(LiveDesktopShell::Options{.sessionBus = options.sessionBus});
  // This desktop's shortcuts cannot be read, Show Desktop's neither: revealing the desktop turns
  // the window manager's show-desktop state over instead of pressing a key.
  symbolicHotKeys_.set(36, std::nullopt);

  auto* live = eventSystem_->liveInput();
  // --- Event system: real when the machine's devices are read and uinput is written.
  if (!(live && live->readsDevices() && live->postsEvents()))
    simulatedServices_.push_back("event taps and posted events");
  // --- end of event system
  if (!x11_) simulatedServices_.push_back("workspace applications and notifications");
  if (!soundServer_) simulatedServices_.push_back("audio");
  simulatedServices_.push_back("haptic feedback");
  if (!bell_) simulatedServices_.push_back("alert sound");
  simulatedServices_.push_back("the shortcut recorder's symbolic hot keys");
  if (consoleSession_ == &simulatedSession_) simulatedServices_.push_back("console session");
  // With live input Accessibility is whether the program may post (uinput), asked of the system.
  if (!live) simulatedServices_.push_back("Accessibility permission");
  if (!hasGui && !x11_) {
    simulatedServices_.push_back("displays");
    simulatedServices_.push_back("pasteboard");
  }
  std::string line = "Simulated services (no counterpart on this machine): ";
  for (size_t i = 0; i < simulatedServices_.size(); ++i) line += (i ? ", " : "") + simulatedServices_[i];
  logger("Host").notice(line);
  // --- end desktop services

  // --- Accessibility and window server
  desktop_ = std::make_unique<sim::SimDesktop>(dispatch_, *displays_, permissions_, nullptr);
  if (x11_) {
    eventSystem_->correctPointerFrom(x11_);
    eventSystem_->hideCursorThrough(x11_);
    x11Desktop_ = std::make_unique<X11Desktop>(x11_, dispatch_, *displays_, logger("Host"));
    if (auto* x11Displays = dynamic_cast<X11Displays*>(displays_.get())) x11Displays->attach(*x11Desktop_);
    std::vector<std::filesystem::path> applicationFolders;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
      applicationFolders.emplace_back(folder.toStdString());
    workspace_ = std::make_unique<X11Workspace>(std::move(workspace_), *x11Desktop_, std::move(applicationFolders));
    // Keys re-emitted through the program's keyboard mirrors and the keys it posts come out in
    // the user's layout, not the one the server gives new devices.
    if (eventSystem_->liveInput())
      keyboardLayout_ = X11KeyboardLayout::start(x11_->displayName(), kVirtualDevicePrefix, logger("Input"));
    accessibility_ = x11Desktop_.get();
    windowServer_ = x11Desktop_.get();
    // Otherwise the desktop said which features its window manager leaves off.
    if (x11Desktop_->missingFeatures().empty())
      logger("Host").notice("Window management acts on the windows, applications and workspaces of X display " +
                            x11_->displayName() + " through its window manager");
    // The inside of other applications' windows comes from the accessibility bus, found through
    // the session bus. Without one (looked for only where it is, never started) windows alone.
    std::optional<std::string> sessionBus = options.sessionBus;
    bool haveSessionBus = sessionBus.has_value() && !sessionBus->empty();
    if (!sessionBus) {
      const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
      const char* runtime = std::getenv("XDG_RUNTIME_DIR");
      std::error_code ignored;
      if (address && *address) {
        haveSessionBus = true;
      } else if (runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ignored)) {
        sessionBus = "unix:path=" + (std::filesystem::path(runtime) / "bus").string();
        haveSessionBus = true;
      }
    }
    if (haveSessionBus) {
      atSpi_ = std::make_unique<AtSpiBus>(AtSpiBus::Options{.sessionBusAddress = sessionBus}, logger("Accessibility"));
      atSpiAccessibility_ = std::make_unique<AtSpiAccessibility>(*x11Desktop_, *atSpi_);
      accessibility_ = atSpiAccessibility_.get();
      // Asking for Accessibility also turns assistive technology on, so applications publish.
      livePermissions_->enableAccessibilityBus = [this] { return atSpi_ && atSpi_->enable(); };
    } else if (!options.sessionBus) {
      logger("Accessibility").notice("No session bus: other applications' menus, buttons and tabs cannot be read, "
                                     "only their windows (start the program inside a desktop session)");
    }
  } else {
    accessibility_ = desktop_.get();
    windowServer_ = desktop_.get();
    logger("Host").notice(
        std::string(waylandSession ? "Wayland session: other applications' windows are out of reach. " : "") +
        "Window management acts on no other application here: Accessibility, the window list and Spaces "
        "hold only this program's own windows");
  }
  // --- end of Accessibility and window server
  // --- crash reporting ---
  crashReportUploader_ = std::make_unique<LiveCrashReportUploader>(dispatch_.mainQueue());
  // --- software updates ---
  updater_ = std::make_unique<LiveUpdater>(dispatch_.mainQueue());
}

platform::DesktopPointerSettings* LiveHost::desktopPointerSettings() { return pointerSettings_.get(); }
platform::DevicePointerSpeeds* LiveHost::devicePointerSpeeds() { return pointerSpeeds_.get(); }

LiveHost::~LiveHost() {
  // The login manager tells the workspace; the X11 workspace and the accessibility over the bus
  // read the X11 desktop: they go first.
  loginSession_.reset();
  keyboardLayout_.reset();
  workspace_.reset();
  atSpiAccessibility_.reset();
  x11Desktop_.reset();
}

}  // namespace corvane::live
