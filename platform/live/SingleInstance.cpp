#include "platform/live/SingleInstance.h"

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

namespace corvane::live {

namespace {

constexpr char kActivate[] = "activate\n";
constexpr char kOpened[] = "opened\n";
constexpr char kLeaving[] = "leaving\n";
// A request is one short line; anything longer is no request.
constexpr qint64 kLongestRequest = 64;
// A peer that says nothing is dropped after this long.
constexpr int kPeerTimeoutMilliseconds = 2000;

using Clock = std::chrono::steady_clock;

}  // namespace

SingleInstance::SingleInstance(std::filesystem::path folder, std::string name)
    : folder_(std::move(folder)), name_(std::move(name)) {}

SingleInstance::~SingleInstance() {
  server_.reset();
  if (lockFd_ >= 0) ::close(lockFd_);  // the lock goes with the descriptor
}

std::filesystem::path SingleInstance::runtimeFolder() {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty()) return runtime.toStdString();
  // Without XDG_RUNTIME_DIR, Qt's stand-in is a folder named after the user in /tmp, which any
  // local user can make first; Qt then refuses it, and the lock goes where only this user writes.
  const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (cache.isEmpty()) return {};
  std::error_code error;
  std::filesystem::create_directories(cache.toStdString(), error);
  return privateFolder(std::filesystem::path(cache.toStdString()) / "corvane-runtime");
}

std::filesystem::path SingleInstance::privateFolder(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  // Opened without following a link, and judged by what was opened.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat status {};
  bool usable = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid();
  if (usable && (status.st_mode & 07777) != 0700) usable = ::fchmod(fd, 0700) == 0;
  ::close(fd);
  return usable ? folder : std::filesystem::path();
}

bool SingleInstance::tryLock() {
  if (lockFd_ < 0) {
    lockFd_ = ::open(lockFile().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) {
      problem_ = "cannot open " + lockFile().string() + ": " + std::strerror(errno);
      return false;
    }
  }
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) return false;
  // The holder's process id, for a person (or a test) looking for the running program.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(lockFd_, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(lockFd_, pid.data(), pid.size(), 0);
  }
  return true;
}

bool SingleInstance::listen() {
  // Holding the lock, a socket file left behind is nobody's.
  QLocalServer::removeServer(QString::fromStdString(socketFile().string()));
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(QString::fromStdString(socketFile().string()))) {
    problem_ = "cannot listen on " + socketFile().string() + ": " + server_->errorString().toStdString() +
               " (later starts cannot reach this one)";
    server_.reset();
    return false;
  }
  QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
    while (QLocalSocket* peer = server_->nextPendingConnection()) {
      QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
      QTimer::singleShot(kPeerTimeoutMilliseconds, peer, [peer] { peer->abort(); });
      QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
        if (peer->bytesAvailable() > kLongestRequest || !peer->canReadLine()) {
          if (peer->bytesAvailable() > kLongestRequest) peer->abort();
          return;
        }
        const QByteArray line = peer->readLine(kLongestRequest);
        if (line != kActivate) {
          peer->abort();
          return;
        }
        const bool leaving = leaving_;
        peer->write(leaving ? kLeaving : kOpened);
        peer->flush();
        peer->disconnectFromServer();
        if (!leaving) {
          activationRequested();
        } else if (waitingStart_ && !waitingStartTold_) {
          waitingStartTold_ = true;
          waitingStart_();
        }
      });
    }
  });
  return true;
}

SingleInstance::Answer SingleInstance::ask(std::chrono::milliseconds limit) {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(socketFile().string()));
  const auto deadline = Clock::now() + limit;
  auto remaining = [&] {
    return static_cast<int>(std::max<int64_t>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
  };
  if (!socket.waitForConnected(remaining())) return Answer::none;
  socket.write(kActivate);
  if (!socket.waitForBytesWritten(remaining())) return Answer::none;
  QByteArray answer;
  while (!answer.contains('\n') && answer.size() <= kLongestRequest) {
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(remaining())) break;
    answer += socket.read(kLongestRequest);
  }
  if (answer == kOpened) return Answer::opened;
  if (answer == kLeaving) return Answer::leaving;
  return Answer::none;
}

SingleInstance::Claim SingleInstance::claim(std::chrono::milliseconds limit) {
  std::error_code error;
  if (folder_.empty() || !std::filesystem::is_directory(folder_, error)) {
    problem_ = "no runtime folder for the instance lock: this start does not check for a running Corvane";
    return Claim::primary;
  }
  const auto deadline = Clock::now() + limit;
  for (;;) {
    if (tryLock()) {
      listen();
      return Claim::primary;
    }
    if (lockFd_ < 0) return Claim::primary;  // unguarded: `problem_` says why
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    // The holder answers on its event loop; a busy one (starting, quitting) gets a few seconds.
    const Answer answer = ask(std::min(left, std::chrono::milliseconds(5000)));
    if (answer == Answer::opened) return Claim::handedOver;
    // Leaving, or not answering yet: the lock is free soon.
    if (Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (Clock::now() >= deadline) break;
  }
  problem_ = "another Corvane holds " + lockFile().string() + " and did not answer in time";
  return Claim::failed;
}

void SingleInstance::activationRequested() {
  if (!handler_) {
    ++pendingRequests_;
    return;
  }
  handler_();
}

void SingleInstance::setActivationHandler(std::function<void()> handler) {
  handler_ = std::move(handler);
  for (; handler_ && pendingRequests_ > 0; --pendingRequests_) handler_();
}

}  // namespace corvane::live
