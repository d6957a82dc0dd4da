#pragma once
// The host services the program runs on, bundled. One Host is built at start-up (the live one
// in the program, sim::SimulatedHost in tests) and passed down to the model and each engine;
// nothing reaches the platform any other way.

#include <string>

#include "platform/Batteries.h"
#include "platform/Bluetooth.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/EventSystem.h"
#include "platform/Hid.h"
#include "platform/Log.h"
#include "platform/Multitouch.h"
#include "platform/Paths.h"
#include "platform/Timer.h"
#include "platform/UserDefaults.h"

// --- desktop services (workspace, displays, small system services)
#include "platform/Audio.h"
#include "platform/DesktopShell.h"
#include "platform/DesktopPointerSettings.h"
#include "platform/DesktopZoom.h"
#include "platform/Displays.h"
#include "platform/LoginItems.h"
#include "platform/MediaKeys.h"
#include "platform/Processes.h"
#include "platform/SystemServices.h"
#include "platform/Workspace.h"
// --- end desktop services
// --- crash reporting
#include "platform/CrashReportUploader.h"
// --- end crash reporting
// --- software updates
#include "platform/Updater.h"
// --- end software updates

// --- file bookmarks and the login window
#include "platform/Bookmarks.h"
#include "platform/LoginWindow.h"
// --- end of file bookmarks and the login window

// --- Accessibility and window server
#include "platform/Accessibility.h"
#include "platform/WindowServer.h"
// --- end of Accessibility and window server

namespace corvane::platform {

class DevicePointerSpeeds;

class Host {
 public:
  virtual ~Host() = default;

  // The identifier of the program (user defaults domain, log subsystem).
  virtual const std::string& applicationIdentifier() const = 0;

  virtual Clock& clock() = 0;
  virtual Dispatch& dispatch() = 0;
  virtual UserDefaultsService& defaults() = 0;
  virtual const Paths& paths() const = 0;
  virtual Log& log() = 0;

  // --- Event system ---
  // Events, event sources, taps, posting, the application-local monitor and the pointer.
  virtual EventSystem& eventSystem() = 0;
  // --- end of event system ---
  // --- HID devices, multitouch, batteries, Bluetooth ---
  // The HID manager: matching, devices, elements, values, input and output reports.
  virtual HidService& hid() = 0;
  // Multitouch devices and their contact frames.
  virtual MultitouchService& multitouch() = 0;
  // Registry services with battery properties.
  virtual SystemRegistry& registry() = 0;
  // The Bluetooth Low Energy central.
  virtual Bluetooth& bluetooth() = 0;
  // --- end HID devices, multitouch, batteries, Bluetooth ---

  // A logger for one component, under the program's subsystem.
  Logger logger(std::string category) { return Logger(log(), applicationIdentifier(), std::move(category)); }

  // --- desktop services (workspace, displays, small system services)
  virtual Workspace& workspace() = 0;
  virtual Displays& displays() = 0;
  virtual AudioSystem& audio() = 0;
  virtual ChildProcesses& childProcesses() = 0;
  virtual LoginItemService& loginItems() = 0;
  virtual HapticFeedback& haptics() = 0;
  virtual SystemSounds& systemSounds() = 0;
  virtual Pasteboard& pasteboard() = 0;
  virtual SymbolicHotKeys& symbolicHotKeys() = 0;
  virtual ConsoleSession& consoleSession() = 0;
  virtual Permissions& permissions() = 0;
  // The desktop's zoom setting where the host can read it; none: the accessibility defaults.
  virtual DesktopZoomSettings* desktopZoomSettings() { return nullptr; }
  // The desktop's overview, application grid, search and notification list. A host without a
  // desktop to ask offers none.
  virtual DesktopShell& desktopShell() {
    static NoDesktopShell none;
    return none;
  }
  // The desktop's pointer settings where the host can read them; none: the user defaults.
  virtual DesktopPointerSettings* desktopPointerSettings() { return nullptr; }
  // Each pointing device's speed as the display server keeps it; none where it keeps none.
  virtual DevicePointerSpeeds* devicePointerSpeeds() { return nullptr; }
  // The system's media keys below the event taps. A host without them delivers none.
  virtual MediaKeys& mediaKeys() {
    static UnavailableMediaKeys unavailable;
    return unavailable;
  }
  // --- end desktop services

  // --- Accessibility and window server ---
  // Other applications' interface elements, the window list and the Spaces.
  virtual Accessibility& accessibility() = 0;
  virtual WindowServer& windowServer() = 0;
  // --- end of Accessibility and window server ---
  // --- crash reporting ---
  // Carries scrubbed crash reports to the configured endpoint (HTTPS POST).
  virtual CrashReportUploader& crashReportUploader() = 0;
  // --- end of crash reporting ---
  // --- file bookmarks and the login window ---
  // Bookmarks of files and folders, resolved with security scope.
  virtual Bookmarks& bookmarks() = 0;
  // Sleep, log out and the restart and shut-down dialogs of the session.
  virtual LoginWindow& loginWindow() = 0;
  // --- end of file bookmarks and the login window ---

  // --- software updates ---
  // The update feed. A host without one fails every fetch.
  virtual Updater& updater() {
    static UnavailableUpdater unavailable;
    return unavailable;
  }
  // --- end of software updates ---
};

}  // namespace corvane::platform
