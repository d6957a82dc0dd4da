#pragma once
// Execution: a fired mapping runs here: window sessions, held button outputs and while-held
// sequences are begun by the engine, everything else goes to the action port (or to the
// dispatcher hook when one is installed).
// Runs on the main queue over the engine's shared state; the lock each function expects is in
// its name (`…Locked`: `lock` held) or taken inside.

#include "app/eventtap/EventTapState.h"
#include "app/eventtap/EventTapUnit.h"

namespace corvane {
class EventTapEngine;
}

namespace corvane::eventtap {

class EventTapExecution final : public GestureUnit {
 public:
  EventTapExecution(EventTapEngine& engine, EventTapState& state) : engine_(engine), state_(state) {}
  EventTapExecution(const EventTapExecution&) = delete;
  EventTapExecution& operator=(const EventTapExecution&) = delete;

  // `windowCapture`: the window the press captured for the previous and next application
  // window actions.
  void executeMapping(const MouseMapping& mapping, const std::set<int64_t>& activationButtons,
                      const std::string& sourceDeviceID, bool isProvisional, Point point, bool usesCurrentPointer,
                      const EventTapActionPort::WindowCapture& windowCapture = nullptr);
  // The same for a device the caller already holds as an optional (engaged): handed on to the
  // actions without another copy.
  void executeMapping(const MouseMapping& mapping, const std::set<int64_t>& activationButtons,
                      const std::optional<std::string>& sourceDeviceID, bool isProvisional, Point point,
                      bool usesCurrentPointer, const EventTapActionPort::WindowCapture& windowCapture = nullptr);
  void executeMappingFrom(const MouseMapping& mapping, const std::set<int64_t>& activationButtons,
                          const std::string& sourceDeviceID, const std::optional<std::string>* sourceAsOptional,
                          bool isProvisional, Point point, bool usesCurrentPointer,
                          const EventTapActionPort::WindowCapture& windowCapture);
  void performReleasedMapping(const MouseMapping& mapping, const std::optional<std::string>& sourceDeviceID,
                              const EventTapActionPort::WindowCapture& windowCapture = nullptr);
  // A fired mapping to the dispatcher hook when one is installed, else to the executor.
  void performFiredMapping(const MouseMapping& mapping, const std::optional<std::string>& deviceID,
                           const EventTapActionPort::WindowCapture& windowCapture = nullptr);

  void endGestures() override;
 private:
  EventTapEngine& engine_;
  EventTapState& state_;
};

}  // namespace corvane::eventtap
