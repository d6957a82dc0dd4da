#pragma once
// Other applications' Accessibility on an X11 session: the window manager's view (X11Desktop:
// applications, windows, frames, titles, the title-bar strip and its buttons) joined with the
// inside of each window as its toolkit publishes it on the accessibility bus (AtSpiBus:
// buttons and the default button, menu bars, menus and menu items with their shortcuts, tabs,
// text fields, focus and element destruction).
//
// - A window's element stays the X11 window's; its frame on the bus is found by process id and
//   then by the client area (or the title) and remembered. Its children are the title-bar
//   buttons followed by the frame's children; "AXDefaultButton" searches the frame.
// - A hit test asks the window manager first: the title-bar strip and its buttons answer from
//   there; inside the client area the frame is asked for the child at the point, down to the
//   deepest element.
// - An application element adds "AXMenuBar" (the menu bar of its main window's frame) and
//   "AXFocusedUIElement" (the last focus the bus reported).
// - Every request on a bus element waits at most the reference's messaging time-out (else the
//   system-wide element's, else the default 6 s) for all the bus calls it makes together.
// - Observers get the window manager's notifications plus "AXFocusedUIElementChanged" and
//   "AXUIElementDestroyed" for the bus's elements.
//
// Thread safety: every call may come from any thread.

#include <memory>

#include "core/foundation/Published.h"
#include "platform/Accessibility.h"

namespace corvane::live {

class AtSpiBus;
class X11Desktop;

class AtSpiAccessibility final : public platform::Accessibility {
 public:
  // The bus elements kept at most: an element goes when the bus says it is gone, and past this
  // bound the ones used longest ago go too (their references then answer as gone).
  static constexpr size_t kMaxElements = 4096;

  // Both must outlive this object.
  AtSpiAccessibility(X11Desktop& windows, AtSpiBus& bus);
  ~AtSpiAccessibility() override;
  AtSpiAccessibility(const AtSpiAccessibility&) = delete;
  AtSpiAccessibility& operator=(const AtSpiAccessibility&) = delete;

  platform::AXUIElementRef createSystemWide() override;
  platform::AXUIElementRef createApplication(int32_t pid) override;
  platform::AXResult<std::vector<std::string>> copyAttributeNames(const platform::AXUIElementRef& element) override;
  platform::AXResult<platform::AXValue> copyAttributeValue(const platform::AXUIElementRef& element,
                                                           std::string_view attribute) override;
  platform::AXResult<bool> isAttributeSettable(const platform::AXUIElementRef& element,
                                               std::string_view attribute) override;
  platform::AXError setAttributeValue(const platform::AXUIElementRef& element, std::string_view attribute,
                                      const platform::AXValue& value) override;
  platform::AXResult<std::vector<std::string>> copyActionNames(const platform::AXUIElementRef& element) override;
  platform::AXError performAction(const platform::AXUIElementRef& element, std::string_view action) override;
  platform::AXResult<platform::AXUIElementRef> copyElementAtPosition(const platform::AXUIElementRef& element, float x,
                                                                     float y) override;
  platform::AXError setMessagingTimeout(const platform::AXUIElementRef& element, float seconds) override;
  platform::AXResult<int32_t> getPid(const platform::AXUIElementRef& element) override;
  platform::AXResult<uint32_t> getWindow(const platform::AXUIElementRef& element) override;
  platform::AXResult<std::shared_ptr<platform::AXObserver>> createObserver(
      int32_t pid, platform::DispatchQueue& queue, platform::AXObserverCallback callback) override;

  // How many bus elements are kept now.
  size_t elementCount() const;

  struct State;

 private:
  X11Desktop& windows_;
  AtSpiBus& bus_;
  std::shared_ptr<State> state_;
  Subscription events_;
};

}  // namespace corvane::live
