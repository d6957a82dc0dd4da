#pragma once
// Follows single mouse-button presses through the system while a reproduction capture runs:
// where a press entered, what each layer did with it, which events were posted because of it
// and what reached the applications. Every step becomes one "MOUSE_CLICK_TRACE" event.
//
// Only button downs and ups are traced (types 1, 2, 3, 4, 25, 26). Every operation may be
// called from any thread; the observer taps are installed and removed on the main queue.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/diagnostics/DiagnosticEvent.h"
#include "platform/EventSystem.h"

namespace corvane::platform {
class Host;
}

namespace corvane {

// What the tracer needs of the diagnostic store.
class MouseClickTraceStore {
 public:
  virtual ~MouseClickTraceStore() = default;
  // A capture runs and the store is available.
  virtual bool isRecordingClicks() const = 0;
  virtual std::optional<std::string> currentTraceID() const = 0;
  virtual void recordTrace(DiagnosticStage stage, const std::optional<std::string>& traceID,
                           DiagnosticEventDetail detail) = 0;
};

class MouseClickTrace final {
 public:
  using Layer = MouseClickTraceDetail::Layer;
  using Outcome = MouseClickTraceDetail::Outcome;

  static constexpr size_t kMaximumTokens = 2048;
  static constexpr uint64_t kMaximumSequence = 8192;

  // The click a pending gesture or click carries along.
  struct Context {
    std::string captureID;
    MouseClickTraceDetail detail;
    bool operator==(const Context&) const = default;
  };

  MouseClickTrace(platform::Host& host, std::weak_ptr<MouseClickTraceStore> store);
  ~MouseClickTrace();
  MouseClickTrace(const MouseClickTrace&) = delete;
  MouseClickTrace& operator=(const MouseClickTrace&) = delete;

  bool isRecording() const;
  // This thread's current context while recording.
  std::optional<Context> currentContext() const;
  void setCurrentContext(const std::optional<Context>& context);

  std::optional<Context> registerPress(const platform::Event& event, Layer layer);
  void recordStep(const std::optional<Context>& context, Layer layer, Outcome outcome);
  // Marks a copy of `event` as synthetic, registers it and links it to the parent (or the
  // current context); records `postRequested`. The caller records `postReturned` after posting.
  std::optional<Context> recordSyntheticEvent(const platform::Event& event, const std::optional<Context>& parent,
                                              Layer layer);
  // The next step record for the engine's own events, or none.
  std::optional<MouseClickTraceDetail> nextStep();

  void startObservers();
  void stopObservers();
  // Observer taps installed now (main thread).
  size_t observerCount() const { return observers_.size(); }

  static bool isTracedType(platform::EventType type);

 private:
  enum class Domain { input, output };
  using Key = std::tuple<Domain, uint64_t, uint32_t, int64_t, bool>;
  using Press = std::tuple<Domain, int64_t, bool>;

  uint64_t nowNanoseconds() const;
  void writeMonitorRecord(Outcome outcome, uint32_t eventType);
  void reportLimit();
  void startObserversOnMain();
  void stopObserversOnMain();
  platform::TapResult observe(Layer layer, platform::EventType type, platform::Event& event);

  platform::Host& host_;
  std::weak_ptr<MouseClickTraceStore> store_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  const std::string contextKey_;

  mutable std::mutex lock;
  std::optional<std::string> captureID_;
  uint64_t nextID_ = 0;
  uint64_t sequence_ = 0;
  std::map<Key, Context> tokens_;
  std::map<Press, uint64_t> presses_;
  bool limitReported_ = false;

  // Main thread only.
  std::vector<std::shared_ptr<platform::EventTap>> observers_;
};

}  // namespace corvane
