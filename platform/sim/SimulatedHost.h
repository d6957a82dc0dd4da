#pragma once
// The simulated host: deterministic, single-threaded and in memory, for tests. Time moves only
// when the test advances it; see SimDispatch.h for how queued work runs. Its paths point into a
// fresh temporary folder (with home, data, config, Downloads and tmp created), removed with the
// host.

#include <memory>
#include <string>

#include "platform/Host.h"
#include "platform/sim/MemoryDefaultsStore.h"
#include "platform/sim/RecordingLog.h"
#include "platform/sim/SimBluetooth.h"
#include "platform/sim/SimDispatch.h"
#include "platform/sim/SimEventSystem.h"
#include "platform/sim/SimHidWorld.h"
#include "platform/sim/SimMultitouch.h"
#include "platform/sim/SimSystemRegistry.h"
#include "platform/sim/TemporaryFolder.h"

// --- desktop services
#include "platform/sim/SimAudio.h"
#include "platform/sim/SimChildProcesses.h"
#include "platform/sim/SimDesktopShell.h"
#include "platform/sim/SimDisplays.h"
#include "platform/sim/SimLoginItems.h"
#include "platform/sim/SimSystemServices.h"
#include "platform/sim/SimWorkspace.h"
// --- end desktop services
// --- Accessibility and window server
#include "platform/sim/SimDesktop.h"
// --- end of Accessibility and window server
// --- crash reporting
#include "platform/sim/SimCrashReportUploader.h"
// --- software updates
#include "platform/sim/SimUpdater.h"
// --- end software updates
// --- end crash reporting
// --- file bookmarks and the login window
#include "platform/sim/SimBookmarks.h"
// --- end of file bookmarks and the login window

namespace corvane::sim {

inline constexpr const char* kSimulatedApplicationIdentifier = "app.corvane.Corvane";
// --- desktop services
// The program's own process by default: a number no scenario gives an application.
inline constexpr int32_t kSimulatedProcessIdentifier = 90001;

class SimulatedHost final : public platform::Host {
 public:
  struct Options {
    double uptime = ManualClock::kDefaultUptime;
    Date date = Date{ManualClock::kDefaultDate};
    std::string applicationIdentifier = kSimulatedApplicationIdentifier;
    // Shared by hosts that simulate restarts of the same program; a fresh one when empty.
    std::shared_ptr<MemoryDefaultsStore> defaultsStore;
    // The program's own process: its running application and the source of the events it posts.
    int32_t processIdentifier = kSimulatedProcessIdentifier;
  };

  SimulatedHost();
  explicit SimulatedHost(Options options);
  ~SimulatedHost() override;

  const std::string& applicationIdentifier() const override { return applicationIdentifier_; }
  ManualClock& clock() override { return dispatch_.clock(); }
  SimDispatch& dispatch() override { return dispatch_; }
  platform::UserDefaultsService& defaults() override { return *defaults_; }
  const platform::Paths& paths() const override { return paths_; }
  RecordingLog& log() override { return log_; }

  // --- Event system ---
  sim::EventSystem& eventSystem() override { return *eventSystem_; }
  // --- end of event system ---

  MemoryDefaultsStore& defaultsStore() { return *defaultsStore_; }
  // For a second host that simulates a restart over the same stored defaults.
  std::shared_ptr<MemoryDefaultsStore> sharedDefaultsStore() const { return defaultsStore_; }
  void setPaths(platform::Paths paths) { paths_ = std::move(paths); }

  // --- desktop services
  SimWorkspace& workspace() override { return *workspace_; }
  SimDisplays& displays() override { return displays_; }
  SimAudio& audio() override { return audio_; }
  SimChildProcesses& childProcesses() override { return childProcesses_; }
  SimLoginItems& loginItems() override { return loginItems_; }
  SimHapticFeedback& haptics() override { return haptics_; }
  SimSystemSounds& systemSounds() override { return systemSounds_; }
  SimPasteboard& pasteboard() override { return pasteboard_; }
  SimSymbolicHotKeys& symbolicHotKeys() override { return symbolicHotKeys_; }
  SimConsoleSession& consoleSession() override { return consoleSession_; }
  SimPermissions& permissions() override { return permissions_; }
  // The desktop's pointer settings a test gives (none by default: a desktop that publishes none).
  platform::DesktopPointerSettings* desktopPointerSettings() override { return desktopPointerSettings_; }
  void setDesktopPointerSettings(platform::DesktopPointerSettings* settings) { desktopPointerSettings_ = settings; }
  // The per-device pointer speeds a test gives (none by default: a server that keeps none).
  platform::DevicePointerSpeeds* devicePointerSpeeds() override { return devicePointerSpeeds_; }
  void setDevicePointerSpeeds(platform::DevicePointerSpeeds* speeds) { devicePointerSpeeds_ = speeds; }
  SimMediaKeys& mediaKeys() override { return mediaKeys_; }
  SimDesktopShell& desktopShell() override { return desktopShell_; }
  // --- end desktop services
  // --- HID devices, multitouch, batteries, Bluetooth ---
  SimHidWorld& hid() override { return hidWorld_; }
  SimMultitouch& multitouch() override { return multitouch_; }
  SimSystemRegistry& registry() override { return registry_; }
  SimBluetooth& bluetooth() override { return bluetooth_; }
  // --- end HID devices, multitouch, batteries, Bluetooth ---

  // --- Accessibility and window server: one simulated desktop serves both ---
  SimDesktop& desktop() { return *desktop_; }
  SimDesktop& accessibility() override { return *desktop_; }
  SimDesktop& windowServer() override { return *desktop_; }
  // --- end of Accessibility and window server ---

  // --- crash reporting ---
  SimCrashReportUploader& crashReportUploader() override { return *crashReportUploader_; }
  // --- end of crash reporting ---
  // --- software updates ---
  SimUpdater& updater() override { return *updater_; }
  // --- end of software updates ---

  // --- file bookmarks and the login window ---
  SimBookmarks& bookmarks() override { return bookmarks_; }
  SimLoginWindow& loginWindow() override { return loginWindow_; }
  // --- end of file bookmarks and the login window ---

  void advance(double seconds) { dispatch_.advance(seconds); }
  void runDue() { dispatch_.runDue(); }

 private:
  platform::DesktopPointerSettings* desktopPointerSettings_ = nullptr;
  platform::DevicePointerSpeeds* devicePointerSpeeds_ = nullptr;
  std::string applicationIdentifier_;
  TemporaryFolder folder_;
  platform::Paths paths_;
  RecordingLog log_;
  SimDispatch dispatch_;
  std::shared_ptr<MemoryDefaultsStore> defaultsStore_;
  std::unique_ptr<platform::UserDefaultsService> defaults_;

  // --- desktop services
  std::unique_ptr<SimWorkspace> workspace_;
  SimDisplays displays_;
  SimAudio audio_;
  SimChildProcesses childProcesses_;
  SimLoginItems loginItems_;
  SimHapticFeedback haptics_;
  SimSystemSounds systemSounds_;
  SimPasteboard pasteboard_;
  SimSymbolicHotKeys symbolicHotKeys_;
  SimConsoleSession consoleSession_;
  SimPermissions permissions_;
  SimMediaKeys mediaKeys_;
  SimDesktopShell desktopShell_;
  // --- end desktop services
  // --- Event system (after the dispatch it posts through) ---
  std::unique_ptr<sim::EventSystem> eventSystem_;
  // --- HID devices, multitouch, batteries, Bluetooth ---
  SimHidWorld hidWorld_{dispatch_};
  SimMultitouch multitouch_{dispatch_};
  SimSystemRegistry registry_;
  SimBluetooth bluetooth_{dispatch_};
  // --- end HID devices, multitouch, batteries, Bluetooth ---
  // --- Accessibility and window server (after the services it follows) ---
  std::unique_ptr<SimDesktop> desktop_;
  // --- crash reporting (after the dispatch it answers through) ---
  std::unique_ptr<SimCrashReportUploader> crashReportUploader_;
  // --- software updates ---
  std::unique_ptr<SimUpdater> updater_;

  // --- file bookmarks and the login window ---
  SimBookmarks bookmarks_;
  SimLoginWindow loginWindow_;
};

}  // namespace corvane::sim
