#pragma once
// A pass-through over an Accessibility service (the simulated desktop in tests) that counts the
// attribute reads reaching it and notes the messaging time-out each was made with.

#include <memory>
#include <string>
#include <vector>

#include "platform/Accessibility.h"

namespace corvane::cursor_test {

class CountingAccessibility final : public platform::Accessibility {
 public:
  explicit CountingAccessibility(platform::Accessibility& inner) : inner_(inner) {}
  int reads() const { return reads_; }
  const std::vector<double>& readTimeouts() const { return readTimeouts_; }

  platform::AXUIElementRef createSystemWide() override { return inner_.createSystemWide(); }
  platform::AXUIElementRef createApplication(int32_t pid) override { return inner_.createApplication(pid); }
  platform::AXResult<std::vector<std::string>> copyAttributeNames(const platform::AXUIElementRef& e) override {
    return inner_.copyAttributeNames(e);
  }
  platform::AXResult<platform::AXValue> copyAttributeValue(const platform::AXUIElementRef& e,
                                                           std::string_view attribute) override {
    ++reads_;
    readTimeouts_.push_back(e ? e->messagingTimeout() : -1);
    return inner_.copyAttributeValue(e, attribute);
  }
  platform::AXResult<bool> isAttributeSettable(const platform::AXUIElementRef& e, std::string_view a) override {
    return inner_.isAttributeSettable(e, a);
  }
  platform::AXError setAttributeValue(const platform::AXUIElementRef& e, std::string_view a,
                                      const platform::AXValue& v) override {
    return inner_.setAttributeValue(e, a, v);
  }
  platform::AXResult<std::vector<std::string>> copyActionNames(const platform::AXUIElementRef& e) override {
    return inner_.copyActionNames(e);
  }
  platform::AXError performAction(const platform::AXUIElementRef& e, std::string_view a) override {
    return inner_.performAction(e, a);
  }
  platform::AXResult<platform::AXUIElementRef> copyElementAtPosition(const platform::AXUIElementRef& e, float x,
                                                                     float y) override {
    return inner_.copyElementAtPosition(e, x, y);
  }
  platform::AXError setMessagingTimeout(const platform::AXUIElementRef& e, float seconds) override {
    return inner_.setMessagingTimeout(e, seconds);
  }
  platform::AXResult<int32_t> getPid(const platform::AXUIElementRef& e) override { return inner_.getPid(e); }
  platform::AXResult<uint32_t> getWindow(const platform::AXUIElementRef& e) override { return inner_.getWindow(e); }
  platform::AXResult<std::shared_ptr<platform::AXObserver>> createObserver(
      int32_t pid, platform::DispatchQueue& queue, platform::AXObserverCallback callback) override {
    return inner_.createObserver(pid, queue, std::move(callback));
  }

 private:
  platform::Accessibility& inner_;
  int reads_ = 0;
  std::vector<double> readTimeouts_;
};

}  // namespace corvane::cursor_test
