#pragma once
// Cursor snapping's Accessibility port over the platform's Accessibility service. Elements cross
// the port as their service identifiers; the adapter keeps one reference per element so that a
// messaging time-out set through the port is the one the next read of that element waits for
// (each platform reference carries its own). Past `kMaxReferences` the oldest are dropped.
//
// Thread safety: any thread (reads run on the snapping queue, notifications arrive on the main
// queue); no lock is held while the service is called.

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "app/cursor/CursorSnappingAXPort.h"
#include "platform/Accessibility.h"

namespace corvane::platform {
class DispatchQueue;
}

namespace corvane {

class AccessibilityCursorSnappingAXPort final : public CursorSnappingAXPort {
 public:
  static constexpr size_t kMaxReferences = 4096;

  // Observer notifications are delivered on `mainQueue`, which must outlive every observer.
  AccessibilityCursorSnappingAXPort(platform::Accessibility& accessibility, platform::DispatchQueue& mainQueue);

  CursorAXElement applicationElement(int32_t pid) override;
  void setMessagingTimeout(const CursorAXElement& element, double seconds) override;
  Error copyAttribute(const CursorAXElement& element, std::string_view attribute, Value& value) override;
  std::shared_ptr<Observer> createObserver(int32_t pid, Notify notify) override;

  // The element a platform reference names, from now on known to the port.
  CursorAXElement element(const platform::AXUIElementRef& reference);
  // The platform reference behind an element (null when unknown or dropped).
  platform::AXUIElementRef reference(const CursorAXElement& element) const;

  class References;

 private:
  platform::Accessibility& accessibility_;
  platform::DispatchQueue& main_;
  std::shared_ptr<References> references_;
};

}  // namespace corvane
