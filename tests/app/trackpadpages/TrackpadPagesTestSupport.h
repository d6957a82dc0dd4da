#pragma once
// A trackpad mappings page over a real store in the simulated host's folder, with the program's
// English tables.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/store/ConfigStore.h"
#include "app/trackpadpages/TrackpadMappingsPage.h"
#include "core/foundation/Uuid.h"
#include "platform/sim/SimulatedHost.h"
#include "tests/core/titles/TitlesTestSupport.h"
#include "tests/support/FreshConfigStore.h"

namespace corvane::trackpadpages_test {

inline const Uuid kGlobalID = Uuid::fromCounter(900);

inline TrackpadMapping rule(uint64_t id, TrackpadGesture gesture, TrackpadRegion region, ModifierSet modifiers = {},
                            bool enabled = true, MappingAction action = MappingAction::noAction()) {
  return TrackpadMapping(Uuid::fromCounter(id), TrackpadTrigger{gesture, region, modifiers}, std::move(action), enabled);
}

class TrackpadPagesTest : public ::testing::Test {
 protected:
  TrackpadPagesTest() : uuids_(ScopedUuidSource::sequential(5000)) {}

  // A store whose global profile holds `mappings` (marked initialised unless told otherwise).
  void start(std::vector<TrackpadMapping> mappings, bool initialised = true, bool withGlobal = true) {
    CorvaneConfiguration c;
    c.version = 3;
    if (withGlobal) {
      Profile global = Profile::make(kGlobalID, std::nullopt, std::nullopt, true, {});
      global.trackpadMappings = std::move(mappings);
      global.trackpadDefaultsInitialized = initialised;
      c.profiles.push_back(std::move(global));
    }
    c.profiles.push_back(Profile::make(Uuid::fromCounter(901), "com.example.writer", "Writer", true, {}));
    page_.reset();
    store_.reset();
    store_ = test_support::freshConfigStore(host_, c);
  }

  TrackpadMappingsPage& page(TrackpadFeatureInputs inputs = {}) {
    page_ = std::make_unique<TrackpadMappingsPage>(*store_, host_.dispatch().mainQueue(), kGlobalID, std::move(inputs));
    return *page_;
  }

  std::vector<TrackpadMapping> stored() const {
    for (const Profile& p : store_->configuration().profiles) {
      if (p.id == kGlobalID) return p.trackpadMappings;
    }
    return {};
  }

  titles_test::ResourceLocalization localization_;
  sim::SimulatedHost host_;
  ScopedUuidSource uuids_;
  std::unique_ptr<ConfigStore> store_;
  std::unique_ptr<TrackpadMappingsPage> page_;
};

}  // namespace corvane::trackpadpages_test
