#include <gtest/gtest.h>

#include <fstream>

#include "app/appactions/DiscoveredAppActionsFileStore.h"
#include "app/store/FileOperations.h"
#include "platform/sim/TemporaryFolder.h"

namespace corvane {
namespace {

// Without a free name beside it, the unreadable file is not replaced: nothing is saved.
TEST(DiscoveredAppActionsFileStoreTest, NoFreeNameMeansNoSave) {
  sim::TemporaryFolder folder;
  const auto url = folder.path() / "DiscoveredAppActions.json";
  store_files::writeFileAtomically(url, "not json");
  const DiscoveredAppActionsFileStore store(url);
  ASSERT_TRUE(store.load().keepAsideBeforeSave());
  const Date now = *Date::parseIso8601("2025-01-01T00:00:00Z");
  const std::string base = "DiscoveredAppActions.unreadable-20250101-000000Z";
  std::ofstream(folder.path() / (base + ".json")).put('x');
  for (int n = 2; n <= 10000; ++n) std::ofstream(folder.path() / (base + "-" + std::to_string(n) + ".json")).put('x');
  EXPECT_THROW(store.save(DiscoveredAppActionsLibrary{}, true, now), FileError);
  EXPECT_EQ(store_files::readFile(url), "not json");

  std::filesystem::remove(folder.path() / (base + "-777.json"));
  const auto kept = store.save(DiscoveredAppActionsLibrary{}, true, now);
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->filename(), base + "-777.json");
  EXPECT_EQ(store_files::readFile(*kept), "not json");
  EXPECT_EQ(store.load().status, DiscoveredAppActionsLoadOutcome::Status::loaded);
}

}  // namespace
}  // namespace corvane
