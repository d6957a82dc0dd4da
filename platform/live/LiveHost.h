#pragma once
// The host the program runs on. Build it on the main thread after the QApplication.
// Services with no counterpart on this machine (event taps, HID devices, Accessibility of other
// applications, multitouch) will come from the simulated host as later parts add them.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Host.h"
#include "platform/live/LiveDispatch.h"
#include "platform/live/LiveEventSystem.h"
#include "platform/live/StderrLog.h"

// --- desktop services
#include "platform/sim/SimAudio.h"
#include "platform/sim/SimDisplays.h"
#include "platform/sim/SimSystemServices.h"
// --- end desktop services
// --- crash reporting
#include "platform/live/LiveCrashReportUploader.h"
// --- end crash reporting

namespace corvane::live {

inline constexpr const char* kApplicationIdentifier = "app.corvane.Corvane";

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
  };

  LiveHost();
  explicit LiveHost(Options options);
  ~LiveHost() override;

  const std::string& applicationIdentifier() const override { return applicationIdentifier_; }
  SteadyClock& clock() override { return dispatch_.clock(); }
  LiveDispatch& dispatch() override { return dispatch_; }
  platform::UserDefaultsService& defaults() override { return *defaults_; }
  const platform::Paths& paths() const override { return paths_; }
  StderrLog& log() override { return log_; }

  // --- desktop services. Simulated here (logged once at start): the audio mixer, haptics, the
  // alert sound, symbolic hot keys, the session dictionary (always on the console) and the
  // permissions (always granted); without a QGuiApplication also the displays and pasteboard.
  platform::Workspace& workspace() override { return *workspace_; }
  platform::Displays& displays() override { return *displays_; }
  platform::AudioSystem& audio() override { return audio_; }
  platform::ChildProcesses& childProcesses() override { return *childProcesses_; }
  platform::LoginItemService& loginItems() override { return *loginItems_; }
  platform::HapticFeedback& haptics() override { return haptics_; }
  platform::SystemSounds& systemSounds() override { return systemSounds_; }
  platform::Pasteboard& pasteboard() override { return *pasteboard_; }
  platform::SymbolicHotKeys& symbolicHotKeys() override { return symbolicHotKeys_; }
  platform::ConsoleSession& consoleSession() override { return consoleSession_; }
  platform::Permissions& permissions() override { return permissions_; }
  // The services that come from the simulated host, in the order logged.
  const std::vector<std::string>& simulatedServices() const { return simulatedServices_; }
  // --- end desktop services
  // --- Event system ---
  LiveEventSystem& eventSystem() override { return *eventSystem_; }
  // --- end of event system ---
  // --- crash reporting ---
  LiveCrashReportUploader& crashReportUploader() override { return *crashReportUploader_; }
  // --- end of crash reporting ---

 private:
  std::string applicationIdentifier_;
  platform::Paths paths_;
  StderrLog log_;
  LiveDispatch dispatch_;
  std::unique_ptr<platform::UserDefaultsService> defaults_;

  // --- desktop services
  std::unique_ptr<platform::Workspace> workspace_;
  std::unique_ptr<platform::Displays> displays_;
  sim::SimAudio audio_;
  std::unique_ptr<platform::ChildProcesses> childProcesses_;
  std::unique_ptr<platform::LoginItemService> loginItems_;
  sim::SimHapticFeedback haptics_;
  sim::SimSystemSounds systemSounds_;
  std::unique_ptr<platform::Pasteboard> pasteboard_;
  sim::SimSymbolicHotKeys symbolicHotKeys_;
  sim::SimConsoleSession consoleSession_;
  sim::SimPermissions permissions_;
  std::vector<std::string> simulatedServices_;
  // --- end desktop services
  // --- Event system (after the dispatch it posts through) ---
  std::unique_ptr<LiveEventSystem> eventSystem_;
  // --- crash reporting (after the dispatch it answers through) ---
  std::unique_ptr<LiveCrashReportUploader> crashReportUploader_;
};

}  // namespace corvane::live
