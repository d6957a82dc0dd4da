#pragma once
// The names of the accessibility error codes, for readable test expectations and failure messages.
#include "platform/Accessibility.h"

namespace corvane::test_support {

inline const char* axErrorName(platform::AXError e) {
  switch (e) {
    case platform::AXError::success: return "success";
    case platform::AXError::failure: return "failure";
    case platform::AXError::illegalArgument: return "illegalArgument";
    case platform::AXError::invalidUIElement: return "invalidUIElement";
    case platform::AXError::invalidUIElementObserver: return "invalidUIElementObserver";
    case platform::AXError::cannotComplete: return "cannotComplete";
    case platform::AXError::attributeUnsupported: return "attributeUnsupported";
    case platform::AXError::actionUnsupported: return "actionUnsupported";
    case platform::AXError::notificationUnsupported: return "notificationUnsupported";
    case platform::AXError::notImplemented: return "notImplemented";
    case platform::AXError::notificationAlreadyRegistered: return "notificationAlreadyRegistered";
    case platform::AXError::notificationNotRegistered: return "notificationNotRegistered";
    case platform::AXError::apiDisabled: return "apiDisabled";
    case platform::AXError::noValue: return "noValue";
    case platform::AXError::parameterizedAttributeUnsupported: return "parameterizedAttributeUnsupported";
    case platform::AXError::notEnoughPrecision: return "notEnoughPrecision";
  }
  return "unknown";
}

}  // namespace corvane::test_support
