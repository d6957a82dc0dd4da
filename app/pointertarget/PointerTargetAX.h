#pragma once
// The bounded Accessibility reads of the pointer-target runtime: every request first gives the
// element the pointer-target messaging time-out (0.04 s), searches stop at a deadline (seconds
// of uptime), at a size limit or when the caller's staleness test turns false, and no read
// reports an error: a failure is an absent value.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "app/pointertarget/TrackpadTarget.h"
#include "core/trackpad/TrackpadTargetRules.h"
#include "platform/Host.h"

namespace corvane {




// Frames of windows read during one capture, so that none is read twice.
class TargetFrameCache {
 public:
  std::optional<Rect> find(const platform::AXUIElementRef& element) const;
  void insert(const platform::AXUIElementRef& element, const Rect& frame);

 private:
  std::vector<std::pair<platform::AXUIElementRef, Rect>> entries_;
};

// The window-list window under the pointer (the drag controller's record of it).
struct NativeWindowUnderPointer {
  int32_t pid = 0;
  uint32_t number = 0;
  Rect frame;  // top-left space
  std::optional<std::string> bundleID;
  std::optional<Date> launchDate;
};

enum class TrackpadTabSearchResultKind { found, none, inconclusive };
struct TrackpadTabSearchResult {
  TrackpadTabSearchResultKind kind = TrackpadTabSearchResultKind::inconclusive;
  platform::AXUIElementRef tab;
};

// The five reads the tab search makes; tests may replace them.
struct TrackpadTabSearchProbes {
  std::function<std::optional<std::string>(const platform::AXUIElementRef&)> role;
  std::function<std::optional<std::string>(const platform::AXUIElementRef&)> subrole;
  std::function<std::optional<Rect>(const platform::AXUIElementRef&)> frame;
  std::function<bool(const platform::AXUIElementRef&)> isHidden;
  std::function<std::optional<std::vector<platform::AXUIElementRef>>(const platform::AXUIElementRef&, float)> children;
};

struct TrackpadTabSearchRequest {
  platform::AXUIElementRef root;
  std::optional<Rect> rootFrame;
  double rootChildrenDeadline = 0;
  bool quickRoot = true;
  std::function<void()> onSlowEmptyRoot;
  Point point;
  double deadline = 0;
  StalenessTest isCurrent;
};

// The owner of the window under the pointer, from the window list.
struct TrackpadPointerOwner {
  // One window of the window list under the pointer.
  struct Candidate {
    int32_t pid = 0;
    Rect frame;  // top-left space
    double alpha = 1;
    std::optional<int64_t> windowNumber;
  };
};

class PointerTargetAX {
 public:
  static constexpr float kMessagingTimeout = 0.04f;
  // The window engine's time-out for its settable tests.
  static constexpr float kSettableTimeout = 0.06f;

  explicit PointerTargetAX(platform::Host& host);

  // A reader for one capture: what it has read of an element (an attribute's answer, its
  // process) and the running applications are asked once and answered again from what came
  // back. Failures that a second ask may mend (a time-out, an element gone) are asked again.
  // Where a window is (its position, size, frame) is always asked: it is compared with a window
  // list read fresh, and reading it also finds an element gone.
  // Used on one thread, for the capture's own short life.
  PointerTargetAX forOneCapture() const;

  platform::Host& host() const { return host_; }
  platform::Accessibility& ax() const { return host_.accessibility(); }
  double now() const;
  int32_t ownPid() const { return ownPid_; }
  // The test first, then the deadline.
  bool beforeDeadline(double deadline, const StalenessTest& test = {}) const;

  // --- Plain reads.
  std::optional<platform::AXValue> attribute(const platform::AXUIElementRef& element, std::string_view name) const;
  std::optional<std::string> stringAttribute(const platform::AXUIElementRef& element, std::string_view name) const;
  std::optional<std::string> role(const platform::AXUIElementRef& element) const;
  std::optional<std::string> subrole(const platform::AXUIElementRef& element) const;
  std::optional<bool> boolAttribute(const platform::AXUIElementRef& element, std::string_view name) const;
  bool isHidden(const platform::AXUIElementRef& element) const;
  // No value and an unsupported attribute read as no children; other failures as none.
  std::optional<std::vector<platform::AXUIElementRef>> children(const platform::AXUIElementRef& element,
                                                                float timeout = kMessagingTimeout) const;
  platform::AXUIElementRef elementAttribute(const platform::AXUIElementRef& element, std::string_view name) const;
  std::optional<int32_t> pid(const platform::AXUIElementRef& element) const;
  std::vector<std::string> actionNames(const platform::AXUIElementRef& element) const;
  // "AXFrame" when it is a usable rectangle, else "AXPosition" with "AXSize" as they are.
  std::optional<Rect> frame(const platform::AXUIElementRef& element) const;
  // The window-server number of a window element; none for 0 or a failure.
  std::optional<uint32_t> windowNumber(const platform::AXUIElementRef& element) const;
  bool isSettable(const platform::AXUIElementRef& element, std::string_view name) const;

  // --- Applications.
  std::optional<platform::RunningApplication> runningApplication(int32_t pid) const;
  std::optional<platform::RunningApplication> runningApplication(const std::string& bundleID) const;
  // The application element, never for this process or a pid of 0 or below.
  platform::AXUIElementRef applicationElement(std::optional<int32_t> pid) const;
  bool applicationIsCurrent(int32_t pid, const std::optional<Date>& launchDate) const;
  // The local path of an application's location: an absolute path, or a "file:" URL (host
  // empty or "localhost", percent escapes decoded, trailing slashes dropped). None for any
  // other scheme, a relative path or a malformed escape: such a location is never opened.
  static std::optional<std::string> applicationPath(const std::string& location);

  // --- Windows.
  TargetWindow makeWindowTarget(const platform::AXUIElementRef& window, int32_t pid) const;
  bool isStandardWindow(const TargetWindow& window) const;
  bool isResizable(const TargetWindow& window) const;
  // The focused window of an application as a standard window, or none.
  std::optional<TargetWindow> focusedWindow(int32_t pid) const;
  // The top-left position of a bottom-left frame set as "AXPosition"; the size is kept.
  bool setWindowPosition(const TargetWindow& window, const Rect& bottomLeftFrame) const;
  // The window-list entry is `pid`'s window `number` on layer 0 with a visible alpha.
  static bool windowListEntryMatches(const platform::WindowInfo& entry, int32_t pid, uint32_t number);
  // The first layer-0 window at the point that the drag controller would take.
  std::optional<NativeWindowUnderPointer> nativeWindowAt(Point point) const;

  // --- The window tests of a capture.
  bool isPointerWindow(const platform::AXUIElementRef& element, int32_t pid, TargetFrameCache& cache,
                       const std::optional<NativeWindowUnderPointer>& nativeWindow,
                       const platform::AXUIElementRef& hitWindow, std::optional<Rect>& linkedBand, double deadline,
                       Point point, const StalenessTest& isCurrent = {}) const;
  std::vector<platform::AXUIElementRef> pointerWindows(const std::vector<platform::AXUIElementRef>& elements,
                                                       int32_t pid, TargetFrameCache& cache,
                                                       const std::optional<NativeWindowUnderPointer>& nativeWindow,
                                                       double deadline, Point point,
                                                       const StalenessTest& isCurrent = {}) const;
  std::vector<Rect> buttonFrames(const std::vector<std::string>& names, const platform::AXUIElementRef& window) const;
  // The first visible toolbar child under the point within the window's top 96 points.
  platform::AXUIElementRef titleToolbar(const std::vector<platform::AXUIElementRef>& children, const Rect& windowFrame,
                                        Point point, double deadline, const StalenessTest& isCurrent = {}) const;

  // --- The tab search.
  TrackpadTabSearchProbes liveTabProbes() const;
  TrackpadTabSearchResult findTab(const TrackpadTabSearchRequest& request) const;
  TrackpadTabSearchResult findTab(const TrackpadTabSearchRequest& request, const TrackpadTabSearchProbes& probes) const;

  // --- Probes of the capture.
  // The hit test guarded by the test and the deadline (cannot complete without a message).
  platform::AXError elementAtPosition(const StalenessTest& test, platform::AXUIElementRef& element,
                                      const platform::AXUIElementRef& root, double deadline, double x,
                                      double y) const;
  // A title-bar target from a window-list window when the application cannot hit-test.
  std::optional<TrackpadTarget> titlebarTarget(const TrackpadPointerOwner::Candidate& candidate,
                                               const platform::AXUIElementRef& application, Point point,
                                               double deadline, const StalenessTest& test = {}) const;
  // The full-screen window behind its title-strip overlay.
  std::optional<std::pair<TargetWindow, Rect>> fullScreenWindowBehindOverlay(
      const platform::AXUIElementRef& element, int32_t pid, const std::optional<NativeWindowUnderPointer>& dragTarget,
      bool liftBand, Point point, double deadline, const StalenessTest& test = {}) const;
  // The standard title-bar heights (titled, titled utility window).
  static const std::vector<double>& standardTitleBarHeights();

 private:
  void limit(const platform::AXUIElementRef& element, float seconds = kMessagingTimeout) const;
  std::vector<platform::RunningApplication> runningApplications() const;

  struct Reads {
    using Key = std::tuple<const void*, uint64_t, std::string>;
    std::map<Key, platform::AXResult<platform::AXValue>> attributes;
    std::map<Key, bool> settable;
    std::map<std::pair<const void*, uint64_t>, int32_t> pids;
    std::optional<std::vector<platform::RunningApplication>> applications;
  };
  platform::AXResult<platform::AXValue> keptAttribute(const platform::AXUIElementRef& element,
                                                      std::string_view name) const;

  platform::Host& host_;
  int32_t ownPid_;
  std::shared_ptr<Reads> reads_;  // none: every read is asked
};

template <class T>
std::vector<T> prefixOf(size_t n, const std::vector<T>& elements) {
  return std::vector<T>(elements.begin(), elements.begin() + static_cast<std::ptrdiff_t>(std::min(n, elements.size())));
}

}  // namespace corvane
