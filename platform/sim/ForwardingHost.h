#pragma once
// A host that passes every service on to another host, for tests and benchmarks that replace
// one or two services (the event system, multitouch, the permissions) and keep the rest: a
// subclass overrides only what it replaces. The update feed is passed on too; a subclass that
// must not reach a real one answers `platform::Host::updater()`, the unavailable feed.

#include <string>

#include "platform/Host.h"

namespace corvane::sim {

class ForwardingHost : public platform::Host {
 public:
  explicit ForwardingHost(platform::Host& inner) : inner_(inner) {}

  const std::string& applicationIdentifier() const override { return inner_.applicationIdentifier(); }
  platform::Clock& clock() override { return inner_.clock(); }
  platform::Dispatch& dispatch() override { return inner_.dispatch(); }
  platform::UserDefaultsService& defaults() override { return inner_.defaults(); }
  const platform::Paths& paths() const override { return inner_.paths(); }
  platform::Log& log() override { return inner_.log(); }
  platform::EventSystem& eventSystem() override { return inner_.eventSystem(); }
  platform::HidService& hid() override { return inner_.hid(); }
  platform::MultitouchService& multitouch() override { return inner_.multitouch(); }
  platform::SystemRegistry& registry() override { return inner_.registry(); }
  platform::Bluetooth& bluetooth() override { return inner_.bluetooth(); }
  platform::Workspace& workspace() override { return inner_.workspace(); }
  platform::Displays& displays() override { return inner_.displays(); }
  platform::AudioSystem& audio() override { return inner_.audio(); }
  platform::ChildProcesses& childProcesses() override { return inner_.childProcesses(); }
  platform::LoginItemService& loginItems() override { return inner_.loginItems(); }
  platform::HapticFeedback& haptics() override { return inner_.haptics(); }
  platform::SystemSounds& systemSounds() override { return inner_.systemSounds(); }
  platform::Pasteboard& pasteboard() override { return inner_.pasteboard(); }
  platform::SymbolicHotKeys& symbolicHotKeys() override { return inner_.symbolicHotKeys(); }
  platform::ConsoleSession& consoleSession() override { return inner_.consoleSession(); }
  platform::Permissions& permissions() override { return inner_.permissions(); }
  platform::MediaKeys& mediaKeys() override { return inner_.mediaKeys(); }
  platform::DesktopShell& desktopShell() override { return inner_.desktopShell(); }
  platform::Accessibility& accessibility() override { return inner_.accessibility(); }
  platform::WindowServer& windowServer() override { return inner_.windowServer(); }
  platform::CrashReportUploader& crashReportUploader() override { return inner_.crashReportUploader(); }
  platform::Bookmarks& bookmarks() override { return inner_.bookmarks(); }
  platform::LoginWindow& loginWindow() override { return inner_.loginWindow(); }
  platform::Updater& updater() override { return inner_.updater(); }
  platform::DesktopZoomSettings* desktopZoomSettings() override { return inner_.desktopZoomSettings(); }
  platform::DesktopPointerSettings* desktopPointerSettings() override { return inner_.desktopPointerSettings(); }
  platform::DevicePointerSpeeds* devicePointerSpeeds() override { return inner_.devicePointerSpeeds(); }

 private:
  platform::Host& inner_;
};

}  // namespace corvane::sim
