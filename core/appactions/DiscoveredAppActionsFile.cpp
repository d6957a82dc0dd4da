#include "core/appactions/DiscoveredAppActionsFile.h"

#include <cmath>

namespace corvane {

DiscoveredAppActionsLoadOutcome DiscoveredAppActionsLoadOutcome::missing() { return {}; }

DiscoveredAppActionsLoadOutcome DiscoveredAppActionsLoadOutcome::readFailed(std::string reason) {
  DiscoveredAppActionsLoadOutcome o;
  o.status = Status::unusable;
  o.problem = std::move(reason);
  return o;
}

DiscoveredAppActionsLoadOutcome DiscoveredAppActionsLoadOutcome::fromContents(std::string_view contents) {
  DiscoveredAppActionsLibrary library;
  try {
    library = DiscoveredAppActionsFile::decode(contents);
  } catch (const DecodingError& e) {
    return readFailed(e.codingPath().empty() ? e.description() : e.codingPath() + ": " + e.description());
  }
  if (library.schemaVersion != DiscoveredAppActionsLibrary::currentSchemaVersion) {
    return readFailed("unsupported schema version " + std::to_string(library.schemaVersion));
  }
  DiscoveredAppActionsLoadOutcome o;
  o.status = Status::loaded;
  o.library = std::move(library);
  return o;
}

std::string DiscoveredAppActionsFile::encode(const DiscoveredAppActionsLibrary& library) {
  try {
    return escapeSlashes(dumpFile(library.toJson()));
  } catch (const Json::exception& e) {
    // Text that is not UTF-8 cannot be written as JSON.
    throw EncodingError(e.what());
  }
}

DiscoveredAppActionsLibrary DiscoveredAppActionsFile::decode(std::string_view contents) {
  Json json;
  try {
    json = parseJson(contents);
  } catch (const Json::exception& e) {
    // parseJson reports malformed text; the parser's other refusals (a number that overflows)
    // are just as much a corrupt file.
    throw DecodingError(DecodingError::Kind::dataCorrupted, "", std::string("The given data was not valid JSON. ") + e.what());
  }
  return decodeJson<DiscoveredAppActionsLibrary>(json);
}

std::optional<std::string> DiscoveredAppActionsFile::keptAsideFileName(
    std::string_view fileName, Date now, const std::function<bool(const std::string&)>& isTaken) {
  const size_t dot = fileName.rfind('.');
  const bool hasExtension = dot != std::string_view::npos && dot > 0;
  const std::string stem(hasExtension ? fileName.substr(0, dot) : fileName);
  const std::string extension(hasExtension ? fileName.substr(dot) : std::string_view());
  const double seconds = now.secondsSinceReferenceDate;
  // A clock far outside the calendar still gets a name; the counter keeps it unique.
  const std::string stamp =
      std::isfinite(seconds) && seconds > -6.4e10 && seconds < 2.6e11 ? now.utcStamp() + "Z" : "unknown-time";
  const std::string base = stem + ".unreadable-" + stamp;
  constexpr int kAttempts = 10000;
  for (int n = 1; n <= kAttempts; ++n) {
    std::string candidate = base + (n == 1 ? std::string() : "-" + std::to_string(n)) + extension;
    if (!isTaken(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace corvane
