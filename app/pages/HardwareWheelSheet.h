#pragma once
// The hardware wheel settings sheet: one mouse's wheel mode, SmartShift and threshold edited as a
// draft that reaches the configuration only on Save. `HardwareWheelSheet` is the content (the
// draft and what each control shows); `HardwareWheelSheetCoordinator` opens, rebuilds and ends
// the sheet window for the presenter a page places. No page places one today: the wheel page
// edits the same settings in its ratchet popover. No widgets here; the UI shows the window
// through `HardwareWheelSheetWindowHost`.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/pages/PagesPorts.h"
#include "app/settings/SheetPresenterRegistry.h"
#include "app/settingscontrols/NativeTrackingSlider.h"
#include "app/settingscontrols/SettingBinding.h"
#include "core/config/DeviceIdentity.h"
#include "core/config/Profile.h"
#include "core/foundation/Localization.h"
#include "core/foundation/Uuid.h"

namespace corvane {
class ConfigStore;
}

namespace corvane::platform {
class DispatchQueue;
}

namespace corvane::pages {

// The line under the hint that tells why the wheel cannot be edited now; none for a ready
// device and for a device without status.
struct HardwareWheelStatusLine {
  std::string textKey;
  std::string symbol;
  bool warning = false;  // orange rather than grey
  double height = 0;
  bool offersRetry = false;
  bool operator==(const HardwareWheelStatusLine&) const = default;
};
std::optional<HardwareWheelStatusLine> hardwareWheelStatusLine(const std::optional<HardwareWheelStatus>& status);

// The hint that the mouse's own mode button switches the wheel too: the symbol, a space and the
// text in `language`, 11-point regular in the secondary colour, wrapping, at least 16 high.
struct HardwareWheelPhysicalHint {
  static constexpr std::string_view symbolName = "info.circle";
  static constexpr std::string_view textKey = "wheel.hardware.threshold.physicalHint";
  static constexpr double fontSize = 11;
  static constexpr double minimumHeight = 16;

  AppLanguage language = AppLanguage::system;

  std::string text() const { return localizedString(textKey, language); }
  bool operator==(const HardwareWheelPhysicalHint&) const = default;
};

class HardwareWheelSheet final {
 public:
  static constexpr double kWidth = 480;
  // The mode strip's segments, left to right, with their title keys.
  static constexpr std::array<HardwareWheelModePreference, 3> kModes{
      HardwareWheelModePreference::unchanged, HardwareWheelModePreference::ratchet,
      HardwareWheelModePreference::freeSpin};
  static constexpr std::array<std::string_view, 3> kModeTitleKeys{
      "wheel.hardware.mode.unchanged", "wheel.hardware.mode.ratchet", "wheel.hardware.mode.freeSpin"};
  // The hovered segment in the label colour, and the hover's ease-out.
  static constexpr double kHoverFillOpacity = 0.05;
  static constexpr double kHoverAnimationDuration = 0.1;
  static constexpr double kDisabledOpacity = 0.52;
  static constexpr double kDimmedAidOpacity = 0.42;
  enum class ThresholdAid { slider, tooEasy, tooHard };
  enum class SegmentFill { none, selected, hovered };

  // Built for one presentation: `presentationID` names it in its height reports; `close` asks
  // for the end of the sheet.
  HardwareWheelSheet(ConfigStore& store, WheelPageModelPort& monitor, Profile profile, DeviceIdentity device,
                     Uuid presentationID, std::function<void(double)> reportContentHeight,
                     std::function<void()> close);
  HardwareWheelSheet(const HardwareWheelSheet&) = delete;
  HardwareWheelSheet& operator=(const HardwareWheelSheet&) = delete;

  const Profile& profile() const { return profile_; }
  const DeviceIdentity& device() const { return device_; }
  const Uuid& presentationID() const { return presentationID_; }
  const HardwareWheelSettings& draft() const { return draft_; }
  const HardwareWheelSettings& initialDraft() const { return initialDraft_; }
  bool hasEditedDraft() const { return hasEdited_; }
  bool hadExplicitSettingsAtPresentation() const { return hadExplicit_; }
  std::optional<HardwareWheelStatus> status() const { return monitor_.hardwareWheelStatus(device_.id()); }
  // The stored profile of the same id (the copy when there is none) is an application's.
  bool isApplicationProfile() const;

  // Called after the draft or the status has changed (the UI refreshes).
  std::function<void()> onChange;
  // The content is on screen: it reports its height for the first time.
  void appeared();

  bool controlsDisabled() const;
  bool saveEnabled() const { return !controlsDisabled(); }
  double disabledOpacity() const { return controlsDisabled() ? kDisabledOpacity : 1.0; }

  void chooseMode(HardwareWheelModePreference mode);
  // The pointer entered (true) or left (false) a segment.
  void setSegmentHovered(HardwareWheelModePreference mode, bool hovered);
  const std::optional<HardwareWheelModePreference>& hoveredMode() const { return hoveredMode_; }
  SegmentFill segmentFill(HardwareWheelModePreference mode) const;

  void setSmartShift(bool on);
  void setThreshold(int64_t threshold);
  // The slider's value, rounded half away from zero.
  void setSliderThreshold(double value);
  ThresholdAid thresholdAid() const;
  bool thresholdAidEnabled() const { return draft_.smartShiftEnabled && !controlsDisabled(); }
  double thresholdAidOpacity() const { return thresholdAidEnabled() ? 1.0 : kDimmedAidOpacity; }
  // "⚠ " and the warning for a threshold outside 8…50 (empty inside it).
  std::string thresholdWarning() const;
  void adjustThreshold();

  HardwareWheelPhysicalHint physicalHint() const { return {AppLanguages::current()}; }
  std::optional<HardwareWheelStatusLine> statusLine() const;
  void retry() { monitor_.retryHardwareWheelStatus(device_.id()); }

  double contentHeight() const;
  static double contentHeight(bool applicationProfile, const std::optional<HardwareWheelStatus>& status,
                              HardwareWheelModePreference mode);

  // Stores the whole draft and closes; nothing for an application profile.
  void save();
  void cancel();

 private:
  void statusMayHaveChanged();
  void changed();

  ConfigStore& store_;
  WheelPageModelPort& monitor_;
  Profile profile_;
  DeviceIdentity device_;
  Uuid presentationID_;
  std::function<void(double)> reportContentHeight_;
  std::function<void()> close_;
  bool hadExplicit_ = false;
  HardwareWheelSettings initialDraft_;
  HardwareWheelSettings draft_;
  bool hasEdited_ = false;
  std::optional<HardwareWheelModePreference> hoveredMode_;
  std::optional<HardwareWheelStatus> lastStatus_;
  std::optional<double> reportedHeight_;
  Subscription monitorSubscription_;
};

// What the UI does for the coordinator: the sheet window over the window the presenter's view
// is in (the anchor window).
class HardwareWheelSheetWindowHost {
 public:
  virtual ~HardwareWheelSheetWindowHost() = default;
  // The presenter's view is in a window.
  virtual bool hasAnchorWindow() const = 0;
  // The anchor window shows another sheet now.
  virtual bool anchorHasOtherSheet() const = 0;
  // Makes the sheet window, `width` by `height`, showing `content`; returns the window as the
  // size sync resizes it.
  virtual settings::NativeSheetSizeSync::Window makeSheetWindow(HardwareWheelSheet& content, double width,
                                                                double height) = 0;
  // Shows new content in the window; the old content's view and its state go.
  virtual void setContent(HardwareWheelSheet& content) = 0;
  // Attaches the window as a sheet of the anchor window.
  virtual void beginSheet() = 0;
  // The anchor window ends the sheet; the host then reports `sheetDidEnd` (at once or later).
  virtual void endSheet() = 0;
  // Lets go of the window and its content view.
  virtual void releaseSheetWindow() = 0;
};

class HardwareWheelSheetCoordinator final : public std::enable_shared_from_this<HardwareWheelSheetCoordinator> {
 public:
  // Registers itself under `presenterID` among the hardware wheel sheet presenters.
  static std::shared_ptr<HardwareWheelSheetCoordinator> make(ConfigStore& store, WheelPageModelPort& monitor,
                                                             platform::DispatchQueue& mainQueue, Uuid presenterID,
                                                             HardwareWheelSheetWindowHost& host);
  ~HardwareWheelSheetCoordinator();
  HardwareWheelSheetCoordinator(const HardwareWheelSheetCoordinator&) = delete;
  HardwareWheelSheetCoordinator& operator=(const HardwareWheelSheetCoordinator&) = delete;

  // The presenter's update: takes the page's values, then presents the sheet while
  // `isPresented` holds and dismisses it otherwise.
  void update(settings::SettingBinding<bool> isPresented, Profile profile, DeviceIdentity device);
  // The window's close button: the sheet ends as with Cancel; the window itself stays.
  bool windowShouldClose();
  // The host's report that the sheet has ended.
  void sheetDidEnd();
  // The presenter's view is going away.
  void tearDown();
  // A height reported by the content of `presentationID`; another content's is ignored.
  void reportContentHeight(const Uuid& presentationID, double height);
  // Ends the sheet (Cancel, Save, the close button, or the page no longer presenting it).
  void dismiss();

  HardwareWheelSheet* content() const { return content_.get(); }
  const Uuid& presentationID() const { return presentationID_; }
  const std::optional<double>& contentHeight() const { return contentHeight_; }
  bool isAttached() const { return attached_; }
  bool isEndingSheet() const { return isEndingSheet_; }
  bool needsContentReset() const { return needsContentReset_; }
  const settings::NativeSheetSizeSync& sizeSync() const { return *sizeSync_; }

 private:
  HardwareWheelSheetCoordinator(ConfigStore& store, WheelPageModelPort& monitor, platform::DispatchQueue& mainQueue,
                                Uuid presenterID, HardwareWheelSheetWindowHost& host);
  void present();
  std::unique_ptr<HardwareWheelSheet> buildContent();
  void resetPresentedOnNextTurn();

  ConfigStore& store_;
  WheelPageModelPort& monitor_;
  platform::DispatchQueue& mainQueue_;
  Uuid presenterID_;
  HardwareWheelSheetWindowHost& host_;
  settings::SettingBinding<bool> isPresented_;
  Profile profile_;
  DeviceIdentity device_;
  std::shared_ptr<settings::NativeSheetSizeSync> sizeSync_;
  std::optional<settings::NativeSheetSizeSync::Window> window_;
  std::unique_ptr<HardwareWheelSheet> content_;
  bool attached_ = false;
  bool isEndingSheet_ = false;
  bool isTearingDown_ = false;
  Uuid presentationID_;
  bool needsContentReset_ = false;
  std::optional<double> contentHeight_;
};

}  // namespace corvane::pages
