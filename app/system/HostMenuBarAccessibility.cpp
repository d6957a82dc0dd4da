#include "app/system/HostMenuBarAccessibility.h"

namespace corvane {

HostMenuBarAccessibility::HostMenuBarAccessibility(platform::Accessibility& accessibility)
    : accessibility_(accessibility) {}

AccessibilityElementRef HostMenuBarAccessibility::wrap(platform::AXUIElementRef element) {
  if (!element) return {};
  const uint64_t id = element->element();
  return {id, std::move(element)};
}

AccessibilityElementRef HostMenuBarAccessibility::applicationElement(int32_t processIdentifier) {
  return wrap(accessibility_.createApplication(processIdentifier));
}

void HostMenuBarAccessibility::setMessagingTimeout(AccessibilityElementRef element, double seconds) {
  if (element.element) accessibility_.setMessagingTimeout(element.element, static_cast<float>(seconds));
}

std::vector<AccessibilityElementRef> HostMenuBarAccessibility::elementsAttribute(AccessibilityElementRef element,
                                                                                 const std::string& attribute) {
  std::vector<AccessibilityElementRef> out;
  if (!element.element) return out;
  const auto result = accessibility_.copyAttributeValue(element.element, attribute);
  if (!result.ok()) return out;
  if (auto one = result.value.elementValue()) {
    out.push_back(wrap(std::move(one)));
  } else if (auto many = result.value.elementsValue()) {
    for (auto& e : *many) {
      if (e) out.push_back(wrap(std::move(e)));
    }
  }
  return out;
}

std::string HostMenuBarAccessibility::stringAttribute(AccessibilityElementRef element, const std::string& attribute) {
  if (!element.element) return {};
  const auto result = accessibility_.copyAttributeValue(element.element, attribute);
  if (!result.ok()) return {};
  return result.value.stringValue().value_or(std::string());
}

std::vector<std::string> HostMenuBarAccessibility::actionNames(AccessibilityElementRef element) {
  if (!element.element) return {};
  auto result = accessibility_.copyActionNames(element.element);
  return result.ok() ? std::move(result.value) : std::vector<std::string>{};
}

int32_t HostMenuBarAccessibility::performAction(AccessibilityElementRef element, const std::string& action) {
  if (!element.element) return kInvalidUIElement;
  return platform::rawValue(accessibility_.performAction(element.element, action));
}

}  // namespace corvane
