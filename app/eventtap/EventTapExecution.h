#pragma once
// Execution: a fired mapping runs here: window sessions, held button outputs and while-held
// sequences are begun by the engine, everything else goes to the action port (or to the
// dispatcher hook when one is installed). Calls the sessions (holds).
// Runs on the main queue with no lock of its own.

#include <optional>
#include <set>
#include <string>

#include "app/eventtap/EventTapUnitContext.h"
#include "app/eventtap/EventTapUnitInterfaces.h"

namespace corvane::eventtap {

class EventTapExecution final : public MappingExecution {
 public:
  EventTapExecution(UnitContext& context, const ExecutionSiblings& siblings) : context_(context), siblings_(siblings) {}
  EventTapExecution(const EventTapExecution&) = delete;
  EventTapExecution& operator=(const EventTapExecution&) = delete;

  void executeMapping(const MouseMapping& mapping, const std::set<int64_t>& activationButtons,
                      const std::string& sourceDeviceID, bool isProvisional, Point point, bool usesCurrentPointer,
                      const EventTapActionPort::WindowCapture& windowCapture = nullptr) override;
  void executeMapping(const MouseMapping& mapping, const std::set<int64_t>& activationButtons,
                      const std::optional<std::string>& sourceDeviceID, bool isProvisional, Point point,
                      bool usesCurrentPointer,
                      const EventTapActionPort::WindowCapture& windowCapture = nullptr) override;
  void performReleasedMapping(const MouseMapping& mapping, const std::optional<std::string>& sourceDeviceID,
                              const EventTapActionPort::WindowCapture& windowCapture = nullptr) override;
  void performFiredMapping(const MouseMapping& mapping, const std::optional<std::string>& deviceID,
                           const EventTapActionPort::WindowCapture& windowCapture = nullptr) override;

  void endGestures() override;

 private:
  void executeMappingFrom(const MouseMapping& mapping, const std::set<int64_t>& activationButtons,
                          const std::string& sourceDeviceID, const std::optional<std::string>* sourceAsOptional,
                          bool isProvisional, Point point, bool usesCurrentPointer,
                          const EventTapActionPort::WindowCapture& windowCapture);

  UnitContext& context_;
  // Bound, not read, at construction: the engine builds the units before the struct.
  const ExecutionSiblings& siblings_;
};

}  // namespace corvane::eventtap
