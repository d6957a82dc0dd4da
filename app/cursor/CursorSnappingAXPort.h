#pragma once
// The Accessibility calls that cursor snapping makes, and nothing more: the application element
// of a process, attribute reads with the system's error codes, the per-element messaging
// time-out, and an observer whose notifications reach the main queue while it delivers. The
// program adapts the platform's Accessibility service to it (AccessibilityCursorSnappingAXPort).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/cursor/CursorSnappingInterfaces.h"

namespace corvane {

class CursorSnappingAXPort {
 public:
  // The system's codes; every other failure is just "no value".
  enum class Error : int32_t { success = 0, cannotComplete = -25204, apiDisabled = -25211, noValue = -25212 };

  struct Value {
    std::variant<std::monostate, bool, std::string, Point, Size, CursorAXElement, std::vector<CursorAXElement>> value;
  };

  class Observer {
   public:
    virtual ~Observer() = default;
    virtual Error addNotification(const CursorAXElement& element, const std::string& notification) = 0;
    virtual Error removeNotification(const CursorAXElement& element, const std::string& notification) = 0;
    // Adds (true) or removes the observer's source on the main run loop: notifications reach
    // the callback on the main queue only while it is added.
    virtual void setDelivering(bool delivering) = 0;
  };
  using Notify = std::function<void(const CursorAXElement& element, const std::string& notification)>;

  virtual ~CursorSnappingAXPort() = default;
  virtual CursorAXElement applicationElement(int32_t pid) = 0;
  virtual void setMessagingTimeout(const CursorAXElement& element, double seconds) = 0;
  // Waits for the application at most the element's messaging time-out.
  virtual Error copyAttribute(const CursorAXElement& element, std::string_view attribute, Value& value) = 0;
  // None when no observer can be made for the process.
  virtual std::shared_ptr<Observer> createObserver(int32_t pid, Notify notify) = 0;
};

}  // namespace corvane
