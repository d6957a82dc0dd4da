#pragma once
// The gesture feedback: one floating, non-activating, click-through badge that tells the user
// which action a trackpad gesture will perform or has performed, the placement previews of
// that action, and the gesture cursor that hides the pointer while the badge shows. It decides
// where the badge goes (across the window's top edge, on a tab, in a corner of a Dock item or
// at the pointer, always inside one screen) and follows the pointer where the target asks.
//
// The drawing is ui/trackpad's: the panel and the previews come in through small interfaces.
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/trackpad/TrackpadFeedbackBadge.h"
#include "app/trackpad/TrackpadPorts.h"
#include "core/trackpad/TrackpadFeaturePolicy.h"
#include "platform/Host.h"

namespace corvane {

// The panel that holds the badge. Frames are global, top-left origin, points.
class TrackpadFeedbackPanel {
 public:
  virtual ~TrackpadFeedbackPanel() = default;
  virtual void setBadge(const TrackpadBadgeContent& content, double scale) = 0;
  virtual void setFrame(const Rect& frame) = 0;
  virtual void setOrigin(Point origin) = 0;
  virtual Rect frame() const = 0;
  // Shown without activating the program.
  virtual void orderFront() = 0;
  virtual void orderOut() = 0;
  virtual bool isVisible() const = 0;
};

// The outlines of where windows will go (bottom-left space).
class TrackpadPlacementPreviews {
 public:
  virtual ~TrackpadPlacementPreviews() = default;
  virtual void show(const std::vector<Rect>& frames, double borderWidth) = 0;
  // Every outline out at once, a running animation cut short.
  virtual void orderOutAll() = 0;
};

// Hides the pointer during a gesture and shows it again, never unbalancing the system's count.
class TrackpadGestureCursor final {
 public:
  struct Environment {
    std::function<int()> hide;  // 0: success
    std::function<int()> show;
  };
  explicit TrackpadGestureCursor(Environment environment) : environment_(std::move(environment)) {}
  ~TrackpadGestureCursor() { restore(); }
  TrackpadGestureCursor(const TrackpadGestureCursor&) = delete;
  TrackpadGestureCursor& operator=(const TrackpadGestureCursor&) = delete;

  // The host's cursor calls.
  static Environment live(platform::EventSystem& events);
  void hide();
  void restore();
  bool ownsHide() const { return ownsHide_; }

 private:
  Environment environment_;
  bool ownsHide_ = false;
};

// The user's choice for the trackpad enhancements, stored under
// "trackpad.enhancements.preference" ("enabled", "disabled", absent for automatic).
class TrackpadFeaturePreferences final {
 public:
  explicit TrackpadFeaturePreferences(platform::UserDefaults& defaults) : defaults_(defaults) {}
  TrackpadFeaturePreference load() const;
  void save(TrackpadFeaturePreference preference);

 private:
  platform::UserDefaults& defaults_;
};

class TrackpadGestureFeedback final : public TrackpadFeedbackPort {
 public:
  using PanelFactory = std::function<std::unique_ptr<TrackpadFeedbackPanel>()>;
  static constexpr double kPanelMargin = 8;
  static constexpr double kCompletionDismissal = 0.45;

  // The panel is made on the first successful show; the previews may be none.
  TrackpadGestureFeedback(platform::Host& host, TrackpadGestureCursor& cursor, PanelFactory makePanel,
                          TrackpadPlacementPreviews* previews);
  ~TrackpadGestureFeedback() override;
  TrackpadGestureFeedback(const TrackpadGestureFeedback&) = delete;
  TrackpadGestureFeedback& operator=(const TrackpadGestureFeedback&) = delete;

  // Where the pointer is (global, top-left); by default the host's.
  std::function<Point()> pointerLocation;

  bool show(const MappingAction& action, const trackpadport::TrackpadTarget& target,
            const TrackpadGestureOptions& options, std::optional<TrackpadMoveGlyph> moveGlyph, bool hidesCursor);
  void hide() override;
  void showCenterCompletion(const trackpadport::TrackpadTarget& target, const TrackpadGestureOptions& options) override;
  void showDockSwitch(const MappingAction& action, const trackpadport::TrackpadTarget& target,
                      const TrackpadGestureOptions& options, bool available) override;
  void showRuntimeAction(const TrackpadRuntimeAction& action, const trackpadport::TrackpadTarget& target,
                         const std::vector<trackpadport::WindowDisplay>& displays, const TrackpadGestureOptions& options,
                         bool showsPreviews) override;
  void showMapping(const MappingAction& action, const trackpadport::TrackpadTarget& target,
                   const std::vector<trackpadport::WindowDisplay>& displays, const TrackpadGestureOptions& options,
                   bool showsPreviews);
  void showPending(const TrackpadRuntimeAction& action, const trackpadport::TrackpadTarget& target,
                   const TrackpadGestureOptions& options) override;
  void updatePreviews(const std::vector<Rect>& frames, const TrackpadGestureOptions& options);

  // The badge frame in the bottom-left space (the panel is this grown by 8 points).
  static std::optional<Rect> placementFrame(const MappingAction& action, const trackpadport::TrackpadTarget& target,
                                            const std::vector<Rect>& screens,
                                            const std::optional<TrackpadMoveGlyph>& moveGlyph, double mainMaxY,
                                            double scale);
  // Whether the badge shows wide content (a layout glyph other than full screen, not centring).
  static bool isWideContent(const MappingAction& action);

  const TrackpadFeedbackBadge& badge() const { return badge_; }
  TrackpadFeedbackPanel* panel() const { return panel_.get(); }
  bool followsPointer() const { return pointerPlacement_.has_value(); }
  // Mouse moved to a point (global, top-left): coalesced to one move per main-queue turn.
  void pointerMoved(Point point);

 private:
  struct PointerPlacement {
    MappingAction action;
    trackpadport::TrackpadTarget target;
    std::vector<Rect> screens;
    double mainMaxY = 0;
    double scale = 1;
    std::optional<TrackpadMoveGlyph> moveGlyph;
  };
  void startPointerTracking();
  void stopPointerTracking();
  void flushPendingPoint(int64_t generation);
  void followPointer(Point point);
  void setPanelFrame(const Rect& badgeFrame, double mainMaxY);
  void cancelCompletion();

  platform::Host& host_;
  TrackpadGestureCursor& cursor_;
  PanelFactory makePanel_;
  TrackpadPlacementPreviews* previews_;
  std::unique_ptr<TrackpadFeedbackPanel> panel_;
  TrackpadFeedbackBadge badge_;
  std::shared_ptr<platform::WorkItem> completionDismissal_;
  std::shared_ptr<platform::EventTap> pointerTap_;
  std::unique_ptr<platform::LocalEventMonitor> localMonitor_;
  int64_t pointerGeneration_ = 0;
  bool pointerUpdateScheduled_ = false;
  std::optional<Point> pendingPoint_;
  std::optional<PointerPlacement> pointerPlacement_;
  std::shared_ptr<TrackpadGestureFeedback*> self_;
};

}  // namespace corvane
