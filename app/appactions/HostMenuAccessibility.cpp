#include "app/appactions/HostMenuAccessibility.h"

#include <memory>

#include "platform/Host.h"

namespace corvane {

bool HostMenuAccessibility::applyTimeout(const platform::AXUIElementRef& element, double timeout) {
  // A time-out of 0 would restore the system's default of several seconds.
  if (!element || !(timeout > 0)) return false;
  return accessibility_.setMessagingTimeout(element, static_cast<float>(timeout)) == platform::AXError::success;
}

platform::AXUIElementRef HostMenuAccessibility::reference(int32_t pid, Element element) {
  std::scoped_lock guard(lock);
  const auto it = elements_.find({pid, element});
  return it == elements_.end() ? nullptr : it->second;
}

HostMenuAccessibility::Element HostMenuAccessibility::remember(int32_t pid, const platform::AXUIElementRef& element) {
  std::scoped_lock guard(lock);
  elements_.try_emplace({pid, element->element()}, element);
  return element->element();
}

std::optional<HostMenuAccessibility::Element> HostMenuAccessibility::menuBar(int32_t pid, double timeout) {
  {
    std::scoped_lock guard(lock);
    std::erase_if(elements_, [pid](const auto& entry) { return entry.first.first == pid; });
  }
  const auto application = accessibility_.createApplication(pid);
  if (!applyTimeout(application, timeout)) return std::nullopt;
  const auto answer = accessibility_.copyAttributeValue(application, platform::kAXMenuBarAttribute);
  if (!answer.ok()) return std::nullopt;
  const auto bar = answer.value.elementValue();
  if (!bar) return std::nullopt;
  return remember(pid, bar);
}

std::optional<platform::AXValue> HostMenuAccessibility::value(int32_t pid, Element element,
                                                              const std::string& attribute, double timeout) {
  const auto ref = reference(pid, element);
  if (!applyTimeout(ref, timeout)) return std::nullopt;
  auto answer = accessibility_.copyAttributeValue(ref, attribute);
  if (!answer.ok()) return std::nullopt;
  return std::move(answer.value);
}

std::optional<std::string> HostMenuAccessibility::stringAttribute(int32_t pid, Element element,
                                                                  const std::string& attribute, double timeout) {
  const auto v = value(pid, element, attribute, timeout);
  return v ? v->stringValue() : std::nullopt;
}

std::optional<int64_t> HostMenuAccessibility::integerAttribute(int32_t pid, Element element,
                                                               const std::string& attribute, double timeout) {
  const auto v = value(pid, element, attribute, timeout);
  return v ? v->integerValue() : std::nullopt;
}

std::vector<HostMenuAccessibility::Element> HostMenuAccessibility::children(int32_t pid, Element element,
                                                                            double timeout) {
  std::vector<Element> out;
  const auto v = value(pid, element, platform::kAXChildrenAttribute, timeout);
  const auto kids = v ? v->elementsValue() : std::nullopt;
  if (!kids) return out;
  for (const auto& kid : *kids)
    if (kid) out.push_back(remember(pid, kid));
  return out;
}

MenuAccessibilityPort HostMenuAccessibility::makePort(platform::Host& host) {
  auto adapter = std::make_shared<HostMenuAccessibility>(host.accessibility());
  MenuAccessibilityPort port;
  port.menuBar = [adapter](int32_t pid, double timeout) { return adapter->menuBar(pid, timeout); };
  port.stringAttribute = [adapter](int32_t pid, Element element, const std::string& attribute, double timeout) {
    return adapter->stringAttribute(pid, element, attribute, timeout);
  };
  port.integerAttribute = [adapter](int32_t pid, Element element, const std::string& attribute, double timeout) {
    return adapter->integerAttribute(pid, element, attribute, timeout);
  };
  port.children = [adapter](int32_t pid, Element element, double timeout) {
    return adapter->children(pid, element, timeout);
  };
  return port;
}

}  // namespace corvane
