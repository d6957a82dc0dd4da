#pragma once
// The Accessibility back-end of cursor snapping: watches one application for window and sheet
// events and takes budgeted looks at its windows for the dialog surfaces and the button the
// pointer should go to. Every Accessibility call runs on one serial queue, never on the main
// thread; each look makes at most 160 reads within 0.25 s, each with a 0.04 s messaging time-out.

#include <memory>
#include <string>

#include "app/cursor/CursorSnappingAXPort.h"
#include "app/cursor/CursorSnappingInterfaces.h"

namespace corvane::platform {
class Clock;
class DispatchQueue;
class Host;
}  // namespace corvane::platform

namespace corvane {

class LiveCursorSnappingAccessibility final : public CursorSnappingAccessibility {
 public:
  static constexpr int kMaxReads = 160;
  static constexpr double kLookBudget = 0.25;
  static constexpr double kReadTimeout = 0.04;
  static constexpr double kRegistrationTimeout = 0.08;
  static constexpr size_t kMaxCandidates = 12;
  static constexpr size_t kMaxChildren = 32;
  static constexpr size_t kMaxTrackedSurfaces = 8;

  // `axQueue` is the process's one ".cursor-snapping.ax" queue.
  LiveCursorSnappingAccessibility(std::shared_ptr<CursorSnappingAXPort> port, platform::DispatchQueue& mainQueue,
                                  std::shared_ptr<platform::DispatchQueue> axQueue, const platform::Clock& clock);

  // Over the host's Accessibility service, on a queue of its own: what the program uses.
  explicit LiveCursorSnappingAccessibility(platform::Host& host);

  // The label of the queue: the identifier's reverse-DNS prefix plus ".cursor-snapping.ax".
  static std::string queueLabel(const std::string& applicationIdentifier);

  void observe(int32_t pid, Receive receive, std::shared_ptr<CursorSnappingAXCancellation> cancellation,
               std::function<void(std::shared_ptr<CursorSnappingObservation>)> completion) override;
  void snapshot(int32_t pid, const std::string& destination, std::optional<CursorAXElement> previousSurface,
                std::shared_ptr<CursorSnappingAXCancellation> cancellation,
                std::function<void(CursorSnappingSnapshot)> completion) override;

  // The look itself, on the calling thread (the queue's).
  CursorSnappingSnapshot look(int32_t pid, const std::string& destination,
                              std::optional<CursorAXElement> previousSurface,
                              const std::shared_ptr<CursorSnappingAXCancellation>& cancellation) const;

 private:
  static CursorSnappingSnapshot lookAt(CursorSnappingAXPort& port, const platform::Clock& clock, int32_t pid,
                                       const std::string& destination, std::optional<CursorAXElement> previousSurface,
                                       const std::shared_ptr<CursorSnappingAXCancellation>& cancellation);

  std::shared_ptr<CursorSnappingAXPort> port_;
  platform::DispatchQueue& main_;
  std::shared_ptr<platform::DispatchQueue> queue_;
  const platform::Clock& clock_;
};

}  // namespace corvane
