#include "app/actions/ImageViewerRotationResolver.h"

#include <array>
#include <deque>

#include "core/foundation/Text.h"
#include "platform/Host.h"

namespace corvane {

namespace image_viewer_rotation {

constexpr std::array<std::string_view, 5> kViewerClassWords{"imageviewer", "image-viewer", "photoviewer",
                                                            "photo-viewer", "lightbox"};
constexpr std::array<std::string_view, 7> kCounterClockwiseLabels{
    "向左旋转", "向左旋轉", "逆时针旋转", "逆時針旋轉", "rotateleft", "rotatecounterclockwise", "rotateanticlockwise"};
constexpr std::array<std::string_view, 6> kClockwiseLabels{"向右旋转", "向右旋轉",  "顺时针旋转",
                                                           "順時針旋轉", "rotateright", "rotateclockwise"};
constexpr std::array<std::string_view, 3> kSingleRotateLabels{"旋转", "旋轉", "rotate"};
constexpr std::string_view kSingleRotateClass = "ImageViewerButton";
constexpr std::array<const char*, 3> kLabelAttributes{platform::kAXTitleAttribute, platform::kAXDescriptionAttribute,
                                                      platform::kAXHelpAttribute};
// A single rotate button turns a quarter counter-clockwise per press: three presses make one
// clockwise quarter.
constexpr int kSingleButtonClockwisePresses = 3;

template <size_t N>
bool listed(const std::array<std::string_view, N>& list, const std::string& label) {
  for (auto entry : list)
    if (entry == label) return true;
  return false;
}

}  // namespace image_viewer_rotation

std::string ImageViewerRotationResolver::normalizedLabel(std::string_view label) {
  return text::removingWhitespaceAndPunctuation(text::lowercased(label));
}

platform::AXValue ImageViewerRotationResolver::read(platform::Host& host, const platform::AXUIElementRef& element,
                                                    std::string_view attribute) {
  auto& ax = host.accessibility();
  ax.setMessagingTimeout(element, static_cast<float>(kMessagingTimeout));
  auto answer = ax.copyAttributeValue(element, attribute);
  return answer.ok() ? std::move(answer.value) : platform::AXValue{};
}

bool ImageViewerRotationResolver::press(platform::Host& host, const platform::AXUIElementRef& button,
                                        const platform::AXUIElementRef& window) {
  if (read(host, window, platform::kAXRoleAttribute).stringValue() != std::string("AXWindow")) return false;
  if (read(host, button, platform::kAXEnabledAttribute).boolValue() != true) return false;
  host.accessibility().setMessagingTimeout(button, static_cast<float>(kMessagingTimeout));
  return host.accessibility().performAction(button, platform::kAXPressAction) == platform::AXError::success;
}

ApplicationRotationAdapter::Resolver ImageViewerRotationResolver::resolver(platform::Host& host) {
  return [&host](Point point) { return ImageViewerRotationResolver(host).resolve(point); };
}

std::optional<ApplicationRotationTarget> ImageViewerRotationResolver::resolve(Point point) {
  using namespace image_viewer_rotation;
  auto& ax = host_.accessibility();
  if (!host_.permissions().isProcessTrusted()) return std::nullopt;
  const double deadline = host_.clock().uptime() + kSearchBudget;
  auto timeLeft = [&] { return host_.clock().uptime() < deadline; };

  // The window under the point, as the window list has it (front to back).
  const auto windows = host_.windowServer().copyWindowInfo(
      platform::kWindowListOptionOnScreenOnly | platform::kWindowListExcludeDesktopElements, platform::kNullWindowID);
  if (!windows) return std::nullopt;
  std::optional<platform::WindowInfo> entry;
  for (const auto& w : *windows) {
    if (w.bounds.contains(point)) {
      entry = w;
      break;
    }
  }
  if (!entry || entry->ownerPID <= 0 || !(entry->alpha > 0)) return std::nullopt;
  if (entry->ownerPID == host_.workspace().currentApplication().processIdentifier) return std::nullopt;
  if (!timeLeft()) return std::nullopt;

  const auto application = ax.createApplication(entry->ownerPID);
  ax.setMessagingTimeout(application, static_cast<float>(kMessagingTimeout));
  const auto hit = ax.copyElementAtPosition(application, static_cast<float>(point.x), static_cast<float>(point.y));
  if (!hit.ok() || !hit.value) return std::nullopt;
  const auto hitPID = ax.getPid(hit.value);
  if (!hitPID.ok() || hitPID.value != entry->ownerPID) return std::nullopt;

  // Up to the window, noting whether a viewer encloses the hit element.
  platform::AXUIElementRef window;
  bool inViewer = false;
  platform::AXUIElementRef element = hit.value;
  for (int visited = 0; visited < kMaximumAncestors && !window; ++visited) {
    if (!timeLeft()) return std::nullopt;
    std::string classes;
    for (const auto& c : read(host_, element, platform::kAXDOMClassListAttribute).stringsValue().value_or(
             std::vector<std::string>{})) {
      if (!classes.empty()) classes += ' ';
      classes += c;
    }
    classes = text::lowercased(classes);
    for (auto word : kViewerClassWords)
      if (classes.find(word) != std::string::npos) inViewer = true;
    if (read(host_, element, platform::kAXRoleAttribute).stringValue() == std::string("AXWindow")) {
      if (!inViewer) return std::nullopt;
      window = element;
      break;
    }
    auto parent = read(host_, element, platform::kAXParentAttribute).elementValue();
    if (!parent) return std::nullopt;
    element = std::move(parent);
  }
  if (!window) return std::nullopt;

  // Breadth first through the window for its rotate buttons.
  platform::AXUIElementRef counterClockwise, clockwise, single;
  std::deque<platform::AXUIElementRef> queue{window};
  int taken = 0;
  while (!queue.empty() && taken < kMaximumScanned && timeLeft()) {
    auto current = std::move(queue.front());
    queue.pop_front();
    ++taken;
    if (read(host_, current, platform::kAXRoleAttribute).stringValue() == std::string("AXButton") &&
        read(host_, current, platform::kAXEnabledAttribute).boolValue() == true) {
      std::vector<std::string> labels;
      for (const char* attribute : kLabelAttributes)
        if (auto label = read(host_, current, attribute).stringValue()) labels.push_back(normalizedLabel(*label));
      bool isCounterClockwise = false, isClockwise = false, isSingle = false;
      for (const auto& label : labels) {
        isCounterClockwise = isCounterClockwise || listed(kCounterClockwiseLabels, label);
        isClockwise = isClockwise || listed(kClockwiseLabels, label);
        isSingle = isSingle || listed(kSingleRotateLabels, label);
      }
      if (isCounterClockwise) counterClockwise = current;
      if (isClockwise) clockwise = current;
      if (isSingle) {
        const auto classList = read(host_, current, platform::kAXDOMClassListAttribute).stringsValue();
        if (classList && std::find(classList->begin(), classList->end(), kSingleRotateClass) != classList->end())
          single = current;
      }
      if (counterClockwise && clockwise) break;
    }
    if (queue.size() <= kMaximumQueueToGrow) {
      auto children = read(host_, current, platform::kAXChildrenAttribute).elementsValue().value_or(
          std::vector<platform::AXUIElementRef>{});
      if (children.size() > kMaximumChildren) children.resize(kMaximumChildren);
      for (auto& child : children)
        if (child) queue.push_back(std::move(child));
    }
  }

  platform::Host& host = host_;
  if (counterClockwise && clockwise) {
    return ApplicationRotationTarget{[&host, window, counterClockwise, clockwise](int step) {
      return press(host, step > 0 ? clockwise : counterClockwise, window);
    }};
  }
  if (single) {
    return ApplicationRotationTarget{[&host, window, single](int step) {
      const int presses = step > 0 ? kSingleButtonClockwisePresses : 1;
      for (int i = 0; i < presses; ++i)
        if (!press(host, single, window)) return false;
      return true;
    }};
  }
  return std::nullopt;
}

}  // namespace corvane
