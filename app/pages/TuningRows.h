#pragma once
// The numeric rows of the cursor page: `TuningSliderRow` (a title, a typed field and a stepped
// slider over one double the page owns) and `HardwareDPITuningRow` (the management checkbox,
// the typed DPI and a slider over the device's supported values). Both keep only the field's
// text and focus; every value comes from the owner on each update.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/pages/PagesPorts.h"
#include "app/settingscontrols/SettingBinding.h"
#include "core/foundation/Geometry.h"

namespace corvane::pages {

// The typed text of a number field: Return commits and then gives up the focus, and the loss
// of focus commits (again, on the text just written).
class NumberFieldDraft {
 public:
  virtual ~NumberFieldDraft() = default;
  const std::string& draft() const { return draft_; }
  void setDraft(std::string text) { draft_ = std::move(text); }
  bool isFocused() const { return focused_; }
  void setFocused(bool focused) {
    const bool lost = focused_ && !focused;
    focused_ = focused;
    if (lost) commit();
  }
  void commitByReturn() {
    commit();
    setFocused(false);
  }
  virtual void commit() = 0;

 protected:
  std::string draft_;
  bool focused_ = false;
};

class TuningSliderRow final : public NumberFieldDraft {
 public:
  struct Inputs {
    std::string titleKey;
    settings::SettingBinding<double> value;
    double lower = 0;
    double upper = 1;
    double step = 1;  // not positive: no snapping
    int decimals = 0;
    bool enabled = true;
    bool boldValue = false;
    int tickMarkCount = 0;
    double rowHeight = 48;
  };
  struct Layout {
    double titleCellHeight;
    double fieldTop;
    double sliderHeight;
    bool operator==(const Layout&) const = default;
  };

  explicit TuningSliderRow(Inputs inputs);
  // A new render: the field follows the value unless it has focus.
  void update(Inputs inputs);

  // The value as the field shows it: at most `decimals` fraction digits, in the interface
  // language's number format.
  static std::string formatted(double value, int decimals);
  void commit() override;
  // A slider position: clamped, snapped to the step grid and clamped again, then written.
  void sliderChanged(double position);
  double sliderPosition() const;

  Layout layout() const;
  static Layout layoutFor(double rowHeight);
  std::pair<std::string, std::string> caption() const;
  // The whole row's opacity; off, its texts are drawn in the secondary colour at 0.55 as well.
  static constexpr double kDisabledTextOpacity = 0.55;
  double opacity() const { return inputs_.enabled ? 1.0 : 0.55; }
  const Inputs& inputs() const { return inputs_; }

 private:
  Inputs inputs_;
  double lastValue_ = 0;
};

class HardwareDPITuningRow final : public NumberFieldDraft {
 public:
  HardwareDPITuningRow(CursorPageModelPort& model, HardwareDPIState state);
  // A new render with the state the page holds now.
  void update(HardwareDPIState state);

  bool managementOn() const;
  bool adjustable() const;
  bool usable() const { return managementOn() && adjustable(); }
  // Management can always be switched off, and on only while the device is adjustable.
  bool checkboxEnabled() const { return managementOn() || adjustable(); }
  void setManagementEnabled(bool enabled);
  int64_t shownDPI() const;
  std::pair<int64_t, int64_t> range() const;
  double opacity() const;

  void commit() override;
  // Positions 0 … n − 1 over the supported values (one position for an empty list).
  int sliderPositionCount() const;
  double sliderPosition() const;
  void sliderChanged(double position);
  std::pair<std::string, std::string> caption() const;
  const HardwareDPIState& state() const { return state_; }

  // The help icon beside the checkbox: its bubble shows while the shared hover hint reports the
  // pointer resting on the icon. The bubble wraps its text at 244 points inside 10 points left
  // and right and 8 above and below.
  static constexpr const char* kHelpKey = "cursor.hardwareDPI.help";
  static constexpr const char* kHelpLabelKey = "cursor.hardwareDPI.helpLabel";
  static constexpr double kHelpTextWidth = 244;
  static constexpr double kHelpHorizontalInset = 10;
  static constexpr double kHelpVerticalInset = 8;
  void setHelpHovered(bool hovered) { helpHovered_ = hovered; }
  bool showsHelpBubble() const { return helpHovered_; }
  // The bubble for an icon at `icon` whose text needs `textHeight`: its top edge centred on the
  // icon's top edge, then moved 122 points right and 72 up (y grows downwards).
  static Rect helpBubbleFrame(const Rect& icon, double textHeight);

 private:
  CursorPageModelPort& model_;
  HardwareDPIState state_;
  int64_t lastShown_ = 0;
  bool helpHovered_ = false;
};

}  // namespace corvane::pages
