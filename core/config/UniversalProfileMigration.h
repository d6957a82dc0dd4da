#pragma once
// The fold of an older document's device-bound profiles into universal profiles: one global
// profile and at most one profile per application, valid for every mouse.

#include "core/config/CorvaneConfiguration.h"

namespace corvane {

// The migrated document; the input is unchanged. Idempotent, never fails.
CorvaneConfiguration migrateToUniversalProfiles(const CorvaneConfiguration& configuration);

}  // namespace corvane
