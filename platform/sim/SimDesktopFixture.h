#pragma once
// Builds a simulated desktop from a JSON fixture (the format is in tests/platform/fixtures/README.md):
//
//   {"displays": [{"id": 1, "desktops": 2}],
//    "applications": [{"pid": 501, "bundleIdentifier": "…", "name": "…", "windows": [ … ]}]}
//
// Frames are [x, y, width, height] in the top-left space; inside a window they are relative to
// the window's top-left corner. Attribute values: strings, booleans, integers and doubles as
// themselves, arrays of them, {"url": "…"}, {"point": [x, y]}, {"size": [w, h]},
// {"rect": [x, y, w, h]}. A malformed fixture throws DecodingError with the path of the key.

#include <filesystem>

#include <nlohmann/json_fwd.hpp>

#include "platform/sim/SimDesktop.h"

namespace corvane::sim {

void loadDesktopFixture(SimDesktop& desktop, const nlohmann::json& fixture);
// Reads and loads a fixture file; throws DecodingError (malformed) or std::runtime_error
// (unreadable).
void loadDesktopFixtureFile(SimDesktop& desktop, const std::filesystem::path& file);

}  // namespace corvane::sim
