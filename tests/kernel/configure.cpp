// Writes the configuration file of a kernel test's program: a first start's document with the
// case's mappings in the global profile, encoded as the program stores it.
//   kernel_configure <scenario> <file>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/config/CorvaneConfiguration.h"
#include "core/config/ModifierWheelPresets.h"
#include "core/config/TrackpadMapping.h"
#include "core/foundation/Json.h"

namespace {

using namespace corvane;

MouseMapping mapping(MouseTrigger trigger, MappingAction action) {
  MouseMapping m;
  m.id = Uuid::random();
  m.trigger = std::move(trigger);
  m.action = std::move(action);
  return m;
}

MappingAction shortcut(uint16_t keyCode, ModifierSet modifiers, const char* title) {
  return MappingAction::keyboardShortcut(ShortcutSpec(keyCode, modifiers, title));
}

// Mac key codes: 21 is the 4 key, 11 the B key, 8 the C key, 0 the A key, 55 the left ⌘ key.
MappingAction commandShift4() { return shortcut(21, ModifierSet::command | ModifierSet::shift, "⇧⌘4"); }
MappingAction commandB() { return shortcut(11, ModifierSet::command, "⌘B"); }

bool apply(const std::string& scenario, Profile& p) {
  ScrollExperienceSettings plain;
  plain.smoothness = WheelSmoothness::off;
  if (scenario == "mappings") {
    // The side button: ⌘⇧4; with ⌘ held on a keyboard: ⌘B. The middle button: ⌘B. The extra
    // button: a sequence that runs on after it (A, three seconds, B), which Escape ends.
    p.buttonRules.push_back(ButtonRule{mapping(MouseTrigger(4, {}, std::nullopt, ButtonPressKind::single), commandShift4())});
    p.buttonRules.push_back(ButtonRule{mapping(MouseTrigger(3, {}, std::nullopt, ButtonPressKind::single), commandB())});
    p.buttonRules.push_back(ButtonRule{mapping(
        MouseTrigger(5, {}, std::nullopt, ButtonPressKind::single),
        MappingAction::actionSequence({ActionSequenceStep::key(ShortcutSpec(0, ModifierSet(), "A")),
                                       ActionSequenceStep::wait(3),
                                       ActionSequenceStep::key(ShortcutSpec(11, ModifierSet(), "B"))}))});
    p.combinationRules.push_back(CombinationRule{mapping(MouseTrigger(4, ModifierSet::command), commandB())});
    // The extra button with ⌘ held on a keyboard: a sequence that holds ⌘ itself across a wait
    // (⌘ down, A, four seconds, ⌘ up).
    p.combinationRules.push_back(CombinationRule{mapping(
        MouseTrigger(5, ModifierSet::command),
        MappingAction::actionSequence({ActionSequenceStep::keyEvent(ActionSequenceKeyEvent::make(55, true, ModifierSet::command, "⌘")),
                                       ActionSequenceStep::key(ShortcutSpec(0, ModifierSet(), "A")),
                                       ActionSequenceStep::wait(4),
                                       ActionSequenceStep::keyEvent(ActionSequenceKeyEvent::make(55, false, ModifierSet(), "⌘"))}))});
    // Buttons 7 and 8 (of the tests' own mouse): clicks of button 16, the last of the mouse
    // range, and of button 17, the first above it.
    p.buttonRules.push_back(ButtonRule{mapping(MouseTrigger(7, {}, std::nullopt, ButtonPressKind::single),
                                               MappingAction::mouse(MouseOutputAction::button16Click))});
    p.buttonRules.push_back(ButtonRule{mapping(MouseTrigger(8, {}, std::nullopt, ButtonPressKind::single),
                                               MappingAction::mouse(MouseOutputAction::button17Click))});
    // Buttons 9 and 10 (of the tests' own mouse): the Back and Forward system controls.
    p.buttonRules.push_back(ButtonRule{mapping(MouseTrigger(9, {}, std::nullopt, ButtonPressKind::single),
                                               MappingAction::systemControl(SystemControlAction::back))});
    p.buttonRules.push_back(ButtonRule{mapping(MouseTrigger(10, {}, std::nullopt, ButtonPressKind::single),
                                               MappingAction::systemControl(SystemControlAction::forward))});
    // Button 6 (of the tests' own mouse): a sequence that holds ⌘ across a wait (⌘ down, eight
    // seconds, ⌘ up), for a click of button 17 to make the posting device again under it.
    p.buttonRules.push_back(ButtonRule{mapping(
        MouseTrigger(6, {}, std::nullopt, ButtonPressKind::single),
        MappingAction::actionSequence({ActionSequenceStep::keyEvent(ActionSequenceKeyEvent::make(55, true, ModifierSet::command, "⌘")),
                                       ActionSequenceStep::wait(8),
                                       ActionSequenceStep::keyEvent(ActionSequenceKeyEvent::make(55, false, ModifierSet(), "⌘"))}))});
    p.scrollExperienceSettings = plain;
    return true;
  }
  if (scenario == "gestures") {
    // The middle button held, then the right one: ⌘B. The side button dragged to the left: ⌘C.
    // Button 7 (of the tests' own mouse): a middle click, held while the button is. Smooth
    // scrolling as shipped.
    p.buttonRules.push_back(ButtonRule{mapping(MouseTrigger(7, {}, std::nullopt, ButtonPressKind::single),
                                               MappingAction::mouse(MouseOutputAction::middleClick))});
    p.combinationRules.push_back(CombinationRule{mapping(MouseTrigger(3, {}, 2), commandB())});
    p.combinationRules.push_back(CombinationRule{mapping(MouseTrigger(4, {}, std::nullopt, ButtonPressKind::dragLeft),
                                                         shortcut(8, ModifierSet::command, "⌘C"))});
    // The extra button: a middle click that holds while the button is held (and drags).
    p.buttonRules.push_back(ButtonRule{mapping(
        MouseTrigger(5, {}, std::nullopt, ButtonPressKind::single),
        MappingAction::mouseClick(MouseClickSpec::make(MouseOutputAction::middleClick, MouseClickMethod::hold, {})))});
    // Buttons 6 and 8 (of the tests' own mouse): a double click and a long press, ⌘C each.
    p.combinationRules.push_back(CombinationRule{mapping(MouseTrigger(6, {}, std::nullopt, ButtonPressKind::doubleClick),
                                                         shortcut(8, ModifierSet::command, "⌘C"))});
    p.combinationRules.push_back(CombinationRule{mapping(MouseTrigger(8, {}, std::nullopt, ButtonPressKind::longPress),
                                                         shortcut(8, ModifierSet::command, "⌘C"))});
    // The extra button with ⌃ held on a keyboard, pressed long: ⌥L (37 is the L key). A short
    // press with ⌃ is given back as a click of the button.
    p.combinationRules.push_back(CombinationRule{mapping(
        MouseTrigger(5, ModifierSet::control, std::nullopt, ButtonPressKind::longPress), shortcut(37, ModifierSet::option, "⌥L"))});
    return true;
  }
  if (scenario == "windows") {
    // The middle button: the window drag; with ⌃ held on a keyboard: the window resize.
    p.buttonRules.push_back(ButtonRule{mapping(MouseTrigger(3, {}, std::nullopt, ButtonPressKind::single),
                                               MappingAction::windowDrag())});
    p.combinationRules.push_back(CombinationRule{mapping(
        MouseTrigger(3, ModifierSet::control, std::nullopt, ButtonPressKind::single), MappingAction::windowResize())});
    return true;
  }
  if (scenario == "trackpad") {  // ⌥ and two fingers swiped right anywhere
    p.trackpadMappings.push_back(TrackpadMapping(
        Uuid::random(), TrackpadTrigger{TrackpadGesture::swipeRight, TrackpadRegion::anywhere, ModifierSet::option},
        commandB(), true));
    // The HID++ mouse's gesture button (17): a step up its DPI list; its thumb wheel (31) mapped,
    // so the program wants the wheel's native reporting.
    p.buttonRules.push_back(ButtonRule{mapping(MouseTrigger(17, {}, std::nullopt, ButtonPressKind::single),
                                               MappingAction::deviceControl(DeviceControlAction::increaseDPI))});
    p.buttonRules.push_back(ButtonRule{mapping(MouseTrigger(31, {}, std::nullopt, ButtonPressKind::single), commandB())});
    return true;
  }
  if (scenario == "modifiers") {
    // The first start's wheel presets (zoom on ⌘, the precise scroll on ⌥ and the rest), and:
    // the middle button held, then the right one, with ⌃ held on a keyboard: ⌥Z (6 is the Z
    // key); without it: ⌘B. The extra button pressed long with ⌃ held: ⌥L.
    p.combinationRules.push_back(
        CombinationRule{mapping(MouseTrigger(3, ModifierSet::control, 2), shortcut(6, ModifierSet::option, "⌥Z"))});
    p.combinationRules.push_back(CombinationRule{mapping(MouseTrigger(3, {}, 2), commandB())});
    p.combinationRules.push_back(CombinationRule{mapping(
        MouseTrigger(5, ModifierSet::control, std::nullopt, ButtonPressKind::longPress), shortcut(37, ModifierSet::option, "⌥L"))});
    return true;
  }
  if (scenario == "held-zoom") {
    // The wheel's zoom preset on the side button held, in place of the first start's on ⌘.
    std::erase_if(p.combinationRules, [](const CombinationRule& r) {
      return r.mapping.wheelModifierPreset == ModifierWheelPresetKind::zoom;
    });
    const auto held = ModifierWheelPresetTrigger::heldMouseButton(4);
    for (auto& m : ModifierWheelPresetRules::makeMappings(
             ModifierWheelPresetKind::zoom, held,
             ModifierWheelPresetState::make(held, 1.0, false, VariableWheelSpeedMode::accelerated), true))
      p.combinationRules.push_back(CombinationRule{std::move(m)});
    return true;
  }
  return scenario == "shipped";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: kernel_configure mappings|gestures|trackpad|modifiers|held-zoom|windows|shipped <file>\n", stderr);
    return 2;
  }
  auto configuration = CorvaneConfiguration::newUserConfiguration();
  if (std::string(argv[1]) == "trackpad") {
    // The HID++ mouse (kernel_hidpp_mouse's ids and serial number), its wheel kept in free spin
    // with SmartShift at 30.
    DeviceIdentity mouse;
    mouse.vendorID = 0x046D;
    mouse.productID = 0xB0FE;
    mouse.serialNumber = "d2:4e:1c:0a:7f:30";
    mouse.transport = "Bluetooth";
    mouse.productName = "Kernel Test HID++ Mouse";
    mouse.hardwareWheelSettings = HardwareWheelSettings::make(HardwareWheelModePreference::freeSpin, true, 30, true);
    configuration.devices.push_back(mouse);
  }
  for (auto& profile : configuration.profiles) {
    if (profile.applicationBundleID) continue;
    if (!apply(argv[1], profile)) {
      std::fprintf(stderr, "kernel_configure: unknown scenario %s\n", argv[1]);
      return 2;
    }
  }
  const std::filesystem::path file = argv[2];
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << dumpFile(configuration.toJson());
  return out ? 0 : 1;
}
