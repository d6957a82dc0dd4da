// One program per user, in one process: the holder's lock and socket, and later claims made on
// another thread (as another process would) while the holder's event loop answers.
#ifdef CORVANE_HAS_LIVE
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "platform/live/SingleInstance.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/platform/LiveTestApplication.h"
#include "tests/support/SkipPolicy.h"

namespace corvane::live {
namespace {

using namespace std::chrono_literals;
using Claim = SingleInstance::Claim;

// Claims on a thread of its own (its objects live and end there) and ends the event loop when
// the claim is decided.
class LaterStart {
 public:
  explicit LaterStart(const std::filesystem::path& folder,
                      std::chrono::milliseconds limit =
                          std::chrono::duration_cast<std::chrono::milliseconds>(test_support::kWaitLimit))
      : thread_(QThread::create([this, folder, limit] {
          {
            SingleInstance instance(folder, "test");
            claim_ = instance.claim(limit);
          }
          QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
                                    Qt::QueuedConnection);
        })) {
    thread_->start();
  }
  ~LaterStart() { join(); }
  Claim join() {
    // The claim is bounded by the wait limit; this only waits for its thread to end after it.
    EXPECT_TRUE(thread_->wait(QDeadlineTimer(2 * test_support::kWaitLimit))) << "the later start's thread hung";
    return claim_;
  }

 private:
  Claim claim_ = Claim::failed;
  std::unique_ptr<QThread> thread_;
};

TEST(SingleInstanceTest, ALaterStartHandsOverAndTheHolderIsAskedToShowItself) {
  liveTestApplication();
  sim::TemporaryFolder folder;
  SingleInstance holder(folder.path(), "test");
  ASSERT_EQ(holder.claim(1s), Claim::primary);
  EXPECT_TRUE(holder.problem().empty()) << holder.problem();
  // The holder's process id is in the lock, for whoever looks for the running program.
  std::ifstream lock(holder.lockFile());
  pid_t written = 0;
  lock >> written;
  EXPECT_EQ(written, ::getpid());
  int activations = 0;
  holder.setActivationHandler([&] { ++activations; });

  LaterStart later(folder.path());
  ASSERT_TRUE(execWithinWaitLimit()) << "the later start was never decided";
  EXPECT_EQ(later.join(), Claim::handedOver);
  EXPECT_EQ(activations, 1);
}

TEST(SingleInstanceTest, RequestsBeforeTheHandlerAreHandedToItOnce) {
  liveTestApplication();
  sim::TemporaryFolder folder;
  SingleInstance holder(folder.path(), "test");
  ASSERT_EQ(holder.claim(1s), Claim::primary);
  {
    LaterStart later(folder.path());
    ASSERT_TRUE(execWithinWaitLimit());
    EXPECT_EQ(later.join(), Claim::handedOver);
  }
  int activations = 0;
  holder.setActivationHandler([&] { ++activations; });
  EXPECT_EQ(activations, 1);
  holder.setActivationHandler([&] { ++activations; });
  EXPECT_EQ(activations, 1);
}

// A holder that is leaving (quitting, or relaunching itself) sends a later start to wait: it
// takes the lock once the holder is gone, and runs as the one program.
TEST(SingleInstanceTest, ALeavingHolderMakesTheLaterStartWaitAndTakeOver) {
  liveTestApplication();
  sim::TemporaryFolder folder;
  auto holder = std::make_unique<SingleInstance>(folder.path(), "test");
  ASSERT_EQ(holder->claim(1s), Claim::primary);
  holder->setLeaving(true);
  int activations = 0;
  holder->setActivationHandler([&] { ++activations; });
  int waiting = 0;
  holder->setWaitingStartHandler([&] {
    // The start was told to wait: now the holder ends (on the next turn, not inside its own
    // handler).
    if (++waiting == 1) QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { holder.reset(); }, Qt::QueuedConnection);
  });

  LaterStart later(folder.path());
  ASSERT_TRUE(execWithinWaitLimit()) << "the later start was never decided";
  EXPECT_EQ(later.join(), Claim::primary);
  EXPECT_GE(waiting, 1);
  EXPECT_EQ(activations, 0);
  EXPECT_EQ(holder, nullptr);
}

// An environment variable set (or unset) for a scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<std::string>& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), saved_(qgetenv(name)) {
    value ? (void)qputenv(name, QByteArray::fromStdString(*value)) : (void)qunsetenv(name);
  }
  ~ScopedVariable() { had_ ? (void)qputenv(name_, saved_) : (void)qunsetenv(name_); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  bool had_;
  QByteArray saved_;
};

// A start that waits for a leaving holder asks again and again until the lock is free (every
// 50 ms): the holder tells of it once, not at every ask; after the holder stayed, the next leave
// tells of a waiting start again.
TEST(SingleInstanceTest, ALeavingHolderTellsOfAWaitingStartOnce) {
  liveTestApplication();
  sim::TemporaryFolder folder;
  SingleInstance holder(folder.path(), "test");
  ASSERT_EQ(holder.claim(1s), Claim::primary);
  int waiting = 0;
  holder.setWaitingStartHandler([&] { ++waiting; });
  for (int leave = 1; leave <= 2; ++leave) {
    holder.setLeaving(true);
    LaterStart later(folder.path(), 600ms);  // the holder never goes: the start gives up
    ASSERT_TRUE(execWithinWaitLimit()) << "the later start was never decided";
    EXPECT_EQ(later.join(), Claim::failed);
    EXPECT_EQ(waiting, leave) << "leave " << leave;
    holder.setLeaving(false);
  }
}

// Without XDG_RUNTIME_DIR, Qt's stand-in folder in the temporary folder may have been made by
// another local user first; Qt refuses it, and the lock goes to a private folder of the user's
// instead of nowhere (which left the program unguarded).
TEST(SingleInstanceTest, AStandInFolderOfAnotherUserLeavesTheLockInAPrivateFolder) {
  if (::geteuid() != 0) CORVANE_SKIP_FOR_WANT_OF("root", "making another user's folder needs root");
  liveTestApplication();
  sim::TemporaryFolder temp;
  const auto tmp = temp.path() / "tmp", cache = temp.path() / "cache";
  std::filesystem::create_directories(tmp);
  ScopedVariable runtime("XDG_RUNTIME_DIR", std::nullopt);
  ScopedVariable temporary("TMPDIR", tmp.string());
  ScopedVariable caches("XDG_CACHE_HOME", cache.string());
  const auto standIn = tmp / "runtime-root";
  ASSERT_EQ(::mkdir(standIn.c_str(), 0777), 0);
  ASSERT_EQ(::chown(standIn.c_str(), 65534, 65534), 0);

  const auto folder = SingleInstance::runtimeFolder();
  EXPECT_EQ(folder, cache / "corvane-runtime");
  struct stat status {};
  ASSERT_EQ(::stat(folder.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);
  SingleInstance instance(folder, "test");
  EXPECT_EQ(instance.claim(1s), Claim::primary);
  EXPECT_TRUE(instance.problem().empty()) << instance.problem();
}

// A private folder is the user's alone: made 0700, narrowed to it, and never a link or a file.
TEST(SingleInstanceTest, APrivateFolderIsTheUsersAlone) {
  sim::TemporaryFolder temp;
  const auto made = temp.path() / "made";
  EXPECT_EQ(SingleInstance::privateFolder(made), made);
  const auto open = temp.path() / "open";
  ASSERT_EQ(::mkdir(open.c_str(), 0755), 0);
  ASSERT_EQ(::chmod(open.c_str(), 0755), 0);
  EXPECT_EQ(SingleInstance::privateFolder(open), open);
  for (const auto& folder : {made, open}) {
    struct stat status {};
    ASSERT_EQ(::stat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0700u) << folder;
  }
  const auto link = temp.path() / "link";
  std::filesystem::create_directory_symlink(made, link);
  EXPECT_EQ(SingleInstance::privateFolder(link), std::filesystem::path()) << "a link was followed";
  const auto file = temp.path() / "file";
  std::ofstream(file) << "x";
  EXPECT_EQ(SingleInstance::privateFolder(file), std::filesystem::path());
  EXPECT_EQ(SingleInstance::privateFolder(temp.path() / "missing" / "deeper"), std::filesystem::path());
  if (::geteuid() == 0) {
    const auto theirs = temp.path() / "theirs";
    ASSERT_EQ(::mkdir(theirs.c_str(), 0700), 0);
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    EXPECT_EQ(SingleInstance::privateFolder(theirs), std::filesystem::path()) << "another user's folder was taken";
  }
}

// A lock held by something that never answers: the claim gives up within its time and says so;
// without a runtime folder the program runs unguarded and says that.
TEST(SingleInstanceTest, AClaimIsBoundedAndAMissingFolderRunsUnguarded) {
  liveTestApplication();
  sim::TemporaryFolder folder;
  SingleInstance probe(folder.path(), "test");
  const int held = ::open(probe.lockFile().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(probe.claim(300ms), Claim::failed);
  EXPECT_LT(std::chrono::steady_clock::now() - started, test_support::kWaitLimit);
  EXPECT_NE(probe.problem().find(probe.lockFile().string()), std::string::npos) << probe.problem();
  ::close(held);
  EXPECT_EQ(probe.claim(300ms), Claim::primary);  // released: taken

  SingleInstance nowhere(folder.path() / "missing", "test");
  EXPECT_EQ(nowhere.claim(300ms), Claim::primary);
  EXPECT_FALSE(nowhere.problem().empty());
}

}  // namespace
}  // namespace corvane::live
#endif  // CORVANE_HAS_LIVE
