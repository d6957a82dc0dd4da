#pragma once
// Shared helpers of the diagnostics tests: a store on the simulated host over a temporary
// folder, and readers of what it wrote.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/diagnostics/DiagnosticEventLines.h"
#include "app/diagnostics/DiagnosticStore.h"
#include "app/diagnostics/SupportBundleController.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane::diagnostics_test {

inline std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline void setModified(const std::filesystem::path& path, Date date) {
  const auto system = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(date.unixSeconds())));
  std::filesystem::last_write_time(path, std::chrono::file_clock::from_sys(system));
}

struct StoreFixture {
  sim::SimulatedHost host;
  std::filesystem::path root = host.paths().applicationSupport / "Corvane" / "Diagnostics";
  std::unique_ptr<DiagnosticStore> store;

  StoreFixture() = default;

  DiagnosticStore& open(DiagnosticAppInfo app = {"2.1", "57", false}) {
    store = std::make_unique<DiagnosticStore>(host, DiagnosticStore::Options{std::nullopt, app});
    return *store;
  }

  // Runs the queued file and main-queue work.
  void settle() { host.runDue(); }

  std::filesystem::path eventsFolder() const { return root / "events"; }

  std::vector<std::filesystem::path> eventFiles() const {
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::exists(eventsFolder())) return files;
    for (const auto& e : std::filesystem::directory_iterator(eventsFolder())) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
  }

  // Every stored event, file by file in name order.
  std::vector<DiagnosticEvent> events() const {
    std::vector<DiagnosticEvent> out;
    for (const auto& f : eventFiles()) {
      for (auto& line : DiagnosticEventLines::read(readText(f)).lines) out.push_back(line.event);
    }
    return out;
  }

  std::vector<DiagnosticCode> codes() const {
    std::vector<DiagnosticCode> out;
    for (const auto& e : events()) out.push_back(e.code());
    return out;
  }
};

// A support model with nothing connected and everything running, for tests that only need one.
class QuietSupportModel : public SupportModel {
 public:
  void reapplyDeviceConfiguration() override {}
  std::vector<std::string> connectedDeviceIDs() const override { return {}; }
  DeviceBatteryState batteryState(const std::string&) const override { return DeviceBatteryState::reading(); }
  std::map<std::string, HardwareWheelStatus> hardwareWheelStatuses() const override { return {}; }
  std::string buildRevision() const override { return "r1"; }
  PermissionStatus accessibilityStatus() const override { return PermissionStatus::granted; }
  PermissionStatus inputMonitoringStatus() const override { return PermissionStatus::granted; }
  EngineStatus engineStatus() const override { return EngineStatus::running; }
  bool hidMonitorIsOpen() const override { return true; }
  size_t savedDeviceCount() const override { return 0; }
  size_t monitorDeviceCount() const override { return 0; }
};

}  // namespace corvane::diagnostics_test
