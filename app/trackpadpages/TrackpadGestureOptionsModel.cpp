#include "app/trackpadpages/TrackpadGestureOptionsModel.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "core/foundation/Localization.h"
#include "core/foundation/Text.h"

namespace corvane {

namespace trackpad_gesture_options_model {

TrackpadOptionRow option(TrackpadOptionField field, TrackpadOptionControl control, std::string labelKey,
                         std::optional<std::string> helpKey = std::nullopt) {
  TrackpadOptionRow row;
  row.field = field;
  row.control = control;
  row.labelKey = std::move(labelKey);
  row.helpKey = std::move(helpKey);
  return row;
}

TrackpadOptionRow divider() {
  TrackpadOptionRow row;
  row.kind = TrackpadOptionRow::Kind::divider;
  return row;
}

std::string_view modifierSymbolName(TrackpadExtensionModifier modifier) {
  switch (modifier) {
    case TrackpadExtensionModifier::off: return "nosign";
    case TrackpadExtensionModifier::function: return "globe";
    case TrackpadExtensionModifier::command: return "command";
    case TrackpadExtensionModifier::option: return "option";
    case TrackpadExtensionModifier::control: return "control";
    case TrackpadExtensionModifier::shift: return "shift";
  }
  return "nosign";
}

template <class E>
std::vector<TrackpadOptionItem> enumItems(std::initializer_list<E> cases, bool withSymbols = false) {
  std::vector<TrackpadOptionItem> items;
  for (E value : cases) {
    TrackpadOptionItem item{localizedString(titleKey(value)), std::nullopt, static_cast<double>(static_cast<int>(value))};
    if constexpr (std::is_same_v<E, TrackpadExtensionModifier>) {
      if (withSymbols) item.symbol = std::string(modifierSymbolName(value));
    }
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<TrackpadOptionItem> modifierItems() {
  using M = TrackpadExtensionModifier;
  return enumItems({M::off, M::function, M::command, M::option, M::control, M::shift}, true);
}

constexpr double kCancelTimeouts[] = {1, 3, 5, 10, 20, 30};

// The stored value of a field, as its items carry it.
double fieldValue(const TrackpadGestureOptions& o, TrackpadOptionField field) {
  auto e = [](auto v) { return static_cast<double>(static_cast<int>(v)); };
  switch (field) {
    case TrackpadOptionField::windowWide: return e(o.windowWide);
    case TrackpadOptionField::moveBetweenDisplays: return e(o.moveBetweenDisplays);
    case TrackpadOptionField::moveBetweenSpaces: return e(o.moveBetweenSpaces);
    case TrackpadOptionField::advancedLayouts: return e(o.advancedLayouts);
    case TrackpadOptionField::sensitivity: return e(o.sensitivity);
    case TrackpadOptionField::cancelTimeout: return o.cancelTimeout;
    case TrackpadOptionField::layoutActivation: return e(o.layoutActivation);
    case TrackpadOptionField::feedbackSize: return e(o.feedbackSize);
    case TrackpadOptionField::restoreOnDrag: return o.restoreOnDrag;
    case TrackpadOptionField::followCursor: return o.followCursor;
    case TrackpadOptionField::chainAfterDisplayMove: return o.chainAfterDisplayMove;
    case TrackpadOptionField::radialEntranceAnimation: return o.radialEntranceAnimation;
    case TrackpadOptionField::hapticFeedback: return o.hapticFeedback;
    case TrackpadOptionField::radialHapticFeedback: return o.radialHapticFeedback;
    case TrackpadOptionField::ignoredApplications: return 0;
  }
  return 0;
}

void writeField(TrackpadGestureOptions& o, TrackpadOptionField field, double value) {
  const int i = static_cast<int>(std::lround(value));
  const bool on = value != 0;
  switch (field) {
    case TrackpadOptionField::windowWide: o.windowWide = static_cast<TrackpadExtensionModifier>(i); break;
    case TrackpadOptionField::moveBetweenDisplays: o.moveBetweenDisplays = static_cast<TrackpadExtensionModifier>(i); break;
    case TrackpadOptionField::moveBetweenSpaces: o.moveBetweenSpaces = static_cast<TrackpadExtensionModifier>(i); break;
    case TrackpadOptionField::advancedLayouts: o.advancedLayouts = static_cast<TrackpadExtensionModifier>(i); break;
    case TrackpadOptionField::sensitivity: o.sensitivity = static_cast<TrackpadSensitivity>(i); break;
    case TrackpadOptionField::cancelTimeout: o.cancelTimeout = value; break;
    case TrackpadOptionField::layoutActivation: o.layoutActivation = static_cast<TrackpadLayoutActivation>(i); break;
    case TrackpadOptionField::feedbackSize: o.feedbackSize = static_cast<TrackpadFeedbackSize>(i); break;
    case TrackpadOptionField::restoreOnDrag: o.restoreOnDrag = on; break;
    case TrackpadOptionField::followCursor: o.followCursor = on; break;
    case TrackpadOptionField::chainAfterDisplayMove: o.chainAfterDisplayMove = on; break;
    case TrackpadOptionField::radialEntranceAnimation: o.radialEntranceAnimation = on; break;
    case TrackpadOptionField::hapticFeedback: o.hapticFeedback = on; break;
    case TrackpadOptionField::radialHapticFeedback: o.radialHapticFeedback = on; break;
    case TrackpadOptionField::ignoredApplications: break;
  }
}

}  // namespace trackpad_gesture_options_model

std::string_view TrackpadGestureOptionsModel::rawValue(TrackpadOptionsPage page) {
  switch (page) {
    case TrackpadOptionsPage::gestures: return "gestures";
    case TrackpadOptionsPage::layout: return "layout";
    case TrackpadOptionsPage::feedback: return "feedback";
  }
  return "gestures";
}

std::optional<TrackpadOptionsPage> TrackpadGestureOptionsModel::pageFromRawValue(std::string_view raw) {
  for (auto page : kPages) {
    if (rawValue(page) == raw) return page;
  }
  return std::nullopt;
}

std::string TrackpadGestureOptionsModel::pageLabel(TrackpadOptionsPage page) {
  return localizedString("trackpad.section." + std::string(rawValue(page)));
}

void TrackpadGestureOptionsModel::selectSegment(int segment) {
  if (segment < 0 || segment >= static_cast<int>(kPages.size())) return;
  page_ = kPages[static_cast<size_t>(segment)];
}

std::vector<TrackpadOptionRow> TrackpadGestureOptionsModel::rows(TrackpadOptionsPage page) const {
  namespace m = trackpad_gesture_options_model;
  using F = TrackpadOptionField;
  using C = TrackpadOptionControl;
  const TrackpadGestureOptions& o = inputs_.options;
  std::vector<TrackpadOptionRow> rows;
  switch (page) {
    case TrackpadOptionsPage::gestures: {
      for (auto [field, key] : {std::pair{F::windowWide, "trackpad.options.windowWide"},
                                std::pair{F::moveBetweenDisplays, "trackpad.options.displays"},
                                std::pair{F::moveBetweenSpaces, "trackpad.options.spaces"},
                                std::pair{F::advancedLayouts, "trackpad.options.layouts"}}) {
        auto row = m::option(field, C::modifierPopUp, key);
        row.items = m::modifierItems();
        rows.push_back(std::move(row));
      }
      rows.push_back(m::divider());
      auto sensitivity = m::option(F::sensitivity, C::valuePopUp, "trackpad.options.sensitivity");
      using S = TrackpadSensitivity;
      sensitivity.items = m::enumItems({S::steady, S::standard, S::sensitive});
      rows.push_back(std::move(sensitivity));
      auto timeout = m::option(F::cancelTimeout, C::valuePopUp, "trackpad.options.cancelTimeout");
      for (double seconds : m::kCancelTimeouts) {
        timeout.items.push_back({formatLocalized(localizedString("trackpad.options.seconds"),
                                                 {static_cast<int64_t>(seconds)}),
                                 std::nullopt, seconds});
      }
      rows.push_back(std::move(timeout));
      auto ignore = m::option(F::ignoredApplications, C::applicationsMenu, "trackpad.options.ignoreApplications",
                              "trackpad.options.ignoreApplications.help");
      ignore.menuTitle = ignoredCountTitle();
      rows.push_back(std::move(ignore));
      break;
    }
    case TrackpadOptionsPage::layout: {
      auto activation = m::option(F::layoutActivation, C::valuePopUp, "windowManagement.title",
                                  "trackpad.layout.activation.help");
      using A = TrackpadLayoutActivation;
      activation.items = m::enumItems({A::off, A::threeFinger, A::fourFinger});
      rows.push_back(std::move(activation));
      TrackpadOptionRow block;
      block.kind = TrackpadOptionRow::Kind::windowLayoutSettings;
      rows.push_back(std::move(block));
      break;
    }
    case TrackpadOptionsPage::feedback: {
      rows.push_back(m::option(F::restoreOnDrag, C::toggle, "trackpad.options.restoreOnDrag"));
      rows.push_back(m::option(F::followCursor, C::toggle, "trackpad.options.followCursor"));
      rows.push_back(m::option(F::chainAfterDisplayMove, C::toggle, "trackpad.options.chainAfterDisplayMove",
                               "trackpad.options.chainAfterDisplayMove.help"));
      rows.push_back(m::divider());
      if (o.layoutPanelStyle == WindowLayoutPanelStyle::radial) {
        rows.push_back(m::option(F::radialEntranceAnimation, C::toggle, "trackpad.options.radialEntranceAnimation"));
      }
      rows.push_back(m::option(F::hapticFeedback, C::toggle, "trackpad.options.haptics", "trackpad.options.haptics.help"));
      rows.push_back(m::option(F::radialHapticFeedback, C::toggle, "trackpad.options.radialHaptics",
                               "trackpad.options.radialHaptics.help"));
      auto size = m::option(F::feedbackSize, C::valuePopUp, "trackpad.options.feedbackSize");
      using Z = TrackpadFeedbackSize;
      size.items = m::enumItems({Z::small, Z::standard, Z::large});
      rows.push_back(std::move(size));
      break;
    }
  }
  for (auto& row : rows) {
    if (row.kind != TrackpadOptionRow::Kind::option) continue;
    const double value = m::fieldValue(o, row.field);
    row.isOn = value != 0;
    for (size_t i = 0; i < row.items.size(); ++i) {
      if (row.items[i].value == value) row.selectedItem = i;
    }
  }
  return rows;
}

bool TrackpadGestureOptionsModel::commitOption(TrackpadOptionField field, double value) {
  TrackpadGestureOptions copy = inputs_.options;
  trackpad_gesture_options_model::writeField(copy, field, value);
  const bool stored = inputs_.save ? inputs_.save(copy) : false;
  conflict_ = !stored;
  return stored;
}

bool TrackpadGestureOptionsModel::commitWindowLayout(const WindowLayoutSettings& settings) {
  const TrackpadGestureOptions copy = settings.applying(inputs_.options);
  const bool stored = inputs_.save ? inputs_.save(copy) : false;
  conflict_ = !stored;
  return stored;
}

void TrackpadGestureOptionsModel::setIgnored(const std::string& bundleIdentifier, bool ignored) {
  if (inputs_.setIgnored) inputs_.setIgnored(bundleIdentifier, ignored);
}

std::string TrackpadGestureOptionsModel::ignoredCountTitle() const {
  return formatLocalized(localizedString("trackpad.options.ignoredCount"),
                         {static_cast<int64_t>(inputs_.ignoredApplications.size())});
}

bool TrackpadGestureOptionsModel::standardNameOrder(const std::string& a, const std::string& b) {
  return text::localizedStandardCompare(a, b, AppLanguages::locale(AppLanguage::system)) < 0;
}

std::vector<TrackpadIgnoreCandidate> TrackpadGestureOptionsModel::applicationCandidates(
    const platform::Workspace& workspace) const {
  std::vector<TrackpadIgnoreCandidate> entries;  // insertion order stands in for the map's
  auto find = [&](const std::string& id) -> TrackpadIgnoreCandidate* {
    for (auto& e : entries) {
      if (e.id == id) return &e;
    }
    return nullptr;
  };
  for (const auto& app : workspace.runningApplications()) {
    if (app.activationPolicy != platform::ActivationPolicy::regular || !app.bundleIdentifier) continue;
    const std::string name = app.localizedName.value_or(*app.bundleIdentifier);
    if (auto* e = find(*app.bundleIdentifier)) {
      e->name = name;
    } else {
      entries.push_back({*app.bundleIdentifier, name});
    }
  }
  for (const auto& id : inputs_.ignoredApplications) {
    if (find(id)) continue;
    const auto location = workspace.urlForApplication(id);
    entries.push_back({id, location ? location->stem().string() : id});
  }
  if (const auto& current = inputs_.currentApplicationID) {
    auto* e = find(*current);
    const std::string name = inputs_.currentApplicationName ? *inputs_.currentApplicationName : e ? e->name : *current;
    if (e) {
      e->name = name;
    } else {
      entries.push_back({*current, name});
    }
  }
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return standardNameOrder(a.name, b.name);
  });
  return entries;
}

double TrackpadGestureOptionsModel::contentWidth(const std::function<double(const std::string&)>& textWidth,
                                                 double styleWidth) {
  auto w = [&](std::string_view key) { return std::ceil(textWidth(localizedString(key))); };
  double labels = 0;
  for (const char* key :
       {"trackpad.options.liveWindowLayouts", "trackpad.options.layoutTransitionDuration", "windowManagement.title",
        "trackpad.layout.scope", "windowManagement.style.title", "trackpad.options.windowWide",
        "trackpad.options.displays", "trackpad.options.spaces", "trackpad.options.layouts",
        "trackpad.options.sensitivity", "trackpad.options.cancelTimeout", "trackpad.options.restoreOnDrag",
        "trackpad.options.followCursor", "trackpad.options.chainAfterDisplayMove",
        "trackpad.options.radialEntranceAnimation", "trackpad.options.ignoreApplications",
        "trackpad.options.feedbackSize", "trackpad.options.windowGap", "trackpad.options.screenEdges",
        "trackpad.options.haptics", "trackpad.options.radialHaptics", "trackpad.options.previewBorderWidth"}) {
    labels = std::max(labels, w(key));
  }
  std::vector<std::string> valueKeys;
  using M = TrackpadExtensionModifier;
  for (auto m : {M::off, M::function, M::command, M::option, M::control, M::shift}) valueKeys.push_back(titleKey(m));
  using A = TrackpadLayoutActivation;
  for (auto a : {A::off, A::threeFinger, A::fourFinger}) valueKeys.push_back(titleKey(a));
  using S = TrackpadSensitivity;
  for (auto s : {S::steady, S::standard, S::sensitive}) valueKeys.push_back(titleKey(s));
  valueKeys.push_back(titleKey(WindowLayoutPanelStyle::grid));
  valueKeys.push_back(titleKey(WindowLayoutPanelStyle::radial));
  using Z = TrackpadFeedbackSize;
  for (auto z : {Z::small, Z::standard, Z::large}) valueKeys.push_back(titleKey(z));
  for (const char* key : {"trackpad.layout.scope.all", "trackpad.layout.scope.current",
                          "trackpad.options.liveWindowLayouts.preview", "trackpad.options.liveWindowLayouts.live"}) {
    valueKeys.emplace_back(key);
  }
  double values = 0;
  for (const auto& key : valueKeys) values = std::max(values, w(key));
  double picker = 110;
  for (auto page : kPages) picker += w("trackpad.section." + std::string(rawValue(page)));
  return std::max({styleWidth, labels + std::max(146.0, values) + 100, picker});
}

}  // namespace corvane
