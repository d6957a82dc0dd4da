#include <gtest/gtest.h>

#include "app/profile/ProfilePage.h"
#include "core/foundation/Localization.h"
#include "core/input/MouseQuickActions.h"
#include "core/titles/ActionTitles.h"
#include "tests/app/profile/ProfileTestSupport.h"

namespace corvane::profile_test {
namespace {

using K = ButtonPressKind;

RegisteredPhysicalControl standardControl(const DeviceIdentity& device, int64_t usage, std::vector<int64_t> aliases) {
  RegisteredPhysicalControl c;
  c.address.logicalDeviceID = LogicalDeviceID(device.id());
  c.address.controlID = PhysicalControlID::deviceBound(LogicalDeviceID(device.id()), PhysicalControlNamespace::hid,
                                                       "button." + std::to_string(usage));
  c.source = PhysicalControlRegistrationSource::standardHID;
  c.displayName = "Extra " + std::to_string(usage);
  c.control.descriptor.usage = usage;
  for (int64_t a : aliases) c.control.legacyAliases.push_back(LegacyControlAlias{a});
  return c;
}

std::vector<int64_t> cardButtons(const std::vector<AssignmentCard>& cards) {
  std::vector<int64_t> out;
  for (const auto& c : cards) out.push_back(c.button.value_or(-1));
  return out;
}

TEST_F(ProfilePageTest, CardsPerDeviceFixture) {
  start({});
  struct Case {
    const char* name;
    DeviceIdentity device;
    std::vector<int> extraControls;  // standard controls claiming these buttons
    std::vector<int64_t> cards;      // -1 marks an extended-control card
    std::vector<bool> available;
  };
  const std::vector<Case> cases{
      {"three buttons", mouse({1, 2, 3}), {}, {1, 2, 3, 4, 5}, {true, true, true, false, false}},
      {"five buttons", mouse({1, 2, 3, 4, 5}), {}, {1, 2, 3, 4, 5}, {true, true, true, true, true}},
      {"button 8 shown as a control", mouse({1, 2, 3, 4, 5, 8}), {8}, {1, 2, 3, 4, 5, -1},
       {true, true, true, true, true, true}},
      {"wheel ids never cards", mouse({1, 2, 3, 31, 32, 101}), {}, {1, 2, 3, 4, 5}, {true, true, true, false, false}},
  };
  for (const auto& c : cases) {
    model_.controls.clear();
    for (int b : c.extraControls) model_.controls[c.device.id()].push_back(standardControl(c.device, b, {b}));
    auto p = page(kGlobalID, c.device);
    auto cards = p->assignmentCards();
    EXPECT_EQ(cardButtons(cards), c.cards) << c.name;
    for (size_t i = 0; i < cards.size() && i < c.available.size(); ++i) {
      EXPECT_EQ(cards[i].isAvailable, c.available[i]) << c.name << " card " << i;
    }
  }
  // An unavailable card says so and editing it does nothing.
  auto p = page(kGlobalID, mouse({1, 2, 3}));
  auto cards = p->assignmentCards();
  EXPECT_EQ(cards[3].unavailableMessage, localizedString("mapping.featureNotDetected"));
  p->editButtonMapping(4);
  EXPECT_FALSE(p->editingMapping());
}

TEST_F(ProfilePageTest, GridMetricsFollowTheCardCount) {
  start({});
  struct Case {
    int buttons;   // reported usages beyond 1..5
    int controls;  // extended controls
    double cardHeight;
    int columns;
    double rowSpacing;
    double height;
    bool scrolls;
  };
  const std::vector<Case> cases{
      {0, 0, 56, 1, 8, 368, false},    // five cards: 5 × 56 + 4 × 8 + 56
      {0, 1, 66, 2, 16, 286, false},   // six: three rows of 66, 16 apart
      {3, 3, 66, 2, 16, 532, true},    // eleven: six rows
  };
  for (const auto& c : cases) {
    std::set<int64_t> usages{1, 2, 3, 4, 5};
    for (int i = 0; i < c.buttons; ++i) usages.insert(6 + i);
    DeviceIdentity d = mouse(usages);
    model_.controls.clear();
    for (int i = 0; i < c.controls; ++i) model_.controls[d.id()].push_back(standardControl(d, 20 + i, {}));
    auto m = page(kGlobalID, d)->gridMetrics();
    EXPECT_EQ(m.cardHeight, c.cardHeight);
    EXPECT_EQ(m.columns, c.columns);
    EXPECT_EQ(m.rowSpacing, c.rowSpacing);
    EXPECT_EQ(m.height, c.height);
    EXPECT_EQ(m.needsScrolling, c.scrolls);
  }
}

TEST_F(ProfilePageTest, CardSubtitlesColoursAndRestoreOffers) {
  ShortcutSpec copy(8, ModifierSet::command, "C");
  start({mapping(1, plain(2), MappingAction::keyboardShortcut(copy)),
         mapping(2, plain(3), MappingAction::keyboardShortcut(copy), false),
         mapping(3, plain(4), MappingAction::systemControl(SystemControlAction::back))});
  auto p = page(kGlobalID, mouse({1, 2, 3, 4, 5}));
  auto cards = p->assignmentCards(2);
  // Button 2: customised keyboard shortcut.
  EXPECT_EQ(cards[1].subtitle, mouseMappingActionTitle(mapping(1, plain(2), MappingAction::keyboardShortcut(copy))));
  EXPECT_EQ(cards[1].shortcut, copy);
  EXPECT_EQ(cards[1].subtitleColor, ProfilePaletteRole::accent);
  EXPECT_TRUE(cards[1].showsRestore);
  EXPECT_TRUE(cards[1].isActive);
  // Button 3: the same mapping disabled shows the default text, muted, without restore.
  EXPECT_EQ(cards[2].subtitle, localizedString("button.default.middle"));
  EXPECT_FALSE(cards[2].shortcut);
  EXPECT_EQ(cards[2].subtitleColor, ProfilePaletteRole::icon);
  EXPECT_FALSE(cards[2].showsRestore);
  EXPECT_FALSE(cards[2].isActive);
  // Button 4 holding exactly its default: the quick action's title, muted.
  EXPECT_EQ(cards[3].subtitle, localizedString(MouseQuickActions::titleKey(MouseQuickActions::Item::back)));
  EXPECT_FALSE(cards[3].showsRestore);
  // Default texts by number.
  EXPECT_EQ(buttonDefaultText(7, std::nullopt), localizedString("button.default.none"));
  EXPECT_EQ(buttonDefaultText(31, std::nullopt), localizedString("button.default.horizontalScroll"));
  EXPECT_EQ(buttonDefaultText(2, MappingAction::noAction()), localizedString("button.default.none"));
}

TEST_F(ProfilePageTest, ApplicationCardsShowTheMappingsInForceButEditTheirOwn) {
  start({mapping(1, plain(2), MappingAction::systemControl(SystemControlAction::missionControl))});
  auto p = page(kAppID, mouse({1, 2, 3}));
  auto cards = p->assignmentCards();
  EXPECT_TRUE(cards[1].showsRestore) << "the global mapping is in force for the application";
  p->editButtonMapping(2);
  ASSERT_TRUE(p->editingMapping());
  EXPECT_NE(p->editingMapping()->id, Uuid::fromCounter(1)) << "a new mapping of the shown profile";
  EXPECT_TRUE(p->mappingEditorRequest(*p->editingMapping()).isNewMapping);
}

// Editing a card opens the card's own press kind (the plain click), never another press kind of
// the same button; restoring the default then removes only that one.
TEST_F(ProfilePageTest, EditingACardOpensItsPlainClickAndRestoreLeavesOtherPressKinds) {
  MouseMapping doubleClick = mapping(11, MouseTrigger(2, {}, std::nullopt, K::doubleClick),
                                     MappingAction::systemControl(SystemControlAction::launchpad));
  start({doubleClick});
  auto p = page(kGlobalID, mouse({1, 2, 3}));
  p->editButtonMapping(2);
  ASSERT_TRUE(p->editingMapping());
  EXPECT_EQ(p->editingMapping()->trigger, plain(2));
  EXPECT_NE(p->editingMapping()->id, doubleClick.id);
  MappingEditorRequest request = p->mappingEditorRequest(*p->editingMapping());
  EXPECT_TRUE(request.isNewMapping);
  request.restoreDefault();
  auto mappings = stored(kGlobalID).mappings();
  ASSERT_EQ(mappings.size(), 1u);
  EXPECT_EQ(mappings[0].id, doubleClick.id);

  // With both press kinds stored, the plain click is opened, and restoring removes only it.
  MouseMapping plainClick = mapping(12, plain(2), MappingAction::systemControl(SystemControlAction::spotlight));
  start({doubleClick, plainClick});
  p = page(kGlobalID, mouse({1, 2, 3}));
  p->editButtonMapping(2);
  ASSERT_TRUE(p->editingMapping());
  EXPECT_EQ(p->editingMapping()->id, plainClick.id);
  p->mappingEditorRequest(*p->editingMapping()).restoreDefault();
  mappings = stored(kGlobalID).mappings();
  ASSERT_EQ(mappings.size(), 1u);
  EXPECT_EQ(mappings[0].id, doubleClick.id);
}

TEST_F(ProfilePageTest, PrimaryButtonIsProtected) {
  start({mapping(1, MouseTrigger(1, ModifierSet::command), MappingAction::noAction())});
  auto p = page(kGlobalID, mouse({1, 2, 3}));
  int changes = 0;
  p->onStateChange = [&] { ++changes; };
  p->editButtonMapping(1);
  EXPECT_TRUE(p->showingPrimaryButtonProtection());
  EXPECT_FALSE(p->editingMapping());
  EXPECT_EQ(changes, 1);
  p->dismissPrimaryButtonProtection();
  EXPECT_FALSE(p->showingPrimaryButtonProtection());
}

TEST_F(ProfilePageTest, PausedCoverDimmingAndResume) {
  start({}, {}, false);
  struct Case {
    Uuid profile;
    ProfilePageTab tab;
    bool covered;
  };
  for (const auto& c : std::vector<Case>{{kGlobalID, ProfilePageTab::buttons, false},
                                         {kAppID, ProfilePageTab::buttons, true},
                                         {kAppID, ProfilePageTab::wheel, true},
                                         {kAppID, ProfilePageTab::chords, true},
                                         {kAppID, ProfilePageTab::cursor, false},
                                         {kAppID, ProfilePageTab::trackpad, false}}) {
    EXPECT_EQ(page(c.profile, mouse({1, 2, 3}), c.tab)->showsPausedCover(), c.covered) << int(c.tab);
  }
  auto p = page(kAppID, mouse({1, 2, 3}), ProfilePageTab::wheel);
  EXPECT_EQ(p->pausedCoverTitle(),
            formatLocalized(localizedString("profile.applicationMappingsPaused.titleFormat"),
                            {TextArgument(localizedString("profile.applicationMappingsPaused.scope.wheel"))}));
  EXPECT_EQ(p->applicationProfileName(), std::nullopt) << "a paused profile is not named";
  EXPECT_EQ(p->contentOpacity(), 1.0);
  model_.enabled = false;
  EXPECT_EQ(p->contentOpacity(), 0.46);
  EXPECT_FALSE(p->isContentEnabled());
  // Resume acts on the selected application profile only.
  model_.selected = kGlobalID;
  p->resumeApplicationMappings();
  EXPECT_FALSE(stored(kAppID).isEnabled);
  model_.selected = kAppID;
  p->resumeApplicationMappings();
  EXPECT_TRUE(stored(kAppID).isEnabled);
}

TEST_F(ProfilePageTest, BlankApplicationNameFallsBackToTheBundleIdentifier) {
  start({});
  Profile p = stored(kAppID);
  p.applicationName = "  \n";
  ProfilePage pg(*store_, model_, p, mouse({1, 2, 3}), ProfilePageTab::buttons, host_.symbolicHotKeys());
  EXPECT_EQ(pg.applicationProfileName(), "com.example.writer");
}

TEST_F(ProfilePageTest, ChordRowsListOnlyWhatTheDeviceCanProduce) {
  MouseMapping horizontal = mapping(21, chord(3, 31), MappingAction::noAction());
  MouseMapping eight = mapping(22, chord(8, 2), MappingAction::noAction());
  MouseMapping basic = mapping(23, chord(2, 3), MappingAction::systemControl(SystemControlAction::launchpad));
  start({horizontal, eight, basic});
  auto plainMouse = page(kGlobalID, mouse({1, 2, 3}), ProfilePageTab::chords);
  auto rows = plainMouse->chordRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].mapping.id, basic.id);
  EXPECT_EQ(rows[0].index, 0);
  EXPECT_EQ(rows[0].indexText, "1");
  // Clear removes only the listed chords.
  std::set<Uuid> listed;
  for (const auto& r : rows) listed.insert(r.mapping.id);
  EXPECT_TRUE(plainMouse->deleteChord(listed));
  EXPECT_EQ(stored(kGlobalID).combinationMappings().size(), 2u);

  start({horizontal, eight, basic});
  auto rich = page(kGlobalID, mouse({1, 2, 3, 8}, true), ProfilePageTab::chords);
  EXPECT_EQ(rich->chordRows().size(), 3u);
  // The names always carry the wheel directions.
  auto keys = rich->chordButtonNameKeys();
  EXPECT_EQ(keys.at(31), "wheel.direction.horizontalLeft");
  EXPECT_EQ(keys.at(101), "wheel.direction.verticalUp");
}

TEST_F(ProfilePageTest, SelectionAndDeletion) {
  MouseMapping a = mapping(31, chord(2, 3));
  MouseMapping b = mapping(32, chord(3, 2));
  start({a, b});
  auto p = page(kGlobalID, mouse({1, 2, 3}), ProfilePageTab::chords);
  p->selectChord(a.id);
  p->deleteMapping(b);
  EXPECT_EQ(p->selectedChordID(), a.id);
  EXPECT_TRUE(p->chordRows()[0].isSelected);
  p->deleteMapping(a);
  EXPECT_FALSE(p->selectedChordID());
  EXPECT_TRUE(stored(kGlobalID).combinationMappings().empty());
}

// Presets are offered for the device's own buttons only; the cards' list always holds 4 and 5.
TEST_F(ProfilePageTest, PresetsNeedTheDevicesOwnButtons) {
  start({});
  auto enabledPresets = [&](const DeviceIdentity& d) {
    std::set<ChordPreset> out;
    for (const auto& item : page(kGlobalID, d, ProfilePageTab::chords)->chordPresetItems()) {
      if (item.isEnabled) out.insert(item.preset);
    }
    return out;
  };
  EXPECT_TRUE(enabledPresets(mouse({1, 2, 3})).empty());
  EXPECT_EQ(enabledPresets(mouse({1, 2, 3, 4})),
            (std::set<ChordPreset>{ChordPreset::missionControl, ChordPreset::showDesktop,
                                   ChordPreset::horizontalScrolling}));
  EXPECT_EQ(enabledPresets(mouse({1, 2, 3, 4, 5})).size(), 7u);
}

TEST_F(ProfilePageTest, PresetConflictStoresNothingAndNamesThePreset) {
  // A button rule of the profile (not only a chord) conflicts with the preset's trigger.
  start({mapping(41, MouseTrigger(4, {}, 2), MappingAction::noAction())});
  auto p = page(kGlobalID, mouse({1, 2, 3, 4, 5}), ProfilePageTab::chords);
  auto before = stored(kGlobalID);
  p->applyChordPreset(ChordPreset::showDesktop);
  EXPECT_TRUE(p->showingPresetConflict());
  EXPECT_EQ(stored(kGlobalID), before);
  EXPECT_EQ(p->presetConflictMessage(),
            formatLocalized(localizedString("chords.presetConflict.message"),
                            {TextArgument(localizedString(chord_preset::titleKey(ChordPreset::showDesktop)))}));
  // Without a conflict the preset is stored.
  start({});
  p = page(kGlobalID, mouse({1, 2, 3, 4, 5}), ProfilePageTab::chords);
  p->applyChordPreset(ChordPreset::volumeControl);
  EXPECT_FALSE(p->showingPresetConflict());
  EXPECT_FALSE(stored(kGlobalID).combinationMappings().empty());
}

// The picker offers the horizontal wheel directions only on a device that has that wheel, so a
// chord it makes is always listed (and cleared) on this device.
TEST_F(ProfilePageTest, ChordPickerOffersHorizontalWheelOnlyWhenTheDeviceHasIt) {
  start({});
  for (bool horizontal : {false, true}) {
    auto p = page(kGlobalID, mouse({1, 2, 3, 4}, horizontal), ProfilePageTab::chords);
    ChordPickerSheetSession session(p->chordPickerContents(ChordPickerKind::newChord));
    ChordPickerSheetState state(session);
    state.setFirstInput(ChordInput::button(4));
    bool offered = false;
    for (const auto& o : state.inputOptions(true)) offered |= o.input && o.input->number == 31;
    EXPECT_EQ(offered, horizontal);
    EXPECT_EQ(p->chordPickerButtons(), (std::vector<int64_t>{1, 2, 3, 4}));
  }
}

TEST_F(ProfilePageTest, TriggerPickerExcludesTheEditedChordAndKeepsItsId) {
  MouseMapping a = mapping(51, chord(2, 3), MappingAction::systemControl(SystemControlAction::launchpad));
  MouseMapping b = mapping(52, chord(3, 2));
  start({a, b});
  auto p = page(kGlobalID, mouse({1, 2, 3}), ProfilePageTab::chords);
  std::vector<std::pair<ChordPickerKind, std::optional<MouseMapping>>> presented;
  p->presentChordPicker = [&](ChordPickerKind k, const std::optional<MouseMapping>& m) { presented.emplace_back(k, m); };
  p->openChordPicker(a);
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_EQ(presented[0].first, ChordPickerKind::editTrigger);
  auto contents = p->chordPickerContents(ChordPickerKind::editTrigger);
  EXPECT_EQ(contents.existingTriggers, (std::vector<MouseTrigger>{b.trigger}));
  ChordPickerSheetSession session(contents);
  ChordPickerSheetState state(session);
  state.setModifiers(ModifierSet::shift);
  auto result = state.attemptSave();
  ASSERT_TRUE(result);
  EXPECT_EQ(p->saveChordTrigger(*result), std::nullopt);
  auto chords = stored(kGlobalID).combinationMappings();
  auto it = std::find_if(chords.begin(), chords.end(), [&](const MouseMapping& m) { return m.id == a.id; });
  ASSERT_NE(it, chords.end());
  EXPECT_EQ(it->trigger, MouseTrigger(2, ModifierSet::shift, 3));
  EXPECT_EQ(it->action, a.action);
}

// A trigger the store refuses keeps the picker open and says why.
TEST_F(ProfilePageTest, RefusedTriggerEditIsShownInThePicker) {
  MouseMapping a = mapping(61, chord(2, 3));
  start({a});
  auto p = page(kGlobalID, mouse({1, 2, 3}), ProfilePageTab::chords);
  p->openChordPicker(a);
  ChordPickerSheetSession session(p->chordPickerContents(ChordPickerKind::editTrigger));
  ChordPickerSheetState state(session);
  state.setModifiers(ModifierSet::shift);
  auto result = state.attemptSave();
  ASSERT_TRUE(result);
  // The store refuses the edit: the page's profile is gone meanwhile.
  store_->deleteApplicationProfile(kAppID);
  ProfilePage gone(*store_, model_, Profile::make(kAppID, "x", "X", true, {}), mouse({1, 2, 3}), ProfilePageTab::chords,
                   host_.symbolicHotKeys());
  auto refusal = gone.saveChordTrigger(*result);
  ASSERT_TRUE(refusal);
  state.showRefusal(*refusal);
  EXPECT_EQ(state.hintText(), "\u26A0 " + localizedString(*refusal));
  EXPECT_TRUE(state.hintIsWarning());
  state.setModifiers(ModifierSet::option);
  EXPECT_FALSE(state.refusal()) << "a change of the inputs clears the refusal";
}

TEST_F(ProfilePageTest, NewChordOpensTheEditorWithoutStoring) {
  start({});
  auto p = page(kGlobalID, mouse({1, 2, 3}), ProfilePageTab::chords);
  ChordPickerSheetSession session(p->chordPickerContents(ChordPickerKind::newChord));
  ChordPickerSheetState state(session);
  state.setSecondInput(ChordInput::button(3));
  auto made = state.attemptSave();
  ASSERT_TRUE(made);
  EXPECT_EQ(p->saveNewChord(*made), std::nullopt);
  ASSERT_TRUE(p->editingMapping());
  EXPECT_TRUE(stored(kGlobalID).combinationMappings().empty());
  auto request = p->mappingEditorRequest(*p->editingMapping());
  EXPECT_TRUE(request.isNewMapping);
  EXPECT_TRUE(request.save(*p->editingMapping()));
  EXPECT_EQ(stored(kGlobalID).combinationMappings().size(), 1u);
}

TEST_F(ProfilePageTest, ExtendedControlEditorKeepsIdAndFlagAndDropsOptions) {
  start({});
  DeviceIdentity d = mouse({1, 2, 3});
  RegisteredPhysicalControl control = standardControl(d, 9, {});
  model_.controls[d.id()] = {control};
  auto p = page(kGlobalID, d);
  auto request = p->extendedControlEditorRequest(control);
  EXPECT_FALSE(request.original);
  EXPECT_FALSE(request.supportsHeldInput);
  EXPECT_FALSE(request.supportsHardwareDPIActions);
  EXPECT_EQ(request.inputDisplayNameOverride,
            formatLocalized(localizedString("button.generic"), {TextArgument(int64_t(9))}));
  request.restoreDefault();  // nothing stored: nothing happens
  MouseMapping edited = mapping(0, plain(2), MappingAction::systemControl(SystemControlAction::launchpad));
  edited.displayBrightnessTarget = DisplayBrightnessTarget::allDisplays;
  edited.windowTransitionDuration = 0.3;
  ASSERT_TRUE(request.save(edited));
  auto stored1 = p->storedExtendedControlMapping(control);
  ASSERT_TRUE(stored1);
  EXPECT_TRUE(stored1->isEnabled);
  EXPECT_FALSE(stored1->displayBrightnessTarget);
  EXPECT_EQ(stored1->windowTransitionDuration, 0.3);
  // Edited again: the same id.
  auto again = p->extendedControlEditorRequest(control);
  ASSERT_TRUE(again.original);
  ASSERT_TRUE(again.save(edited));
  EXPECT_EQ(p->storedExtendedControlMapping(control)->id, stored1->id);
  auto cards = p->assignmentCards();
  EXPECT_TRUE(cards.back().showsRestore);
  EXPECT_EQ(cards.back().subtitleColor, ProfilePaletteRole::accent);
  p->restoreExtendedControlDefault(control);
  EXPECT_FALSE(p->storedExtendedControlMapping(control));
}

TEST_F(ProfilePageTest, HardwareDPIActionsOnlyWithAKnownState) {
  start({});
  DeviceIdentity d = mouse({1, 2, 3});
  auto p = page(kGlobalID, d);
  MouseMapping m = mapping(70, plain(2));
  EXPECT_FALSE(p->mappingEditorRequest(m).supportsHardwareDPIActions);
  model_.dpiDevices.insert(d.id());
  EXPECT_TRUE(p->mappingEditorRequest(m).supportsHardwareDPIActions);
}

TEST_F(ProfilePageTest, ModifierCellWrapsAndShrinks) {
  // Every character 6 points wide at 12 points, scaled with the size.
  auto width = [](const std::string& text, double size) {
    size_t characters = 0;
    for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
    return double(characters) * size / 2;
  };
  EXPECT_EQ(modifierLabelLayout(ModifierSet{}, width), (ModifierLabelLayout{"", 12}));
  // The names are the glyphs with the PC keyboard's words.
  EXPECT_EQ(compactModifierNames(ModifierSet{ModifierSet::command, ModifierSet::shift, ModifierSet::option,
                                             ModifierSet::control, ModifierSet::function}),
            (std::vector<std::string>{"\u2318 Super", "\u21E7 Shift", "\u2325 Alt", "\u2303 Ctrl", "fn"}));
  const ModifierSet optionFunction = ModifierSet::option.unionWith(ModifierSet::function);
  EXPECT_EQ(modifierLabelLayout(optionFunction, width), (ModifierLabelLayout{"\u2325 Alt  fn", 12}));
  const ModifierSet commandShift = ModifierSet::command.unionWith(ModifierSet::shift);
  EXPECT_EQ(modifierLabelLayout(commandShift, width), (ModifierLabelLayout{"\u2318 Super\n\u21E7 Shift", 12}));
  // A wide fn name forces lines; all five fit in two lines only at a smaller size.
  ModifierSet all;
  for (auto [m, glyph] : ModifierSet::allCases()) all.insert(m);
  auto wide = [](const std::string& text, double size) { return double(text.size()) * size; };
  auto layout = modifierLabelLayout(all, wide);
  EXPECT_EQ(layout.fontSize, 9);
  EXPECT_GE(std::count(layout.text.begin(), layout.text.end(), '\n'), 2);
}

// A trigger title is drawn at 12 points where it fits its room, else at 11 or 10 where that fits
// it whole, else at 10 (cut there); a trigger without modifiers has the empty modifier column too.
TEST_F(ProfilePageTest, TriggerTitleShrinksToFitItsCell) {
  // Every character 6 points wide at 12 points, scaled with the size.
  auto width = [](const std::string& text, double size) { return double(text.size()) * size / 2; };
  const ModifierSet command = ModifierSet::command;
  struct Case {
    size_t characters;
    ModifierSet modifiers;
    double size;
  };
  for (const Case& c : {Case{34, command, 12},    // 204 of 208
                        Case{36, command, 11},    // 216 at 12, 198 at 11
                        Case{40, command, 10},    // 220 at 11, 200 at 10
                        Case{60, command, 10},    // fits at no size: cut at 10
                        Case{47, ModifierSet{}, 12},  // 282 of 284 beside no modifiers
                        Case{50, ModifierSet{}, 11}}) {
    EXPECT_EQ(mappingTableTriggerFontSize(std::string(c.characters, 'x'), c.modifiers, width), c.size)
        << c.characters << " characters";
  }
}

// A plain shortcut that the system's own hot keys name (here Spotlight, hot key 187 on
// command-space) is titled as that key on the cards and the chord rows; others keep their text.
TEST_F(ProfilePageTest, ShortcutTitlesRecogniseTheSystemHotKeys) {
  host_.symbolicHotKeys().set(187, platform::SymbolicHotKeyValue{0xFFFF, 49, 0x100000});
  const ShortcutSpec spotlight(49, ModifierSet::command, "\u2318Space");
  const ShortcutSpec copy(8, ModifierSet::command, "\u2318C");
  const std::string spotlightTitle = "\u2318 Super + " + localizedString("systemControl.spotlight");
  start({mapping(1, plain(2), MappingAction::keyboardShortcut(spotlight)),
         mapping(2, plain(3), MappingAction::keyboardShortcut(copy)),
         mapping(3, chord(2, 3), MappingAction::keyboardShortcut(spotlight))});
  auto buttons = page(kGlobalID, mouse({1, 2, 3}));
  auto cards = buttons->assignmentCards();
  ASSERT_GE(cards.size(), 3u);
  ASSERT_EQ(cards[1].button, 2);
  EXPECT_EQ(cards[1].shortcutTitle, spotlightTitle);
  EXPECT_EQ(cards[2].shortcutTitle, localizedString("action.shortcut") + " \u2318 Super + C");
  EXPECT_EQ(cards[1].shortcutGlyphTitle, "\u2318 " + localizedString("systemControl.spotlight"));
  EXPECT_EQ(cards[2].shortcutGlyphTitle, localizedString("action.shortcut") + " \u2318C");
  auto chords = page(kGlobalID, mouse({1, 2, 3}), ProfilePageTab::chords);
  auto rows = chords->chordRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].shortcutTitle, spotlightTitle);
  EXPECT_EQ(rows[0].shortcutGlyphTitle, "\u2318 " + localizedString("systemControl.spotlight"));
  // No readable hot keys: the plain form.
  host_.symbolicHotKeys().setUnavailable(true);
  EXPECT_EQ(buttons->assignmentCards()[1].shortcutTitle, localizedString("action.shortcut") + " \u2318 Super + Space");
}

}  // namespace
}  // namespace corvane::profile_test
