#pragma once
// The document a new user starts with: a global profile holding the four modifier wheel presets
// on the vertical wheel, and nothing else.

#include "core/config/CorvaneConfiguration.h"

namespace corvane {

// Fresh random ids for the profile and its mappings on every call.
CorvaneConfiguration makeNewUserConfiguration();

}  // namespace corvane
