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
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>

#include "platform/live/SingleInstance.h"
#include "platform/sim/TemporaryFolder.h"
#include "tests/platform/LiveTestApplication.h"

namespace corvane::live {
namespace {

using namespace std::chrono_literals;
using Claim = SingleInstance::Claim;

// Claims on a thread of its own (its objects live and end there) and ends the event loop when
// the claim is decided.
class LaterStart {
 public:
  explicit LaterStart(const std::filesystem::path& folder)
      : thread_(QThread::create([this, folder] {
          {
            SingleInstance instance(folder, "test");
            claim_ = instance.claim(std::chrono::duration_cast<std::chrono::milliseconds>(test_support::kWaitLimit));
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
