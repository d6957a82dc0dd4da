#include "app/system/MouseApplicationWindowSwitcher.h"

namespace corvane {

MouseApplicationWindowSwitcher::MouseApplicationWindowSwitcher(std::shared_ptr<platform::DispatchQueue> queue,
                                                               Environment environment,
                                                               std::shared_ptr<WindowCycling> windows)
    : queue_(std::move(queue)), environment_(std::move(environment)), windows_(std::move(windows)) {}

std::shared_ptr<MouseApplicationWindowSwitcher::Context> MouseApplicationWindowSwitcher::beginCapture(Point point) {
  uint64_t generation;
  {
    std::scoped_lock guard(lock_);
    generation = generation_;
  }
  auto context = std::make_shared<Context>(generation, point, environment_.now ? environment_.now() : 0);
  std::weak_ptr<MouseApplicationWindowSwitcher> weakSelf = weak_from_this();
  std::weak_ptr<Context> weakContext = context;
  queue_->async([weakSelf, weakContext] {
    auto self = weakSelf.lock();
    auto ctx = weakContext.lock();
    if (!self || !ctx || !self->isCurrent(*ctx) || !self->environment_.capture) return;
    ctx->target = self->environment_.capture(ctx->point, [weakSelf, weakContext] {
      auto s = weakSelf.lock();
      auto c = weakContext.lock();
      return s && c && s->isCurrent(*c);
    });
  });
  return context;
}

bool MouseApplicationWindowSwitcher::isCurrentCapture(const Context& context) const {
  {
    std::scoped_lock guard(lock_);
    if (generation_ != context.generation) return false;
  }
  return !context.isCancelled();
}

bool MouseApplicationWindowSwitcher::isCurrent(const Context& context) const {
  if (!isCurrentCapture(context)) return false;
  const double now = environment_.now ? environment_.now() : 0;
  return now - context.capturedAt < captureLifetime;
}

std::shared_ptr<MouseApplicationWindowSwitcher::Context> MouseApplicationWindowSwitcher::renewedIfAged(
    const std::shared_ptr<Context>& context) {
  if (!context || isCurrent(*context) || !isCurrentCapture(*context)) return context;
  context->cancel();
  return beginCapture(context->point);
}

void MouseApplicationWindowSwitcher::invalidateContexts() {
  std::scoped_lock guard(lock_);
  ++generation_;
}

void MouseApplicationWindowSwitcher::perform(const std::weak_ptr<MouseApplicationWindowSwitcher>& switcher,
                                             const std::shared_ptr<Context>& context, int direction,
                                             ApplicationWindowSwitchScope scope) {
  auto self = switcher.lock();
  if (!self) return;
  if (!context || !self->isCurrent(*context)) {
    self->report(WindowSwitchResult::unavailable);
    return;
  }
  if (!context->target || !self->windows_) {
    self->report(WindowSwitchResult::unavailable);
    return;
  }
  std::weak_ptr<MouseApplicationWindowSwitcher> weakSelf = self;
  std::weak_ptr<Context> weakContext = context;
  const std::function<bool()> current = [weakSelf, weakContext] {
    auto s = weakSelf.lock();
    auto c = weakContext.lock();
    return s && c && s->isCurrentCapture(*c);
  };
  auto window = self->windows_->beginSession(*context->target, direction, scope, current);
  if (!window) {
    self->report(WindowSwitchResult::unavailable);
    return;
  }
  self->report(self->windows_->switchForMouse(*window, *context->target, scope, current));
}

}  // namespace corvane
