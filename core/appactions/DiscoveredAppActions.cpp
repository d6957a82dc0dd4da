#include "core/appactions/DiscoveredAppActions.h"

#include <cmath>

#include "core/foundation/MenuText.h"

namespace corvane {
namespace {

// A date outside the four-digit years has no form that a reader accepts; refuse it rather than
// write a file that cannot be read back.
std::string iso8601Stamp(Date date) {
  const double s = date.secondsSinceReferenceDate;
  if (std::isfinite(s) && s > -6.4e10 && s < 2.6e11) {
    std::string stamp = date.iso8601();
    if (Date::parseIso8601(stamp)) return stamp;
  }
  throw EncodingError("Unable to encode the date of the last scan as ISO 8601.");
}

}  // namespace

std::optional<std::string> menuGroupingKey(const std::vector<std::string>& menuPath, const std::string& name) {
  std::string key;
  bool first = true;
  auto add = [&](const std::string& component) {
    std::string n = menutext::normalizedComponent(component);
    if (n.empty()) return false;
    if (!first) key += '\x1F';
    key += n;
    first = false;
    return true;
  };
  for (const auto& component : menuPath) {
    if (!add(component)) return std::nullopt;
  }
  if (!add(name)) return std::nullopt;
  return key;
}

std::optional<std::string> DiscoveredAppAction::exactGroupingKey() const {
  if (source == DiscoveredAppActionSource::manual) return std::nullopt;
  return menuGroupingKey(menuPath, name);
}

DiscoveredAppAction DiscoveredAppAction::fromJson(const JsonIn& in) {
  DiscoveredAppAction a;
  a.id = in.required<std::string>("id");
  a.name = in.required<std::string>("name");
  a.menuPath = in.required<std::vector<std::string>>("menuPath");
  a.shortcut = in.required<ShortcutSpec>("shortcut");
  a.source = in.required<DiscoveredAppActionSource>("source");
  return a;
}

Json DiscoveredAppAction::toJson() const {
  Json o = Json::object();
  o["id"] = id;
  o["name"] = name;
  o["menuPath"] = corvane::toJson(menuPath);
  o["shortcut"] = shortcut.toJson();
  o["source"] = corvane::toJson(source);
  return o;
}

DiscoveredApplicationActions DiscoveredApplicationActions::fromJson(const JsonIn& in) {
  DiscoveredApplicationActions a;
  a.id = in.required<std::string>("id");
  a.name = in.required<std::string>("name");
  a.bundleIdentifier = in.required<std::string>("bundleIdentifier");
  a.path = in.required<std::string>("path");
  a.version = in.optional<std::string>("version");
  a.categoryID = in.required<std::string>("categoryID");
  if (auto stamp = in.optional<std::string>("lastScannedAt")) {
    a.lastScannedAt = Date::parseIso8601(*stamp);
    if (!a.lastScannedAt) {
      in["lastScannedAt"].fail(DecodingError::Kind::dataCorrupted, "Expected date string to be ISO8601-formatted.");
    }
  }
  a.actions = in.required<std::vector<DiscoveredAppAction>>("actions");
  return a;
}

Json DiscoveredApplicationActions::toJson() const {
  Json o = Json::object();
  o["id"] = id;
  o["name"] = name;
  o["bundleIdentifier"] = bundleIdentifier;
  o["path"] = path;
  putOptional(o, "version", version);
  o["categoryID"] = categoryID;
  if (lastScannedAt) {
    o["lastScannedAt"] = iso8601Stamp(*lastScannedAt);
  }
  o["actions"] = corvane::toJson(actions);
  return o;
}

DiscoveredAppActionsLibrary DiscoveredAppActionsLibrary::fromJson(const JsonIn& in) {
  DiscoveredAppActionsLibrary l;
  l.schemaVersion = in.required<int64_t>("schemaVersion");
  l.applications = in.required<std::vector<DiscoveredApplicationActions>>("applications");
  return l;
}

Json DiscoveredAppActionsLibrary::toJson() const {
  Json o = Json::object();
  o["schemaVersion"] = schemaVersion;
  o["applications"] = corvane::toJson(applications);
  return o;
}

}  // namespace corvane
