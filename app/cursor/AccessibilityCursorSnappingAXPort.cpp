#include "app/cursor/AccessibilityCursorSnappingAXPort.h"

#include <atomic>
#include <utility>
#include <vector>

#include "platform/Dispatch.h"

namespace corvane {

// The references the port has handed out, by element identifier.
class AccessibilityCursorSnappingAXPort::References {
 public:
  CursorAXElement intern(const platform::AXUIElementRef& ref) {
    if (!ref) return CursorAXElement{};
    std::scoped_lock guard(lock_);
    auto it = byID_.find(ref->element());
    if (it != byID_.end()) return CursorAXElement{ref->element()};  // keep the one that carries the time-out
    byID_.emplace(ref->element(), ref);
    order_.push_back(ref->element());
    while (order_.size() > kMaxReferences) {
      byID_.erase(order_.front());
      order_.pop_front();
    }
    return CursorAXElement{ref->element()};
  }
  platform::AXUIElementRef find(const CursorAXElement& element) const {
    std::scoped_lock guard(lock_);
    auto it = byID_.find(element.id);
    return it == byID_.end() ? nullptr : it->second;
  }

 private:
  mutable std::mutex lock_;
  std::unordered_map<uint64_t, platform::AXUIElementRef> byID_;
  std::deque<uint64_t> order_;
};

namespace accessibility_cursor_snapping_ax_port {

using Port = CursorSnappingAXPort;

Port::Error portError(platform::AXError error) {
  switch (error) {
    case platform::AXError::success: return Port::Error::success;
    case platform::AXError::cannotComplete: return Port::Error::cannotComplete;
    case platform::AXError::apiDisabled: return Port::Error::apiDisabled;
    default: return Port::Error::noValue;
  }
}

// The kinds snapping reads; any other kind is no value.
Port::Value portValue(const platform::AXValue& value, AccessibilityCursorSnappingAXPort::References& references) {
  Port::Value out;
  if (auto* b = std::get_if<bool>(&value.value)) out.value = *b;
  else if (auto* s = std::get_if<std::string>(&value.value)) out.value = *s;
  else if (auto* p = std::get_if<Point>(&value.value)) out.value = *p;
  else if (auto* z = std::get_if<Size>(&value.value)) out.value = *z;
  else if (auto* e = std::get_if<platform::AXUIElementRef>(&value.value)) {
    if (*e) out.value = references.intern(*e);
  } else if (auto elements = value.elementsValue()) {
    std::vector<CursorAXElement> list;
    list.reserve(elements->size());
    for (const auto& ref : *elements)
      if (ref) list.push_back(references.intern(ref));
    out.value = std::move(list);
  }
  return out;
}

struct Delivery {
  std::atomic<bool> delivering{false};
  Port::Notify notify;
};

class Observer final : public Port::Observer {
 public:
  Observer(std::shared_ptr<platform::AXObserver> observer, std::shared_ptr<Delivery> delivery,
           std::shared_ptr<AccessibilityCursorSnappingAXPort::References> references)
      : observer_(std::move(observer)), delivery_(std::move(delivery)), references_(std::move(references)) {}
  ~Observer() override { delivery_->delivering = false; }

  Port::Error addNotification(const CursorAXElement& element, const std::string& notification) override {
    auto ref = references_->find(element);
    if (!ref) return Port::Error::noValue;
    return portError(observer_->addNotification(ref, notification));
  }
  Port::Error removeNotification(const CursorAXElement& element, const std::string& notification) override {
    auto ref = references_->find(element);
    if (!ref) return Port::Error::noValue;
    return portError(observer_->removeNotification(ref, notification));
  }
  void setDelivering(bool delivering) override { delivery_->delivering = delivering; }

 private:
  std::shared_ptr<platform::AXObserver> observer_;
  std::shared_ptr<Delivery> delivery_;
  std::shared_ptr<AccessibilityCursorSnappingAXPort::References> references_;
};

}  // namespace accessibility_cursor_snapping_ax_port

AccessibilityCursorSnappingAXPort::AccessibilityCursorSnappingAXPort(platform::Accessibility& accessibility,
                                                                     platform::DispatchQueue& mainQueue)
    : accessibility_(accessibility), main_(mainQueue), references_(std::make_shared<References>()) {}

CursorAXElement AccessibilityCursorSnappingAXPort::applicationElement(int32_t pid) {
  return references_->intern(accessibility_.createApplication(pid));
}

void AccessibilityCursorSnappingAXPort::setMessagingTimeout(const CursorAXElement& element, double seconds) {
  if (auto ref = references_->find(element)) accessibility_.setMessagingTimeout(ref, static_cast<float>(seconds));
}

CursorSnappingAXPort::Error AccessibilityCursorSnappingAXPort::copyAttribute(const CursorAXElement& element,
                                                                             std::string_view attribute,
                                                                             Value& value) {
  using namespace accessibility_cursor_snapping_ax_port;
  auto ref = references_->find(element);
  if (!ref) return Error::noValue;
  auto result = accessibility_.copyAttributeValue(ref, attribute);
  if (!result.ok()) return portError(result.error);
  value = portValue(result.value, *references_);
  return Error::success;
}

std::shared_ptr<CursorSnappingAXPort::Observer> AccessibilityCursorSnappingAXPort::createObserver(int32_t pid,
                                                                                                   Notify notify) {
  using namespace accessibility_cursor_snapping_ax_port;
  auto delivery = std::make_shared<Delivery>();
  delivery->notify = std::move(notify);
  std::weak_ptr<References> weakReferences = references_;
  auto created = accessibility_.createObserver(
      pid, main_,
      [delivery, weakReferences](platform::AXObserver&, const platform::AXUIElementRef& element,
                                 const std::string& name) {
        auto references = weakReferences.lock();
        if (!references || !delivery->delivering || !delivery->notify) return;
        delivery->notify(references->intern(element), name);
      });
  if (!created.ok() || !created.value) return nullptr;
  return std::make_shared<accessibility_cursor_snapping_ax_port::Observer>(std::move(created.value), delivery,
                                                                           references_);
}

CursorAXElement AccessibilityCursorSnappingAXPort::element(const platform::AXUIElementRef& reference) {
  return references_->intern(reference);
}

platform::AXUIElementRef AccessibilityCursorSnappingAXPort::reference(const CursorAXElement& element) const {
  return references_->find(element);
}

}  // namespace corvane
