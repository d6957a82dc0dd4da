#include <gtest/gtest.h>

#include <fstream>

#include "app/editor/ClickPanelModel.h"
#include "app/editor/MappingEditorFrame.h"
#include "app/editor/MappingEditorModel.h"
#include "app/pages/WheelSettingsPage.h"
#include "core/devices/HardwareWheelTransition.h"
#include "core/foundation/Localization.h"
#include "core/titles/ActionTitles.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/app/pages/PagesTestSupport.h"

namespace corvane::pages_test {
namespace {

using pages::ThumbWheelCalibrationStep;
using pages::WheelSettingsPage;
using settings::WheelSpeedSelection;
using D = WheelInputDirection;

MouseMapping wheelMapping(uint64_t id, int64_t code, MappingAction action) {
  MouseMapping m;
  m.id = Uuid::fromCounter(id);
  m.trigger = MouseTrigger(code, ModifierSet{});
  m.action = std::move(action);
  return m;
}

class WheelPageTest : public PagesTest {
 protected:
  std::unique_ptr<WheelSettingsPage> page(const Uuid& profile, const DeviceIdentity& device) {
    return std::make_unique<WheelSettingsPage>(*store_, monitor_, stored(profile), device);
  }
  void setWheel(const std::string& id, const PhysicalWheelSettings& s) {
    auto c = store_->configuration();
    for (auto& d : c.devices) {
      if (d.id() == id) d.physicalWheelSettings = s;
    }
    store_->save(c);
  }
};

// What each kind of mouse shows: the ratchet entry, the calibration button and the cards.
TEST_F(WheelPageTest, ShownControlsPerDevice) {
  DeviceIdentity calibrated = hidppMouse();
  calibrated.serialNumber = "MX2";
  calibrated.thumbWheelDirectionCalibration = ThumbWheelDirectionCalibration::rawLeftIsPhysicalLeft;
  const auto receiver = receiverDevices();
  start({plainMouse(), hidppMouse(), calibrated, receiver[0], receiver[1]});
  monitor_.statuses[hidppMouse().id()] = readyWheel();
  monitor_.statuses[calibrated.id()] = readyWheel(HardwareWheelMode::freeSpin, false);
  monitor_.statuses[receiver[0].id()] = HardwareWheelStatus::checking();
  monitor_.statuses[receiver[1].id()] = HardwareWheelStatus::unsupported();
  using B = WheelSettingsPage::CalibrationButton;
  struct Row {
    DeviceIdentity device;
    bool ratchet;
    B calibration;
    size_t directions;
  };
  for (const Row& r : {Row{plainMouse(), false, B::none, 2}, Row{hidppMouse(), true, B::start, 4},
                       Row{calibrated, true, B::recalibrate, 4}, Row{receiver[0], false, B::start, 4},
                       Row{receiver[1], false, B::none, 2}}) {
    auto p = page(kGlobalID, r.device);
    const auto inputs = p->panelInputs();
    EXPECT_EQ(inputs.hasRatchetContent, r.ratchet) << r.device.id();
    EXPECT_TRUE(inputs.isEditable);
    EXPECT_FALSE(inputs.isApplicationProfile);
    EXPECT_EQ(p->calibrationButton(), r.calibration) << r.device.id();
    EXPECT_EQ(p->listedDirections().size(), r.directions) << r.device.id();
    EXPECT_EQ(p->card(D::horizontalLeft).isAvailable, r.directions == 4) << r.device.id();
  }
  // A receiver's second device seen turning a thumb wheel gets the horizontal cards and the
  // calibration button.
  monitor_.observedHorizontal.insert(receiver[1].id());
  EXPECT_EQ(page(kGlobalID, receiver[1])->calibrationButton(), B::start);
  EXPECT_EQ(page(kGlobalID, receiver[1])->listedDirections().size(), 4u);
}

TEST_F(WheelPageTest, SpeedSelectionFromUnifiedSpeedAndMultipliers) {
  start({plainMouse()});
  auto p = page(kGlobalID, plainMouse());
  EXPECT_EQ(p->speedSelection(), WheelSpeedSelection::preset(WheelScrollSpeed::system));
  PhysicalWheelSettings s;
  s.vertical.speedMultiplier = 1.0000005;
  setWheel(plainMouse().id(), s);
  EXPECT_EQ(p->speedSelection(), WheelSpeedSelection::preset(WheelScrollSpeed::system));
  s.horizontal.speedMultiplier = 1.2;
  setWheel(plainMouse().id(), s);
  EXPECT_EQ(p->speedSelection(), WheelSpeedSelection::legacy());
  const auto before = store_->configuration();
  auto inputs = p->panelInputs();
  inputs.speed.write(WheelSpeedSelection::legacy());
  inputs.speed.write(WheelSpeedSelection::advanced());
  EXPECT_EQ(store_->configuration(), before);
  inputs.speed.write(WheelSpeedSelection::preset(WheelScrollSpeed::fast));
  EXPECT_EQ(p->speedSelection(), WheelSpeedSelection::preset(WheelScrollSpeed::fast));
  // The advanced speeds write both multipliers, the store clamping them.
  p->speedMultiplier(false).write(3.0);
  EXPECT_EQ(p->speedMultiplier(false).value(), 2.0);
}

TEST_F(WheelPageTest, LegacyReversalDescriptionUntilADirectionIsChosen) {
  start({plainMouse()});
  auto p = page(kGlobalID, plainMouse());
  EXPECT_EQ(p->legacyReversalDescription(), std::nullopt);
  PhysicalWheelSettings s;
  s.vertical.isReversed = true;
  setWheel(plainMouse().id(), s);
  ModifierWheelPresetState horizontal = store_->modifierWheelPresetState(ModifierWheelPresetKind::horizontal, kGlobalID);
  horizontal.trigger = ModifierWheelPresetTrigger::modifier(ModifierSet::shift);
  horizontal.isReversed = true;
  ASSERT_TRUE(store_->applyModifierWheelPreset(horizontal, ModifierWheelPresetKind::horizontal, kGlobalID));
  EXPECT_EQ(p->reversalMode(), WheelReversalMode::verticalOnly);
  EXPECT_EQ(p->legacyReversalDescription(),
            "These reversal settings predate the unified wheel direction:\nReverse direction: Vertical only\n"
            "Horizontal scroll: Reversed\nZoom: Off");
  p->panelInputs().reversal.write(WheelReversalMode::all);
  EXPECT_EQ(p->reversalMode(), WheelReversalMode::all);
  EXPECT_EQ(p->legacyReversalDescription(), std::nullopt);
}

TEST_F(WheelPageTest, AnApplicationProfileWithoutItsOwnWheelSettings) {
  start({plainMouse()});
  auto p = page(kAppID, plainMouse());
  EXPECT_FALSE(p->isCustom());
  auto inputs = p->panelInputs();
  EXPECT_FALSE(inputs.isEditable);
  EXPECT_TRUE(inputs.isApplicationProfile);
  EXPECT_EQ(p->presetProfileID(), kGlobalID);
  const auto before = store_->configuration();
  inputs.smoothness.write(WheelSmoothness::high);
  inputs.simulateTrackpad.write(true);
  inputs.automaticPrecision.write(true);
  EXPECT_EQ(store_->configuration(), before);
  // Its own settings: on stores an enabled override, off keeps it disabled; the global profile's
  // switch writes nothing.
  inputs.applicationOverride.write(true);
  ASSERT_TRUE(stored(kAppID).applicationScrollOverride);
  EXPECT_TRUE(stored(kAppID).applicationScrollOverride->isEnabled);
  p->panelInputs().smoothness.write(WheelSmoothness::high);
  EXPECT_EQ(p->effectiveScrollExperience().smoothness, WheelSmoothness::high);
  p->panelInputs().applicationOverride.write(false);
  ASSERT_TRUE(stored(kAppID).applicationScrollOverride);
  EXPECT_FALSE(stored(kAppID).applicationScrollOverride->isEnabled);
  const auto unchanged = store_->configuration();
  page(kGlobalID, plainMouse())->panelInputs().applicationOverride.write(false);
  EXPECT_EQ(store_->configuration(), unchanged);
  // Not custom again: the menu shows the global presets, and a choice goes to the application
  // profile itself.
  EXPECT_EQ(p->presetProfileID(), kGlobalID);
  p->panelInputs().modifierSelection(ModifierWheelPresetKind::zoom).write(
      ModifierWheelPresetTrigger::modifier(ModifierSet::option));
  EXPECT_EQ(store_->modifierWheelPresetState(ModifierWheelPresetKind::zoom, kAppID).trigger,
            ModifierWheelPresetTrigger::modifier(ModifierSet::option));
}

TEST_F(WheelPageTest, ModifierMenuOffersTheDevicesHeldButtons) {
  start({plainMouse(), hidppMouse()});
  auto titles = [](const auto& options) {
    std::vector<std::string> out;
    for (const auto& o : options) out.push_back(*o.title);
    return out;
  };
  EXPECT_EQ(titles(page(kGlobalID, plainMouse())->modifierOptions(ModifierWheelPresetKind::zoom)),
            (std::vector<std::string>{"None", "No Modifier", "\u2318 Super", "\u21E7 Shift", "\u2325 Alt",
                                      "\u2303 Ctrl", "fn"}));
  const auto options = page(kGlobalID, hidppMouse())->modifierOptions(ModifierWheelPresetKind::zoom);
  ASSERT_EQ(options.size(), 9u);
  EXPECT_EQ(options[6].inlineImage, "globe");
  EXPECT_EQ(options[7].inlineImage, "arrowshape.backward.fill");
  EXPECT_EQ(*options[8].title, "Forward Button");
}

// A modifier's name is capitalised word by word: each word's first letter upper case and the
// rest lower case, whatever case the table writes it in.
TEST_F(WheelPageTest, ModifierNamesAreCapitalisedWordByWord) {
  start({plainMouse()});
  sim::TemporaryFolder folder;
  std::filesystem::create_directories(folder.path() / "en.lproj");
  std::ofstream(folder.path() / "en.lproj" / "Localizable.json")
      << R"({"wheel.modifier.command": "SUPER key", "wheel.modifier.shift": "sHIFT",)"
      << R"( "wheel.modifier.option": "alt GR", "wheel.modifier.control": "ÉTAT")"
      << R"(, "wheel.modifier.function": "FN KEY"})";
  ScopedLocalization tables(titles_test::languageSource("en"), folder.path());
  const auto options = page(kGlobalID, plainMouse())->modifierOptions(ModifierWheelPresetKind::zoom);
  ASSERT_EQ(options.size(), 7u);
  EXPECT_EQ(*options[2].title, "\u2318 Super Key");
  EXPECT_EQ(*options[3].title, "\u21E7 Shift");
  EXPECT_EQ(*options[4].title, "\u2325 Alt Gr");
  EXPECT_EQ(*options[5].title, "\u2303 \u00C9tat");
  EXPECT_EQ(*options[6].title, "FN KEY") << "the function key's name is shown as it is";
}

TEST_F(WheelPageTest, TheRatchetControlFollowsDevicesSeenReady) {
  start({hidppMouse()});
  const std::string id = hidppMouse().id();
  auto p = page(kGlobalID, hidppMouse());
  // `verified`: the device has been seen ready since it was last unsupported or disconnected.
  struct Step {
    std::optional<HardwareWheelStatus> status;
    bool verified;
    bool shown;
  };
  for (const Step& s : std::vector<Step>{{std::nullopt, false, false},
                                         {HardwareWheelStatus::checking(), false, false},
                                         {readyWheel(), true, true},
                                         {HardwareWheelStatus::requestTimedOut(), true, true},
                                         {HardwareWheelStatus::checking(), true, true},
                                         {HardwareWheelStatus::disconnected(), false, false},
                                         {HardwareWheelStatus::readFailed(), false, false},
                                         {readyWheel(), true, true},
                                         {std::nullopt, true, false},
                                         {HardwareWheelStatus::unsupported(), false, false}}) {
    if (s.status) monitor_.statuses[id] = *s.status; else monitor_.statuses.erase(id);
    p->monitorChanged();
    EXPECT_EQ(p->showsRatchetControl(), s.shown);
    EXPECT_EQ(HardwareWheelTransitionPlanner::canShowControls(s.status, s.verified), s.shown);
  }
  p->ratchetCommit()({HardwareWheelModePreference::freeSpin, false, 20, true});
  EXPECT_EQ(storedDevice(id).hardwareWheelSettings->preferredMode, HardwareWheelModePreference::freeSpin);
  EXPECT_EQ(monitor_.calls, std::vector<std::string>{"reconcile 0"});
}

TEST_F(WheelPageTest, DirectionCardsOfAPlainMouse) {
  PhysicalWheelSettings reversed;
  reversed.vertical.isReversed = true;
  DeviceIdentity plain = plainMouse();
  plain.physicalWheelSettings = reversed;
  const ShortcutSpec copy(8, ModifierSet::command, "C");
  start({plain}, {wheelMapping(1, 102, MappingAction::keyboardShortcut(copy))});
  auto p = page(kGlobalID, plainMouse());
  EXPECT_EQ(p->listedDirections(), (std::vector<D>{D::verticalUp, D::verticalDown}));
  EXPECT_EQ(p->calibrationButton(), WheelSettingsPage::CalibrationButton::none);
  const AssignmentCard up = p->card(D::verticalUp);
  EXPECT_EQ(up.badge, "arrow.up");
  EXPECT_EQ(up.title, "Wheel Up");
  EXPECT_EQ(up.subtitle, "Scroll Down");
  EXPECT_EQ(up.subtitleColor, ProfilePaletteRole::accent);
  EXPECT_FALSE(up.showsRestore);
  const AssignmentCard down = p->card(D::verticalDown);
  EXPECT_EQ(down.shortcut, copy);
  EXPECT_TRUE(down.showsRestore);
  EXPECT_EQ(down.subtitleColor, ProfilePaletteRole::accent);
  const AssignmentCard left = p->card(D::horizontalLeft);
  EXPECT_FALSE(left.isAvailable);
  EXPECT_EQ(left.unavailableMessage, "Not detected");
  p->edit(D::horizontalLeft);
  EXPECT_FALSE(p->editingMapping());
  // A new mapping for an unmapped direction scrolls that way; dismissing changes nothing.
  p->edit(D::verticalUp);
  auto request = p->editorRequest();
  ASSERT_TRUE(request);
  EXPECT_TRUE(request->request.isNewMapping);
  EXPECT_EQ(request->request.original->action, MappingAction::scroll(ScrollDirection::up));
  EXPECT_EQ(request->request.availableButtons, std::vector<int64_t>{101});
  EXPECT_EQ(request->request.buttonNameKeys.size(), 2u);
  EXPECT_FALSE(request->request.restoreDefault);
  EXPECT_TRUE(request->request.editsWheelDirection);
  EXPECT_FALSE(request->request.thumbWheelDraft);
  EXPECT_FALSE(request->request.saveThumbWheelPresets);
  p->editorDismissed();
  EXPECT_FALSE(p->editorRequest());
  p->restoreDefault(D::verticalDown);
  EXPECT_FALSE(p->existingMapping(D::verticalDown));
  // The first horizontal event of the device makes the thumb-wheel cards available.
  monitor_.lastEvent = PagesWheelEvent{plainMouse().id(), D::horizontalRight};
  EXPECT_TRUE(p->isDirectionAvailable(D::horizontalLeft));
  EXPECT_EQ(p->listedDirections().size(), 4u);
}

// A direction's editor names the mouse's buttons among its click outputs by the device's own
// keys (the wheel's keys name only the input).
TEST_F(WheelPageTest, TheEditorsClickOutputsAreNamedByTheDevicesKeys) {
  DeviceIdentity mouse = hidppMouse();
  mouse.buttonUsages = {1, 2, 3, 4, 5, 6};
  mouse.specialButtonKeys = std::map<int64_t, std::string>{{6, "button.gesture"}};
  start({mouse});
  auto p = page(kGlobalID, mouse);
  p->edit(D::verticalUp);
  const auto request = p->editorRequest();
  ASSERT_TRUE(request);
  const editor::MappingEditorModel editor(editor::mappingEditorInputs(request->request), {});
  const auto& names = editor.inputs().outputButtonNameKeys;
  ASSERT_TRUE(names);
  EXPECT_EQ(editor::click_panel::buttonTitle(MouseOutputAction::button6Click, *names), "Gesture Button");
  EXPECT_EQ(editor::click_panel::buttonTitle(MouseOutputAction::button4Click, *names), "Back Button");
  EXPECT_EQ(request->request.buttonNameKeys.at(101), "wheel.direction.verticalUp") << "the input keeps its name";
}

// A direction card's shortcut that equals one of the system's hot keys is named after that key,
// as on the buttons tab; any other shortcut keeps its plain title.
TEST_F(WheelPageTest, DirectionCardNamesTheSystemKeyItsShortcutEquals) {
  monitor_.hotKeys.set(187, platform::SymbolicHotKeyValue{0xFFFF, 49, 0x100000});
  const ShortcutSpec spotlight(49, ModifierSet::command, "\u2318Space");
  const ShortcutSpec copy(8, ModifierSet::command, "C");
  start({plainMouse()}, {wheelMapping(1, 101, MappingAction::keyboardShortcut(spotlight)),
                         wheelMapping(2, 102, MappingAction::keyboardShortcut(copy))});
  auto p = page(kGlobalID, plainMouse());
  const AssignmentCard up = p->card(D::verticalUp);
  EXPECT_EQ(up.shortcut, spotlight);
  EXPECT_EQ(up.shortcutTitle, "\u2318 Super + " + localizedString("systemControl.spotlight"));
  EXPECT_EQ(up.shortcutGlyphTitle, "\u2318 " + localizedString("systemControl.spotlight"));
  const AssignmentCard down = p->card(D::verticalDown);
  EXPECT_EQ(down.shortcut, copy);
  EXPECT_EQ(down.shortcutTitle, shortcutDisplayTitle(copy));
}

TEST_F(WheelPageTest, ThumbWheelCardsCountTheThumbWheelCodes) {
  start({hidppMouse()}, {wheelMapping(7, 103, MappingAction::scroll(ScrollDirection::left))});
  auto p = page(kGlobalID, hidppMouse());
  ASSERT_TRUE(p->existingMapping(D::horizontalLeft));
  EXPECT_TRUE(p->card(D::horizontalLeft).showsRestore);
  EXPECT_EQ(p->card(D::horizontalLeft).title, "Thumb Up");
  monitor_.active = D::horizontalLeft;
  monitor_.lastEvent = PagesWheelEvent{hidppMouse().id(), D::horizontalLeft};
  EXPECT_TRUE(p->card(D::horizontalLeft).isActive);
  p->edit(D::horizontalLeft);
  auto request = p->editorRequest();
  ASSERT_TRUE(request && request->request.thumbWheelDraft && request->request.saveThumbWheelPresets);
  EXPECT_EQ(request->request.original->trigger.sourceButton, 31);
  p->restoreDefault(D::horizontalLeft);
  EXPECT_FALSE(p->existingMapping(D::horizontalLeft));
  // The editor's preset save stores both directions in the page's profile.
  ThumbWheelPresetDraft presets = *request->request.thumbWheelDraft;
  presets.apply(ThumbWheelQuickPreset::volume);
  ASSERT_TRUE(request->request.saveThumbWheelPresets(presets, std::nullopt));
  EXPECT_EQ(p->thumbWheelPresets().selectedPreset(), ThumbWheelQuickPreset::volume);
}

TEST_F(WheelPageTest, CalibrationStoresWhichRawDirectionIsPhysicalLeft) {
  start({hidppMouse(), plainMouse()});
  const std::string id = hidppMouse().id();
  auto p = page(kGlobalID, hidppMouse());
  EXPECT_EQ(p->calibrationButton(), WheelSettingsPage::CalibrationButton::start);
  auto observe = [&, sequence = uint64_t(0)](std::string device, D raw) mutable {
    p->handleCalibrationObservation(ThumbWheelCalibrationObservationValue{device, raw, ++sequence});
  };
  observe(id, D::horizontalRight);  // not started: ignored
  p->startCalibration();
  EXPECT_EQ(monitor_.calibrating, id);
  EXPECT_EQ(p->calibrationMessage(),
            "Corvane learns which way your thumb wheel turns.\nTurn the thumb wheel up (towards the back of the mouse).");
  observe(plainMouse().id(), D::horizontalLeft);
  observe(id, D::verticalUp);
  EXPECT_EQ(p->thumbWheelCalibrationStep(), ThumbWheelCalibrationStep::physicalLeft);
  observe(id, D::horizontalRight);  // the physical left reported as right
  EXPECT_EQ(p->thumbWheelCalibrationStep(), ThumbWheelCalibrationStep::physicalRight);
  observe(id, D::horizontalRight);  // the same way again: ignored
  EXPECT_TRUE(p->showingThumbWheelCalibration());
  observe(id, D::horizontalLeft);
  EXPECT_FALSE(p->showingThumbWheelCalibration());
  EXPECT_FALSE(monitor_.calibrating);
  EXPECT_EQ(storedDevice(id).thumbWheelDirectionCalibration, ThumbWheelDirectionCalibration::rawRightIsPhysicalLeft);
  EXPECT_EQ(p->calibrationButton(), WheelSettingsPage::CalibrationButton::recalibrate);

  // Recalibrating replaces the value only on completion; the alert's cancel and leaving the page
  // both release the model's target.
  p->startCalibration();
  observe(id, D::horizontalLeft);
  p->setCalibrationPresented(false);
  EXPECT_FALSE(monitor_.calibrating);
  EXPECT_EQ(storedDevice(id).thumbWheelDirectionCalibration, ThumbWheelDirectionCalibration::rawRightIsPhysicalLeft);
  p->startCalibration();
  EXPECT_EQ(p->thumbWheelCalibrationStep(), ThumbWheelCalibrationStep::physicalLeft);
  p.reset();
  EXPECT_FALSE(monitor_.calibrating);

  // Either raw direction of the turn to the left is stored as the calibration made from it.
  p = page(kGlobalID, hidppMouse());
  for (D left : {D::horizontalLeft, D::horizontalRight}) {
    SCOPED_TRACE(std::string(rawValue(left)));
    p->startCalibration();
    observe(id, left);
    observe(id, oppositeHorizontal(left));
    EXPECT_EQ(storedDevice(id).thumbWheelDirectionCalibration,
              thumb_wheel_calibration::calibrationForPhysicalLeftRawDirection(left));
  }
}

// The recalibrate button's hover hint shows the page's bubble; the start button has none.
TEST_F(WheelPageTest, TheCalibrationHintShowsOnlyOverTheRecalibrateButton) {
  DeviceIdentity calibrated = hidppMouse();
  calibrated.thumbWheelDirectionCalibration = ThumbWheelDirectionCalibration::rawLeftIsPhysicalLeft;
  start({calibrated, plainMouse()});
  auto p = page(kGlobalID, calibrated);
  EXPECT_FALSE(p->showsCalibrationHint());
  p->setCalibrationHintVisible(true);
  EXPECT_TRUE(p->showsCalibrationHint());
  p->setCalibrationHintVisible(false);
  EXPECT_FALSE(p->showsCalibrationHint());
  // A visibility left over from a button that is gone (no thumb wheel) shows nothing.
  auto plain = page(kGlobalID, plainMouse());
  plain->setCalibrationHintVisible(true);
  EXPECT_FALSE(plain->showsCalibrationHint());
  // Centred on the button, 24 points above its top edge.
  EXPECT_EQ(WheelSettingsPage::calibrationHintCentre(Rect(700, 16, 20, 20)), (Point{710, -8}));
}

}  // namespace
}  // namespace corvane::pages_test
