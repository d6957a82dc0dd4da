// Location, first start, the former product's file, the two commit paths and unusable files.

#include <atomic>
#include <cerrno>
#include <thread>

#include "StoreTestSupport.h"
#include "platform/sim/ForwardingHost.h"

namespace corvane::store_test {
namespace {

using FileTest = StoreTest;

TEST_F(FileTest, FirstStartWritesNothingUntilTheFirstCommitAndARestartChangesNoByte) {
  const CorvaneConfiguration firstStart = document();
  auto store = makeStore(firstStart);
  EXPECT_EQ(store->configuration(), firstStart);
  EXPECT_EQ(store->fileURL(), configFile());
  EXPECT_FALSE(fs::exists(configFile().parent_path()));

  store->rememberConnectedDevice(device(50));
  store->renameDevice(device(50).id(), "  Desk mouse\n");
  store->addApplicationProfile("com.example.Editor", "Editor");
  host_.runDue();  // the store's writer
  ASSERT_TRUE(fs::exists(configFile()));
  EXPECT_FALSE(store->lastError());
  const std::string bytes = readBytes(configFile());
  EXPECT_EQ(bytes, dumpFile(store->configuration().toJson()));

  auto restarted = makeStore(document({globalProfile(1)}));
  EXPECT_EQ(restarted->configuration(), store->configuration());
  EXPECT_EQ(readBytes(configFile()), bytes);
  for (const auto& entry : fs::directory_iterator(configFile().parent_path())) {
    EXPECT_EQ(entry.path().filename(), "config.v1.json") << "no backup and no temporary file expected";
  }
}

TEST_F(FileTest, FormerProductFileIsCopiedOnceAndLeftInPlace) {
  const fs::path legacy = supportFolder() / "Dunmere" / "config.v1.json";
  CorvaneConfiguration old = document({globalProfile(7, {mapping(1, plain(4))})});
  writeBytes(legacy, dumpFile(old.toJson()));

  auto store = makeStore();
  EXPECT_EQ(store->configuration().profiles.front().id, Uuid::fromCounter(7));
  EXPECT_TRUE(fs::exists(legacy));
  EXPECT_TRUE(fs::exists(configFile()));

  // Both exist: the former product's file is not read again.
  writeBytes(legacy, "{");
  auto again = makeStore();
  EXPECT_EQ(again->configuration().profiles.front().id, Uuid::fromCounter(7));
  EXPECT_EQ(readBytes(legacy), "{");
}

TEST(FileLocationTest, SandboxBuildUsesItsOwnFolderAndNeverReadsTheFormerProduct) {
  sim::SimulatedHost::Options options;
  options.applicationIdentifier = std::string(ConfigStore::kSandboxApplicationIdentifier);
  sim::SimulatedHost host(options);
  const fs::path support = host.paths().applicationSupport;
  writeBytes(support / "Dunmere" / "config.v1.json", dumpFile(document({globalProfile(7)}).toJson()));
  ConfigStore store(host, std::nullopt, document({globalProfile(1)}));
  EXPECT_EQ(store.fileURL(), support / "Corvane Sandbox" / "config.v1.json");
  EXPECT_EQ(store.configuration().profiles.front().id, Uuid::fromCounter(1));
  EXPECT_FALSE(fs::exists(store.fileURL()));
}

TEST_F(FileTest, GivenFileURLSkipsTheDefaultFolderAndTheFormerProduct) {
  writeBytes(supportFolder() / "Dunmere" / "config.v1.json", dumpFile(document({globalProfile(7)}).toJson()));
  const fs::path own = host_.paths().temporary / "elsewhere" / "mine.json";
  ConfigStore store(host_, own, document({globalProfile(1)}));
  EXPECT_EQ(store.fileURL(), own);
  EXPECT_EQ(store.configuration().profiles.front().id, Uuid::fromCounter(1));
  EXPECT_FALSE(fs::exists(configFile()));
}

TEST_F(FileTest, SaveWithFailedWritePublishesKeepsTheOldFileAndClearsTheErrorOnTheNextSuccess) {
  auto failing = std::make_shared<bool>(false);
  auto store = makeStore(document(), failingWrites(failing));
  store->rememberConnectedDevice(device(50));
  host_.runDue();  // the store's writer
  const std::string before = readBytes(configFile());

  std::vector<size_t> published;
  auto subscription = store->publishedConfiguration().subscribe(
      [&](const CorvaneConfiguration& c) { published.push_back(c.devices.size()); });
  *failing = true;
  store->rememberConnectedDevice(device(51));
  EXPECT_EQ(published.back(), 2u);
  host_.runDue();  // the store's writer
  EXPECT_EQ(store->lastError(), "Disk full");
  EXPECT_EQ(readBytes(configFile()), before);

  *failing = false;
  store->renameDevice(device(51).id(), "Second");
  host_.runDue();  // the store's writer
  EXPECT_FALSE(store->lastError());
  EXPECT_EQ(readBytes(configFile()), dumpFile(store->configuration().toJson()));
}

// An observer that commits while a document is being published: its newer document is the one
// on disk afterwards, whichever commit path the outer and the nested edit take.
TEST_F(FileTest, CommitFromAnObserverDuringThePublishLeavesTheNewerDocumentOnDisk) {
  struct Case {
    const char* name;
    std::function<void(ConfigStore&)> outer;
  };
  const std::vector<Case> cases = {
      {"save", [](ConfigStore& s) { s.rememberConnectedDevice(device(50)); }},
      {"saveReportingSuccess", [](ConfigStore& s) { EXPECT_TRUE(s.clearTrackpadMappings(Uuid::fromCounter(900))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(configFile().parent_path());
    auto store = makeStore();
    bool nested = false;
    auto subscription = store->publishedConfiguration().subscribe([&](const CorvaneConfiguration&) {
      if (nested || store->configuration() == document()) return;
      nested = true;
      store->setBackgroundWindowClickSettings(BackgroundWindowClickSettings{true, false});
    });
    c.outer(*store);
    ASSERT_TRUE(nested);
    EXPECT_TRUE(store->configuration().backgroundWindowClickSettings.directLeftClick);
    host_.runDue();  // the store's writer
    EXPECT_EQ(readBytes(configFile()), dumpFile(store->configuration().toJson()));
    EXPECT_FALSE(store->lastError());
  }
}

// Saves after edits are encoded and written by the store's writer, off the main queue: the file
// changes when the writer runs; documents saved while an earlier one waits are written once,
// the last edit being the one on disk; how the write ended reaches lastError when the main
// queue turns, an older write's outcome never over a newer one's.
TEST_F(FileTest, SavesAreWrittenByTheWriterInOrderAndTheLastEditWins) {
  auto failures = std::make_shared<int>(0);  // the next writes that fail
  auto writes = std::make_shared<int>(0);
  ConfigStore::FileHooks hooks;
  hooks.writeAtomically = [failures, writes](const fs::path& p, std::string_view bytes) {
    ++*writes;
    if (*failures > 0) {
      --*failures;
      throw FileError("Disk full");
    }
    store_files::writeFileAtomically(p, bytes);
  };
  auto store = makeStore(document(), hooks);
  store->rememberConnectedDevice(device(50));
  EXPECT_FALSE(fs::exists(configFile())) << "written on the editing thread";
  host_.runDue();
  ASSERT_EQ(*writes, 1);
  const std::string first = readBytes(configFile());
  EXPECT_EQ(first, dumpFile(store->configuration().toJson()));

  // Three edits before the writer runs: the last document alone is written.
  store->rememberConnectedDevice(device(51));
  store->renameDevice(device(51).id(), "Second");
  store->addApplicationProfile("com.example.Editor", "Editor");
  EXPECT_EQ(readBytes(configFile()), first);
  host_.runDue();
  EXPECT_EQ(*writes, 2);
  EXPECT_EQ(readBytes(configFile()), dumpFile(store->configuration().toJson()));

  // A failed write is reported once it has happened.
  *failures = 1;
  store->rememberConnectedDevice(device(52));
  EXPECT_FALSE(store->lastError());
  host_.runDue();
  EXPECT_EQ(store->lastError(), "Disk full");

  // A reporting save while a save waits: the waiting one is written (and fails) first, the
  // reporting one's document is the one on disk, and the older failure arriving afterwards
  // leaves the newer outcome in lastError.
  store->rememberConnectedDevice(device(53));
  *failures = 1;
  EXPECT_TRUE(store->clearTrackpadMappings(Uuid::fromCounter(900)));
  EXPECT_EQ(*failures, 0);
  EXPECT_FALSE(store->lastError());
  host_.runDue();
  EXPECT_FALSE(store->lastError());
  EXPECT_EQ(readBytes(configFile()), dumpFile(store->configuration().toJson()));

  // A store that goes while a save waits writes it first.
  store->renameDevice(device(53).id(), "Last");
  const std::string last = dumpFile(store->configuration().toJson());
  store.reset();
  EXPECT_EQ(readBytes(configFile()), last);
}

// The simulated host, recording the label of every serial queue made.
class QueueLabelHost final : public sim::ForwardingHost {
 public:
  explicit QueueLabelHost(sim::SimulatedHost& inner) : ForwardingHost(inner), dispatch_(inner.dispatch()) {}
  platform::Dispatch& dispatch() override { return dispatch_; }
  const std::vector<std::string>& labels() const { return dispatch_.labels; }

 private:
  struct Recording final : platform::Dispatch {
    explicit Recording(platform::Dispatch& inner) : inner(inner) {}
    platform::Clock& clock() override { return inner.clock(); }
    platform::DispatchQueue& mainQueue() override { return inner.mainQueue(); }
    std::shared_ptr<platform::DispatchQueue> makeSerialQueue(std::string label) override {
      labels.push_back(label);
      return inner.makeSerialQueue(std::move(label));
    }
    std::shared_ptr<platform::Semaphore> makeSemaphore(long value) override { return inner.makeSemaphore(value); }
    bool isMainThread() const override { return inner.isMainThread(); }
    void sleep(double seconds) override { inner.sleep(seconds); }
    platform::Dispatch& inner;
    std::vector<std::string> labels;
  };
  Recording dispatch_;
};

// Like every serial queue of the program, the writer's label begins with the application's
// reverse-DNS prefix (its identifier without the last component).
TEST_F(FileTest, TheWriterQueueIsLabelledWithTheReverseDNSPrefix) {
  QueueLabelHost host(host_);
  {
    ConfigStore store(host, std::nullopt, document());
    store.rememberConnectedDevice(device(50));
    host_.runDue();
    EXPECT_TRUE(fs::exists(configFile()));
  }
  EXPECT_EQ(host.labels(), std::vector<std::string>{"app.corvane.configuration-writer"});
}

TEST_F(FileTest, SaveReportingSuccessWithFailedWriteKeepsThePreviousDocument) {
  auto failing = std::make_shared<bool>(true);
  auto store = makeStore(document(), failingWrites(failing));
  const CorvaneConfiguration before = store->configuration();
  int deliveries = 0;
  auto subscription = store->publishedConfiguration().subscribe([&](const CorvaneConfiguration&) { ++deliveries; });
  EXPECT_FALSE(store->clearTrackpadMappings(Uuid::fromCounter(900)));
  EXPECT_EQ(store->configuration(), before);
  EXPECT_EQ(deliveries, 1);  // only the value handed over when subscribing
  EXPECT_EQ(store->lastError(), "Disk full");
}

TEST_F(FileTest, RealFolderFailureLeavesThePlatformTextInLastError) {
  // A file where the product folder should be: the folder cannot be created.
  writeBytes(supportFolder() / "Corvane", "not a folder");
  auto store = makeStore();
  store->rememberConnectedDevice(device(50));
  EXPECT_EQ(store->configuration().devices.size(), 1u);
  host_.runDue();  // the store's writer
  ASSERT_TRUE(store->lastError());
  EXPECT_NE(store->lastError()->find("Corvane"), std::string::npos);
  EXPECT_EQ(readBytes(supportFolder() / "Corvane"), "not a folder");
}

TEST_F(FileTest, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile) {
  const fs::path file = host_.paths().temporary / "atomic" / "f.json";
  fs::create_directories(file.parent_path());
  store_files::writeFileAtomically(file, "old");
  store_files::writeFileAtomically(file, "new content");
  EXPECT_EQ(readBytes(file), "new content");
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator{}), 1);
  EXPECT_THROW(store_files::writeFileAtomically(host_.paths().temporary / "missing" / "f.json", "x"), FileError);

  EXPECT_FALSE(store_files::copyFileIfAbsent(file, file));
  const fs::path copy = file.parent_path() / "copy.json";
  EXPECT_TRUE(store_files::copyFileIfAbsent(file, copy));
  store_files::writeFileAtomically(file, "newer");
  EXPECT_FALSE(store_files::copyFileIfAbsent(file, copy));
  EXPECT_EQ(readBytes(copy), "new content");
}

// Damaged and unsupported files survive starts that change nothing and the first commit after
// one. A file that cannot be used is no failed save: lastError stays absent.
struct UnusableCase {
  const char* name;
  std::string bytes;
  const char* logged;  // what the log says of it, the parser's position included
  const char* reason;  // what the user reads
};

constexpr const char* kDamaged = "Its contents are damaged or are not a Corvane configuration.";

class UnusableFileTest : public StoreTest, public ::testing::WithParamInterface<UnusableCase> {};

std::vector<std::string> keptCopies(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("config.v1.unreadable-", 0) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_P(UnusableFileTest, OriginalIsNeitherChangedNorCopiedAtLoadAndKeptBeforeTheFirstCommit) {
  const std::string original = GetParam().bytes;
  writeBytes(configFile(), original);
  const fs::path folder = configFile().parent_path();
  for (int start = 0; start < 2; ++start) {
    auto untouched = makeStore();
    EXPECT_EQ(untouched->configuration().version, 3);
    EXPECT_EQ(untouched->configuration().profiles.size(), 1u);
    EXPECT_TRUE(untouched->configuration().devices.empty());
    EXPECT_FALSE(untouched->lastError()) << *untouched->lastError();
    // Told at once, before anything is saved: the file lies untouched under its own name.
    EXPECT_EQ(untouched->preservedFileNotice(),
              (PreservedFileNotice{GetParam().reason, "config.v1.json", folder.string(), false}));
    EXPECT_EQ(readBytes(configFile()), original) << "loading never changes the file";
    EXPECT_EQ(keptCopies(folder), std::vector<std::string>{}) << "start " << start;
  }
  const auto records = host_.log().records("ConfigStore");
  ASSERT_FALSE(records.empty());
  EXPECT_NE(records.back().message.find(GetParam().logged), std::string::npos) << records.back().message;

  auto store = makeStore();
  store->rememberConnectedDevice(device(50));
  const std::string stamp = host_.clock().now().utcStamp();
  const fs::path kept = beside("config.v1.unreadable-" + stamp + ".json");
  EXPECT_EQ(readBytes(kept), original);
  host_.runDue();  // the store's writer
  EXPECT_EQ(readBytes(configFile()), dumpFile(store->configuration().toJson()));
  EXPECT_FALSE(store->lastError());
  EXPECT_EQ(store->preservedFileNotice(),
            (PreservedFileNotice{GetParam().reason, kept.filename().string(), folder.string()}));
  EXPECT_EQ(keptCopies(folder), std::vector<std::string>{kept.filename().string()});

  // A later start with the same damage at the same second keeps it under a new name.
  writeBytes(configFile(), original);
  auto again = makeStore();
  again->rememberConnectedDevice(device(50));
  EXPECT_EQ(readBytes(beside("config.v1.unreadable-" + stamp + "-2.json")), original);
  EXPECT_EQ(readBytes(kept), original);
}

INSTANTIATE_TEST_SUITE_P(Files, UnusableFileTest,
                         ::testing::Values(
                             UnusableCase{"damaged", "{\n  \"version\": 3,\n  x", "line 3, column 3", kDamaged},
                             UnusableCase{"empty", "", "line 1, column 1", kDamaged},
                             UnusableCase{"notADocument", "[1, 2]", "config.v1.json could not be read", kDamaged},
                             UnusableCase{"version4", R"({"version": 4, "profiles": []})", "has version 4",
                                          "It is of version 4, which this version of Corvane can’t use."},
                             UnusableCase{"version0", R"({"version": 0, "devices": [], "profiles": []})",
                                          "has version 0",
                                          "It is of version 0, which this version of Corvane can’t use."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileTest, UnusableFileThatCannotBeKeptAsideIsNeverOverwritten) {
  writeBytes(configFile(), "{");
  auto copying = std::make_shared<bool>(false);
  ConfigStore::FileHooks hooks;
  hooks.copyIfAbsent = [copying](const fs::path& from, const fs::path& to) -> bool {
    if (!*copying) throw FileError("No space left");
    return store_files::copyFileIfAbsent(from, to);
  };
  auto store = makeStore(document(), hooks);
  EXPECT_FALSE(store->lastError()) << "nothing was copied or written at load";
  store->rememberConnectedDevice(device(50));
  EXPECT_EQ(readBytes(configFile()), "{");
  EXPECT_EQ(store->lastError(), "No space left") << "the failed copy fails the write";

  ASSERT_TRUE(store->preservedFileNotice());
  EXPECT_FALSE(store->preservedFileNotice()->kept) << "nothing was kept aside yet";
  EXPECT_EQ(store->preservedFileNotice()->fileName, "config.v1.json");

  *copying = true;
  store->rememberConnectedDevice(device(51));
  host_.runDue();  // the store's writer
  EXPECT_FALSE(store->lastError());
  const std::string kept = "config.v1.unreadable-" + host_.clock().now().utcStamp() + ".json";
  EXPECT_EQ(readBytes(beside(kept)), "{");
  ASSERT_TRUE(store->preservedFileNotice());
  EXPECT_EQ(store->preservedFileNotice()->fileName, kept);
}

// lastError is cleared by the next successful write (a device connects within a second of every
// start); the notice that the file was replaced and where it went stays until dismissed.
TEST_F(FileTest, PreservedFileNoticeOutlivesCommitsAndRestartsUntilDismissed) {
  writeBytes(configFile(), "{");
  const std::string kept = "config.v1.unreadable-" + host_.clock().now().utcStamp() + ".json";
  const auto restart = [&] {
    sim::SimulatedHost::Options options;
    options.defaultsStore = host_.sharedDefaultsStore();
    auto host = std::make_unique<sim::SimulatedHost>(options);
    host->setPaths(host_.paths());
    return host;
  };

  auto store = makeStore();
  std::vector<std::optional<PreservedFileNotice>> heard;
  auto subscription = store->publishedPreservedFileNotice().subscribe(
      [&](const std::optional<PreservedFileNotice>& notice) { heard.push_back(notice); });
  store->rememberConnectedDevice(device(50));
  host_.runDue();  // the store's writer
  EXPECT_FALSE(store->lastError());
  const auto notice = store->preservedFileNotice();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->fileName, kept);
  EXPECT_EQ(notice->reason, kDamaged);
  EXPECT_EQ(notice->reason.find(kept), std::string::npos) << "the name is its own field";

  auto host = restart();
  auto restarted = std::make_unique<ConfigStore>(*host, std::nullopt, document());
  EXPECT_EQ(restarted->preservedFileNotice(), notice);
  restarted->dismissPreservedFileNotice();
  EXPECT_FALSE(restarted->preservedFileNotice());

  auto hostAgain = restart();
  ConfigStore again(*hostAgain, std::nullopt, document());
  EXPECT_FALSE(again.preservedFileNotice());
  // One notice: told at load, then naming the copy once it is made.
  const PreservedFileNotice atLoad{kDamaged, "config.v1.json", configFile().parent_path().string(), false};
  EXPECT_EQ(heard, (std::vector<std::optional<PreservedFileNotice>>{atLoad, notice}));
}

// A notice dismissed before the copy is made stays dismissed; the copy is still made, and logged.
TEST_F(FileTest, PreservedFileNoticeDismissedAtStartDoesNotComeBack) {
  writeBytes(configFile(), "{");
  auto store = makeStore();
  ASSERT_TRUE(store->preservedFileNotice());
  store->dismissPreservedFileNotice();
  store->rememberConnectedDevice(device(50));
  host_.runDue();  // the store's writer
  const std::string kept = "config.v1.unreadable-" + host_.clock().now().utcStamp() + ".json";
  EXPECT_EQ(readBytes(beside(kept)), "{");
  EXPECT_FALSE(store->preservedFileNotice());
  EXPECT_FALSE(store->lastError());
  EXPECT_FALSE(host_.defaults().standard().dictionary(ConfigStore::kPreservedFileNoticeKey));
  const auto records = host_.log().records("ConfigStore");
  ASSERT_FALSE(records.empty());
  EXPECT_NE(records.back().message.find(kept), std::string::npos) << records.back().message;
}

// ----- file systems and leftovers -----

// Once the rename succeeded the file holds the new document: a failed folder sync is logged, not
// reported as a failed save (which would keep the old document in memory while the next start
// loads the new one).
TEST_F(FileTest, FailedFolderSyncAfterTheRenameIsASuccessAndLogged) {
  ConfigStore::FileHooks hooks;
  hooks.syncFolder = [](const fs::path&) { return EIO; };
  auto store = makeStore(document(), hooks);
  store->rememberConnectedDevice(device(50));
  EXPECT_FALSE(store->lastError());
  EXPECT_TRUE(store->clearTrackpadMappings(Uuid::fromCounter(900)));
  EXPECT_FALSE(store->lastError());
  EXPECT_EQ(readBytes(configFile()), dumpFile(store->configuration().toJson()));
  const auto lines = host_.log().records("ConfigStore");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().level, platform::LogLevel::error);
  EXPECT_NE(lines.back().message.find("config.v1.json"), std::string::npos) << lines.back().message;
}

// vfat and exFAT have no hard links: copies are then written into an exclusively created file,
// so an existing backup or kept copy is still never replaced.
TEST_F(FileTest, CopiesOnAFileSystemWithoutHardLinksNeverReplaceAFile) {
  auto linkError = std::make_shared<int>(EPERM);
  ConfigStore::FileHooks hooks;
  hooks.link = [linkError](const fs::path&, const fs::path&) { return *linkError; };
  const std::string stamp = host_.clock().now().utcStamp();

  writeBytes(configFile(), "{");
  auto store = makeStore(document(), hooks);
  store->rememberConnectedDevice(device(50));
  EXPECT_EQ(readBytes(beside("config.v1.unreadable-" + stamp + ".json")), "{");
  writeBytes(configFile(), "{ again");
  auto second = makeStore(document(), hooks);
  second->rememberConnectedDevice(device(50));
  EXPECT_EQ(readBytes(beside("config.v1.unreadable-" + stamp + ".json")), "{");
  EXPECT_EQ(readBytes(beside("config.v1.unreadable-" + stamp + "-2.json")), "{ again");

  // A version 1 file gets its one backup before the fold; an existing backup stays as it was.
  writeBytes(beside("config.v1.pre-universal.json"), "older backup");
  CorvaneConfiguration v1 = document({globalProfile(1, {mapping(2, plain(4))})});
  v1.version = 1;
  writeBytes(configFile(), dumpFile(v1.toJson()));
  auto third = makeStore(document(), hooks);
  EXPECT_EQ(readBytes(beside("config.v1.pre-universal.json")), "older backup");

  // Any other link failure is a failure: nothing is kept, so the file is not written over.
  *linkError = EIO;
  writeBytes(configFile(), "{ third");
  auto failing = makeStore(document(), hooks);
  EXPECT_FALSE(fs::exists(beside("config.v1.unreadable-" + stamp + "-3.json")));
  failing->rememberConnectedDevice(device(50));
  EXPECT_EQ(readBytes(configFile()), "{ third");
  for (const auto& entry : fs::directory_iterator(configFile().parent_path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  }
}

// A configuration file kept elsewhere (a dotfiles folder) and linked into place stays linked.
TEST_F(FileTest, SymbolicLinkAtTheFilePathIsWrittenThrough) {
  const fs::path elsewhere = host_.paths().temporary / "dotfiles" / "corvane.json";
  writeBytes(elsewhere, dumpFile(document({globalProfile(7)}).toJson()));
  fs::create_directories(configFile().parent_path());
  fs::create_symlink(fs::relative(elsewhere, configFile().parent_path()), configFile());

  auto store = makeStore();
  EXPECT_EQ(store->configuration().profiles.front().id, Uuid::fromCounter(7));
  store->rememberConnectedDevice(device(50));
  EXPECT_FALSE(store->lastError());
  ASSERT_TRUE(fs::is_symlink(fs::symlink_status(configFile())));
  host_.runDue();  // the store's writer
  EXPECT_EQ(readBytes(elsewhere), dumpFile(store->configuration().toJson()));
  EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.parent_path()), fs::directory_iterator{}), 1);

  // A link to a file not written yet: a first start, and the first commit creates the file.
  fs::remove(elsewhere);
  const CorvaneConfiguration firstStart = document({globalProfile(8)});
  auto fresh = makeStore(firstStart);
  EXPECT_EQ(fresh->configuration(), firstStart);
  EXPECT_FALSE(fresh->lastError());
  fresh->rememberConnectedDevice(device(51));
  EXPECT_FALSE(fresh->lastError());
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(configFile())));
  host_.runDue();  // the store's writer
  EXPECT_EQ(readBytes(elsewhere), dumpFile(fresh->configuration().toJson()));
}

TEST_F(FileTest, TemporaryFilesLeftByACrashAreRemovedAtStartOthersStay) {
  const std::vector<std::string> ours = {".config.v1.json.tmp-0123456789abcdef",
                                         ".config.v1.pre-universal.json.tmp-fedcba9876543210"};
  const std::vector<std::string> others = {".notes.json.tmp-0123456789abcdef", "config.v1.json.tmp-0123456789abcdef",
                                           ".config.v1.json.tmp-0123", ".config.v1.json.tmp-0123456789abcdefg"};
  for (const std::string& name : ours) writeBytes(beside(name), "partial");
  for (const std::string& name : others) writeBytes(beside(name), "keep");
  writeBytes(beside("Backups/.before-logi-import-1.corvaneconfig.tmp-00000000000000ff"), "partial");
  writeBytes(configFile(), dumpFile(document().toJson()));

  auto store = makeStore();
  for (const std::string& name : ours) EXPECT_FALSE(fs::exists(beside(name))) << name;
  for (const std::string& name : others) EXPECT_TRUE(fs::exists(beside(name))) << name;
  EXPECT_FALSE(fs::exists(beside("Backups/.before-logi-import-1.corvaneconfig.tmp-00000000000000ff")));
  EXPECT_TRUE(host_.log().contains(".config.v1.json.tmp-0123456789abcdef"));
}

// Atomic writes from several threads at once (the temporary names come from a generator per
// thread); a ThreadSanitizer build of this test shows the shared generator's race.
TEST_F(FileTest, AtomicWritesFromSeveralThreadsAtOnce) {
  const fs::path folder = host_.paths().temporary / "threads";
  fs::create_directories(folder);
  constexpr int kThreads = 4;
  constexpr int kWrites = 50;
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kWrites; ++i) {
        try {
          store_files::writeFileAtomically(folder / ("f" + std::to_string(t) + ".json"), std::to_string(i));
        } catch (const FileError&) {
          ++failures;
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), kThreads);
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(readBytes(folder / ("f" + std::to_string(t) + ".json")), "49");
}

TEST(MergedDeviceIdentityTest, FieldsFollowTheMergeTable) {
  DeviceIdentity base = device(50);
  DeviceIdentity other = device(51);
  EXPECT_EQ(ConfigStore::mergedDeviceIdentity(other, base).hasHorizontalWheel, false);

  base.specialButtonKeys = std::map<int64_t, std::string>{{3, "y"}, {4, "z"}};
  base.buttonUsages = {1, 2};
  base.customName = "Base";
  base.receiverSlotKey = "base-key";
  base.receiverLastDisconnectedAt = Date{5};
  other.specialButtonKeys = std::map<int64_t, std::string>{{3, "x"}};
  other.hasHorizontalWheel = true;
  other.receiverSlotKey = std::nullopt;
  other.receiverSlotFingerprint = "fp";
  const DeviceIdentity merged = ConfigStore::mergedDeviceIdentity(other, base);
  EXPECT_EQ(merged.specialButtonKeys, (std::map<int64_t, std::string>{{3, "y"}, {4, "z"}}));
  EXPECT_EQ(merged.buttonUsages, (std::set<int64_t>{1, 2, 3}));
  EXPECT_EQ(merged.customName, "Base");
  EXPECT_EQ(merged.hasHorizontalWheel, true);
  EXPECT_EQ(merged.receiverSlotKey, std::nullopt);
  EXPECT_EQ(merged.receiverSlotFingerprint, "fp");
  EXPECT_EQ(merged.receiverLastDisconnectedAt, std::nullopt);
  EXPECT_EQ(merged.productID, 50);

  DeviceIdentity bare = device(52);
  DeviceIdentity withKey = device(53);
  withKey.specialButtonKeys = std::map<int64_t, std::string>{{5, "w"}};
  EXPECT_EQ(ConfigStore::mergedDeviceIdentity(withKey, bare).specialButtonKeys,
            (std::map<int64_t, std::string>{{5, "w"}}));
}

}  // namespace
}  // namespace corvane::store_test
