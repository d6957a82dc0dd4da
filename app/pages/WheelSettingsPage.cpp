#include "app/pages/WheelSettingsPage.h"

#include <cmath>

#include "app/settingscontrols/SystemShortcutRecorder.h"
#include "app/store/ConfigStore.h"
#include "core/config/ModifierWheelPresets.h"
#include "core/devices/HardwareWheelTransition.h"
#include "core/foundation/Localization.h"
#include "core/foundation/Text.h"
#include "core/input/WheelMomentumPlanner.h"
#include "core/titles/ActionTitles.h"
#include "core/trackpad/TrackpadConfiguration.h"

namespace corvane::pages {

using ModifierWheelPresetMenuOption = settings::NativeRightAccessoryOption<ModifierWheelPresetTrigger>;

namespace wheel_settings_page {


bool isHorizontal(WheelInputDirection d) { return !isVertical(d); }

MouseTrigger wheelTrigger(int64_t code) { return MouseTrigger(code, ModifierSet{}, std::nullopt, ButtonPressKind::single, false); }

// The thumb wheel's own codes, counted as the direction's mapping when no 31/32 mapping exists.
std::optional<int64_t> thumbWheelCode(WheelInputDirection d) {
  if (d == WheelInputDirection::horizontalLeft) return 103;
  if (d == WheelInputDirection::horizontalRight) return 104;
  return std::nullopt;
}

const char* badgeSymbol(WheelInputDirection d) {
  switch (d) {
    case WheelInputDirection::verticalUp: return "arrow.up";
    case WheelInputDirection::verticalDown: return "arrow.down";
    case WheelInputDirection::horizontalLeft: return "arrow.left";
    case WheelInputDirection::horizontalRight: return "arrow.right";
  }
  return "arrow.up";
}

constexpr double kMultiplierEpsilon = 0.000001;

// Each word capitalised in the interface locale: its first letter upper case, the rest lower
// case; words are what spaces separate.
std::string capitalisedWords(const std::string& s) {
  const std::string locale = AppLanguages::locale(AppLanguages::current());
  const std::u32string letters = text::toUtf32(s);
  std::string out;
  size_t i = 0;
  while (i < letters.size()) {
    if (letters[i] == U' ') {
      out += ' ';
      ++i;
      continue;
    }
    size_t end = i;
    while (end < letters.size() && letters[end] != U' ') ++end;
    out += text::uppercased(text::fromUtf32(letters.substr(i, 1)), locale);
    out += text::lowercased(text::fromUtf32(letters.substr(i + 1, end - i - 1)), locale);
    i = end;
  }
  return out;
}

}  // namespace wheel_settings_page


WheelSettingsPage::WheelSettingsPage(ConfigStore& store, WheelPageModelPort& monitor, Profile profile,
                                     DeviceIdentity device)
    : store_(store), monitor_(monitor), profile_(std::move(profile)), device_(std::move(device)) {
  monitorChanged();
}

WheelSettingsPage::~WheelSettingsPage() { leave(); }

CorvaneConfiguration WheelSettingsPage::configuration() const { return store_.configuration(); }

Profile WheelSettingsPage::currentProfile() const {
  for (const auto& p : configuration().profiles) {
    if (p.id == profile_.id) return p;
  }
  return profile_;
}

DeviceIdentity WheelSettingsPage::currentDevice() const { return currentDeviceIn(store_, device_); }

bool WheelSettingsPage::isCustom() const { return configuration().applicationWheelSettingsAreCustom(currentProfile().id); }

std::optional<Uuid> WheelSettingsPage::globalProfileID() const {
  for (const auto& p : configuration().profiles) {
    if (!p.applicationBundleID) return p.id;
  }
  return std::nullopt;
}

PhysicalWheelSettings WheelSettingsPage::effectiveWheelSettings() const {
  PhysicalWheelSettings s = currentDevice().physicalWheelSettings.value_or(PhysicalWheelSettings{});
  const Profile p = currentProfile();
  if (p.applicationBundleID && isCustom() && p.applicationScrollOverride) {
    const auto& o = *p.applicationScrollOverride;
    if (o.reversalMode) {
      const PhysicalWheelSettings reversed = s.settingReversalMode(*o.reversalMode);
      s.vertical.isReversed = reversed.vertical.isReversed;
      s.horizontal.isReversed = reversed.horizontal.isReversed;
      s.usesUnifiedReversal = true;
    }
    s.modifierDirectionFollowsWheel = o.modifierDirectionFollowsWheel;
  }
  return s;
}

ScrollExperienceSettings WheelSettingsPage::effectiveScrollExperience() const {
  const Profile p = currentProfile();
  if (p.applicationBundleID && isCustom() && p.applicationScrollOverride) return p.applicationScrollOverride->experience;
  return configuration().resolvedScrollExperience(std::nullopt);
}

Uuid WheelSettingsPage::presetProfileID() const {
  const Profile p = currentProfile();
  if (p.applicationBundleID && !isCustom()) return globalProfileID().value_or(p.id);
  return p.id;
}

ModifierWheelPresetState WheelSettingsPage::presetState(ModifierWheelPresetKind kind) const {
  return store_.modifierWheelPresetState(kind, presetProfileID());
}

settings::WheelSpeedSelection WheelSettingsPage::speedSelection() const {
  const Profile p = currentProfile();
  const PhysicalWheelSettings e = effectiveWheelSettings();
  const bool fromOverride = isCustom() && p.applicationScrollOverride.has_value();
  const auto unified = fromOverride ? p.applicationScrollOverride->unifiedSpeed : e.unifiedSpeed;
  if (unified) return settings::WheelSpeedSelection::preset(*unified);
  const double v = fromOverride ? p.applicationScrollOverride->verticalSpeedMultiplier : e.vertical.speedMultiplier;
  const double h = fromOverride ? p.applicationScrollOverride->horizontalSpeedMultiplier : e.horizontal.speedMultiplier;
  if (std::abs(v - 1.0) < wheel_settings_page::kMultiplierEpsilon && std::abs(h - 1.0) < wheel_settings_page::kMultiplierEpsilon) {
    return settings::WheelSpeedSelection::preset(WheelScrollSpeed::system);
  }
  return settings::WheelSpeedSelection::legacy();
}

WheelReversalMode WheelSettingsPage::reversalMode() const {
  const PhysicalWheelSettings e = effectiveWheelSettings();
  if (e.vertical.isReversed && e.horizontal.isReversed) return WheelReversalMode::all;
  if (e.vertical.isReversed) return WheelReversalMode::verticalOnly;
  if (e.horizontal.isReversed) return WheelReversalMode::horizontalOnly;
  return WheelReversalMode::defaultDirection;
}

std::optional<std::string> WheelSettingsPage::legacyReversalDescription() const {
  const PhysicalWheelSettings e = effectiveWheelSettings();
  const bool horizontalPreset = presetState(ModifierWheelPresetKind::horizontal).isReversed;
  const bool zoomPreset = presetState(ModifierWheelPresetKind::zoom).isReversed;
  if (e.modifierDirectionFollowsWheel ||
      !(e.vertical.isReversed || e.horizontal.isReversed || horizontalPreset || zoomPreset)) {
    return std::nullopt;
  }
  auto choice = [](bool reversed) {
    return localizedString(reversed ? "wheel.axis.reverse" : "wheel.reversal.defaultDirection");
  };
  const std::string mode = "wheel.reversal." + std::string(rawValue(reversalMode()));
  return localizedString("wheel.reversal.legacy.detail") + "\n" + localizedString("wheel.experience.reverseDirection") +
         ": " + localizedString(mode) + "\n" + localizedString("wheel.modifier.horizontal") + ": " +
         choice(horizontalPreset) + "\n" + localizedString("wheel.modifier.zoom") + ": " + choice(zoomPreset);
}

std::vector<ModifierWheelPresetMenuOption> WheelSettingsPage::modifierOptions(ModifierWheelPresetKind kind) const {
  const ModifierWheelPresetTrigger current = presetState(kind).trigger;
  const Uuid profileID = currentProfile().id;
  auto enabled = [&](const ModifierWheelPresetTrigger& t) {
    return t == current || store_.canUseModifierWheelPreset(t, kind, profileID);
  };
  std::vector<ModifierWheelPresetMenuOption> out;
  out.push_back(settings::NativeRightAccessoryOption<ModifierWheelPresetTrigger>::item(ModifierWheelPresetTrigger::disabled(), localizedString("wheel.modifier.none")));
  {
    ModifierWheelPresetMenuOption o = settings::NativeRightAccessoryOption<ModifierWheelPresetTrigger>::item(ModifierWheelPresetTrigger::noModifier(), localizedString("wheel.modifier.noModifier"));
    o.isEnabled = enabled(ModifierWheelPresetTrigger::noModifier());
    out.push_back(std::move(o));
  }
  static const char* const kModifierKeys[] = {"wheel.modifier.command", "wheel.modifier.shift", "wheel.modifier.option",
                                              "wheel.modifier.control"};
  const auto cases = ModifierSet::allCases();
  for (size_t i = 0; i < cases.size(); ++i) {
    const auto trigger = ModifierWheelPresetTrigger::modifier(cases[i].first);
    ModifierWheelPresetMenuOption o;
    if (i == 4) {
      o = settings::NativeRightAccessoryOption<ModifierWheelPresetTrigger>::item(trigger, localizedString("wheel.modifier.function"));
      o.inlineImage = "globe";
    } else {
      o = settings::NativeRightAccessoryOption<ModifierWheelPresetTrigger>::item(trigger, std::string(cases[i].second) + " " + wheel_settings_page::capitalisedWords(localizedString(kModifierKeys[i])));
    }
    o.isEnabled = enabled(trigger);
    out.push_back(std::move(o));
  }
  const auto buttons = currentDevice().availableButtons();
  for (int64_t button : ModifierWheelPresetRules::supportedHeldMouseButtons) {
    const auto trigger = ModifierWheelPresetTrigger::heldMouseButton(button);
    const bool listed = std::find(buttons.begin(), buttons.end(), button) != buttons.end();
    if (!listed && !(trigger == current)) continue;
    ModifierWheelPresetMenuOption o = settings::NativeRightAccessoryOption<ModifierWheelPresetTrigger>::item(trigger, localizedString(button == 4 ? "button.back" : "button.forward"));
    o.inlineImage = button == 4 ? "arrowshape.backward.fill" : "arrowshape.forward.fill";
    o.isEnabled = enabled(trigger);
    out.push_back(std::move(o));
  }
  return out;
}

void WheelSettingsPage::writeExperience(const std::function<void(ScrollExperienceSettings&)>& edit) {
  const Profile p = currentProfile();
  if (p.applicationBundleID) {
    if (!isCustom()) return;
    ApplicationScrollOverride seeded = store_.seededApplicationScrollOverride(p.id, currentDevice().id());
    edit(seeded.experience);
    store_.setApplicationScrollOverride(seeded, p.id);
    return;
  }
  const auto global = globalProfileID();
  if (!global) return;
  ScrollExperienceSettings s = effectiveScrollExperience();
  edit(s);
  store_.setScrollExperience(s, *global);
}

void WheelSettingsPage::applyModifier(ModifierWheelPresetKind kind, const ModifierWheelPresetTrigger& trigger) {
  ModifierWheelPresetState state = presetState(kind);
  state.trigger = trigger;
  store_.applyModifierWheelPreset(state, kind, currentProfile().id);
}

settings::SettingBinding<double> WheelSettingsPage::speedMultiplier(bool vertical) {
  auto read = [this](bool v) {
    const Profile p = currentProfile();
    if (isCustom() && p.applicationScrollOverride) {
      return v ? p.applicationScrollOverride->verticalSpeedMultiplier : p.applicationScrollOverride->horizontalSpeedMultiplier;
    }
    const PhysicalWheelSettings e = effectiveWheelSettings();
    return v ? e.vertical.speedMultiplier : e.horizontal.speedMultiplier;
  };
  return {[read, vertical] { return read(vertical); },
          [this, read, vertical](const double& value) {
            const double v = vertical ? value : read(true);
            const double h = vertical ? read(false) : value;
            store_.setWheelSpeedMultipliers(currentDevice().id(), currentProfile().id, v, h);
          }};
}

settings::WheelSettingsPanel::Inputs WheelSettingsPage::panelInputs() {
  settings::WheelSettingsPanel::Inputs in;
  in.smoothness = {[this] { return effectiveScrollExperience().smoothness; },
                   [this](const WheelSmoothness& v) { writeExperience([&](auto& s) { s.smoothness = v; }); }};
  in.simulateTrackpad = {[this] { return effectiveScrollExperience().simulateTrackpad; },
                         [this](const bool& v) { writeExperience([&](auto& s) { s.simulateTrackpad = v; }); }};
  in.automaticPrecision = {[this] { return effectiveScrollExperience().automaticPrecision; },
                           [this](const bool& v) { writeExperience([&](auto& s) { s.automaticPrecision = v; }); }};
  in.speed = {[this] { return speedSelection(); },
              [this](const settings::WheelSpeedSelection& v) {
                if (v.kind != settings::WheelSpeedSelection::Kind::preset) return;
                store_.setUnifiedWheelSpeed(v.speed, currentDevice().id(), currentProfile().id);
              }};
  in.reversal = {[this] { return reversalMode(); },
                 [this](const WheelReversalMode& mode) {
                   if (isApplicationProfile()) {
                     store_.setApplicationWheelReversal(mode, currentProfile().id, currentDevice().id());
                   } else {
                     store_.setWheelReversal(mode, currentDevice().id());
                   }
                 }};
  in.legacyReversalDescription = legacyReversalDescription();
  in.isEditable = isCustom();
  in.isApplicationProfile = isApplicationProfile();
  in.applicationOverride = {[this] { return isCustom(); },
                            [this](const bool& custom) {
                              if (!isApplicationProfile()) return;
                              store_.setApplicationWheelSettingsCustom(custom, currentProfile().id, currentDevice().id());
                            }};
  in.hasRatchetContent = showsRatchetControl();
  in.modifierSelection = [this](ModifierWheelPresetKind kind) {
    return settings::SettingBinding<ModifierWheelPresetTrigger>{
        [this, kind] { return presetState(kind).trigger; },
        [this, kind](const ModifierWheelPresetTrigger& t) { applyModifier(kind, t); }};
  };
  in.modifierOptions = [this](ModifierWheelPresetKind kind) { return modifierOptions(kind); };
  return in;
}

// ----- ratchet -----

bool WheelSettingsPage::showsRatchetControl() const {
  return HardwareWheelTransitionPlanner::canShowControls(monitor_.hardwareWheelStatus(device_.id()),
                                                         verifiedRatchetDevices_.count(device_.id()) > 0);
}

void WheelSettingsPage::monitorChanged() {
  const auto status = monitor_.hardwareWheelStatus(device_.id());
  if (!status) return;
  if (status->is<HardwareWheelStatus::Ready>()) verifiedRatchetDevices_.insert(device_.id());
  if (status->is<HardwareWheelStatus::Unsupported>() || status->is<HardwareWheelStatus::Disconnected>()) {
    verifiedRatchetDevices_.erase(device_.id());
  }
}

RatchetSettingsPopover::Commit WheelSettingsPage::ratchetCommit() {
  return [this](const HardwareWheelSettings& settings) {
    store_.setHardwareWheelSettings(settings, currentDevice().id());
    monitor_.scheduleHardwareWheelReconcile(0);
  };
}

// ----- direction cards -----

bool WheelSettingsPage::hasThumbWheel() const {
  const DeviceIdentity d = currentDevice();
  return d.hasHorizontalWheel.value_or(false) || monitor_.hasObservedHorizontalWheel(d.id());
}

bool WheelSettingsPage::isDirectionAvailable(WheelInputDirection direction) const {
  const DeviceIdentity d = currentDevice();
  const auto last = monitor_.lastWheelEvent();
  return WheelInputAvailability::isAvailable(direction, d.hasHorizontalWheel, hasThumbWheel(),
                                             last ? std::optional(last->direction) : std::nullopt,
                                             last ? std::optional(last->deviceID) : std::nullopt, d.id());
}

std::vector<WheelInputDirection> WheelSettingsPage::listedDirections() const {
  std::vector<WheelInputDirection> out{WheelInputDirection::verticalUp, WheelInputDirection::verticalDown};
  if (horizontalCardsAccessible()) {
    out.push_back(WheelInputDirection::horizontalLeft);
    out.push_back(WheelInputDirection::horizontalRight);
  }
  return out;
}

bool WheelSettingsPage::horizontalCardsAccessible() const {
  return isDirectionAvailable(WheelInputDirection::horizontalLeft) ||
         isDirectionAvailable(WheelInputDirection::horizontalRight);
}

std::optional<MouseMapping> WheelSettingsPage::existingMapping(WheelInputDirection d) const {
  const auto mappings = currentProfile().mappings();
  const MouseTrigger trigger = wheel_settings_page::wheelTrigger(controlID(d));
  for (const auto& m : mappings) {
    if (m.trigger == trigger) return m;
  }
  if (auto code = wheel_settings_page::thumbWheelCode(d)) {
    const MouseTrigger thumb = wheel_settings_page::wheelTrigger(*code);
    for (const auto& m : mappings) {
      if (m.trigger == thumb) return m;
    }
  }
  return std::nullopt;
}

ThumbWheelPresetDraft WheelSettingsPage::thumbWheelPresets() const {
  const Profile p = currentProfile();
  std::vector<MouseMapping> inherited;
  if (p.applicationBundleID) {
    for (const auto& g : configuration().profiles) {
      if (!g.applicationBundleID) {
        inherited = g.mappings();
        break;
      }
    }
  }
  return ThumbWheelPresetDraft(p.mappings(), inherited);
}

MouseMapping WheelSettingsPage::mappingForEditing(WheelInputDirection d) const {
  if (wheel_settings_page::isHorizontal(d)) {
    const ThumbWheelPresetDraft presets = thumbWheelPresets();
    if (auto it = presets.mappings.find(d); it != presets.mappings.end()) {
      MouseMapping m = it->second;
      m.trigger = wheel_settings_page::wheelTrigger(controlID(d));
      return m;
    }
  }
  if (auto existing = existingMapping(d)) return *existing;
  MouseMapping m;
  m.id = Uuid::random();
  m.trigger = wheel_settings_page::wheelTrigger(controlID(d));
  m.action = MappingAction::scroll(defaultScrollDirection(d));
  m.isEnabled = true;
  return m;
}

AssignmentCard WheelSettingsPage::card(WheelInputDirection d) const {
  const PhysicalWheelSettings wheel = effectiveWheelSettings();
  const auto existing = existingMapping(d);
  std::optional<MouseMapping> display;
  if (wheel_settings_page::isHorizontal(d)) {
    const ThumbWheelPresetDraft presets = thumbWheelPresets();
    if (auto it = presets.mappings.find(d); it != presets.mappings.end() && it->second.isEnabled) display = it->second;
  } else {
    display = existing;
  }
  AssignmentCard c;
  c.badge = wheel_settings_page::badgeSymbol(d);
  c.title = localizedString(wheel_settings_page::isHorizontal(d) ? titleKey(d) + ".short" : titleKey(d));
  if (!display) {
    const auto action = WheelActionDisplayPolicy::effectiveScrollAction(d, std::nullopt, wheel);
    c.subtitle = action ? mappingActionTitle(*action) : localizedString("button.default.none");
  } else {
    const auto action = WheelActionDisplayPolicy::effectiveScrollAction(d, display->action, wheel);
    c.subtitle = action ? mappingActionTitle(*action) : mouseMappingActionTitle(*display);
    if (const auto* shortcut = display->action.getIf<MappingAction::KeyboardShortcut>()) {
      c.shortcut = shortcut->value;
      c.shortcutTitle = settings::systemShortcutDisplayTitle(shortcut->value, monitor_.symbolicHotKeys());
      c.shortcutGlyphTitle =
          settings::systemShortcutDisplayTitle(shortcut->value, monitor_.symbolicHotKeys(), ModifierNaming::glyphs);
    }
  }
  const bool reversed = wheel.settings(d).isReversed;
  c.subtitleColor = (existing || (!display && reversed)) ? ProfilePaletteRole::accent : ProfilePaletteRole::icon;
  c.isActive = monitor_.activeWheelDirection() == d && monitor_.lastWheelEvent() &&
               monitor_.lastWheelEvent()->deviceID == device_.id();
  c.isAvailable = isDirectionAvailable(d);
  c.unavailableMessage = localizedString("mapping.featureNotDetected");
  c.height = kCardHeight;
  c.showsRestore = existing.has_value();
  c.hoverLabelOpacity = kCardHoverLabelOpacity;
  return c;
}

void WheelSettingsPage::restoreDefault(WheelInputDirection d) {
  if (auto existing = existingMapping(d)) store_.deleteRule(existing->id, profile_.id);
}

void WheelSettingsPage::edit(WheelInputDirection d) {
  if (!isDirectionAvailable(d)) return;
  editingMapping_ = mappingForEditing(d);
  notify();
}

void WheelSettingsPage::editorDismissed() {
  if (!editingMapping_) return;
  editingMapping_.reset();
  notify();
}

std::optional<WheelDirectionEditorRequest> WheelSettingsPage::editorRequest() const {
  if (!editingMapping_) return std::nullopt;
  const CorvaneConfiguration config = configuration();
  const MouseMapping& mapping = *editingMapping_;
  const WheelInputDirection d =
      wheel_direction::directionForControlID(mapping.trigger.sourceButton).value_or(WheelInputDirection::verticalUp);
  WheelDirectionEditorRequest out;
  out.direction = d;
  MappingEditorRequest& r = out.request;
  r.availableButtons = {controlID(d)};
  for (WheelInputDirection listed : listedDirections()) r.buttonNameKeys[controlID(listed)] = titleKey(listed);
  r.outputButtons = currentDevice().availableButtons();
  // The click outputs are the device's buttons, named by its own keys (not the wheel's).
  r.outputButtonNameKeys = currentDevice().specialButtonKeys.value_or(ButtonNameKeys{});
  r.original = mapping;
  r.isNewMapping = true;
  for (const Profile& p : config.profiles) {
    for (const MouseMapping& m : p.mappings()) {
      if (m.id == mapping.id) r.isNewMapping = false;
    }
  }
  const Profile p = currentProfile();
  if (p.applicationBundleID) r.applicationProfileName = p.applicationName.value_or(*p.applicationBundleID);
  r.supportsHardwareDPIActions = monitor_.hasHardwareDPIState(currentDevice().id());
  r.windowLayoutSettings = WindowLayoutSettings(resolvedTrackpadOptions(config, std::nullopt));
  ConfigStore* store = &store_;
  const Uuid profileID = profile_.id;
  r.save = [store, profileID](const MouseMapping& m) { return bool(store->saveMapping(m, profileID)); };
  r.saveWithWindowLayout = [store, profileID](const MouseMapping& m, const WindowLayoutSettings& s) {
    return bool(store->saveMapping(m, profileID, s));
  };
  if (auto existing = existingMapping(d)) {
    const Uuid mappingID = existing->id;
    r.restoreDefault = [store, profileID, mappingID] { store->deleteRule(mappingID, profileID); };
  }
  r.isActionSupported = [](const MappingAction&) { return true; };
  r.editsWheelDirection = true;
  if (wheel_settings_page::isHorizontal(d)) {
    r.thumbWheelDraft = thumbWheelPresets();
    // The editor passes the window-layout settings only when a stored action needs them.
    r.saveThumbWheelPresets = [store, profileID](const ThumbWheelPresetDraft& draft,
                                                 const std::optional<WindowLayoutSettings>& layout) {
      return store->applyThumbWheelPreset(draft, profileID, layout);
    };
  }
  return out;
}

// ----- calibration -----

WheelSettingsPage::CalibrationButton WheelSettingsPage::calibrationButton() const {
  if (!hasThumbWheel()) return CalibrationButton::none;
  return currentDevice().thumbWheelDirectionCalibration ? CalibrationButton::recalibrate : CalibrationButton::start;
}

void WheelSettingsPage::startCalibration() {
  if (!hasThumbWheel()) return;
  physicalLeftRawDirection_.reset();
  calibrationStep_ = ThumbWheelCalibrationStep::physicalLeft;
  monitor_.beginThumbWheelCalibration(currentDevice().id());
  showingCalibration_ = true;
  notify();
}

void WheelSettingsPage::handleCalibrationObservation(
    const std::optional<ThumbWheelCalibrationObservationValue>& observation) {
  if (!observation || !showingCalibration_) return;
  if (observation->deviceID != device_.id() || !wheel_settings_page::isHorizontal(observation->rawDirection)) return;
  if (calibrationStep_ == ThumbWheelCalibrationStep::physicalLeft) {
    physicalLeftRawDirection_ = observation->rawDirection;
    calibrationStep_ = ThumbWheelCalibrationStep::physicalRight;
    notify();
    return;
  }
  if (!physicalLeftRawDirection_) return;
  if (observation->rawDirection != oppositeHorizontal(*physicalLeftRawDirection_)) return;
  // The recorded direction is horizontal (vertical observations never get this far).
  if (const auto calibration =
          thumb_wheel_calibration::calibrationForPhysicalLeftRawDirection(*physicalLeftRawDirection_)) {
    store_.setThumbWheelDirectionCalibration(*calibration, currentDevice().id());
  }
  monitor_.endThumbWheelCalibration();
  physicalLeftRawDirection_.reset();
  showingCalibration_ = false;
  notify();
}

void WheelSettingsPage::cancelCalibration() {
  monitor_.endThumbWheelCalibration();
  physicalLeftRawDirection_.reset();
  showingCalibration_ = false;
  notify();
}

void WheelSettingsPage::setCalibrationPresented(bool presented) {
  if (presented) {
    showingCalibration_ = true;
    return;
  }
  cancelCalibration();
}

std::string WheelSettingsPage::calibrationMessage() const {
  return localizedString("wheel.thumbCalibration.intro") + "\n" +
         localizedString(calibrationStep_ == ThumbWheelCalibrationStep::physicalLeft
                             ? "wheel.thumbCalibration.leftInstruction"
                             : "wheel.thumbCalibration.rightInstruction");
}

void WheelSettingsPage::setCalibrationHintVisible(bool visible) { hintVisible_ = visible; }

bool WheelSettingsPage::showsCalibrationHint() const {
  return hintVisible_ && calibrationButton() == CalibrationButton::recalibrate;
}

Point WheelSettingsPage::calibrationHintCentre(const Rect& button) { return {button.midX(), button.minY() - 24}; }

void WheelSettingsPage::leave() {
  if (showingCalibration_) {
    monitor_.endThumbWheelCalibration();
    physicalLeftRawDirection_.reset();
    showingCalibration_ = false;
  }
}

void WheelSettingsPage::notify() {
  if (onStateChange) onStateChange();
}

}  // namespace corvane::pages
