#pragma once
// Routes a brightness step to the display a mapping names. The built-in display gets its
// brightness key; external displays have no control path here, so naming them only writes a
// log entry.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "core/windows/DisplayBrightnessRouter.h"
#include "platform/Host.h"

namespace corvane {

class ExternalDisplayBrightnessController final {
 public:
  // What a control path for one external display would keep: the display's control service and
  // its brightness as last read.
  struct BrightnessState {
    std::shared_ptr<void> service;
    uint16_t current = 0;
    uint16_t maximum = 0;
    bool operator==(const BrightnessState&) const = default;
  };

  explicit ExternalDisplayBrightnessController(platform::Host& host);

  // `pointer` in global display coordinates (top-left space).
  DisplayBrightnessRoutingPlan planTarget(std::optional<DisplayBrightnessTarget> target, Point pointer) const;
  void logExternalUnavailable() const;

 private:
  platform::Host& host_;
  platform::Logger logger_;
  // The per-display tables, their lock and the queue an external control path would use. No
  // operation fills the tables or uses the queue: they are created empty and stay idle.
  std::mutex stateLock;
  std::shared_ptr<platform::DispatchQueue> ddcQueue;
  std::map<platform::DisplayID, int> pendingSteps;
  [[maybe_unused]] bool isDraining = false;
  std::map<platform::DisplayID, BrightnessState> brightnessStates;
};

}  // namespace corvane
