#pragma once
// A dispatch and a host that record the label of every serial queue made through them, for
// tests of what a queue is called.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Dispatch.h"
#include "platform/sim/ForwardingHost.h"

namespace corvane::test_support {

// Forwards everything to `inner`, keeping the serial queues' labels in the order they were made.
class QueueLabelDispatch final : public platform::Dispatch {
 public:
  explicit QueueLabelDispatch(platform::Dispatch& inner) : inner_(inner) {}
  platform::Clock& clock() override { return inner_.clock(); }
  platform::DispatchQueue& mainQueue() override { return inner_.mainQueue(); }
  std::shared_ptr<platform::DispatchQueue> makeSerialQueue(std::string label) override {
    labels_.push_back(label);
    return inner_.makeSerialQueue(std::move(label));
  }
  std::shared_ptr<platform::Semaphore> makeSemaphore(long value) override { return inner_.makeSemaphore(value); }
  bool isMainThread() const override { return inner_.isMainThread(); }
  void sleep(double seconds) override { inner_.sleep(seconds); }
  double defaultFrameInterval() const override { return inner_.defaultFrameInterval(); }
  const std::vector<std::string>& labels() const { return labels_; }

 private:
  platform::Dispatch& inner_;
  std::vector<std::string> labels_;
};

// The inner host, with its dispatch recording the labels.
class QueueLabelHost final : public sim::ForwardingHost {
 public:
  explicit QueueLabelHost(platform::Host& inner) : ForwardingHost(inner), dispatch_(inner.dispatch()) {}
  platform::Dispatch& dispatch() override { return dispatch_; }
  const std::vector<std::string>& labels() const { return dispatch_.labels(); }

 private:
  QueueLabelDispatch dispatch_;
};

}  // namespace corvane::test_support
