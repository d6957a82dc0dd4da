#include "app/system/FrameDriver.h"

namespace corvane {

namespace FrameDriverDetail {

class DisplayLinkFrameDriver final : public FrameDriver {
 public:
  DisplayLinkFrameDriver(platform::Host& host, std::function<void(double)> onFrame)
      : link_(host.dispatch().makeDisplayLink(
            [&host, onFrame = std::move(onFrame)](const platform::DisplayLinkFrame&) { onFrame(host.clock().uptime()); })) {
    link_->setFrameInterval(1.0 / 60);
  }
  void setPaused(bool paused) override { link_->setPaused(paused); }
  bool isPaused() const override { return link_->isPaused(); }
  void invalidate() override { link_->invalidate(); }

 private:
  std::unique_ptr<platform::DisplayLink> link_;
};

}  // namespace FrameDriverDetail

std::optional<platform::Screen> screenUnderPoint(const platform::Displays& displays, Point topLeft) {
  const Point p = displays.toBottomLeft(topLeft);
  for (const auto& screen : displays.screens()) {
    if (screen.frame.contains(p)) return screen;
  }
  return displays.mainScreen();
}

FrameDriverFactory screenFrameDriverFactory(platform::Host& host, bool fallBackToFirstScreen) {
  return [&host, fallBackToFirstScreen](std::function<void(double)> onFrame) -> std::unique_ptr<FrameDriver> {
    auto screen = screenUnderPoint(host.displays(), host.eventSystem().cursorPosition());
    if (!screen && fallBackToFirstScreen) {
      auto screens = host.displays().screens();
      if (!screens.empty()) screen = screens.front();
    }
    if (!screen) return nullptr;
    return std::make_unique<FrameDriverDetail::DisplayLinkFrameDriver>(host, std::move(onFrame));
  };
}

EndScheduler mainQueueEndScheduler(platform::Host& host) {
  return [&host](double delay, std::function<void()> block) {
    auto item = std::make_shared<platform::WorkItem>(std::move(block));
    host.dispatch().mainQueue().asyncAfter(delay, item);
    return item;
  };
}

}  // namespace corvane
