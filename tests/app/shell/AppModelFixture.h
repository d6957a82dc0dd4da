#pragma once
// The application model on the simulated host, with fakes for the collaborators that live in
// other areas (the trackpad engine and the trackpad presence watcher).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <utility>

#include "app/actions/ActionExecutor.h"
#include "app/diagnostics/DiagnosticEventLines.h"
#include "app/diagnostics/DiagnosticStore.h"
#include "app/eventtap/InputSessionActivity.h"
#include "app/shell/AppModel.h"
#include "app/store/ConfigStore.h"
#include "app/trackpad/TrackpadGestureFeedback.h"
#include "platform/sim/SimHidFixtures.h"
#include "platform/sim/SimulatedHost.h"

namespace corvane::shell_test {

using platform::Event;
using platform::EventField;
using platform::EventType;

class FakeTrackpadEngine final : public TrackpadEnginePort {
 public:
  explicit FakeTrackpadEngine(ActionExecutor& executor) : executor(executor) {}
  void update(const CorvaneConfiguration&) override { ++updates; }
  void setDesired(bool d) override { desired = d; }
  void startMonitoring() override {
    if (desired && !declinesToRun) setRunning(true);
    calls.push_back("startMonitoring");
  }
  bool isMonitoring() const override { return running; }
  void tearDown() override {
    setRunning(false);
    calls.push_back("tearDown");
  }
  // Starts or stops as the engine does, telling the model.
  void setRunning(bool on) {
    if (std::exchange(running, on) != on && onMonitoringChange) onMonitoringChange(on);
  }
  void removeObservers() override { calls.push_back("removeObservers"); }
  void attachDiagnostics(DiagnosticStore&) override { calls.push_back("attachDiagnostics"); }
  void setActivityTest(std::function<bool()> test) override { activityTest = std::move(test); }
  void setOnUnavailable(std::function<void(bool)> f) override { onUnavailable = std::move(f); }
  void setOnMonitoringChange(std::function<void(bool)> f) override { onMonitoringChange = std::move(f); }
  void setMacroCaptureTest(std::function<bool()> test) override { macroCaptureTest = std::move(test); }

  ActionExecutor& executor;
  int updates = 0;
  bool desired = false;
  bool running = false;
  // Wanted but not running, as the engine is without a trackpad mapping.
  bool declinesToRun = false;
  std::vector<std::string> calls;
  std::function<bool()> activityTest;
  std::function<void(bool)> onUnavailable;
  std::function<void(bool)> onMonitoringChange;
  std::function<bool()> macroCaptureTest;
};

class FakeTrackpadPresence final : public TrackpadPresencePort {
 public:
  void start() override { started = true; }
  void stop() override { started = false; }
  // A probe that finds `probed` (when set) tells a change to the callback, as the monitor does.
  void refresh() override {
    if (probed && *probed != current) {
      current = *probed;
      if (onChange) onChange(current);
    }
  }
  void setOnChange(std::function<void(TrackpadHardwarePresence)> f) override { onChange = std::move(f); }
  bool started = false;
  std::optional<TrackpadHardwarePresence> probed;
  TrackpadHardwarePresence current = TrackpadHardwarePresence::unknown;
  std::function<void(TrackpadHardwarePresence)> onChange;
};

// The trackpad badge's window, recording where it was put and whether it was shown.
class RecordingTrackpadPanel final : public TrackpadFeedbackPanel {
 public:
  struct Shown {
    Rect frame;
    TrackpadBadgeContent::Kind kind;
    std::optional<TrackpadMoveGlyph> moveGlyph;
  };
  explicit RecordingTrackpadPanel(std::vector<Shown>& shown) : shown_(shown) {}
  void setBadge(const TrackpadBadgeContent& content, double) override { content_ = content; }
  void setFrame(const Rect& frame) override { frame_ = frame; }
  void setOrigin(Point origin) override { frame_ = Rect(origin.x, origin.y, frame_.width, frame_.height); }
  Rect frame() const override { return frame_; }
  void orderFront() override {
    visible_ = true;
    shown_.push_back({frame_, content_.kind, content_.moveGlyph});
  }
  void orderOut() override { visible_ = false; }
  bool isVisible() const override { return visible_; }

 private:
  std::vector<Shown>& shown_;
  TrackpadBadgeContent content_;
  Rect frame_;
  bool visible_ = false;
};

constexpr platform::EventFlags kCommandFlag = 0x100000;
constexpr platform::EventFlags kShiftFlag = 0x20000;

inline MouseMapping buttonMapping(int64_t button, MappingAction action) {
  MouseMapping m;
  m.id = Uuid::random();
  m.trigger = MouseTrigger(button, {}, std::nullopt, ButtonPressKind::single);
  m.action = std::move(action);
  return m;
}

inline MappingAction shortcut(uint16_t keyCode) {
  return MappingAction::keyboardShortcut(ShortcutSpec(keyCode, ModifierSet::command | ModifierSet::shift, "⇧⌘"));
}

class AppModelFixture : public ::testing::Test {
 protected:
  ~AppModelFixture() override { model.reset(); }

  AppModel::Options options() {
    AppModel::Options o;
    o.collaborators.ownApplication = ownApplication;
    if (realTrackpad) {
      o.collaborators.makeTrackpadFeedbackPanel = [this] { return std::make_unique<RecordingTrackpadPanel>(badges); };
      return o;
    }
    o.collaborators.makeTrackpadEngine = [this](ActionExecutor& executor) {
      auto engine = std::make_unique<FakeTrackpadEngine>(executor);
      trackpad = engine.get();
      return engine;
    };
    if (writesDPI) {
      o.collaborators.writeHardwareDPI = [this](const std::string& deviceID, int64_t dpi,
                                                std::function<void(bool)> completion) {
        dpiWrites.emplace_back(deviceID, dpi);
        completion(true);
      };
    }
    o.collaborators.makeTrackpadPresence = [this] {
      auto p = std::make_unique<FakeTrackpadPresence>();
      presence = p.get();
      return p;
    };
    return o;
  }

  AppModel& start() {
    model = std::make_unique<AppModel>(host, options());
    host.runDue();
    return *model;
  }

  // Adds a rule to the global profile (or to `bundleID`'s profile, made when missing).
  void addRule(MouseMapping mapping, std::optional<std::string> bundleID = std::nullopt) {
    auto c = model->store().configuration();
    Profile* target = nullptr;
    for (auto& p : c.profiles) {
      if (p.applicationBundleID == bundleID) target = &p;
    }
    if (!target) {
      c.profiles.push_back(Profile::make(Uuid::random(), bundleID, bundleID, true, {}));
      target = &c.profiles.back();
    }
    target->buttonRules.push_back(ButtonRule{std::move(mapping)});
    model->store().save(c);
    host.runDue();
  }

  std::shared_ptr<sim::SimHidDevice> plugMouse() {
    auto mouse = host.hid().plug(sim::SimHidFixtures::usbMouse());
    host.advance(0.1);
    return mouse;
  }

  // Injects an edge of the 1-based button at the HID location; true when it reached the
  // applications.
  bool inject(EventType type, int button) {
    Event e(type);
    e.setLocation(host.eventSystem().cursorPosition());
    e.setIntegerField(EventField::mouseEventButtonNumber, button - 1);
    e.setTimestamp(static_cast<uint64_t>(host.clock().uptime() * 1e9));
    const bool reached = host.eventSystem().injectHardwareEvent(e).has_value();
    host.advance(0.05);
    return reached;
  }

  struct Key {
    EventType type;
    int64_t code;
    platform::EventFlags flags;
    bool operator==(const Key&) const = default;
  };
  std::vector<Key> postedKeys() {
    std::vector<Key> out;
    for (const auto& p : host.eventSystem().posted()) {
      const auto& e = p.event;
      if (e.type() != EventType::keyDown && e.type() != EventType::keyUp) continue;
      out.push_back({e.type(), e.integerField(EventField::keyboardEventKeycode), e.flags() & 0x9E0000});
    }
    return out;
  }

  std::vector<DiagnosticCode> diagnosticCodes() {
    model->diagnostics().drain(1.0);
    host.runDue();
    std::vector<DiagnosticCode> out;
    const auto folder = model->diagnostics().rootFolder() / "events";
    if (!std::filesystem::exists(folder)) return out;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (const auto& line : DiagnosticEventLines::read(text).lines) out.push_back(line.event.code());
    }
    return out;
  }

  sim::SimulatedHost host;
  FakeTrackpadEngine* trackpad = nullptr;
  FakeTrackpadPresence* presence = nullptr;
  bool writesDPI = false;
  // The program's own trackpad engine and presence watcher instead of the fakes.
  bool realTrackpad = false;
  // The program's own windows (none: it has none).
  OwnApplication* ownApplication = nullptr;
  std::vector<std::pair<std::string, int64_t>> dpiWrites;
  // The trackpad badges shown, in order (with the program's own trackpad engine).
  std::vector<RecordingTrackpadPanel::Shown> badges;
  std::unique_ptr<AppModel> model;
};

}  // namespace corvane::shell_test
