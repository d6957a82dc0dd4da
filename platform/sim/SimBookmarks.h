#pragma once
// File bookmarks and the login window of the simulated host. Bookmarks are those of the local
// file system (tests use files in the host's temporary folder); security-scoped access is
// recorded so tests can see it start and stop around a use. The login window records the
// events it is sent and fails them while told to.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Bookmarks.h"
#include "platform/LoginWindow.h"

namespace corvane::sim {

class SimBookmarks final : public platform::FileSystemBookmarks {
 public:
  struct Access {
    bool started = true;  // false: stopped
    std::filesystem::path path;
    bool operator==(const Access&) const = default;
  };
  bool startAccessing(const std::filesystem::path& path) override;
  void stopAccessing(const std::filesystem::path& path) override;

  // --- the test's side
  std::vector<Access> accesses() const;
  // Access to security-scoped resources is refused from now on.
  void refuseAccess(bool refuse);

 private:
  mutable std::mutex lock;
  std::vector<Access> accesses_;
  bool refuse_ = false;
};

class SimLoginWindow final : public platform::LoginWindow {
 public:
  // Delivered at once, unless the test gave the receiver a time to answer.
  void sendEvent(const std::string& eventID, double timeout, Delivery delivered) override;
  // Recorded among the events as "lock", "screenSaver" and "displayOff".
  std::optional<std::string> lockSession() override { return send("lock"); }
  // What the test set (at first none: this host cannot tell).
  std::optional<bool> lockReported() const override {
    std::scoped_lock guard(lock);
    return lockReported_;
  }
  std::optional<std::string> startScreenSaver() override { return send("screenSaver"); }
  std::optional<std::string> turnOffDisplay() override { return send("displayOff"); }

  // --- the test's side
  std::vector<std::string> sentEvents() const;
  // Every later event fails with this description (none: they are delivered again).
  void failWith(std::optional<std::string> description);
  // Every later event's receiver takes this many seconds to answer (a service the bus starts on
  // demand); none: at once. Its delivery waits for `answerPending`.
  void answerAfter(std::optional<double> seconds);
  // The receiver answers every event still waiting: delivered, or not within the sender's time-out.
  void answerPending();
  size_t pendingCount() const;
  // What lockReported answers from now on.
  void setLockReported(std::optional<bool> reported) {
    std::scoped_lock guard(lock);
    lockReported_ = reported;
  }

 private:
  std::optional<std::string> send(const std::string& eventID);
  struct Pending {
    std::string eventID;
    double timeout = 0;
    double answerSeconds = 0;
    Delivery delivered;
  };
  mutable std::mutex lock;
  std::vector<std::string> sent_;
  std::optional<std::string> failure_;
  std::optional<double> answerSeconds_;
  std::vector<Pending> pending_;
  std::optional<bool> lockReported_;
};

}  // namespace corvane::sim
