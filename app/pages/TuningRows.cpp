#include "app/pages/TuningRows.h"

#include <algorithm>
#include <cmath>

#include "core/foundation/Localization.h"
#include "core/input/NumericDraftParser.h"

namespace corvane::pages {

// ----- TuningSliderRow -----

TuningSliderRow::TuningSliderRow(Inputs inputs) : inputs_(std::move(inputs)) {
  lastValue_ = inputs_.value.value();
  draft_ = formatted(lastValue_, inputs_.decimals);
}

void TuningSliderRow::update(Inputs inputs) {
  inputs_ = std::move(inputs);
  const double v = inputs_.value.value();
  if (v != lastValue_ && !focused_) draft_ = formatted(v, inputs_.decimals);
  lastValue_ = v;
}

std::string TuningSliderRow::formatted(double value, int decimals) {
  return localizedNumberString(value, std::max(0, decimals));
}

void TuningSliderRow::commit() {
  const auto kind = inputs_.decimals == 0 ? NumericDraftKind::groupedInteger : NumericDraftKind::decimal;
  const double current = inputs_.value.value();
  const double next = NumericDraftParser::committedValue(draft_, current, {inputs_.lower, inputs_.upper}, kind);
  if (next != current) inputs_.value.write(next);
  lastValue_ = next;
  draft_ = formatted(next, inputs_.decimals);
}

void TuningSliderRow::sliderChanged(double position) {
  if (!std::isfinite(position)) return;
  double x = std::clamp(position, inputs_.lower, inputs_.upper);
  if (inputs_.step > 0) {
    x = inputs_.lower + std::round((x - inputs_.lower) / inputs_.step) * inputs_.step;
    x = std::clamp(x, inputs_.lower, inputs_.upper);
  }
  inputs_.value.write(x);
  lastValue_ = x;
  draft_ = formatted(x, inputs_.decimals);
}

double TuningSliderRow::sliderPosition() const {
  return std::clamp(inputs_.value.value(), inputs_.lower, inputs_.upper);
}

TuningSliderRow::Layout TuningSliderRow::layoutFor(double rowHeight) {
  if (rowHeight == 60) return {60, 19, 47};
  return {40, 9, 35};
}

TuningSliderRow::Layout TuningSliderRow::layout() const { return layoutFor(inputs_.rowHeight); }

std::pair<std::string, std::string> TuningSliderRow::caption() const {
  const int digits = inputs_.decimals == 0 ? 0 : 1;
  return {localizedNumberString(inputs_.lower, digits), localizedNumberString(inputs_.upper, digits)};
}

// ----- HardwareDPITuningRow -----

HardwareDPITuningRow::HardwareDPITuningRow(CursorPageModelPort& model, HardwareDPIState state)
    : model_(model), state_(std::move(state)) {
  const auto preferred = model_.selectedHardwareDPISettings().preferredDPI();
  draft_ = std::to_string(preferred.value_or(state_.currentDPI));
  lastShown_ = shownDPI();
}

void HardwareDPITuningRow::update(HardwareDPIState state) {
  state_ = std::move(state);
  const int64_t shown = shownDPI();
  if (shown != lastShown_ && !focused_) draft_ = std::to_string(shown);
  lastShown_ = shown;
}

bool HardwareDPITuningRow::managementOn() const { return model_.selectedHardwareDPISettings().isEnabled(); }
bool HardwareDPITuningRow::adjustable() const { return model_.canAdjustHardwareDPI(); }

void HardwareDPITuningRow::setManagementEnabled(bool enabled) {
  if (!checkboxEnabled()) return;
  model_.setHardwareDPIManagementEnabled(enabled);
}

int64_t HardwareDPITuningRow::shownDPI() const {
  if (!managementOn()) return state_.currentDPI;
  const int64_t wanted = model_.selectedHardwareDPISettings().preferredDPI().value_or(state_.currentDPI);
  return state_.capability.nearestValue(wanted).value_or(state_.currentDPI);
}

std::pair<int64_t, int64_t> HardwareDPITuningRow::range() const {
  if (auto r = state_.capability.range()) return *r;
  const int64_t shown = shownDPI();
  return {shown, shown};
}

double HardwareDPITuningRow::opacity() const {
  if (!managementOn()) return 0.72;
  if (adjustable()) return 1.0;
  const auto status = model_.selectedHardwareDPIStatus();
  if (!status) return 0.72;
  const bool transient = status->is<HardwareDPIStatus::Checking>() || status->is<HardwareDPIStatus::TransportRejected>() ||
                         status->is<HardwareDPIStatus::RequestTimedOut>() || status->is<HardwareDPIStatus::ReadFailed>();
  return transient ? 1.0 : 0.72;
}

void HardwareDPITuningRow::commit() {
  if (!usable()) {
    draft_ = std::to_string(shownDPI());
    return;
  }
  double candidate = static_cast<double>(shownDPI());
  if (auto parsed = NumericDraftParser::parse(draft_, NumericDraftKind::groupedInteger)) {
    const auto [low, high] = range();
    candidate = std::clamp(*parsed, static_cast<double>(low), static_cast<double>(high));
  }
  const auto snapped = state_.nearestSupportedDPI(static_cast<int64_t>(std::round(candidate)));
  if (!snapped) return;
  // A second commit of the value just written (Return, then the loss of focus) writes nothing.
  const auto stored = model_.selectedHardwareDPISettings().preferredDPI();
  if (stored != snapped) model_.setHardwareDPI(*snapped);
  draft_ = std::to_string(*snapped);
  lastShown_ = shownDPI();
}

int HardwareDPITuningRow::sliderPositionCount() const {
  return std::max<int>(1, static_cast<int>(state_.capability.values().size()));
}

double HardwareDPITuningRow::sliderPosition() const {
  return static_cast<double>(state_.capability.sliderIndex(shownDPI()).value_or(0));
}

void HardwareDPITuningRow::sliderChanged(double position) {
  if (!usable()) return;
  const auto value = state_.capability.value(position);
  if (!value) return;
  model_.setHardwareDPI(*value);
  draft_ = std::to_string(*value);
}

std::pair<std::string, std::string> HardwareDPITuningRow::caption() const {
  const auto [low, high] = range();
  return {std::to_string(low), std::to_string(high)};
}

Rect HardwareDPITuningRow::helpBubbleFrame(const Rect& icon, double textHeight) {
  const double width = kHelpTextWidth + 2 * kHelpHorizontalInset;
  const double centreX = icon.midX() + 122;
  return Rect(centreX - width / 2, icon.minY() - 72, width, textHeight + 2 * kHelpVerticalInset);
}

}  // namespace corvane::pages
