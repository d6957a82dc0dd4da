#pragma once
// Reads everything an Accessibility service answers about an element and the elements it leads
// to (attributes, their values, actions, the process and the window), as the engines read other
// applications, bounded in depth and in the number of elements. Nothing is performed or set.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/Accessibility.h"

namespace corvane::fuzz {

class AccessibilityWalk {
 public:
  AccessibilityWalk(platform::Accessibility& accessibility, size_t elementLimit)
      : accessibility_(accessibility), left_(elementLimit) {}

  void walk(const platform::AXUIElementRef& element, int depth) {
    if (!element || left_ == 0) return;
    --left_;
    (void)accessibility_.getPid(element);
    (void)accessibility_.getWindow(element);
    (void)accessibility_.copyActionNames(element);
    const auto names = accessibility_.copyAttributeNames(element);
    if (!names.ok()) return;
    for (const std::string& name : names.value) {
      (void)accessibility_.isAttributeSettable(element, name);
      const auto value = accessibility_.copyAttributeValue(element, name);
      if (!value.ok() || depth <= 0) continue;
      if (auto child = value.value.elementValue()) walk(child, depth - 1);
      if (auto children = value.value.elementsValue()) {
        for (const auto& child : *children) walk(child, depth - 1);
      }
    }
  }

 private:
  platform::Accessibility& accessibility_;
  size_t left_;
};

}  // namespace corvane::fuzz
