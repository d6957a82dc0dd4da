#include "core/config/TrackpadGestureOptions.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace corvane {

namespace {

bool inClosedRange(double v, double lower, double upper) { return v >= lower && v <= upper; }

// A finite value clamped; a non-finite one takes `fallback`.
double clampFinite(double v, double lower, double upper, double fallback) {
  if (!std::isfinite(v)) return fallback;
  return std::clamp(v, lower, upper);
}

// Clamped, infinities to the nearer bound; not-a-number takes `nanValue`.
double clampOrNaN(double v, double lower, double upper, double nanValue) {
  if (std::isnan(v)) return nanValue;
  return std::clamp(v, lower, upper);
}

// Any failure to read a stored panel configuration leaves it out rather than failing the options.
template <class T>
std::optional<T> lenientConfiguration(const JsonIn& in, std::string_view key) {
  try {
    auto value = in.optional<T>(key);
    if (value && value->isValid()) return value;
  } catch (const DecodingError&) {
  } catch (const nlohmann::json::exception&) {
  }
  return std::nullopt;
}

}  // namespace

bool TrackpadGestureOptions::isValid() const {
  const std::array<TrackpadExtensionModifier, 4> modifiers{windowWide, moveBetweenDisplays, advancedLayouts,
                                                           moveBetweenSpaces};
  for (size_t i = 0; i < modifiers.size(); ++i) {
    for (size_t j = i + 1; j < modifiers.size(); ++j) {
      if (modifiers[i] != TrackpadExtensionModifier::off && modifiers[i] == modifiers[j]) return false;
    }
  }
  if (radialWheel && !radialWheel->isValid()) return false;
  if (grid && !grid->isValid()) return false;
  // Comparisons are false for not-a-number, and infinities fall outside every range.
  return inClosedRange(gridWidth, 180, 360) && inClosedRange(windowGap, 0, 24) &&
         inClosedRange(previewBorderWidth, 0, 10) && inClosedRange(cancelTimeout, 1, 30) &&
         inClosedRange(layoutTransitionDuration, 0, 0.3) && inClosedRange(radialDiameter, 180, 360);
}

TrackpadGestureOptions TrackpadGestureOptions::fromJson(const JsonIn& in) {
  using M = TrackpadExtensionModifier;
  in.requireObject();
  TrackpadGestureOptions o;
  o.windowWide = in.value<M>("windowWide", M::function);
  o.moveBetweenDisplays = in.value<M>("moveBetweenDisplays", M::command);
  o.advancedLayouts = in.value<M>("advancedLayouts", M::shift);
  if (auto activation = in.optional<std::string>("layoutActivation")) {
    o.layoutActivation = *activation == "threeFinger"  ? TrackpadLayoutActivation::threeFinger
                         : *activation == "fourFinger" ? TrackpadLayoutActivation::fourFinger
                                                       : TrackpadLayoutActivation::off;
  } else {
    // Older documents hold only the Boolean.
    o.setThreeFingerLayout(in.value<bool>("threeFingerLayout", true));
  }
  o.layoutShowsAllDisplays = in.value<bool>("layoutShowsAllDisplays", true);
  o.radialWheel = lenientConfiguration<RadialWheelConfiguration>(in, "radialWheel");
  if (auto style = in.optional<std::string>("layoutPanelStyle")) {
    o.layoutPanelStyle = *style == "grid" ? WindowLayoutPanelStyle::grid : WindowLayoutPanelStyle::radial;
  }
  o.radialEntranceAnimation = in.value<bool>("radialEntranceAnimation", true);
  o.radialDiameter = clampFinite(in.value<double>("radialDiameter", 258), 180, 360, 258);
  o.gridShowsLabels = in.value<bool>("gridShowsLabels", true);
  o.gridWidth = clampFinite(in.value<double>("gridWidth", 218), 180, 360, 218);
  o.grid = lenientConfiguration<WindowGridConfiguration>(in, "grid");
  // Control cannot default to Spaces when another extension already uses it.
  const bool controlTaken =
      o.windowWide == M::control || o.moveBetweenDisplays == M::control || o.advancedLayouts == M::control;
  o.moveBetweenSpaces = in.value<M>("moveBetweenSpaces", controlTaken ? M::off : M::control);
  o.restoreOnDrag = in.value<bool>("restoreOnDrag", true);
  o.followCursor = in.value<bool>("followCursor", true);
  o.chainAfterDisplayMove = in.value<bool>("chainAfterDisplayMove", true);
  o.sensitivity = in.value<TrackpadSensitivity>("sensitivity", TrackpadSensitivity::standard);
  o.windowGap = clampOrNaN(in.value<double>("windowGap", 0), 0, 24, 0);
  o.includeScreenEdges = in.value<bool>("includeScreenEdges", false);
  o.hapticFeedback = in.value<bool>("hapticFeedback", true);
  o.radialHapticFeedback = in.value<bool>("radialHapticFeedback", o.hapticFeedback);
  o.previewBorderWidth = clampOrNaN(in.value<double>("previewBorderWidth", 4), 0, 10, 0);
  o.feedbackSize = in.value<TrackpadFeedbackSize>("feedbackSize", TrackpadFeedbackSize::standard);
  o.cancelTimeout = clampOrNaN(in.value<double>("cancelTimeout", 3), 1, 30, 1);
  // Documents from before live layouts existed keep the former, previewing behaviour.
  o.liveWindowLayouts = in.value<bool>("liveWindowLayouts", false);
  o.layoutTransitionDuration = clampFinite(in.value<double>("layoutTransitionDuration", 0.18), 0, 0.3, 0);
  return o;
}

Json TrackpadGestureOptions::toJson() const {
  Json o = Json::object();
  o["windowWide"] = corvane::toJson(windowWide);
  o["moveBetweenDisplays"] = corvane::toJson(moveBetweenDisplays);
  o["advancedLayouts"] = corvane::toJson(advancedLayouts);
  o["moveBetweenSpaces"] = corvane::toJson(moveBetweenSpaces);
  o["restoreOnDrag"] = restoreOnDrag;
  o["followCursor"] = followCursor;
  o["chainAfterDisplayMove"] = chainAfterDisplayMove;
  o["sensitivity"] = corvane::toJson(sensitivity);
  o["windowGap"] = corvane::toJson(windowGap);
  o["includeScreenEdges"] = includeScreenEdges;
  o["hapticFeedback"] = hapticFeedback;
  o["radialHapticFeedback"] = radialHapticFeedback;
  o["previewBorderWidth"] = corvane::toJson(previewBorderWidth);
  o["feedbackSize"] = corvane::toJson(feedbackSize);
  o["cancelTimeout"] = corvane::toJson(cancelTimeout);
  o["liveWindowLayouts"] = liveWindowLayouts;
  o["layoutTransitionDuration"] = corvane::toJson(layoutTransitionDuration);
  o["layoutActivation"] = corvane::toJson(layoutActivation);
  o["layoutShowsAllDisplays"] = layoutShowsAllDisplays;
  o["layoutPanelStyle"] = corvane::toJson(layoutPanelStyle);
  o["radialEntranceAnimation"] = radialEntranceAnimation;
  o["radialDiameter"] = corvane::toJson(radialDiameter);
  putOptional(o, "radialWheel", radialWheel);
  o["gridWidth"] = corvane::toJson(gridWidth);
  o["gridShowsLabels"] = gridShowsLabels;
  putOptional(o, "grid", grid);
  o["threeFingerLayout"] = layoutActivation != TrackpadLayoutActivation::off;
  return o;
}

}  // namespace corvane
