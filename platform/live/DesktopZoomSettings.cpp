#include "platform/live/DesktopZoomSettings.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

namespace corvane::live {

// Named, not anonymous: the unity build joins this file with others that have helpers of these
// names.
namespace desktop_zoom {

using State = platform::DesktopZoomShortcutState;

std::string lowercased(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A key combination, its modifiers by one spelling.
struct Combination {
  std::set<std::string> modifiers;
  std::string key;
  bool operator==(const Combination&) const = default;
};

// The keys the program presses: Super+Alt with = (zoom in) or - (zoom out).
Combination pressed(const std::string& key) { return {{"alt", "super"}, key}; }

std::string modifierName(const std::string& name) {
  const std::string lower = lowercased(name);
  if (lower == "super" || lower == "mod4" || lower == "meta") return "super";
  if (lower == "primary" || lower == "control" || lower == "ctrl" || lower == "ctl") return "ctrl";
  if (lower == "alt" || lower == "mod1") return "alt";
  if (lower == "shift") return "shift";
  return lower;
}

// A GTK accelerator: "<Alt><Super>equal".
std::optional<Combination> gtkAccelerator(const std::string& text) {
  Combination c;
  size_t at = 0;
  while (at < text.size() && text[at] == '<') {
    const size_t close = text.find('>', at);
    if (close == std::string::npos) return std::nullopt;
    c.modifiers.insert(modifierName(text.substr(at + 1, close - at - 1)));
    at = close + 1;
  }
  c.key = lowercased(text.substr(at));
  if (c.key == "equal") c.key = "=";
  if (c.key == "minus") c.key = "-";
  if (c.key.empty()) return std::nullopt;
  return c;
}

// The single-quoted strings of a printed GVariant ("['<Alt><Super>equal']", "@as []", "'x'").
std::vector<std::string> quotedStrings(const std::string& text) {
  std::vector<std::string> out;
  for (size_t at = text.find('\''); at != std::string::npos;) {
    const size_t close = text.find('\'', at + 1);
    if (close == std::string::npos) break;
    out.push_back(text.substr(at + 1, close - at - 1));
    at = text.find('\'', close + 1);
  }
  return out;
}

// A Qt key sequence as KDE stores it: "Meta+Alt+=", "Meta++".
std::optional<Combination> qtSequence(const std::string& text) {
  if (text.empty() || lowercased(text) == "none") return std::nullopt;
  Combination c;
  std::string rest = text;
  // The key is what follows the last separating "+", itself "+" when the text ends "++".
  if (rest.size() >= 2 && rest.ends_with("++")) {
    c.key = "+";
    rest.resize(rest.size() - 2);
  } else if (const size_t plus = rest.rfind('+'); plus != std::string::npos) {
    c.key = lowercased(rest.substr(plus + 1));
    rest.resize(plus);
  } else {
    c.key = lowercased(rest);
    rest.clear();
  }
  for (size_t at = 0; !rest.empty() && at <= rest.size();) {
    const size_t plus = rest.find('+', at);
    c.modifiers.insert(modifierName(rest.substr(at, plus == std::string::npos ? std::string::npos : plus - at)));
    if (plus == std::string::npos) break;
    at = plus + 1;
  }
  if (c.key.empty()) return std::nullopt;
  return c;
}

// Bound to the combination the program presses.
template <class Parse>
bool binds(const std::vector<std::string>& entries, const Combination& wanted, Parse parse) {
  return std::any_of(entries.begin(), entries.end(), [&](const std::string& entry) {
    const auto c = parse(entry);
    return c && *c == wanted;
  });
}

// The shortcuts of a kglobalshortcutsrc entry: "active,default,friendly name", the active ones
// separated by tabs.
std::vector<std::string> activeKdeShortcuts(const std::string& entry) {
  std::vector<std::string> out;
  // A "," key would be written as the sequence's last character before the separator; such a
  // zoom key is no concern here.
  const std::string active = entry.substr(0, entry.find(','));
  for (size_t at = 0; at <= active.size();) {
    const size_t tab = active.find('\t', at);
    out.push_back(trimmed(active.substr(at, tab == std::string::npos ? std::string::npos : tab - at)));
    if (tab == std::string::npos) break;
    at = tab + 1;
  }
  return out;
}

}  // namespace desktop_zoom

namespace dz = desktop_zoom;

ZoomDesktop zoomDesktop(const std::optional<std::string>& currentDesktop) {
  if (!currentDesktop) return ZoomDesktop::other;
  const std::string& list = *currentDesktop;
  for (size_t at = 0; at <= list.size();) {
    const size_t colon = list.find(':', at);
    const std::string name = dz::lowercased(list.substr(at, colon == std::string::npos ? std::string::npos : colon - at));
    if (name == "gnome") return ZoomDesktop::gnome;
    if (name == "kde") return ZoomDesktop::kde;
    if (colon == std::string::npos) break;
    at = colon + 1;
  }
  return ZoomDesktop::other;
}

platform::DesktopZoomShortcutState gnomeZoomShortcutState(const std::optional<std::string>& zoomIn,
                                                          const std::optional<std::string>& zoomOut) {
  if (!zoomIn || !zoomOut) return dz::State::unknown;
  const bool in = dz::binds(dz::quotedStrings(*zoomIn), dz::pressed("="), dz::gtkAccelerator);
  const bool out = dz::binds(dz::quotedStrings(*zoomOut), dz::pressed("-"), dz::gtkAccelerator);
  return in && out ? dz::State::on : dz::State::off;
}

platform::DesktopZoomShortcutState kdeZoomShortcutState(const std::optional<std::string>& effectEnabled,
                                                        const std::optional<std::string>& zoomIn,
                                                        const std::optional<std::string>& zoomOut) {
  if (effectEnabled && dz::lowercased(dz::trimmed(*effectEnabled)) == "false") return dz::State::off;
  // Entries the shortcut daemon never wrote say nothing.
  if (!zoomIn || !zoomOut || dz::trimmed(*zoomIn).empty() || dz::trimmed(*zoomOut).empty()) return dz::State::unknown;
  const bool in = dz::binds(dz::activeKdeShortcuts(dz::trimmed(*zoomIn)), dz::pressed("="), dz::qtSequence);
  const bool out = dz::binds(dz::activeKdeShortcuts(dz::trimmed(*zoomOut)), dz::pressed("-"), dz::qtSequence);
  return in && out ? dz::State::on : dz::State::off;
}

LiveDesktopZoomSettings::LiveDesktopZoomSettings(platform::ChildProcesses& processes, const Environment& environment)
    : processes_(processes), desktop_(zoomDesktop(environment("XDG_CURRENT_DESKTOP"))) {}

std::optional<std::string> LiveDesktopZoomSettings::read(const std::string& program,
                                                         const std::vector<std::string>& arguments) {
  const auto outcome = processes_.run({program, arguments, true});
  if (!outcome.succeeded()) return std::nullopt;
  return outcome.standardOutput;
}

std::optional<std::string> LiveDesktopZoomSettings::readKdeConfig(const std::string& file, const std::string& group,
                                                                  const std::string& key) {
  const std::vector<std::string> arguments{"--file", file, "--group", group, "--key", key};
  if (auto value = read("kreadconfig6", arguments)) return value;
  return read("kreadconfig5", arguments);
}

platform::DesktopZoomShortcutState LiveDesktopZoomSettings::zoomShortcuts() {
  switch (desktop_) {
    case ZoomDesktop::gnome: {
      const std::string schema = "org.gnome.settings-daemon.plugins.media-keys";
      return gnomeZoomShortcutState(read("gsettings", {"get", schema, "magnifier-zoom-in"}),
                                    read("gsettings", {"get", schema, "magnifier-zoom-out"}));
    }
    case ZoomDesktop::kde:
      return kdeZoomShortcutState(readKdeConfig("kwinrc", "Plugins", "zoomEnabled"),
                                  readKdeConfig("kglobalshortcutsrc", "kwin", "view_zoom_in"),
                                  readKdeConfig("kglobalshortcutsrc", "kwin", "view_zoom_out"));
    case ZoomDesktop::other:
      break;
  }
  return dz::State::unknown;
}

bool LiveDesktopZoomSettings::openZoomSettings() {
  switch (desktop_) {
    case ZoomDesktop::gnome:
      return processes_.launch({"gnome-control-center", {"universal-access"}, false}).launched;
    case ZoomDesktop::kde:
      return processes_.launch({"systemsettings", {"kcm_kwin_effects"}, false}).launched;
    case ZoomDesktop::other:
      break;
  }
  return false;
}

}  // namespace corvane::live
