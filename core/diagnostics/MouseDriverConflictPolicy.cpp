#include "core/diagnostics/MouseDriverConflictPolicy.h"

#include <set>
#include <string_view>

#include "core/foundation/Text.h"

namespace corvane::MouseDriverConflictPolicy {
namespace {

struct Candidate {
  std::string_view id;
  std::string_view name;
  std::vector<std::string_view> bundlePrefixes;  // lower case
  std::vector<std::string_view> processNames;    // lower case
};

const std::vector<Candidate>& table() {
  static const std::vector<Candidate> rows = {
      {"steermouse", "SteerMouse", {"jp.plentycom.app.steermouse", "jp.plentycom.boa.steermouse"},
       {"steermouse", "steermouse manager"}},
      {"bettermouse", "BetterMouse", {"com.quenby.bettermouse"}, {"bettermouse"}},
      {"kestrel", "Kestrel", {"com.ashgrove.kestrel"}, {"kestrel", "kestrel helper", "kestrelhelper"}},
      {"logitech-g-hub-agent", "Logitech G HUB Agent", {"com.logi.ghub.agent", "com.logitech.ghub.agent"},
       {"lghub_agent", "lghub_system_tray", "logitech g hub agent"}},
      {"logi-options-plus", "Logi Options+", {"com.logi.cp-dev-mgr", "com.logi.optionsplus"},
       {"logi options+", "logi options plus", "logi options+ agent", "logioptionsplus", "logioptionsplus_agent"}},
      {"logi-options", "Logi Options", {"com.logitech.manager"}, {"logi options", "logi options daemon", "logioptions"}},
      {"linear-mouse", "LinearMouse", {"com.tamsel.linearmouse"}, {"linearmouse"}},
      {"mos", "Mos", {"com.pellow.mos"}, {"mos"}},
      {"smooze", "Smooze", {"com.smooze"}, {"smooze"}},
      {"scroll-reverser", "Scroll Reverser", {"com.pilotmoon.scroll-reverser"}, {"scroll reverser", "scrollreverser"}},
      {"usb-overdrive", "USB Overdrive", {"com.usboverdrive"}, {"usb overdrive", "usboverdrive"}},
      {"bettertouchtool", "BetterTouchTool", {"com.wrenfield.bettertouchtool"},
       {"bettertouchtool", "bettertouchtoolhelper"}},
      {"karabiner-elements", "Karabiner-Elements", {"org.pqrs.karabiner-elements", "com.pqrs.karabiner-elements"},
       {"karabiner-elements", "karabiner_grabber", "karabiner_observer"}},
      {"sensible-side-buttons", "SensibleSideButtons", {"com.birchot.sensible-side-buttons"},
       {"sensible side buttons", "sensiblesidebuttons"}},
      {"controller-mate", "ControllerMate", {"com.orderedbytes.controllermate"}, {"controllermate", "controller mate"}},
      {"cursor-sense", "CursorSense", {"com.plentycom.cursorsense"}, {"cursorsense"}},
  };
  return rows;
}

std::string normalised(std::string_view s) { return text::lowercased(text::trimmed(s)); }

bool matches(const RunningApplication& app, const Candidate& row) {
  if (app.bundleIdentifier) {
    std::string key = normalised(*app.bundleIdentifier);
    if (!key.empty()) {
      for (std::string_view prefix : row.bundlePrefixes) {
        if (key == prefix) return true;
        if (key.size() > prefix.size() && key.compare(0, prefix.size(), prefix) == 0 && key[prefix.size()] == '.')
          return true;
      }
    }
  }
  for (const auto* name : {&app.localizedName, &app.executableName}) {
    if (!*name) continue;
    std::string n = normalised(**name);
    if (n.empty()) continue;
    for (std::string_view processName : row.processNames) {
      if (n == processName) return true;
    }
  }
  return false;
}

}  // namespace

std::vector<Conflict> conflicts(const std::vector<RunningApplication>& applications) {
  std::vector<Conflict> result;
  for (const Candidate& row : table()) {
    std::set<std::string> bundles;
    std::set<int32_t> pids;
    bool any = false;
    for (const RunningApplication& app : applications) {
      if (!matches(app, row)) continue;
      any = true;
      if (app.bundleIdentifier) bundles.insert(*app.bundleIdentifier);
      pids.insert(app.processIdentifier);
    }
    if (!any) continue;
    result.push_back(Conflict{std::string(row.id), std::string(row.name),
                              std::vector<std::string>(bundles.begin(), bundles.end()),
                              std::vector<int32_t>(pids.begin(), pids.end())});
  }
  return result;
}

}  // namespace corvane::MouseDriverConflictPolicy
