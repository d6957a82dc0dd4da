#pragma once
// The trackpad options panel without a toolkit: its three pages (gestures, layout, feedback)
// and their rows, the items of each pop-up and which one is selected, the write-back of a
// control as a whole new options value, the conflict notice after a refused write, the panel's
// width for the current language, and the applications offered in the ignore menu.

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/config/TrackpadGestureOptions.h"
#include "core/windows/WindowLayoutSettings.h"
#include "platform/Workspace.h"

namespace corvane {

enum class TrackpadOptionsPage { gestures, layout, feedback };

enum class TrackpadOptionField {
  windowWide,
  moveBetweenDisplays,
  moveBetweenSpaces,
  advancedLayouts,
  sensitivity,
  cancelTimeout,
  ignoredApplications,
  layoutActivation,
  restoreOnDrag,
  followCursor,
  chainAfterDisplayMove,
  radialEntranceAnimation,
  hapticFeedback,
  radialHapticFeedback,
  feedbackSize,
};

enum class TrackpadOptionControl { modifierPopUp, valuePopUp, applicationsMenu, toggle };

// One entry of a pop-up: its text, its symbol (modifier pop-ups only) and the value it writes
// (an enumeration's position, or seconds).
struct TrackpadOptionItem {
  std::string title;
  std::optional<std::string> symbol;
  double value = 0;
  bool operator==(const TrackpadOptionItem&) const = default;
};

struct TrackpadOptionRow {
  enum class Kind { option, divider, windowLayoutSettings };
  Kind kind = Kind::option;
  TrackpadOptionField field = TrackpadOptionField::windowWide;
  TrackpadOptionControl control = TrackpadOptionControl::toggle;
  std::string labelKey;  // also the row's accessibility identifier
  std::optional<std::string> helpKey;
  std::vector<TrackpadOptionItem> items;
  std::optional<size_t> selectedItem;  // none when the stored value is not offered
  bool isOn = false;                   // switches
  std::string menuTitle;               // the applications menu
};

// An application of the ignore menu.
struct TrackpadIgnoreCandidate {
  std::string id;
  std::string name;
  bool operator==(const TrackpadIgnoreCandidate&) const = default;
};

class TrackpadGestureOptionsModel final {
 public:
  static constexpr double kRowHeight = 32;

  struct Inputs {
    TrackpadGestureOptions options;
    std::function<bool(const TrackpadGestureOptions&)> save;
    bool existingConflicts = false;
    std::set<std::string> ignoredApplications;
    std::optional<std::string> currentApplicationID;
    std::optional<std::string> currentApplicationName;
    std::function<void(const std::string&, bool)> setIgnored;  // empty: toggles change nothing
    std::function<void()> customizeRadial;
  };

  explicit TrackpadGestureOptionsModel(Inputs inputs) : inputs_(std::move(inputs)) {}
  // The creator hands in the options and the ignored applications anew; the page and the
  // conflict flag stay.
  void setInputs(Inputs inputs) { inputs_ = std::move(inputs); }
  const Inputs& inputs() const { return inputs_; }

  // ----- pages -----
  static constexpr std::array<TrackpadOptionsPage, 3> kPages{TrackpadOptionsPage::gestures,
                                                              TrackpadOptionsPage::layout,
                                                              TrackpadOptionsPage::feedback};
  static std::string_view rawValue(TrackpadOptionsPage page);
  // The page whose raw value is exactly `raw`; any other text makes no page.
  static std::optional<TrackpadOptionsPage> pageFromRawValue(std::string_view raw);
  // "trackpad.section." and the raw value, looked up in the current language.
  static std::string pageLabel(TrackpadOptionsPage page);
  // The segment clicked; one outside the three pages (or none, -1) changes nothing.
  void selectSegment(int segment);
  TrackpadOptionsPage page() const { return page_; }
  // Puts the view on a page without a click (tests draw each page).
  void setPage(TrackpadOptionsPage page) { page_ = page; }

  // ----- rows -----
  std::vector<TrackpadOptionRow> rows(TrackpadOptionsPage page) const;
  std::vector<TrackpadOptionRow> rows() const { return rows(page_); }
  bool showsConflictNotice() const { return conflict_ || inputs_.existingConflicts; }

  // ----- writes -----
  // A switch or pop-up: a copy of the options with only that field changed goes to `save`; a
  // refusal shows the notice, an acceptance hides it.
  bool commitOption(TrackpadOptionField field, double value);
  bool commitWindowLayout(const WindowLayoutSettings& settings);
  WindowLayoutSettings windowLayoutSettings() const { return WindowLayoutSettings(inputs_.options); }
  void setIgnored(const std::string& bundleIdentifier, bool ignored);

  // ----- ignore menu -----
  std::string ignoredCountTitle() const;
  // Running regular applications, the ignored ones, and the current application, sorted by name
  // as the file manager sorts.
  std::vector<TrackpadIgnoreCandidate> applicationCandidates(const platform::Workspace& workspace) const;
  // The file manager's order (case-insensitive, numbers by value, letters by the system
  // locale's collation); answers a < b.
  static bool standardNameOrder(const std::string& a, const std::string& b);

  // ----- width -----
  // `textWidth` measures one line in the 13-point system font; `styleWidth` is what the window
  // layout style controls need.
  static double contentWidth(const std::function<double(const std::string&)>& textWidth, double styleWidth);

 private:
  Inputs inputs_;
  TrackpadOptionsPage page_ = TrackpadOptionsPage::gestures;
  bool conflict_ = false;
};

}  // namespace corvane
