#pragma once
// Only for what the simulated desktop cannot hold: element-valued attributes on windows (a
// window's own default button) and counts of observer
// registrations. Everything else is tested on the simulated desktop.
//
// A small desktop for cursor snapping: elements with attributes, applications by process id,
// observers, and an application that can be slow. Each read waits min(latency, the element's
// messaging time-out) through the dispatch's sleep (the manual clock moves, other queues run),
// and fails with "cannot complete" when the latency is the longer.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/cursor/CursorSnappingAXPort.h"
#include "platform/Dispatch.h"

namespace corvane::cursor_test {

class FakeSnappingDesktop final : public CursorSnappingAXPort,
                                  public std::enable_shared_from_this<FakeSnappingDesktop> {
 public:
  using Attributes = std::map<std::string, Value>;

  explicit FakeSnappingDesktop(platform::Dispatch& dispatch) : dispatch_(dispatch) {}

  // --- building the desktop
  CursorAXElement add(Attributes attributes) {
    CursorAXElement e{++nextID_};
    elements_[e.id] = std::move(attributes);
    return e;
  }
  CursorAXElement application(int32_t pid) {
    if (!apps_.contains(pid)) {
      apps_[pid] = add({{"AXRole", {std::string("AXApplication")}}});
      pidOf_[apps_[pid].id] = pid;
    }
    return apps_[pid];
  }
  void set(const CursorAXElement& e, const std::string& attribute, Value value) {
    elements_[e.id][attribute] = std::move(value);
  }
  void erase(const CursorAXElement& e, const std::string& attribute) { elements_[e.id].erase(attribute); }
  void belongsTo(const CursorAXElement& e, int32_t pid) { pidOf_[e.id] = pid; }

  void setLatency(double seconds) { latency_ = seconds; }
  void setDisabled(bool disabled) { disabled_ = disabled; }
  void setObserverFails(bool fails) { observerFails_ = fails; }
  int reads() const { return reads_; }
  // The time-outs the reads were made with.
  const std::vector<double>& readTimeouts() const { return readTimeouts_; }
  // The attributes read, in order, with the element each was read from.
  const std::vector<std::pair<CursorAXElement, std::string>>& readAttributes() const { return readAttributes_; }

  // The application posts a notification for an element.
  void notify(const CursorAXElement& element, const std::string& name) {
    const int32_t pid = pidOf_.contains(element.id) ? pidOf_[element.id] : 0;
    for (auto& weak : observers_) {
      auto observer = weak.lock();
      if (!observer || observer->pid != pid || !observer->delivering) continue;
      const bool registered = observer->registered.contains({element.id, name}) ||
                              (apps_.contains(pid) && observer->registered.contains({apps_[pid].id, name}));
      if (!registered) continue;
      dispatch_.mainQueue().async([observer, element, name] {
        if (observer->delivering) observer->callback(element, name);
      });
    }
  }
  size_t registrations() const {
    size_t n = 0;
    for (auto& weak : observers_)
      if (auto o = weak.lock()) n += o->registered.size();
    return n;
  }

  // --- CursorSnappingAXPort
  CursorAXElement applicationElement(int32_t pid) override { return application(pid); }
  void setMessagingTimeout(const CursorAXElement& element, double seconds) override { timeouts_[element.id] = seconds; }
  Error copyAttribute(const CursorAXElement& element, std::string_view attribute, Value& value) override {
    ++reads_;
    readAttributes_.emplace_back(element, std::string(attribute));
    const double timeout = timeouts_.contains(element.id) ? timeouts_[element.id] : 6.0;
    readTimeouts_.push_back(timeout);
    if (disabled_) return Error::apiDisabled;
    if (latency_ > 0) dispatch_.sleep(std::min(latency_, timeout));
    if (latency_ > timeout) return Error::cannotComplete;
    auto it = elements_.find(element.id);
    if (it == elements_.end()) return Error::noValue;
    auto a = it->second.find(std::string(attribute));
    if (a == it->second.end()) return Error::noValue;
    value = a->second;
    return Error::success;
  }
  struct FakeObserver final : Observer {
    int32_t pid = 0;
    Notify callback;
    bool delivering = false;
    std::set<std::pair<uint64_t, std::string>> registered;
    Error addNotification(const CursorAXElement& e, const std::string& n) override {
      registered.insert({e.id, n});
      return Error::success;
    }
    Error removeNotification(const CursorAXElement& e, const std::string& n) override {
      registered.erase({e.id, n});
      return Error::success;
    }
    void setDelivering(bool on) override { delivering = on; }
  };
  std::shared_ptr<Observer> createObserver(int32_t pid, Notify notify) override {
    if (observerFails_) return nullptr;
    auto observer = std::make_shared<FakeObserver>();
    observer->pid = pid;
    observer->callback = std::move(notify);
    observers_.push_back(observer);
    return observer;
  }

 private:
  platform::Dispatch& dispatch_;
  uint64_t nextID_ = 0;
  std::map<uint64_t, Attributes> elements_;
  std::map<int32_t, CursorAXElement> apps_;
  std::map<uint64_t, int32_t> pidOf_;
  std::map<uint64_t, double> timeouts_;
  std::vector<std::weak_ptr<FakeObserver>> observers_;
  double latency_ = 0;
  bool disabled_ = false;
  bool observerFails_ = false;
  int reads_ = 0;
  std::vector<double> readTimeouts_;
  std::vector<std::pair<CursorAXElement, std::string>> readAttributes_;
};

}  // namespace corvane::cursor_test
