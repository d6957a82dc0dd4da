// The typed pop-up button's coordinator.
#include "app/settingscontrols/NativeComboBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane::settings {
namespace {

// A combo box over a stored value that counts the writes.
struct ComboFixture {
  std::shared_ptr<std::string> value = std::make_shared<std::string>("b");
  std::shared_ptr<int> writes = std::make_shared<int>(0);
  NativeComboBoxCoordinator<std::string> coordinator;
  NativeComboBoxUpdate last;
  int updates = 0;

  SettingBinding<std::string> binding() {
    auto v = value;
    auto w = writes;
    return {[v] { return *v; }, [v, w](const std::string& s) {
              *v = s;
              ++*w;
            }};
  }
  void update(std::vector<NativeComboBoxOption<std::string>> options) {
    coordinator.update({binding(), std::move(options), "Application"}, [this](const NativeComboBoxUpdate& u) {
      last = u;
      ++updates;
    });
  }
};

std::vector<NativeComboBoxOption<std::string>> threeComboOptions() {
  return {{"a", "Alpha", std::nullopt, true}, {"b", "Beta", "globe", true}, {"c", "Gamma", std::nullopt, false}};
}

TEST(NativeComboBoxCoordinator, SeparatorsCountAmongItemsAndAChoiceWritesItsValue) {
  ComboFixture f;
  f.update(threeComboOptions());
  ASSERT_TRUE(f.last.rebuiltItems);
  // The first option's separator is dropped; Beta's comes before it.
  const std::vector<NativeComboBoxItem> items{
      {false, "Alpha", std::nullopt}, {true, "", std::nullopt}, {false, "Beta", "globe"}, {false, "Gamma", std::nullopt}};
  EXPECT_EQ(*f.last.rebuiltItems, items);
  ASSERT_EQ(f.coordinator.menuValues().size(), 3u);
  EXPECT_EQ(f.coordinator.menuValues()[0].first, 0);
  EXPECT_EQ(f.coordinator.menuValues()[1].first, 2);
  EXPECT_EQ(f.coordinator.menuValues()[2].first, 3);
  EXPECT_EQ(f.last.selectedIndex, 2);
  EXPECT_TRUE(f.last.enabled);
  EXPECT_EQ(f.last.accessibilityLabel, "Application");
  EXPECT_FALSE(f.coordinator.isUpdating());

  f.coordinator.selectionDidChange(3, false);
  EXPECT_EQ(*f.value, "c");
  EXPECT_EQ(*f.writes, 1);
  // The separator, an index no option has, and no selection write nothing.
  f.coordinator.selectionDidChange(1, true);
  f.coordinator.selectionDidChange(7, false);
  f.coordinator.selectionDidChange(std::nullopt, false);
  EXPECT_EQ(*f.writes, 1);
  // Choosing the current option writes it again.
  f.coordinator.selectionDidChange(3, false);
  EXPECT_EQ(*f.writes, 2);
}

TEST(NativeComboBoxCoordinator, OnlyAChangedSignatureRebuilds) {
  ComboFixture f;
  f.update(threeComboOptions());
  *f.value = "a";
  f.update(threeComboOptions());
  EXPECT_FALSE(f.last.rebuiltItems) << "a change of the bound value alone only moves the selection";
  EXPECT_EQ(f.last.selectedIndex, 0);
  // A change of title, image, separator or value rebuilds.
  auto retitled = threeComboOptions();
  retitled[2].title = "Delta";
  auto reimaged = threeComboOptions();
  reimaged[1].image = "star";
  auto separated = threeComboOptions();
  separated[2].hasSeparatorBefore = true;
  auto revalued = threeComboOptions();
  revalued[0].value = "z";
  for (const auto& options : {retitled, reimaged, separated, revalued}) {
    f.update(threeComboOptions());
    f.update(options);
    EXPECT_TRUE(f.last.rebuiltItems);
  }
  EXPECT_EQ(*f.writes, 0) << "updates never write";
}

TEST(NativeComboBoxCoordinator, EmptyUnmatchedAndEqualValues) {
  ComboFixture f;
  f.update({});
  EXPECT_FALSE(f.last.rebuiltItems) << "an empty pop-up stays empty";
  EXPECT_TRUE(f.coordinator.menuValues().empty());
  EXPECT_EQ(f.last.selectedIndex, std::nullopt);
  EXPECT_FALSE(f.last.enabled);

  *f.value = "none of them";
  f.update(threeComboOptions());
  EXPECT_EQ(f.last.selectedIndex, std::nullopt);
  EXPECT_EQ(*f.value, "none of them");
  EXPECT_EQ(*f.writes, 0);
  f.update({});
  ASSERT_TRUE(f.last.rebuiltItems);
  EXPECT_TRUE(f.last.rebuiltItems->empty()) << "options gone: the items go";
  EXPECT_FALSE(f.last.enabled);

  // Two options with one value: the first is selected, choosing the second writes the value.
  *f.value = "same";
  f.update({{"same", "First", std::nullopt, false}, {"same", "Second", std::nullopt, false}});
  EXPECT_EQ(f.last.selectedIndex, 0);
  f.coordinator.selectionDidChange(1, false);
  EXPECT_EQ(*f.value, "same");
  EXPECT_EQ(*f.writes, 1);
}

TEST(NativeComboBoxCoordinator, AChoiceDuringAnUpdateWritesNothing) {
  ComboFixture f;
  f.coordinator.update({f.binding(), threeComboOptions(), "Application"}, [&](const NativeComboBoxUpdate&) {
    EXPECT_TRUE(f.coordinator.isUpdating());
    f.coordinator.selectionDidChange(0, false);
  });
  EXPECT_FALSE(f.coordinator.isUpdating());
  EXPECT_EQ(*f.writes, 0);
  EXPECT_EQ(*f.value, "b");
}

// The owner redraws from within the write: the update replaces the binding and the menu's values
// while the write runs (sanitizers catch a write that reads them afterwards).
TEST(NativeComboBoxCoordinator, AnOwnerThatUpdatesFromItsWriteKeepsTheChosenValue) {
  NativeComboBoxCoordinator<std::string> coordinator;
  std::vector<std::string> written;
  std::function<void()> redraw;
  SettingBinding<std::string> binding{[] { return std::string("a"); }, [&](const std::string& v) {
                                        redraw();
                                        written.push_back(v);
                                      }};
  redraw = [&] {
    coordinator.update({binding, {{"z", "Other", std::nullopt, false}}, "x"}, [](const NativeComboBoxUpdate&) {});
  };
  coordinator.update({binding, threeComboOptions(), "x"}, [](const NativeComboBoxUpdate&) {});
  coordinator.selectionDidChange(3, false);
  EXPECT_EQ(written, std::vector<std::string>{"c"});
  EXPECT_EQ(coordinator.menuValues().size(), 1u);
}

// Values without a text form sign alike; the menu keeps the current values all the same.
struct ComboOpaqueValue {
  int id = 0;
  bool operator==(const ComboOpaqueValue&) const = default;
};

TEST(NativeComboBoxCoordinator, ValuesWithoutTextFormStayCurrent) {
  auto value = std::make_shared<ComboOpaqueValue>(ComboOpaqueValue{1});
  NativeComboBoxCoordinator<ComboOpaqueValue> coordinator;
  std::optional<int> selected;
  auto apply = [&](const NativeComboBoxUpdate& u) { selected = u.selectedIndex; };
  coordinator.update({SettingBinding<ComboOpaqueValue>::stored(value), {{ComboOpaqueValue{1}, "One", std::nullopt, false}}, "x"}, apply);
  EXPECT_EQ(selected, 0);
  coordinator.update({SettingBinding<ComboOpaqueValue>::stored(value), {{ComboOpaqueValue{2}, "One", std::nullopt, false}}, "x"}, apply);
  EXPECT_EQ(selected, std::nullopt);
  coordinator.selectionDidChange(0, false);
  EXPECT_EQ(value->id, 2);
}

}  // namespace
}  // namespace corvane::settings
