#include "platform/HidDeviceBase.h"

#include <algorithm>

namespace corvane::platform {

struct HidDeviceBase::Callback {
  std::function<void(const HidInputReport&)> onReport;
  std::function<void(HidDevice&, const HidInputReport&)> onDeviceReport;
  std::function<void(HidDevice&, const HidValue&)> onDeviceValue;
  bool active = true;
};

struct HidDeviceBase::QueueState {
  std::weak_ptr<HidDeviceBase> device;
  size_t depth = 1;
  std::set<uint32_t> cookies;
  std::deque<HidValue> values;
  std::function<void()> onAvailable;
  bool started = false;
};

namespace HidDeviceBaseQueue {

class Queue final : public HidValueQueue {
 public:
  explicit Queue(std::shared_ptr<HidDeviceBase::QueueState> state) : state_(std::move(state)) {}
  void addElement(const HidElement& element) override { state_->cookies.insert(element.cookie); }
  void setValueAvailableCallback(std::function<void()> callback) override { state_->onAvailable = std::move(callback); }
  void start() override { state_->started = true; }
  void stop() override {
    state_->started = false;
    state_->values.clear();
  }
  std::optional<HidValue> copyNextValue() override {
    if (state_->values.empty()) return std::nullopt;
    HidValue v = std::move(state_->values.front());
    state_->values.pop_front();
    return v;
  }
  std::shared_ptr<HidDevice> device() const override { return state_->device.lock(); }

 private:
  std::shared_ptr<HidDeviceBase::QueueState> state_;
};

}  // namespace HidDeviceBaseQueue

HidDeviceBase::HidDeviceBase(uint64_t handle, HidProperties properties)
    : handle_(handle), properties_(std::move(properties)) {
  auto it = properties_.find(HidKey::reportDescriptor);
  if (it == properties_.end()) return;
  const auto* bytes = std::get_if<std::vector<uint8_t>>(&it->second);
  if (!bytes) return;
  auto parsed = HidReportDescriptor::parse(*bytes);
  if (!parsed.descriptor) {
    descriptorError_ = parsed.error;
    return;
  }
  descriptor_ = std::move(parsed.descriptor);
  elements_ = descriptor_->elements();
  properties_.try_emplace(HidKey::maxInputReportSize, int64_t{descriptor_->maxInputReportSize()});
  properties_.try_emplace(HidKey::maxOutputReportSize, int64_t{descriptor_->maxOutputReportSize()});
  properties_.try_emplace(HidKey::maxFeatureReportSize, int64_t{descriptor_->maxFeatureReportSize()});
  const auto& usages = descriptor_->applicationUsages();
  if (!usages.empty()) {
    properties_.try_emplace(HidKey::primaryUsagePage, int64_t{usages.front().usagePage});
    properties_.try_emplace(HidKey::primaryUsage, int64_t{usages.front().usage});
    properties_.try_emplace(HidKey::deviceUsagePairs, usages);
  }
}

HidDeviceBase::~HidDeviceBase() = default;

void HidDeviceBase::setRegistryEntryID(std::optional<uint64_t> id) {
  registryEntryID_ = id;
  if (id) {
    properties_[HidKey::registryEntryID] = static_cast<int64_t>(*id);
  } else {
    properties_.erase(HidKey::registryEntryID);
  }
}

HidResult HidDeviceBase::open(bool seize) {
  {
    std::scoped_lock guard(lock_);
    if (!attached_) return HidResult::noDevice;
    if (seized_ || (seize && openCount_ > 0)) return HidResult::exclusiveAccess;
    if (openCount_ > 0) {
      ++openCount_;
      return HidResult::success;
    }
  }
  const HidResult result = openTransport(seize);
  if (result != HidResult::success) return result;
  std::scoped_lock guard(lock_);
  ++openCount_;
  seized_ = seize;
  return HidResult::success;
}

HidResult HidDeviceBase::close() {
  bool last = false;
  {
    std::scoped_lock guard(lock_);
    if (openCount_ == 0) return attached_ ? HidResult::notOpen : HidResult::noDevice;
    last = --openCount_ == 0;
    if (last) seized_ = false;
  }
  if (last) closeTransport();
  return HidResult::success;
}

bool HidDeviceBase::isOpen() const {
  std::scoped_lock guard(lock_);
  return attached_ && openCount_ > 0;
}

bool HidDeviceBase::isAttached() const {
  std::scoped_lock guard(lock_);
  return attached_;
}

HidResult HidDeviceBase::setReport(HidReportType type, uint32_t reportID, std::span<const uint8_t> bytes) {
  {
    std::scoped_lock guard(lock_);
    if (!attached_) return HidResult::noDevice;
    if (openCount_ == 0) return HidResult::notOpen;
  }
  if (bytes.empty() || reportID > 0xFF || (reportID != 0 && bytes[0] != reportID)) return HidResult::badArgument;
  return writeReport(type, reportID, bytes);
}

std::optional<HidValue> HidDeviceBase::getValue(const HidElement& element) {
  if (!isOpen()) return std::nullopt;
  auto known = std::find_if(elements_.begin(), elements_.end(), [&](const HidElement& e) { return e.cookie == element.cookie; });
  if (known == elements_.end()) return std::nullopt;
  if (known->type == HidElementType::feature) {
    // Feature reports are not sent unasked: the value is the device's answer now.
    const uint32_t size = descriptor_ ? descriptor_->reportSize(HidReportType::feature, known->reportID) : 0;
    if (size == 0) return std::nullopt;
    const auto answer = readFeatureReport(known->reportID, size);
    if (!answer) return std::nullopt;
    for (auto& value : descriptor_->decodeFeature(answer->bytes, answer->timestamp)) {
      if (value.element.cookie == known->cookie) return value;
    }
    return std::nullopt;
  }
  // An element the device has not reported yet has no value: 0 would read as a real level.
  auto it = currentValues_.find(element.cookie);
  if (it == currentValues_.end()) return std::nullopt;
  return it->second;
}

Subscription HidDeviceBase::registerInputReportCallback(std::function<void(const HidInputReport&)> callback) {
  auto entry = std::make_shared<Callback>();
  entry->onReport = std::move(callback);
  reportCallbacks_.push_back(entry);
  return Subscription([weak = weak_from_this(), entry] {
    entry->active = false;
    if (auto self = weak.lock()) std::erase(self->reportCallbacks_, entry);
  });
}

Subscription HidDeviceBase::addReportObserver(std::function<void(HidDevice&, const HidInputReport&)> observer) {
  auto entry = std::make_shared<Callback>();
  entry->onDeviceReport = std::move(observer);
  reportObservers_.push_back(entry);
  return Subscription([weak = weak_from_this(), entry] {
    entry->active = false;
    if (auto self = weak.lock()) std::erase(self->reportObservers_, entry);
  });
}

Subscription HidDeviceBase::addValueObserver(std::function<void(HidDevice&, const HidValue&)> observer) {
  auto entry = std::make_shared<Callback>();
  entry->onDeviceValue = std::move(observer);
  valueObservers_.push_back(entry);
  return Subscription([weak = weak_from_this(), entry] {
    entry->active = false;
    if (auto self = weak.lock()) std::erase(self->valueObservers_, entry);
  });
}

std::shared_ptr<HidValueQueue> HidDeviceBase::makeValueQueue(size_t depth) {
  auto state = std::make_shared<QueueState>();
  state->device = weak_from_this();
  state->depth = std::max<size_t>(depth, 1);
  std::erase_if(queues_, [](const auto& q) { return q.expired(); });
  queues_.push_back(state);
  return std::make_shared<HidDeviceBaseQueue::Queue>(state);
}

void HidDeviceBase::notifyQueues(const std::vector<HidValue>& values) {
  std::vector<std::shared_ptr<QueueState>> toNotify;
  for (const auto& weak : queues_) {
    auto q = weak.lock();
    if (!q || !q->started) continue;
    bool added = false;
    for (const auto& v : values) {
      if (!q->cookies.count(v.element.cookie)) continue;
      if (q->values.size() >= q->depth) q->values.pop_front();
      q->values.push_back(v);
      added = true;
    }
    if (added) toNotify.push_back(q);
  }
  auto self = shared_from_this();  // a callback may drop the last outside reference
  for (const auto& q : toNotify) {
    if (!isAttached()) return;
    if (!q->started || q->values.empty() || !q->onAvailable) continue;
    auto callback = q->onAvailable;  // the queue may be stopped or destroyed inside
    callback();
  }
}

void HidDeviceBase::deliverValues(const std::vector<HidValue>& values) {
  if (!isOpen()) return;
  for (const auto& v : values) currentValues_[v.element.cookie] = v;
  notifyQueues(values);
  if (valueObservers_.empty()) return;
  const auto observers = valueObservers_;
  for (const auto& v : values) {
    for (const auto& c : observers) {
      if (!isAttached()) return;
      if (!c->active) continue;
      auto f = c->onDeviceValue;
      f(*this, v);
    }
  }
}

void HidDeviceBase::deliverInputReport(std::vector<uint8_t> bytes, uint64_t timestamp) {
  if (!isOpen()) return;
  auto self = shared_from_this();
  HidInputReport report;
  report.reportID = descriptor_ && descriptor_->usesReportIDs() && !bytes.empty() ? bytes[0] : 0;
  report.timestamp = timestamp;
  if (descriptor_) deliverValues(descriptor_->decodeInput(bytes, timestamp));
  report.bytes = std::move(bytes);
  const auto callbacks = reportCallbacks_;
  for (const auto& c : callbacks) {
    if (!isAttached()) return;
    if (!c->active) continue;
    auto f = c->onReport;
    f(report);
  }
  const auto observers = reportObservers_;
  for (const auto& c : observers) {
    if (!isAttached()) return;
    if (!c->active) continue;
    auto f = c->onDeviceReport;
    f(*this, report);
  }
}

void HidDeviceBase::detach() {
  bool wasOpen = false;
  {
    std::scoped_lock guard(lock_);
    if (!attached_) return;
    attached_ = false;
    wasOpen = openCount_ > 0;
    openCount_ = 0;
    seized_ = false;
  }
  if (wasOpen) closeTransport();
}

}  // namespace corvane::platform
