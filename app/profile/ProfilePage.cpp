#include "app/profile/ProfilePage.h"

#include <algorithm>
#include <cmath>

#include "app/settingscontrols/SystemShortcutRecorder.h"
#include "app/settingscontrols/TriggerModifierPicker.h"
#include "app/store/ConfigStore.h"
#include "core/config/ModifierWheelPresets.h"
#include "core/config/WheelInputDirection.h"
#include "core/foundation/Localization.h"
#include "core/foundation/Text.h"
#include "core/input/ButtonPolicies.h"
#include "core/input/MouseQuickActions.h"
#include "core/titles/ActionTitles.h"
#include "core/trackpad/TrackpadConfiguration.h"

namespace corvane {

namespace profile_page {

constexpr double kGridLimit = 368;

// The exact plain click of a button: no modifiers, no chord button, single, no long press.
bool isPlainClickOf(const MouseTrigger& t, int64_t button) {
  return t.sourceButton == button && t.modifiers.isEmpty() && !t.chordButton &&
         t.pressKind == ButtonPressKind::single && !t.requiresLongPress;
}

bool sameAddress(const PhysicalControlAddress& a, const PhysicalControlAddress& b) {
  return a.logicalDeviceID.rawValue == b.logicalDeviceID.rawValue && a.controlID == b.controlID;
}

std::string trimmed(const std::optional<std::string>& text) {
  if (!text) return {};
  const char* space = " \t\r\n\v\f";
  size_t first = text->find_first_not_of(space);
  if (first == std::string::npos) return {};
  size_t last = text->find_last_not_of(space);
  return text->substr(first, last - first + 1);
}

bool contains(const std::vector<int64_t>& list, int64_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace profile_page

ProfilePage::ProfilePage(ConfigStore& store, ProfilePageModelPort& model, Profile profile, DeviceIdentity device,
                         ProfilePageTab tab, const platform::SymbolicHotKeys& hotKeys)
    : store_(store),
      model_(model),
      hotKeys_(hotKeys),
      profile_(std::move(profile)),
      device_(std::move(device)),
      tab_(tab) {}

void ProfilePage::changed() {
  if (onStateChange) onStateChange();
}

// ----- derived values -----

std::optional<std::string> ProfilePage::applicationProfileName() const {
  if (!profile_.applicationBundleID || !profile_.isEnabled) return std::nullopt;
  std::string name = profile_page::trimmed(profile_.applicationName);
  return name.empty() ? *profile_.applicationBundleID : name;
}

Profile ProfilePage::storedProfile() const {
  for (const Profile& p : store_.configuration().profiles) {
    if (p.id == profile_.id) return p;
  }
  return profile_;
}

std::vector<ExtendedControlMapping> ProfilePage::storedExtendedControlMappings() const {
  return storedProfile().extendedControlMappings;
}

std::vector<RegisteredPhysicalControl> ProfilePage::extendedControls() const {
  return model_.extendedControls(device_.id());
}

std::vector<int64_t> ProfilePage::assignmentButtons() const {
  std::set<int64_t> claimed;
  for (const auto& control : extendedControls()) {
    if (control.source != PhysicalControlRegistrationSource::standardHID) continue;
    for (const auto& alias : control.control.legacyAliases) claimed.insert(alias.buttonNumber);
  }
  std::vector<int64_t> out;
  for (int64_t b : device_.visibleButtonMappingControls()) {
    if (!claimed.count(b)) out.push_back(b);
  }
  return out;
}

ButtonNameKeys ProfilePage::specialKeys() const { return device_.specialButtonKeys.value_or(ButtonNameKeys{}); }

// ----- the page -----

bool ProfilePage::showsPausedCover() const {
  bool coveredTab = tab_ == ProfilePageTab::buttons || tab_ == ProfilePageTab::wheel || tab_ == ProfilePageTab::chords;
  return coveredTab && profile_.applicationBundleID && !profile_.isEnabled;
}

std::optional<std::string> ProfilePage::pausedCoverTitle() const {
  if (!showsPausedCover()) return std::nullopt;
  std::string scopeKey = tab_ == ProfilePageTab::buttons ? "profile.applicationMappingsPaused.scope.buttons"
                         : tab_ == ProfilePageTab::wheel ? "profile.applicationMappingsPaused.scope.wheel"
                                                         : "profile.applicationMappingsPaused.scope.chords";
  return formatLocalized(localizedString("profile.applicationMappingsPaused.titleFormat"),
                         {TextArgument(localizedString(scopeKey))});
}

bool ProfilePage::isContentEnabled() const { return model_.isEnabled(); }

double ProfilePage::contentOpacity() const { return model_.isEnabled() ? 1.0 : 0.46; }

void ProfilePage::resumeApplicationMappings() {
  auto id = model_.selectedProfileID();
  if (!id) return;
  for (const Profile& p : store_.configuration().profiles) {
    if (p.id == *id && p.applicationBundleID) {
      store_.setApplicationProfileEnabled(true, p.id);
      return;
    }
  }
}

// ----- buttons tab -----

std::vector<MouseMapping> ProfilePage::effectiveMappings() const {
  return store_.configuration().resolvedMappings(profile_.applicationBundleID, true);
}

AssignmentGridMetrics ProfilePage::gridMetrics() const {
  AssignmentGridMetrics m;
  const int buttons = static_cast<int>(assignmentButtons().size());
  m.total = buttons + static_cast<int>(extendedControls().size());
  const bool compact = m.total <= 5;
  m.cardHeight = compact ? 56 : 66;
  m.columns = compact ? 1 : 2;
  m.rowSpacing = compact && buttons > 0 ? 8 : 16;
  m.rows = compact ? m.total : (m.total + 1) / 2;
  if (m.rows == 0) return m;
  m.height = m.rows * m.cardHeight + (m.rows - 1) * m.rowSpacing + 56;
  m.needsScrolling = m.height > profile_page::kGridLimit;
  return m;
}

std::vector<AssignmentCard> ProfilePage::assignmentCards(std::optional<int64_t> activeControl) const {
  const AssignmentGridMetrics metrics = gridMetrics();
  const std::vector<MouseMapping> effective = effectiveMappings();
  std::vector<AssignmentCard> cards;
  for (int64_t b : assignmentButtons()) cards.push_back(buttonCard(b, effective, activeControl, metrics.cardHeight));
  for (const auto& control : extendedControls()) cards.push_back(extendedControlCard(control, metrics.cardHeight));
  return cards;
}

AssignmentCard ProfilePage::buttonCard(int64_t b, const std::vector<MouseMapping>& effective,
                                       std::optional<int64_t> activeControl, double cardHeight) const {
  const ButtonNameKeys keys = specialKeys();
  MouseGestureDraft draft(b, keys, effective);
  const std::optional<std::string> gestureSummary = mouseGestureSummary(draft);
  std::optional<MouseMapping> mapping;
  for (const MouseMapping& m : effective) {
    if (profile_page::isPlainClickOf(m.trigger, b)) {
      mapping = m;
      break;
    }
  }
  const MappingAction defaultAction = ButtonDefaultMappingPolicy::action(b, keys);
  const bool customised = !gestureSummary && mapping && mapping->isEnabled &&
                          !ButtonDefaultMappingPolicy::isDefault(mapping->action, defaultAction);

  AssignmentCard card;
  card.button = b;
  card.badge = std::to_string(b);
  card.title = mouseButtonTitle(b, keys);
  if (gestureSummary) {
    card.subtitle = *gestureSummary;
  } else if (customised) {
    card.subtitle = mouseMappingActionTitle(*mapping);
  } else {
    card.subtitle = buttonDefaultText(b, defaultAction);
  }
  if (customised) {
    if (auto* shortcut = mapping->action.getIf<MappingAction::KeyboardShortcut>()) {
      card.shortcut = shortcut->value;
      card.shortcutTitle = settings::systemShortcutDisplayTitle(shortcut->value, hotKeys_);
      card.shortcutGlyphTitle =
          settings::systemShortcutDisplayTitle(shortcut->value, hotKeys_, ModifierNaming::glyphs);
    }
  }
  card.subtitleColor = customised || gestureSummary ? ProfilePaletteRole::accent : ProfilePaletteRole::icon;
  card.isActive = activeControl && *activeControl == b;
  card.isAvailable = profile_page::contains(device_.availableButtons(), b);
  card.showsRestore = customised;
  card.height = cardHeight;
  card.unavailableMessage = localizedString("mapping.featureNotDetected");
  return card;
}

AssignmentCard ProfilePage::extendedControlCard(const RegisteredPhysicalControl& control, double cardHeight) const {
  AssignmentCard card;
  card.control = control;
  card.title = extendedControlTitle(control);
  const std::optional<ExtendedControlMapping> mapping = storedExtendedControlMapping(control);
  card.subtitle = mapping ? mappingActionTitle(mapping->action) : localizedString("button.default.none");
  if (mapping) {
    if (auto* shortcut = mapping->action.getIf<MappingAction::KeyboardShortcut>()) {
      card.shortcut = shortcut->value;
      card.shortcutTitle = settings::systemShortcutDisplayTitle(shortcut->value, hotKeys_);
      card.shortcutGlyphTitle =
          settings::systemShortcutDisplayTitle(shortcut->value, hotKeys_, ModifierNaming::glyphs);
    }
  }
  card.subtitleColor = mapping ? ProfilePaletteRole::accent : ProfilePaletteRole::icon;
  auto active = model_.activeExtendedControlAddress();
  card.isActive = active && profile_page::sameAddress(*active, control.address);
  card.isAvailable = true;
  card.showsRestore = mapping.has_value();
  card.height = cardHeight;
  return card;
}

std::optional<MouseMapping> ProfilePage::storedButtonMapping(int64_t button) const {
  // The card stands for the plain click, so editing and restoring act on that mapping only and
  // never on another press kind of the same button.
  for (const MouseMapping& m : storedProfile().buttonMappings()) {
    if (profile_page::isPlainClickOf(m.trigger, button)) return m;
  }
  return std::nullopt;
}

void ProfilePage::restoreButtonDefault(int64_t button) { store_.resetButtonMapping(button, specialKeys(), profile_.id); }

void ProfilePage::editButtonMapping(int64_t button) {
  if (!profile_page::contains(device_.availableButtons(), button)) return;
  if (button == 1) {
    showingPrimaryButtonProtection_ = true;
    changed();
    return;
  }
  std::optional<MouseMapping> mapping = storedButtonMapping(button);
  if (!mapping) {
    MouseMapping fresh;
    fresh.id = Uuid::random();
    fresh.trigger = MouseTrigger(button, ModifierSet{});
    fresh.action = ButtonDefaultMappingPolicy::action(button, specialKeys());
    fresh.isEnabled = true;
    mapping = fresh;
  }
  editingMapping_ = mapping;
  changed();
}

void ProfilePage::restoreExtendedControlDefault(const RegisteredPhysicalControl& control) {
  if (auto mapping = storedExtendedControlMapping(control)) store_.deleteExtendedControlMapping(mapping->id, profile_.id);
}

void ProfilePage::editExtendedControl(const RegisteredPhysicalControl& control) {
  editingExtendedControl_ = control;
  changed();
}

// ----- sheets and alerts -----

std::string ProfilePage::presetConflictMessage() const {
  return formatLocalized(localizedString("chords.presetConflict.message"), {TextArgument(presetConflictName_)});
}

void ProfilePage::dismissMappingEditor() {
  editingMapping_.reset();
  changed();
}
void ProfilePage::dismissExtendedControlEditor() {
  editingExtendedControl_.reset();
  changed();
}
void ProfilePage::dismissChordTriggerPicker() {
  editingChordTrigger_.reset();
  changed();
}
void ProfilePage::dismissPrimaryButtonProtection() {
  showingPrimaryButtonProtection_ = false;
  changed();
}
void ProfilePage::dismissPresetConflict() {
  showingPresetConflict_ = false;
  changed();
}

// ----- the mapping editor -----

MappingEditorRequest ProfilePage::mappingEditorRequest(const MouseMapping& mapping) {
  const CorvaneConfiguration configuration = store_.configuration();
  MappingEditorRequest r;
  r.availableButtons = assignmentButtons();
  r.buttonNameKeys = specialKeys();
  r.outputButtons = device_.availableButtons();
  r.original = mapping;
  r.isNewMapping = true;
  for (const Profile& p : configuration.profiles) {
    for (const MouseMapping& m : p.mappings()) {
      if (m.id == mapping.id) r.isNewMapping = false;
    }
  }
  r.applicationProfileName = applicationProfileName();
  r.supportsHeldInput = true;
  r.supportsHardwareDPIActions = model_.hasHardwareDPIState(device_.id());
  r.windowLayoutSettings = WindowLayoutSettings(resolvedTrackpadOptions(configuration, std::nullopt));
  r.effectiveMappings = configuration.resolvedMappings(profile_.applicationBundleID, true);
  const Uuid profileID = profile_.id;
  const Uuid mappingID = mapping.id;
  ConfigStore* store = &store_;
  r.save = [store, profileID](const MouseMapping& m) { return bool(store->saveMapping(m, profileID)); };
  r.saveWithWindowLayout = [store, profileID](const MouseMapping& m, const WindowLayoutSettings& s) {
    return bool(store->saveMapping(m, profileID, s));
  };
  r.restoreDefault = [store, profileID, mappingID] { store->deleteRule(mappingID, profileID); };
  r.saveGestures = [store, profileID](const MouseGestureDraft& d, const std::optional<WindowLayoutSettings>& s) {
    return store->applyMouseGestureDraft(d, profileID, s);
  };
  r.isActionSupported = [](const MappingAction&) { return true; };
  return r;
}

std::optional<ExtendedControlMapping> ProfilePage::storedExtendedControlMapping(
    const RegisteredPhysicalControl& control) const {
  for (const auto& m : storedExtendedControlMappings()) {
    if (profile_page::sameAddress(m.address(), control.address)) return m;
  }
  return std::nullopt;
}

MappingEditorRequest ProfilePage::extendedControlEditorRequest(const RegisteredPhysicalControl& control) {
  const CorvaneConfiguration configuration = store_.configuration();
  const std::optional<ExtendedControlMapping> stored = storedExtendedControlMapping(control);
  MappingEditorRequest r;
  r.isExtendedControlEditor = true;
  r.availableButtons = assignmentButtons();
  r.buttonNameKeys = specialKeys();
  r.outputButtons = device_.availableButtons();
  if (stored) r.original = stored->executionProxy();
  r.isNewMapping = false;
  r.inputDisplayNameOverride = extendedControlDisplayName(control);
  r.applicationProfileName = applicationProfileName();
  r.supportsHeldInput = false;
  r.supportsHardwareDPIActions = false;
  r.windowLayoutSettings = WindowLayoutSettings(resolvedTrackpadOptions(configuration, std::nullopt));
  const Uuid profileID = profile_.id;
  ConfigStore* store = &store_;
  auto build = [stored, control](const MouseMapping& m, bool withSettings) {
    ExtendedControlMapping x;
    x.id = stored ? stored->id : Uuid::random();
    x.control = control;
    x.action = m.action;
    x.isEnabled = stored ? stored->isEnabled : true;
    if (!withSettings) {
      x.screenZoomRestorePolicy = m.screenZoomRestorePolicy;
      x.dpiAdjustmentStep = m.dpiAdjustmentStep;
    }
    x.windowTransitionDuration = m.windowTransitionDuration;
    return x;
  };
  r.save = [store, profileID, build](const MouseMapping& m) {
    return bool(store->upsertExtendedControlMapping(build(m, false), profileID));
  };
  r.saveWithWindowLayout = [store, profileID, build](const MouseMapping& m, const WindowLayoutSettings& s) {
    return bool(store->upsertExtendedControlMapping(build(m, true), profileID, s));
  };
  r.restoreDefault = [store, profileID, stored] {
    if (stored) store->deleteExtendedControlMapping(stored->id, profileID);
  };
  r.isActionSupported = [control](const MappingAction& action) {
    ExtendedControlMapping probe;
    probe.id = Uuid::random();
    probe.control = control;
    probe.action = action;
    return probe.isSupportedByDirectExtendedInput();
  };
  return r;
}

std::string ProfilePage::extendedControlDisplayName(const RegisteredPhysicalControl& control) {
  if (control.source == PhysicalControlRegistrationSource::standardHID && control.control.descriptor.usage) {
    return formatLocalized(localizedString("button.generic"), {TextArgument(*control.control.descriptor.usage)});
  }
  return extendedControlTitle(control);
}

// ----- chords tab -----

bool ProfilePage::isControlShown(int64_t control) const {
  if (auto direction = wheel_direction::directionForControlID(control)) {
    return isVertical(*direction) || device_.hasHorizontalWheel.value_or(false);
  }
  return profile_page::contains(device_.availableButtons(), control);
}

bool ProfilePage::isChordAvailable(const MouseTrigger& trigger) const {
  return isControlShown(trigger.sourceButton) && (!trigger.chordButton || isControlShown(*trigger.chordButton));
}

std::vector<MouseMapping> ProfilePage::chordMappings() const {
  std::vector<MouseMapping> out;
  for (const MouseMapping& m : storedProfile().combinationMappings()) {
    if (isChordAvailable(m.trigger)) out.push_back(m);
  }
  return out;
}

ButtonNameKeys ProfilePage::chordButtonNameKeys() const {
  ButtonNameKeys keys = specialKeys();
  for (auto [direction, raw] : EnumTraits<WheelInputDirection>::table) keys[controlID(direction)] = titleKey(direction);
  return keys;
}

std::vector<ChordRow> ProfilePage::chordRows() const {
  const std::vector<MouseMapping> mappings = chordMappings();
  const auto bindings = ModifierWheelPresetRules::runtimeBindings(mappings);
  const ButtonNameKeys keys = chordButtonNameKeys();
  std::vector<ChordRow> rows;
  for (size_t i = 0; i < mappings.size(); ++i) {
    const MouseMapping& m = mappings[i];
    ChordRow row;
    row.mapping = m;
    row.index = static_cast<int>(i);
    row.indexText = localizedNumberString(static_cast<double>(i + 1), 0);
    row.isSelected = selectedChordID_ && *selectedChordID_ == m.id;
    row.isAvailable = isChordAvailable(m.trigger);
    for (const auto& binding : bindings) {
      if (binding.mappingIDs.count(m.id)) {
        row.wheelPresetKind = binding.kind;
        break;
      }
    }
    row.triggerTitle = chordTriggerTitle(m.trigger, keys);
    row.functionTitle = chordFunctionTitle(m, row.wheelPresetKind);
    if (auto* shortcut = m.action.getIf<MappingAction::KeyboardShortcut>()) {
      row.shortcut = shortcut->value;
      row.shortcutTitle = settings::systemShortcutDisplayTitle(shortcut->value, hotKeys_);
      row.shortcutGlyphTitle =
          settings::systemShortcutDisplayTitle(shortcut->value, hotKeys_, ModifierNaming::glyphs);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<int64_t> ProfilePage::chordPickerButtons() const {
  std::set<int64_t> numbers{1, 2};
  for (int64_t b : device_.availableButtons()) {
    if (b >= 1 && b <= 32 && !wheel_direction::directionForControlID(b)) numbers.insert(b);
  }
  return {numbers.begin(), numbers.end()};
}

std::vector<ChordPresetItem> ProfilePage::chordPresetItems() const {
  // Only the buttons the device has: the card list also holds 4 and 5 on a three-button mouse.
  const std::vector<int64_t> available = device_.availableButtons();
  std::vector<int64_t> offered;
  for (int64_t b : assignmentButtons()) {
    if (profile_page::contains(available, b)) offered.push_back(b);
  }
  std::vector<ChordPresetItem> items;
  for (auto [preset, raw] : EnumTraits<ChordPreset>::table) {
    ChordPresetItem item;
    item.preset = preset;
    item.title = localizedString(chord_preset::titleKey(preset));
    item.isEnabled = true;
    for (int b : chord_preset::requiredButtons(preset)) {
      if (!profile_page::contains(offered, b)) item.isEnabled = false;
    }
    items.push_back(item);
  }
  return items;
}

void ProfilePage::selectChord(const Uuid& id) {
  selectedChordID_ = id;
  changed();
}

void ProfilePage::openChordPicker(const MouseMapping& chord) {
  editingChordTrigger_ = chord;
  changed();
  if (presentChordPicker) presentChordPicker(ChordPickerKind::editTrigger, chord);
}

void ProfilePage::editChordAction(const MouseMapping& chord) {
  editingMapping_ = chord;
  changed();
}

void ProfilePage::editChordActionFromMenu(const MouseMapping& chord) {
  selectedChordID_ = chord.id;
  editChordAction(chord);
}

void ProfilePage::deleteMapping(const MouseMapping& chord) {
  store_.deleteRule(chord.id, profile_.id);
  if (selectedChordID_ && *selectedChordID_ == chord.id) {
    selectedChordID_.reset();
    changed();
  }
}

void ProfilePage::openNewChordPicker() {
  if (presentChordPicker) presentChordPicker(ChordPickerKind::newChord, std::nullopt);
}

bool ProfilePage::deleteChord(const std::set<Uuid>& ids) {
  EditResult result = store_.deleteCombinationRules(ids, profile_.id);
  if (result) {
    selectedChordID_.reset();
    changed();
  }
  return result;
}

void ProfilePage::applyChordPreset(ChordPreset preset) {
  std::vector<MouseTrigger> triggers;
  for (const MouseMapping& m : storedProfile().mappings()) triggers.push_back(m.trigger);
  if (chord_preset::conflictingTriggers(preset, triggers).empty()) {
    if (store_.saveCombinationRules(chord_preset::combinationRules(preset), profile_.id)) return;
  }
  presetConflictName_ = localizedString(chord_preset::titleKey(preset));
  showingPresetConflict_ = true;
  changed();
}

ChordPickerSheetSession::Contents ProfilePage::chordPickerContents(ChordPickerKind kind) const {
  ChordPickerSheetSession::Contents c;
  c.availableButtons = chordPickerButtons();
  c.buttonNameKeys = specialKeys();
  c.offersHorizontalWheel = device_.hasHorizontalWheel.value_or(false);
  const std::optional<MouseMapping> edited = kind == ChordPickerKind::editTrigger ? editingChordTrigger_ : std::nullopt;
  for (const MouseMapping& m : chordMappings()) {
    if (edited && m.id == edited->id) continue;
    c.existingTriggers.push_back(m.trigger);
  }
  c.initialMapping = edited;
  return c;
}

ChordPickerSaveRefusal ProfilePage::saveNewChord(const MouseMapping& mapping) {
  // Nothing is stored yet: the mapping editor opens on the new chord for its action.
  editingMapping_ = mapping;
  changed();
  return std::nullopt;
}

ChordPickerSaveRefusal ProfilePage::saveChordTrigger(const MouseMapping& mapping) {
  return chordPickerRefusal(store_.saveCombinationRules({CombinationRule{mapping}}, profile_.id));
}

// ----- shared values -----

std::string buttonDefaultText(int64_t button, const std::optional<MappingAction>& defaultAction) {
  if (defaultAction && defaultAction->is<MappingAction::NoAction>()) return localizedString("button.default.none");
  std::string key;
  switch (button) {
    case 1: key = "button.default.primary"; break;
    case 2: key = "button.default.secondary"; break;
    case 3: key = "button.default.middle"; break;
    case 4: key = MouseQuickActions::titleKey(MouseQuickActions::Item::back); break;
    case 5: key = MouseQuickActions::titleKey(MouseQuickActions::Item::forward); break;
    case 31:
    case 32: key = "button.default.horizontalScroll"; break;
    default: key = "button.default.none"; break;
  }
  return localizedString(key, "Default");
}

std::string extendedControlTitle(const RegisteredPhysicalControl& control) {
  auto tilt = control.wheelTiltDirection();
  if (!tilt) return control.displayName;
  const std::string key = *tilt == WheelTiltDirection::left ? "control.wheelTiltLeft" : "control.wheelTiltRight";
  for (auto [language, raw] : EnumTraits<AppLanguage>::table) {
    if (localizedString(key, language) == control.displayName) return localizedString(key);
  }
  return control.displayName;
}

std::optional<std::string> mouseGestureSummary(const MouseGestureDraft& draft) {
  std::vector<std::string> keys = draft.summaryTitleKeys();
  if (keys.empty()) return std::nullopt;
  std::string joined;
  for (const std::string& key : keys) {
    if (!joined.empty()) joined += "/";
    joined += localizedString(key);
  }
  return localizedString("action.kind.gesture") + "-" + joined;
}

std::string chordTriggerTitle(const MouseTrigger& t, const ButtonNameKeys& keys) {
  if (auto title = chordTitle(t.sourceButton, t.modifiers, t.chordButton, t.pressKind, t.requiresLongPress, keys, false)) {
    return *title;
  }
  std::string title = mouseButtonTitle(t.sourceButton, keys);
  const std::string dot = " \u00B7 ";
  const std::string plus = " + ";
  if (t.requiresLongPress) return title + dot + localizedString("chords.press.long");
  switch (t.pressKind) {
    case ButtonPressKind::single: return title;
    case ButtonPressKind::doubleClick: return title + dot + localizedString("chords.press.double");
    case ButtonPressKind::tripleClick: return title + dot + localizedString("chords.press.triple");
    case ButtonPressKind::longPress: return title + dot + localizedString("chords.press.long");
    case ButtonPressKind::dragAny: return title + plus + localizedString("chords.drag.any");
    case ButtonPressKind::dragLeft: return title + plus + localizedString("chords.drag.left");
    case ButtonPressKind::dragRight: return title + plus + localizedString("chords.drag.right");
    case ButtonPressKind::dragUp: return title + plus + localizedString("chords.drag.up");
    case ButtonPressKind::dragDown: return title + plus + localizedString("chords.drag.down");
  }
  return title;
}

std::vector<std::string> compactModifierNames(ModifierSet modifiers) {
  std::vector<std::string> names;
  auto all = ModifierSet::allCases();
  const auto& segments = settings::TriggerModifierPicker::segments();  // the same order, with the texts
  for (size_t i = 0; i < all.size(); ++i) {
    if (!modifiers.contains(all[i].first)) continue;
    const std::string symbol(all[i].second);
    const std::string text = localizedString(segments[i].labelKey, AppLanguages::current());
    const auto word = settings::compactModifierWord(symbol, text);
    if (!word) {
      names.push_back(text);
      continue;
    }
    names.push_back(word->empty() ? symbol : symbol + " " + *word);
  }
  return names;
}

ModifierLabelLayout modifierLabelLayout(ModifierSet modifiers,
                                        const std::function<double(const std::string&, double)>& width) {
  const std::vector<std::string> names = compactModifierNames(modifiers);
  if (names.empty()) return {"", 12};
  for (double size : {12.0, 11.0, 10.0, 9.0}) {
    std::vector<std::string> lines;
    std::string current;
    for (const std::string& name : names) {
      if (current.empty()) {
        current = name;
        continue;
      }
      std::string candidate = current + "  " + name;
      if (width(candidate, size) > 68) {
        lines.push_back(current);
        current = name;
      } else {
        current = candidate;
      }
    }
    lines.push_back(current);
    if (lines.size() <= 2 || size == 9.0) {
      std::string text;
      for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
      return {text, size};
    }
  }
  return {"", 12};
}

double mappingTableTriggerTextWidth(ModifierSet modifiers) { return modifiers.isEmpty() ? 208 + 8 + 68 : 208; }

double mappingTableTriggerFontSize(const std::string& title, ModifierSet modifiers,
                                   const std::function<double(const std::string&, double)>& width) {
  const double room = mappingTableTriggerTextWidth(modifiers);
  for (double size : {12.0, 11.0}) {
    if (width(title, size) <= room) return size;
  }
  return 10;
}

std::string chordFunctionTitle(const MouseMapping& mapping, std::optional<ModifierWheelPresetKind> presetKind) {
  std::optional<ModifierWheelPresetKind> preset = presetKind ? presetKind : mapping.wheelModifierPreset;
  if (preset) {
    if (auto title = scrollActionTitleKey(mapping, preset)) return *title;
  }
  return mouseMappingActionTitle(mapping);
}

std::optional<std::string> ProfilePage::contentLocaleIdentifier(const std::optional<std::string>& languageMode) {
  return languageMode ? AppLanguages::chosenLocale(*languageMode) : std::nullopt;
}

}  // namespace corvane
