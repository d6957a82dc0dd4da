// The sheets of the settings window: one queue per window for sheet requests, and the advanced
// button settings sheet's commit rules.
#include <gtest/gtest.h>

#include "app/settings/AdvancedButtonSettingsSheetModel.h"
#include "app/settings/SheetPresenterRegistry.h"
#include "app/store/ConfigStore.h"
#include "platform/sim/SimulatedHost.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/core/titles/TitlesTestSupport.h"

namespace corvane {
namespace {

struct RecordingSheet final : QueuedSheet {
  explicit RecordingSheet(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
  void presentNow() override { log.push_back(name); }
  std::vector<std::string>& log;
  std::string name;
};

TEST(SheetPresenterQueueTest, RequestsWhileASheetIsShownWaitInOrder) {
  SheetPresenterQueue queue;
  std::vector<std::string> log;
  auto a = std::make_shared<RecordingSheet>(log, "a");
  auto b = std::make_shared<RecordingSheet>(log, "b");
  auto c = std::make_shared<RecordingSheet>(log, "c");
  auto d = std::make_shared<RecordingSheet>(log, "d");
  queue.request(1, a);
  queue.request(1, b);
  queue.request(1, b);  // already waiting
  queue.request(1, a);  // already shown
  queue.request(1, c);
  queue.request(1, d);
  queue.request(2, d);  // another window is free
  EXPECT_EQ(log, (std::vector<std::string>{"a", "d"}));
  EXPECT_EQ(queue.waitingCount(1), 3u);
  queue.withdraw(1, c.get());
  d.reset();  // gone before its turn
  queue.sheetEnded(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "d", "b"}));
  queue.sheetEnded(1);
  EXPECT_FALSE(queue.isShowingSheet(1));
  EXPECT_EQ(log.size(), 3u);
  queue.request(1, c);
  EXPECT_EQ(log.back(), "c");
}

class FakeSheetHost final : public AdvancedButtonSheetHost {
 public:
  void showSheet(const BackgroundWindowClickSettings& settings) override { shown.push_back(settings); }
  void closeSheet() override { ++closes; }
  std::vector<BackgroundWindowClickSettings> shown;
  int closes = 0;
};

class AdvancedButtonSheetTest : public ::testing::Test {
 protected:
  AdvancedButtonSheetTest() : store(host, folder.path() / "config.v1.json", ConfigStore::minimalConfiguration()) {}
  BackgroundWindowClickSettings stored() const { return store.configuration().backgroundWindowClickSettings; }

  titles_test::ResourceLocalization localization;
  sim::TemporaryFolder folder;
  sim::SimulatedHost host;
  ConfigStore store;
  FakeSheetHost sheetHost;
  const SheetWindowKey window = 0x5e77;
};

TEST_F(AdvancedButtonSheetTest, DoneCommitsOnceAfterTheEndAndCancelNever) {
  auto sheet = AdvancedButtonSettingsSheetModel::make(store, Uuid::random(), sheetHost, window);
  std::vector<bool> presented;
  sheet->onPresentedChange = [&](bool p) { presented.push_back(p); };
  sheet->present();
  ASSERT_EQ(sheetHost.shown.size(), 1u);
  sheet->finishWithDone({true, false});
  EXPECT_EQ(stored(), (BackgroundWindowClickSettings{}));  // not before the sheet has ended
  EXPECT_EQ(sheetHost.closes, 1);
  sheet->finishWithDone({true, true});  // already ending
  sheet->sheetDidEnd();
  EXPECT_EQ(stored(), (BackgroundWindowClickSettings{true, false}));
  EXPECT_EQ(presented, (std::vector<bool>{true, false}));

  sheet->present();
  EXPECT_EQ(sheetHost.shown.back(), (BackgroundWindowClickSettings{true, false}));  // from the store
  sheet->finishWithCancel();
  sheet->sheetDidEnd();
  EXPECT_EQ(stored(), (BackgroundWindowClickSettings{true, false}));
  sheet->tearDown();
}

// Done and the presenter's teardown in the same moment: the edit is kept.
TEST_F(AdvancedButtonSheetTest, DoneThenTeardownBeforeTheEndKeepsTheEdit) {
  auto sheet = AdvancedButtonSettingsSheetModel::make(store, Uuid::random(), sheetHost, window);
  sheet->present();
  sheet->finishWithDone({false, true});
  sheet->tearDown();
  sheet->sheetDidEnd();  // the late end of the closing sheet
  EXPECT_EQ(stored(), (BackgroundWindowClickSettings{false, true}));
  EXPECT_FALSE(SheetPresenterQueue::shared().isShowingSheet(window));
  // A teardown of a shown sheet without Done commits nothing.
  auto other = AdvancedButtonSettingsSheetModel::make(store, Uuid::random(), sheetHost, window);
  other->present();
  other->tearDown();
  EXPECT_EQ(stored(), (BackgroundWindowClickSettings{false, true}));
  EXPECT_FALSE(SheetPresenterQueue::shared().isShowingSheet(window));
}

// A second sheet asked for while the first is shown opens after it, instead of being dropped.
TEST_F(AdvancedButtonSheetTest, RegisteredPresentersQueueBehindTheShownSheet) {
  FakeSheetHost secondHost;
  const Uuid firstID = Uuid::random();
  const Uuid secondID = Uuid::random();
  auto first = AdvancedButtonSettingsSheetModel::make(store, firstID, sheetHost, window);
  auto second = AdvancedButtonSettingsSheetModel::make(store, secondID, secondHost, window);
  AdvancedButtonSettingsSheetModel::presentRegistered(Uuid::random());  // nobody
  AdvancedButtonSettingsSheetModel::presentRegistered(firstID);
  AdvancedButtonSettingsSheetModel::presentRegistered(secondID);
  EXPECT_EQ(sheetHost.shown.size(), 1u);
  EXPECT_TRUE(secondHost.shown.empty());
  EXPECT_TRUE(second->isPresented());
  first->finishWithCancel();
  first->sheetDidEnd();
  EXPECT_EQ(secondHost.shown.size(), 1u);
  EXPECT_TRUE(second->isShown());
  second->finishWithCancel();
  second->sheetDidEnd();
  first.reset();  // gone: its id opens nothing
  AdvancedButtonSettingsSheetModel::presentRegistered(firstID);
  EXPECT_EQ(sheetHost.shown.size(), 1u);
  second->tearDown();
}

TEST_F(AdvancedButtonSheetTest, SizeGrowsWithTheWarning) {
  auto lines = [](const std::string& text) { return text.size() > 120 ? 30.2 : 9.0; };
  const auto off = advancedButtonSheetSize({}, lines);
  EXPECT_EQ(off.width, 368);
  EXPECT_EQ(off.height, 31 + 164 + 64);
  EXPECT_FALSE(advancedButtonSheetTexts({}).warning);
  const auto on = advancedButtonSheetSize({false, true}, lines);
  EXPECT_EQ(on.height, 31 + 164 + 31 + 64);
  const auto texts = advancedButtonSheetTexts({true, false});
  for (const auto& text : {texts.title, texts.left, texts.right, texts.cancel, texts.done}) {
    EXPECT_FALSE(titles_test::looksLikeRawKey(text)) << text;
  }
  EXPECT_EQ(texts.description.rfind("\u26A0 ", 0), 0u);
  ASSERT_TRUE(texts.warning);
  EXPECT_FALSE(titles_test::looksLikeRawKey(texts.warning->substr(4)));
}

}  // namespace
}  // namespace corvane
