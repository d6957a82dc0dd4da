#include "app/windows/WindowSnapRegistry.h"

#include <gtest/gtest.h>

#include "tests/app/windows/FakeWindowFrames.h"

namespace corvane {
namespace window_snap_registry_test {

using testing::FakeWindowFrames;

struct WindowSnapRegistryTest : ::testing::Test {
  WindowSnapRegistry registry{[](int32_t pid) -> std::optional<std::string> {
    if (pid == 501) return "com.example.editor";
    return std::nullopt;
  }};
};

TEST_F(WindowSnapRegistryTest, ASecondSnapKeepsTheFirstOriginalAndGuestState) {
  const auto w = FakeWindowFrames::target(1);
  registry.registerWindow(w, windowengine::GuestWindowRestoreState{}, Rect(0, 0, 400, 300), Rect(0, 0, 720, 875));
  registry.setGuestNormalFrame(w, Rect(10, 10, 500, 400));
  registry.setGuestNormalFrame(w, Rect(20, 20, 500, 400));  // recorded once
  registry.registerWindow(w, std::nullopt, Rect(0, 0, 720, 875), Rect(720, 0, 720, 875));
  auto entry = registry.originalFrame(w.id);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->original, Rect(0, 0, 400, 300));
  EXPECT_EQ(entry->snapped, Rect(720, 0, 720, 875));
  EXPECT_EQ(entry->bundleID, "com.example.editor");
  ASSERT_TRUE(entry->guestRestore);
  EXPECT_EQ(entry->guestRestore->normalFrame, Rect(10, 10, 500, 400));

  registry.registerWindow(FakeWindowFrames::target(2, 600), std::nullopt, Rect(0, 0, 0, 10), Rect(0, 0, 10, 10));
  EXPECT_FALSE(registry.originalFrame(FakeWindowFrames::target(2, 600).id));
  registry.registerWindow(FakeWindowFrames::target(2, 600), std::nullopt, Rect(0, 0, 10, 10), Rect(0, 0, 20, 10));
  registry.setGuestNormalFrame(FakeWindowFrames::target(2, 600), Rect(0, 0, 5, 5));
  EXPECT_FALSE(registry.originalFrame(FakeWindowFrames::target(2, 600).id)->guestRestore);
}

TEST_F(WindowSnapRegistryTest, OnlyResizedWindowsMatchInTheirTopBand) {
  registry.registerWindow(FakeWindowFrames::target(1), std::nullopt, Rect(0, 0, 400, 500), Rect(0, 0, 720, 500));
  registry.registerWindow(FakeWindowFrames::target(2), std::nullopt, Rect(800, 0, 300, 80), Rect(800, 100, 400, 80));
  registry.registerWindow(FakeWindowFrames::target(3), std::nullopt, Rect(0, 600, 300, 200), Rect(10, 601, 301, 201));
  EXPECT_EQ(registry.matchSnapped(Point{100, 450}).size(), 1u);  // top 96 of a 500-tall window
  EXPECT_TRUE(registry.matchSnapped(Point{100, 300}).empty());
  EXPECT_EQ(registry.matchSnapped(Point{900, 101}).size(), 1u);  // anywhere in an 80-tall one
  EXPECT_TRUE(registry.matchSnapped(Point{100, 790}).empty());   // only moved
}

TEST_F(WindowSnapRegistryTest, AFullTableMakesRoomByTheOldestRegistration) {
  for (uint64_t i = 1; i <= WindowSnapRegistry::capacity; ++i) {
    registry.registerWindow(FakeWindowFrames::target(i), std::nullopt, Rect(0, 0, 100, 100), Rect(0, 0, 200, 200));
  }
  // Window 1 snapped again is the newest now; window 2 is the oldest.
  registry.registerWindow(FakeWindowFrames::target(1), std::nullopt, Rect(0, 0, 100, 100), Rect(0, 0, 300, 300));
  EXPECT_EQ(registry.count(), WindowSnapRegistry::capacity);
  registry.registerWindow(FakeWindowFrames::target(500), std::nullopt, Rect(0, 0, 100, 100), Rect(0, 0, 200, 200));
  EXPECT_EQ(registry.count(), WindowSnapRegistry::capacity);
  EXPECT_TRUE(registry.originalFrame(FakeWindowFrames::target(1).id));
  EXPECT_FALSE(registry.originalFrame(FakeWindowFrames::target(2).id));
  EXPECT_TRUE(registry.originalFrame(FakeWindowFrames::target(3).id));

  registry.removeProcess(501);
  EXPECT_EQ(registry.count(), 0u);
}

}  // namespace window_snap_registry_test
}  // namespace corvane
