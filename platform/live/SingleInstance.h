#pragma once
// One running program per user. The first start takes a lock in the user's runtime folder and
// listens on a local socket beside it; a later start asks the running one over that socket to
// bring up its settings window, and ends. A program that is leaving (quitting, or relaunching
// itself: Restart and Finish Setup start the new process while the old one still runs) answers
// so, and the new start then waits for the lock instead: a relaunch leaves exactly one.
//
// The lock is the kernel's (flock), so it goes with a process that dies; the socket lives in
// the runtime folder, which only its user can enter, and is also made accessible to its user
// alone. Every wait is bounded. Main thread.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class QLocalServer;

namespace corvane::live {

class SingleInstance final {
 public:
  enum class Claim {
    primary,     // this process is the one running program
    handedOver,  // the running one was asked to show itself: end this start
    failed,      // neither within the time: `problem()` says why
  };

  // `folder`: where the lock and the socket are (the user's runtime folder); `name` their stem.
  SingleInstance(std::filesystem::path folder, std::string name);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // The user's runtime folder (XDG_RUNTIME_DIR, or Qt's stand-in under the temporary folder);
  // where Qt refuses its stand-in (another local user made it first), a private folder in the
  // user's cache folder instead; empty without either.
  static std::filesystem::path runtimeFolder();
  // `folder` made or kept as a folder the user alone owns and enters (mode 0700), or empty: a
  // folder of another owner, or anything that is not a folder (a link), is never used.
  static std::filesystem::path privateFolder(const std::filesystem::path& folder);

  // Takes the lock, or hands this start over to the holder, waiting at most `limit` for either.
  // Without a usable folder the program runs unguarded (primary, and `problem()` says so).
  Claim claim(std::chrono::milliseconds limit);
  const std::string& problem() const { return problem_; }

  // What a later start asks for: runs on the main thread, once per request. Requests that came
  // before it was set are handed to it when it is set.
  void setActivationHandler(std::function<void()> handler);
  // Leaving: later starts wait for the lock rather than hand themselves over.
  void setLeaving(bool leaving) {
    leaving_ = leaving;
    if (!leaving) waitingStartTold_ = false;
  }
  bool isLeaving() const { return leaving_; }
  // Told (main thread) when a later start was first sent to wait because this one is leaving;
  // the start asks again until the lock is free, and is not told of again until the next leave.
  void setWaitingStartHandler(std::function<void()> handler) { waitingStart_ = std::move(handler); }

  std::filesystem::path lockFile() const { return folder_ / (name_ + ".lock"); }
  std::filesystem::path socketFile() const { return folder_ / (name_ + ".socket"); }

 private:
  bool tryLock();
  bool listen();
  enum class Answer { opened, leaving, none };
  Answer ask(std::chrono::milliseconds limit);
  void activationRequested();

  std::filesystem::path folder_;
  std::string name_;
  int lockFd_ = -1;
  std::unique_ptr<QLocalServer> server_;
  std::function<void()> handler_;
  std::function<void()> waitingStart_;
  int pendingRequests_ = 0;
  bool leaving_ = false;
  bool waitingStartTold_ = false;
  std::string problem_;
};

}  // namespace corvane::live
