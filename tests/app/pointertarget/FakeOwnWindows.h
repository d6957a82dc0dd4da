#pragma once
// Small stand-ins for the program's own windows, the application and the window engine's
// record of laid-out windows.

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/pointertarget/OwnWindowPort.h"
#include "app/pointertarget/PointerTargetPorts.h"

namespace corvane::test {

class FakeOwnWindow final : public OwnWindow {
 public:
  FakeOwnWindow(uint32_t number, Rect frame, uint32_t style = kOwnWindowTitled | kOwnWindowClosable |
                                                                 kOwnWindowMiniaturizable | kOwnWindowResizable)
      : number(number), frameValue(frame), style(style) {}

  uint32_t number;
  Rect frameValue;
  uint32_t style;
  bool visible = true;
  bool minimized = false;
  int levelValue = 0;
  bool sheet = false;
  bool attachedSheet = false;
  bool vetoesClose = false;
  std::vector<Rect> controls;  // bottom-left
  std::vector<std::string> calls;
  std::vector<Point> origins;

  uint32_t windowNumber() const override { return number; }
  Rect frame() const override { return frameValue; }
  uint32_t styleMask() const override { return style; }
  bool isVisible() const override { return visible; }
  bool isMiniaturized() const override { return minimized; }
  int level() const override { return levelValue; }
  bool isSheet() const override { return sheet; }
  bool hasAttachedSheet() const override { return attachedSheet; }
  bool isControlAt(Point p) const override {
    for (const auto& c : controls)
      if (c.contains(p)) return true;
    return false;
  }
  void setFrame(const Rect& f) override {
    calls.push_back("setFrame");
    frameValue = f;
  }
  void setFrameOrigin(Point o) override {
    calls.push_back("setFrameOrigin");
    origins.push_back(o);
    frameValue.x = o.x;
    frameValue.y = o.y;
  }
  void miniaturize() override {
    calls.push_back("miniaturize");
    minimized = true;
  }
  void deminiaturize() override {
    calls.push_back("deminiaturize");
    minimized = false;
  }
  void performClose() override {
    calls.push_back("performClose");
    if (!vetoesClose) visible = false;
  }
  void toggleFullScreen() override { calls.push_back("toggleFullScreen"); }
  void makeKeyAndOrderFront() override { calls.push_back("makeKeyAndOrderFront"); }
};

// One of the program's own windows that comes to the front of the application's window list
// when it is made key, as the window system orders them.
class OrderedOwnWindow final : public OwnWindow {
 public:
  OrderedOwnWindow(uint32_t number, std::vector<std::shared_ptr<OwnWindow>>& order,
                   Rect frame = Rect(100, 100, 500, 400))
      : number_(number), frame_(frame), order_(order) {}
  uint32_t style = kOwnWindowTitled | kOwnWindowResizable;
  bool visible = true;
  int raised = 0;
  uint32_t windowNumber() const override { return number_; }
  Rect frame() const override { return frame_; }
  uint32_t styleMask() const override { return style; }
  bool isVisible() const override { return visible; }
  bool isMiniaturized() const override { return false; }
  int level() const override { return 0; }
  bool isSheet() const override { return false; }
  bool hasAttachedSheet() const override { return false; }
  bool isControlAt(Point) const override { return false; }
  void setFrame(const Rect&) override {}
  void setFrameOrigin(Point) override {}
  void miniaturize() override {}
  void deminiaturize() override {}
  void performClose() override {}
  void toggleFullScreen() override {}
  void makeKeyAndOrderFront() override {
    ++raised;
    auto self = std::find_if(order_.begin(), order_.end(), [&](const auto& w) { return w.get() == this; });
    if (self != order_.end()) std::rotate(order_.begin(), self, self + 1);
  }

 private:
  uint32_t number_;
  Rect frame_;
  std::vector<std::shared_ptr<OwnWindow>>& order_;
};

class FakeOwnApplication final : public OwnApplication {
 public:
  std::vector<std::shared_ptr<OwnWindow>> windows;
  std::vector<std::string> calls;
  bool hasNewWindowItem = true;
  std::vector<std::shared_ptr<OwnWindow>> orderedWindows() const override { return windows; }
  void hide() override { calls.push_back("hide"); }
  void terminate() override { calls.push_back("terminate"); }
  void openSettingsWindow() override { calls.push_back("openSettingsWindow"); }
  bool openNewWindow() override {
    calls.push_back("openNewWindow");
    return hasNewWindowItem;
  }
  Subscription observeWindowClose(std::function<void(uint32_t)> closed) override {
    const size_t index = closeObservers.size();
    closeObservers.push_back(std::move(closed));
    return Subscription([this, index, alive = std::weak_ptr<bool>(alive_)] {
      if (alive.lock()) closeObservers[index] = nullptr;
    });
  }
  // The interface's report that the window closed.
  void reportClosed(uint32_t number) {
    const auto observers = closeObservers;
    for (const auto& observer : observers) {
      if (observer) observer(number);
    }
  }
  std::vector<std::function<void(uint32_t)>> closeObservers;

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class FakeSnapRegistry final : public WindowSnapRegistryPort {
 public:
  std::map<int64_t, Entry> entries;  // by own window number
  std::optional<Entry> entry(const TargetWindowID& w) const override {
    auto it = entries.find(w.nativeWindowNumber.value_or(-1));
    if (it == entries.end()) return std::nullopt;
    return it->second;
  }
  void remove(const TargetWindowID& w) override { entries.erase(w.nativeWindowNumber.value_or(-1)); }
  void registerFrames(const TargetWindow& w, const Rect& original, const Rect& snapped) override {
    auto key = w.id.nativeWindowNumber.value_or(-1);
    auto it = entries.find(key);
    if (it != entries.end()) {
      it->second.snapped = snapped;
    } else {
      entries[key] = Entry{original, snapped};
    }
  }
};

}  // namespace corvane::test
