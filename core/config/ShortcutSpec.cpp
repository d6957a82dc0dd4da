#include "core/config/ShortcutSpec.h"

namespace corvane {

namespace {

struct KeyInfo {
  SystemDefinedShortcutKey key;
  std::string_view display;
  std::string_view symbol;
};

// In declaration order; the keyboard-backlight glyphs carry U+FE0E so they render as text.
constexpr std::array<KeyInfo, 22> kKeyInfo{{
    {SystemDefinedShortcutKey::volumeUp, "\U0001F50A", "speaker.wave.3.fill"},
    {SystemDefinedShortcutKey::volumeDown, "\U0001F509", "speaker.wave.1.fill"},
    {SystemDefinedShortcutKey::brightnessUp, "\u263C\u2191", "sun.max.fill"},
    {SystemDefinedShortcutKey::brightnessDown, "\u263C\u2193", "sun.min.fill"},
    {SystemDefinedShortcutKey::mute, "\U0001F507", "speaker.slash.fill"},
    {SystemDefinedShortcutKey::launchpad, "\u25A6", "rectangle.grid.3x2.fill"},
    {SystemDefinedShortcutKey::eject, "\u23CF", "eject.fill"},
    {SystemDefinedShortcutKey::videoMirroring, "\u25A3", "rectangle.on.rectangle"},
    {SystemDefinedShortcutKey::playPause, "\u23EF", "playpause.fill"},
    {SystemDefinedShortcutKey::nextTrack, "\u23ED", "forward.end.fill"},
    {SystemDefinedShortcutKey::previousTrack, "\u23EE", "backward.end.fill"},
    {SystemDefinedShortcutKey::fastForward, "\u23ED", "forward.fill"},
    {SystemDefinedShortcutKey::rewind, "\u23EE", "backward.fill"},
    {SystemDefinedShortcutKey::keyboardBacklightUp, "\u2328\uFE0E\u263C\u2191", "keyboard"},
    {SystemDefinedShortcutKey::keyboardBacklightDown, "\u2328\uFE0E\u263C\u2193", "keyboard"},
    {SystemDefinedShortcutKey::keyboardBacklightToggle, "\u2328\uFE0E\u263C", "keyboard"},
    {SystemDefinedShortcutKey::missionControl, "\u25A6", "rectangle.3.group"},
    {SystemDefinedShortcutKey::launchpadFunctionKey, "\u25A6", "square.grid.3x2"},
    {SystemDefinedShortcutKey::siri, "\U0001F399", "mic"},
    {SystemDefinedShortcutKey::dictation, "\U0001F399", "mic"},
    {SystemDefinedShortcutKey::spotlight, "\u2315", "magnifyingglass"},
    {SystemDefinedShortcutKey::doNotDisturb, "\u263E", "moon"},
}};

const KeyInfo& info(SystemDefinedShortcutKey key) { return kKeyInfo[static_cast<size_t>(key)]; }

}  // namespace

std::string_view display(SystemDefinedShortcutKey key) { return info(key).display; }
std::string_view systemSymbolName(SystemDefinedShortcutKey key) { return info(key).symbol; }

SystemDefinedShortcutExecution execution(SystemDefinedShortcutKey key) {
  switch (key) {
    case SystemDefinedShortcutKey::volumeUp:
      return {SystemDefinedShortcutExecution::AdjustOutputVolume{SystemVolumeAdjustment::Direction::increase}};
    case SystemDefinedShortcutKey::volumeDown:
      return {SystemDefinedShortcutExecution::AdjustOutputVolume{SystemVolumeAdjustment::Direction::decrease}};
    default:
      return {SystemDefinedShortcutExecution::PostSystemEvent{}};
  }
}

ShortcutSpec ShortcutSpec::fromJson(const JsonIn& in) {
  ShortcutSpec s;
  s.keyCode = in.required<uint16_t>("keyCode");
  s.modifiers = in.required<ModifierSet>("modifiers");
  s.display = in.required<std::string>("display");
  s.systemDefinedKey = in.optional<SystemDefinedShortcutKey>("systemDefinedKey");
  return s;
}

Json ShortcutSpec::toJson() const {
  Json o = Json::object();
  o["keyCode"] = keyCode;
  o["modifiers"] = modifiers.toJson();
  o["display"] = display;
  putOptional(o, "systemDefinedKey", systemDefinedKey);
  return o;
}

}  // namespace corvane

size_t std::hash<corvane::ShortcutSpec>::operator()(const corvane::ShortcutSpec& s) const noexcept {
  size_t h = std::hash<uint16_t>{}(s.keyCode);
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(s.modifiers.rawValue);
  mix(std::hash<std::string>{}(s.display));
  if (s.systemDefinedKey) {
    mix(1);
    mix(static_cast<size_t>(corvane::rawValue(*s.systemDefinedKey)));
  } else {
    mix(0);
  }
  return h;
}
